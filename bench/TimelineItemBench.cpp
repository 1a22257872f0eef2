// Clip widget jobs, zoom and ruler figures, printed beside their references:
//  - the waveform job: time to the first chunk and to the whole waveform of 1- and 10-minute
//    AAC and WAV sources, beside the project's ffmpeg decoding the same audio to null (the
//    floor: `ffmpeg -i FILE -vn -f null -`);
//  - the thumbnail job of a picture, from the first show to the delivered thumbnail;
//  - a zoom change of an audio track holding 50 clips of 5-minute sound with their waveforms
//    (the waveform images are rebuilt on the GUI thread; goal under 50 ms);
//  - the ruler's paint of an exposed window at the finest zoom of a 30-minute timeline (goal
//    under 5 ms).
// Needs a display: run under scripts/headless.sh.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <QUndoStack>

#include <cstdio>
#include <memory>

#include "BenchApplication.h"
#include "project/MItemData.h"
#include "timeline/ItemJobState.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineScale.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

QString ffmpegProgram()
{
    return QStringLiteral(VORLIN_FFMPEG_PROGRAM);
}

QString benchFolder()
{
    // The folder sits under the system temporary folder and is kept between runs, so each
    // generated sound and picture is made only once; mkpath does nothing when the folder already
    // exists.
    const QString folder = QDir::temp().filePath(QStringLiteral("vorlin-bench"));
    QDir().mkpath(folder);
    return folder;
}

// A tone of `seconds` whose loudness changes, as AAC in MP4 or as 16-bit WAV; made once.
QString soundFile(int seconds, bool aac)
{
    // The name holds the length and the format, for example wave-60s.m4a, so each of the four
    // sources is cached under its own file.
    const QString path = benchFolder() + QStringLiteral("/wave-%1s.%2").arg(seconds).arg(aac ? "m4a" : "wav");
    if (QFile::exists(path))
        return path;
    std::printf("making %s ...\n", qPrintable(path));
    std::fflush(stdout);
    // The lavfi source is a 330 Hz sine at 44100 Hz lasting the given seconds. The volume
    // expression is evaluated per frame, so the loudness rises and falls; the output has two
    // channels.
    QStringList arguments{"-y", "-v", "error", "-nostdin", "-f", "lavfi", "-i",
                          QStringLiteral("sine=frequency=330:sample_rate=44100:duration=%1").arg(seconds), "-af",
                          "volume='4+3*sin(t)':eval=frame", "-ac", "2"};
    arguments << (aac ? QStringList{"-c:a", "aac", "-b:a", "128k"} : QStringList{"-c:a", "pcm_s16le"});
    // ffmpeg writes to a .part file that is renamed only after a clean exit, so an interrupted run
    // never leaves a partial file under the name the exists check accepts.
    arguments << path + (aac ? ".part.m4a" : ".part.wav");
    QProcess ffmpeg;
    ffmpeg.start(ffmpegProgram(), arguments);
    // waitForFinished(-1) waits with no timeout. On failure the empty path tells the caller to
    // skip this source.
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return {};
    }
    QFile::rename(path + (aac ? ".part.m4a" : ".part.wav"), path);
    return path;
}

// The time includes the process start. -vn drops any video and -f null discards the decoded audio,
// so what remains is the decoding cost. The exit status is not checked.
double ffmpegDecodeSeconds(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start(ffmpegProgram(), {"-v", "error", "-nostdin", "-i", path, "-vn", "-f", "null", "-"});
    ffmpeg.waitForFinished(-1);
    return timer.elapsed() / 1000.0;
}

void waveformFigures()
{
    std::printf("\nWaveform job (seconds; floor = ffmpeg decoding the audio to null)\n");
    std::printf("  %-14s %8s %12s %12s %8s\n", "source", "floor", "first chunk", "whole", "x floor");
    for (int seconds : {60, 600}) {
        for (bool aac : {true, false}) {
            const QString path = soundFile(seconds, aac);
            if (path.isEmpty())
                continue;
            const double floor = ffmpegDecodeSeconds(path);
            auto* record = new MItemData;
            record->itemtype = ItemTypeAudio;
            record->audioFile = path;
            record->hasAudioStream = true;
            record->max_duration = seconds * 1000LL;
            record->endtime = record->max_duration;
            // Chunks are the expected signal count: seconds times 20, divided by 500 and rounded
            // up. 60 s gives (1200+499)/500 = 3 and 600 s gives 24. zoomFigures uses the same
            // scale, feeding chunks 0 to 5500 for 300 s.
            const int chunks = (seconds * 20 + 499) / 500;
            MTimelineItem item(record, 40, nullptr);
            item.resize(400, 40);
            double first = -1;
            int received = 0;
            QElapsedTimer timer;
            // Each waveform chunk delivered bumps the count, and the first one records its time.
            // The lambda captures locals by reference; it is safe because the item, and with it
            // the connection, ends with this loop body.
            QObject::connect(&item, &MTimelineItem::signalGetWaveData, [&] {
                if (received++ == 0)
                    first = timer.elapsed() / 1000.0;
            });
            // The timer starts before show() so that both figures include whatever show() sets
            // going.
            timer.start();
            item.show();
            // Waiting ends when every expected chunk has arrived or after 600 s. If no chunk
            // arrives, the printed first stays -1 and whole is about 600.
            while (received < chunks && timer.elapsed() < 600000) {
                // Events must be processed for signals queued from other threads to reach the
                // lambda. The 1 ms sleep keeps the loop from spinning.
                QApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(1);
            }
            const double whole = timer.elapsed() / 1000.0;
            // The last column is whole divided by floor: for example, 1.2 s against a 0.4 s floor
            // prints 3.0.
            std::printf("  %4d s %-7s %8.2f %12.2f %12.2f %8.1f\n", seconds, aac ? "AAC" : "WAV", floor, first, whole,
                        whole / floor);
            std::fflush(stdout);
        }
    }
}

