// Library imports: 100 mixed files (40 JPEG 4000 x 3000, 10 PNG, 40 H.264 1080p 10 s clips,
// 10 MP3) through MListView::importFiles, with files per second, the total time and the
// longest event-loop stall (largest gap between turns of a 1 ms timer), beside the project's
// ffprobe over the same files, and how long each 1080p video tile waits for its first picture
// while the import goes on (goal: within 1 s); a background add of 1000 catalogue records
// (goal under 0.5 s); 200 thumbnails up to the last repaint; 1000 addItem calls. Goal for
// imports: no stall above 250 ms.
// Needs a display: run under xvfb-run (scripts/headless.sh).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "BenchApplication.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "StallMeter.h"

namespace {

bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral(VORLIN_FFMPEG_PROGRAM), QStringList{"-y", "-v", "error"} + arguments);
    return ffmpeg.waitForFinished(300000) && ffmpeg.exitCode() == 0;
}

QString ffprobeProgram()
{
    return QFileInfo(QStringLiteral(VORLIN_FFMPEG_PROGRAM)).dir().filePath(QStringLiteral("ffprobe"));
}

// Paints a diagonal gradient between two colours a third of the hue circle apart and saves it at
// quality 90. For example, hue 300 runs to (300 + 120) % 360 = 60. No format is passed, so the
// path's suffix picks it.
void savePicture(const QString& path, QSize size, int hue)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(hue, 150, 230));
    gradient.setColorAt(1, QColor::fromHsv((hue + 120) % 360, 200, 90));
    p.fillRect(image.rect(), gradient);
    p.end();
    image.save(path, nullptr, 90);
}

// One file of each kind is made, the rest are copies under their own names.
QStringList makeMixedFiles(const QDir& folder)
{
    // Each of the four sources is made once. Every imported file is a copy of one of them, so the
    // video and audio are encoded only a single time.
    const QString jpeg = folder.filePath(QStringLiteral("photo.jpg"));
    const QString png = folder.filePath(QStringLiteral("picture.png"));
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    const QString song = folder.filePath(QStringLiteral("song.mp3"));
    savePicture(jpeg, QSize(4000, 3000), 30);
    savePicture(png, QSize(1920, 1080), 200);
    runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10", "-f", "lavfi", "-i",
               "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
               "-c:a", "aac", "-shortest", clip});
    runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=330:duration=60", "-c:a", "libmp3lame", song});

    QStringList files;
    // Names each copy from the source's base name, index and suffix, so photo.jpg copy 3 becomes
    // photo_3.jpg. This leaves files with JPEGs at 0..39, PNGs at 40..49, clips at 50..89 and MP3s
    // at 90..99.
    auto copies = [&](const QString& source, int count) {
        for (int i = 0; i < count; ++i) {
            const QString copy = folder.filePath(QStringLiteral("%1_%2.%3")
                                                     .arg(QFileInfo(source).baseName())
                                                     .arg(i)
                                                     .arg(QFileInfo(source).suffix()));
            QFile::copy(source, copy);
            files << copy;
        }
    };
    copies(jpeg, 40);
    copies(png, 10);
    copies(clip, 40);
    copies(song, 10);
    // Mixed the way a folder import meets them.
    QStringList mixed;
    // Takes every tenth file from offset i. For i = 0 that is 0, 10, ..., 90: four JPEGs, one PNG,
    // four clips and one MP3. Every run of ten files gets that same mix, which relies on files
    // holding exactly 100 entries.
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j)
            mixed << files.at(j * 10 + i);
    }
    return mixed;
}

