// The video editor's Merge page: 20 H.264 1080p 10 s clips chosen in its import dialog, with
// the total time and the longest event-loop stall (largest gap between turns of a 1 ms timer)
// while the tiles arrive and each new tile is shown in the segment panel's player. Goal as for
// the library's imports: no stall above 250 ms. Beside it, the project's ffprobe over the same
// files. Needs a display: run under xvfb-run (scripts/headless.sh).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

#include "BenchHome.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "readers/FFmpegStartup.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MConfig.h"
#include "shell/MImageButton.h"
#include "videoeditor/MClipLeftPanel.h"
#include "videoeditor/MTrimPanel.h"
#include "videoeditor/MVideoEditor.h"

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

QStringList makeClips(const QDir& folder, int count)
{
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    if (!runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=10", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                    "yuv420p", "-c:a", "aac", "-shortest", clip}))
        return {};
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString copy = folder.filePath(QStringLiteral("clip %1.mp4").arg(i));
        QFile::copy(clip, copy);
        files << copy;
    }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    BenchHome home;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlin"));
    useCNumericLocale();
    loadConfig();

    QTemporaryDir folder;
    const QStringList files = makeClips(QDir(folder.path()), 20);
    if (files.isEmpty()) {
        std::printf("could not make the clips\n");
        return 1;
    }
    setFileListDialogAnswererForTest([files](const QString&, const QString&, bool) { return files; });

    MVideoEditor window;
    window.show();
    for (int i = 0; i < 50 && !window.isVisible(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    emit window.navButtons()[2]->clicked();
    QApplication::processEvents();

    QElapsedTimer clock;
    qint64 longest = 0;
    {
        StallMeter stalls;
        clock.start();
        window.mergePanel()->clipListPanel()->importButton()->click();
        longest = stalls.longestMs();
    }
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("Merge page import, 20 H.264 1080p 10 s clips: %d tiles, %.2f s, longest stall %lld ms "
                "(goal: no stall above 250 ms)\n",
                window.mergePanel()->clipListPanel()->mergeList()->getVisiableItemCount(), seconds, longest);

    clock.restart();
    for (const QString& file : files) {
        QProcess probe;
        probe.start(QFileInfo(QStringLiteral(VORLIN_FFMPEG_PROGRAM)).dir().filePath(QStringLiteral("ffprobe")),
                    {"-v", "error", "-show_format", "-show_streams", file});
        probe.waitForFinished(60000);
        probe.readAll();
    }
    std::printf("reference: ffprobe over the same files, one process each: %.2f s\n", clock.elapsed() / 1000.0);
    MListViewItem::thumbnailPool()->waitForDone();
    return 0;
}