void thumbnailFigures()
{
    std::printf("\nThumbnail (ms from the first show to the thumbnail delivered)\n");
    struct Picture
    {
        const char* name;
        QSize size;
        const char* format;
    };
    for (const Picture& p : {Picture{"1920x1080 PNG", {1920, 1080}, "png"},
                             Picture{"6000x4000 JPEG", {6000, 4000}, "jpg"}}) {
        const QString path = benchFolder() + QStringLiteral("/thumb-%1x%2.%3")
                                                 .arg(p.size.width())
                                                 .arg(p.size.height())
                                                 .arg(p.format);
        if (!QFile::exists(path)) {
            QImage image(p.size, QImage::Format_RGB32);
            QPainter painter(&image);
            // The picture gets 40 vertical bands with hues 0 to 351 in steps of 9. Each band is
            // width/40+1 wide, so integer rounding leaves no gap at the right.
            for (int i = 0; i < 40; ++i)
                painter.fillRect(i * p.size.width() / 40, 0, p.size.width() / 40 + 1, p.size.height(),
                                 QColor::fromHsv(i * 9, 160, 200));
            painter.end();
            // A null format lets the suffix choose PNG or JPEG; 95 is the quality.
            image.save(path, nullptr, 95);
        }
        auto* record = new MItemData;
        record->itemtype = ItemTypeVideo;
        record->imageFiles = QStringList{path};
        MTimelineItem item(record, 40, nullptr);
        item.resize(400, 40);
        bool delivered = false;
        QObject::connect(&item, &MTimelineItem::refreshImage, [&] { delivered = true; });
        QElapsedTimer timer;
        timer.start();
        item.show();
        // shown is the time spent inside show() on the GUI thread, in milliseconds from
        // nanoseconds.
        const double shown = timer.nsecsElapsed() / 1e6;
        // The wait is capped at 30 s; if nothing is delivered, the printed delivered time is about
        // 30000.
        while (!delivered && timer.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::printf("  %-16s first show (GUI thread) %7.1f   delivered %7.1f\n", p.name, shown,
                    timer.nsecsElapsed() / 1e6);
    }
}

void zoomFigures()
{
    std::printf("\nZoom change, 50 clips of 5-minute sound with waveforms (goal under 50 ms)\n");
    QUndoStack stack;
    MTimelineView view(&stack);
    view.resize(1600, 500);
    view.show();
    // The first processEvents lets the shown view lay out its tracks before traceList() is
    // indexed.
    QApplication::processEvents();
    MTimelineTrace* audio = view.traceList()->at(3);
    for (int i = 0; i < 50; ++i) {
        MItemData source;
        source.itemtype = ItemTypeAudio;
        // 300000 ms is the 5-minute clip.
        source.initDuration(300000);
        source.title = QStringLiteral("music %1").arg(i);
        audio->insertItemData(&source, -1, false);
    }
    // Layout runs once after all 50 inserts rather than per insert.
    audio->refreshUI(false);
    for (MTimelineItem* item : *audio->itemList) {
        // Each clip gets 12 synthetic chunks (0 to 5500) of 100 values between 0.3 and about 0.57
        // (0.3 + 0.3*10/11). They are emitted straight through the signal, so no decoding runs and
        // only the image rebuild is measured.
        for (qint64 chunk = 0; chunk < 6000; chunk += 500) {
            QVector<double> values(100);
            for (int v = 0; v < 100; ++v)
                values[v] = 0.3 + 0.3 * ((v * 7 + chunk) % 11) / 11.0;
            emit item->signalGetWaveData(chunk, values);
        }
    }
    QApplication::processEvents();
    const QList<ScalePoint>& table = view.scale()->zoomTable();
    for (int frames : {5120, 1280, 320, 80}) {
        // Zoom levels count from the end of the table: a frames value at index 2 of a 10-entry
        // table gives zoom 7.
        const int zoom = table.size() - 1 - table.indexOf(ScalePoint{frames, 0});
        QElapsedTimer timer;
        timer.start();
        view.changeTimeScale(zoom);
        // change covers changeTimeScale alone; the second printed figure adds the processEvents
        // that repaints.
        const double change = timer.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        std::printf("  to %5d frames per division (%.4f px per frame): %8.1f ms (%.1f ms with the repaint)\n", frames,
                    view.scale()->frameWidth(), change, timer.nsecsElapsed() / 1e6);
    }
}

void rulerFigures()
{
    std::printf("\nRuler paint, 30-minute timeline at the finest zoom (goal under 5 ms)\n");
    MTimelineScale scale;
    // 1800000 ms is the 30-minute timeline; the last zoom table entry is the finest zoom.
    scale.setMaxDuration(1800000);
    scale.changeViewZoom(scale.zoomTable().size() - 1);
    QImage target(1600, scale.height(), QImage::Format_ARGB32_Premultiplied);
    // Three windows are tried: the start, x 700000, and 1700 px before the end.
    for (int left : {0, 700000, scale.width() - 1700}) {
        const QRect window(left, 0, 1600, scale.height());
        const int rounds = 50;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i)
            scale.render(&target, QPoint(), QRegion(window));
        std::printf("  window at x %8d of %8d: %6.2f ms per paint\n", left, scale.width(),
                    timer.nsecsElapsed() / 1e6 / rounds);
    }
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    rulerFigures();
    zoomFigures();
    thumbnailFigures();
    waveformFigures();
    // Waiting here lets item jobs still queued on the pool finish before the application object is
    // destroyed.
    itemJobPool()->waitForDone();
    return 0;
}