void benchImports(const QStringList& files)
{
    // The view is shown and given one event turn before timing starts, so its first layout and
    // paint are not charged to the import.
    MListView view(ItemTypeVideo);
    view.resize(900, 700);
    view.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    // Each video tile's wait from its appearance to its first picture, while the import goes on.
    QList<qint64> videoWaits;
    QObject::connect(&view, &MListView::itemAdded, [&](MListViewItem* tile) {
        if (!tile->itemData || tile->itemData->videoFile.isEmpty())
            return;
        const qint64 appeared = clock.elapsed();
        // The flag sits behind a shared pointer because the lambda's by-value captures are const.
        // It must stay true across later repaints so that each tile is counted at most once.
        auto seen = std::make_shared<bool>(false);
        QObject::connect(tile, &MListViewItem::repaintSignal, [&, tile, appeared, seen] {
            if (*seen || tile->thumbnail().isNull())
                return;
            *seen = true;
            videoWaits << clock.elapsed() - appeared;
        });
    });
    // Constructed before the import starts, so its longest gap covers the whole importFiles call.
    StallMeter stalls;
    clock.start();
    view.importFiles(files, false);
    // Read as soon as importFiles returns, so this is how long the call holds its caller, not how
    // long until all pictures are in.
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("importFiles, 100 mixed files: %d tiles, %.2f s, %.1f files/s, longest stall %lld ms "
                "(goal: no stall above 250 ms)\n",
                view.getVisiableItemCount(), seconds, files.size() / seconds, stalls.longestMs());
    QElapsedTimer settle;
    settle.start();
    // Keeps events turning for up to 60 s until all 40 clip copies report a first picture.
    // pictured is lower if that limit is hit first.
    while (videoWaits.size() < 40 && settle.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const int pictured = videoWaits.size();
    // Read before the sort, so it is the wait of the tile pictured first. value(..., -1) prints -1
    // when no tile was pictured; for the longest, size() - 1 is then -1, which also yields -1.
    const qint64 first = videoWaits.value(0, -1);
    std::sort(videoWaits.begin(), videoWaits.end());
    std::printf("first picture of a 1080p video tile during the import: first tile %lld ms, median %lld ms, "
                "longest %lld ms, %d of 40 tiles pictured   (goal: within 1000 ms)\n",
                first, videoWaits.value(videoWaits.size() / 2, -1), videoWaits.value(videoWaits.size() - 1, -1),
                pictured);

    clock.restart();
    for (const QString& file : files) {
        QProcess probe;
        probe.start(ffprobeProgram(), {"-v", "error", "-show_format", "-show_streams", file});
        probe.waitForFinished(60000);
        probe.readAll();
    }
    std::printf("reference: ffprobe over the same files, one process each: %.2f s\n", clock.elapsed() / 1000.0);
    // Blocks until the queued thumbnail tasks end, before the view is destroyed on return.
    MListViewItem::thumbnailPool()->waitForDone();
}

QList<MItemData*>* catalogueRecords(const QString& picture, int count)
{
    // Every record shares the same picture. The caller deletes only the returned list, not the
    // records in it.
    auto* records = new QList<MItemData*>;
    for (int i = 0; i < count; ++i) {
        auto* record = new MItemData;
        record->title = QStringLiteral("ENTRY %1").arg(i);
        record->imageFiles << picture;
        record->max_duration = 5000;
        *records << record;
    }
    return records;
}

void benchBackgroundAdd(const QString& picture)
{
    MListView view(ItemTypeTransition);
    QElapsedTimer clock;
    QEventLoop loop;
    // The loop runs until the view reports the load finished, so the time covers record creation
    // and the whole background add.
    QObject::connect(&view, &MListView::finishedLoadSign, &loop, &QEventLoop::quit);
    StallMeter stalls;
    clock.start();
    QList<MItemData*>* records = catalogueRecords(picture, 1000);
    view.addItemsAsync(records);
    delete records;
    loop.exec();
    std::printf("addItemsAsync, 1000 catalogue records: %lld ms   (goal: under 500 ms; longest stall %lld ms)\n",
                clock.elapsed(), stalls.longestMs());
}

void benchThumbnails(const QString& picture)
{
    MListView view(ItemTypeVideo);
    view.resize(1200, 900);
    // All 200 tiles are added while the view is hidden, so the clock, started just before show(),
    // covers only thumbnail work and painting.
    for (int i = 0; i < 200; ++i) {
        auto* record = new MItemData;
        record->setFilePath(picture, false);
        view.addItem(record, true);
    }
    QElapsedTimer clock;
    clock.start();
    view.show();
    const QList<MListViewItem*> tiles = *view.getItems(false);
    auto done = [&] {
        for (MListViewItem* tile : tiles) {
            if (tile->thumbnail().isNull())
                return false;
        }
        return true;
    };
    // Waits at most 120 s for every tile to have a thumbnail. The last processEvents flushes
    // repaints queued by the final thumbnails, so the printed time reaches the last repaint.
    while (!done() && clock.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    std::printf("200 thumbnails of 1920 x 1080 pictures to the last repaint: %lld ms\n", clock.elapsed());
}

void benchAddItem(const QString& picture)
{
    MListView view(ItemTypeVideo);
    view.resize(900, 700);
    QElapsedTimer clock;
    clock.start();
    // The view is never shown, so this times the addItem calls alone.
    for (int i = 0; i < 1000; ++i) {
        auto* record = new MItemData;
        record->imageFiles << picture;
        record->title = QStringLiteral("T%1").arg(i);
        view.addItem(record, false);
    }
    std::printf("1000 addItem calls: %lld ms\n", clock.elapsed());
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    QTemporaryDir folder;
    // The extract folder lives inside the temporary directory and goes away with it when main
    // returns.
    g_config.videExtractDir = folder.filePath(QStringLiteral("extract"));
    QDir().mkpath(g_config.videExtractDir);

    // This must run first: it writes picture.png, which the three later benches use as their
    // picture.
    const QStringList files = makeMixedFiles(QDir(folder.path()));
    const QString png = folder.filePath(QStringLiteral("picture.png"));
    benchImports(files);
    benchBackgroundAdd(png);
    benchThumbnails(png);
    benchAddItem(png);
    return 0;
}
