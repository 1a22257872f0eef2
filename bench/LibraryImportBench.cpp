// Library imports: 100 mixed files (40 JPEG 4000 x 3000, 10 PNG, 40 H.264 1080p 10 s clips,
// 10 MP3) through MListView::importFiles, with files per second, the total time and the
// longest event-loop stall (largest gap between turns of a 1 ms timer), beside the project's
// ffprobe over the same files; a background add of 1000 catalogue records with the old pace
// of 20 ms per record and with the list's own pace (goal under 1 s); 200 thumbnails up to the
// last repaint; 1000 addItem calls. Goal for imports: no stall above 250 ms.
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

#include <cstdio>

#include "BenchApplication.h"
#include "library/ImportTask.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"

namespace {

// Records the largest gap between two turns of a 1 ms timer while it lives.
class StallMeter
{
public:
    StallMeter()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start(1);
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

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
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j)
            mixed << files.at(j * 10 + i);
    }
    return mixed;
}

void benchImports(const QStringList& files)
{
    MListView view(ItemTypeVideo);
    view.resize(900, 700);
    view.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    StallMeter stalls;
    clock.start();
    view.importFiles(files, false);
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("importFiles, 100 mixed files: %d tiles, %.2f s, %.1f files/s, longest stall %lld ms "
                "(goal: no stall above 250 ms)\n",
                view.getVisiableItemCount(), seconds, files.size() / seconds, stalls.longestMs());

    clock.restart();
    for (const QString& file : files) {
        QProcess probe;
        probe.start(ffprobeProgram(), {"-v", "error", "-show_format", "-show_streams", file});
        probe.waitForFinished(60000);
        probe.readAll();
    }
    std::printf("reference: ffprobe over the same files, one process each: %.2f s\n", clock.elapsed() / 1000.0);
    MListViewItem::thumbnailPool()->waitForDone();
}

QList<MItemData*>* catalogueRecords(const QString& picture, int count)
{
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
    {
        MListView view(ItemTypeTransition);
        QElapsedTimer clock;
        QEventLoop loop;
        QObject::connect(&view, &MListView::finishedLoadSign, &loop, &QEventLoop::quit);
        clock.start();
        QList<MItemData*>* records = catalogueRecords(picture, 1000);
        view.addItemsAsync(records);
        delete records;
        loop.exec();
        std::printf("addItemsAsync, 1000 catalogue records, the list's pace: %lld ms (goal: under 1 s)\n",
                    clock.elapsed());
    }
    {
        // The former pace, one record per 20 ms, through a task of its own.
        MListView view(ItemTypeTransition);
        QList<MItemData*>* records = catalogueRecords(picture, 1000);
        auto* task = new ImportTask(records, nullptr);
        delete records;
        task->setPacing(1, 20);
        QObject::connect(task, &ImportTask::messageItem, &view, &MListView::addItem, Qt::QueuedConnection);
        QEventLoop loop;
        QObject::connect(task, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        task->start();
        loop.exec();
        std::printf("addItemsAsync, 1000 catalogue records, 20 ms per record: %lld ms\n", clock.elapsed());
        delete task;
    }
}

void benchThumbnails(const QString& picture)
{
    MListView view(ItemTypeVideo);
    view.resize(1200, 900);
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
    g_config.videExtractDir = folder.filePath(QStringLiteral("extract"));
    QDir().mkpath(g_config.videExtractDir);

    const QStringList files = makeMixedFiles(QDir(folder.path()));
    const QString png = folder.filePath(QStringLiteral("picture.png"));
    benchImports(files);
    benchBackgroundAdd(png);
    benchThumbnails(png);
    benchAddItem(png);
    return 0;
}
