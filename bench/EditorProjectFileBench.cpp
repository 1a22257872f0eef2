// Saving and opening a 200-item project in the editor window, as the user does it: 80 pictures
// (4000 x 3000 and 1080 x 1920), 80 video clips (1280 x 720 and 1920 x 1080) on the first
// track and 40 captions on the text track.
// - save: "Save Project" to the same file (goal under 0.5 s);
// - open: "Open Project" in a fresh editor process, from the command to the window taking
//   input again (thumbnails may follow; goal under 5 s), and that process's memory after it
//   (goal under 600 MB) beside its memory before.
// Each figure is the median of three runs. The media are made once with the project's ffmpeg
// and kept in the temporary folder. Needs a display (xvfb-run, Mesa's software OpenGL).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "editor/MFullWnd.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

// Set to a project file's path, this environment variable turns a run of this program into the
// child: main then opens that file once in a fresh editor and returns, instead of making and
// saving the project.
const char kOpenVariable[] = "VORLIN_BENCH_OPEN_PROJECT";

// A fixed folder under the system's temporary folder rather than a QTemporaryDir, so the media
// outlive the process and later runs reuse whatever files are already there.
QString mediaFolder()
{
    return QDir::temp().filePath(QStringLiteral("vorlin-bench-project200"));
}

// Waits without a time limit and counts any non-zero exit code as a failure, printing ffmpeg's
// error output; "-nostdin" keeps ffmpeg from reading the terminal.
bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral(VORLIN_FFMPEG_PROGRAM), QStringList{"-y", "-v", "error", "-nostdin"} + arguments);
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The 160 media files, made on the first run only.
QStringList mediaFiles()
{
    // Lists the 80 pictures first, then the 80 clips. Even indices give 4000 x 3000 pictures and
    // 1280 x 720 clips, odd ones 1080 x 1920 and 1920 x 1080. The hue steps by 37 degrees, e.g.
    // picture 10 gets 370 % 360 = 10.
    QDir().mkpath(mediaFolder());
    QStringList files;
    for (int i = 0; i < 80; ++i) {
        const QString file = QDir(mediaFolder()).filePath(QStringLiteral("picture%1.jpg").arg(i));
        if (!QFile::exists(file)) {
            QImage image(i % 2 ? QSize(1080, 1920) : QSize(4000, 3000), QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 37 % 360, 160, 200));
            image.save(file, "JPG", 85);
        }
        files << file;
    }
    for (int i = 0; i < 80; ++i) {
        const QString file = QDir(mediaFolder()).filePath(QStringLiteral("clip%1.mp4").arg(i));
        const QString size = i % 2 ? QStringLiteral("1920x1080") : QStringLiteral("1280x720");
        // One failed clip returns an empty list, which makeAndSaveProject rejects with its check
        // for 160 files.
        if (!QFile::exists(file)
            && !runFfmpeg({"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=%1:rate=25:duration=2").arg(size), "-f",
                           "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264", "-preset", "ultrafast",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", file}))
            return {};
        files << file;
    }
    return files;
}

// Each processEvents call may take up to 10 ms, so the loop can run that much past ms.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The settings and the message-box answer are set before the window is built. Any message box gets
// -1 instead of waiting for the user. The window is returned even if its preview has no timeline
// after 10 s.
std::unique_ptr<MFullWnd> shownEditor()
{
    g_config.showStartHint = -1;
    g_config.importAddTL = -1;
    setMessageBoxAnswererForTest([](MessageBoxKind, const QString&, const QString&) { return -1; });
    auto window = std::make_unique<MFullWnd>(nullptr, nullptr);
    window->showNormal();
    window->resize(1600, 1000);
    QElapsedTimer clock;
    clock.start();
    while (!window->previewPlayer()->getTimeline() && clock.elapsed() < 10000)
        settle(10);
    return window;
}

// VmRSS is in kB, so "VmRSS:   512000 kB" gives 512000 / 1024 = 500 MB. Linux only; -1 when the
// file can't be read or has no such line.
qint64 residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    }
    return -1;
}

// Looks one level deep under the menu bar and needs the exact text, ampersand included; nullptr
// when nothing matches.
QAction* menuEntry(MFullWnd* window, const QString& text)
{
    for (QAction* menu : window->menus()->actions()) {
        if (!menu->menu())
            continue;
        for (QAction* action : menu->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

// Takes the values by copy so sorting leaves the caller's vector alone. Of three values it returns
// the middle one; an even count gives the upper middle, and an empty one 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Makes the project in one editor and saves it three times; the project file's path.
QString makeAndSaveProject(const QString& folder)
{
    const QStringList files = mediaFiles();
    if (files.size() != 160)
        return QString();
    auto window = shownEditor();
    auto* records = new QList<MItemData*>;
    for (const QString& file : files) {
        auto* record = new MItemData;
        record->setFilePath(file, true);
        // Pictures are also typed as video; only the JPEGs get an explicit 3000 ms length.
        record->itemtype = ItemTypeVideo;
        if (file.endsWith(QStringLiteral(".jpg")))
            record->initDuration(3000);
        records->append(record);
    }
    window->applyToTimeLine(records);
    MTimelineView* view = window->timelineView();
    // The caption track may be missing; then the captions are skipped and the project has 160
    // items.
    MTimelineTrace* text = view->findTrace(ItemTypeCaption, false);
    for (int i = 0; text && i < 40; ++i) {
        MItemData caption;
        caption.itemtype = ItemTypeCaption;
        caption.title = QStringLiteral("Caption %1").arg(i);
        caption.assContent = QStringLiteral("[Script Info]\nScriptType: v4.00+\n\n[Events]\nDialogue: 0,0:00:00.00,"
                                            "0:00:03.00,Default,,0,0,0,,Line %1")
                                 .arg(i);
        caption.initDuration(3000);
        // Captions start every 5 s and last 3 s, so the last one (i = 39) spans 195 s to 198 s.
        caption.timelinePostion = i * 5000;
        text->insertItemData(&caption, -1, false);
    }
    if (text)
        text->refreshAndCalDur();
    // Lets the work queued by the insertions run before anything is timed.
    settle(500);

    const QString file = QDir(folder).filePath(QStringLiteral("Project200.mproj"));
    setFileDialogAnswererForTest(
        [file](FileDialogKind, const QString&, const QString&, const QString&) { return file; });
    QAction* save = menuEntry(window.get(), QStringLiteral("&Save Project"));
    if (!save)
        return QString();
    // Kept out of the timing; the three timed saves then write the same file again.
    save->trigger(); // the first save asks for the file
    std::vector<double> saves;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        save->trigger();
        // Nanoseconds over 1e6 keep fractions of a millisecond.
        saves.push_back(clock.nsecsElapsed() / 1e6);
        if (!QFile::exists(file))
            return QString();
    }
    std::printf("save 200-item project (%lld bytes): median %.1f ms of 3 (goal under 500 ms)\n",
                static_cast<long long>(QFileInfo(file).size()), median(saves));
    std::fflush(stdout);
    setFileDialogAnswererForTest(nullptr);
    // The undo stack is marked clean before the window is destroyed on return.
    window->timelineWidget()->undoStack()->setClean();
    return file;
}

// The child's part: one open in a fresh editor; prints "open <ms> <MB before> <MB after>".
int openOnce(const QString& file)
{
    // The 300 ms settle lets start-up work finish before the baseline memory is read.
    auto window = shownEditor();
    settle(300);
    const qint64 before = residentMB();
    setFileDialogAnswererForTest(
        [file](FileDialogKind, const QString&, const QString&, const QString&) { return file; });
    QElapsedTimer clock;
    clock.start();
    // With the default connection and an object on this thread, the call runs at once, so the
    // timing covers all of openProject.
    QMetaObject::invokeMethod(window.get(), "openProject", Q_ARG(QString, file));
    const double openMs = clock.nsecsElapsed() / 1e6;
    const qint64 after = residentMB();
    // The line printed below also carries the memory 3 s after the open and the number of timeline
    // items.
    settle(3000);
    QList<MItemData*>* items = window->timelineWidget()->getItemDataList();
    const int count = items ? items->size() : 0;
    // Only the list is deleted; its items are left alone.
    delete items;
    std::printf("open %.1f %lld %lld %lld %d\n", openMs, static_cast<long long>(before),
                static_cast<long long>(after), static_cast<long long>(residentMB()), count);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Read before the application is built. The child is started with the system environment plus
    // this variable.
    const QString openFile = qEnvironmentVariable(kOpenVariable);
    BenchApplication app(argc, argv, BenchApplication::Log::Quiet);
    if (!app.isValid())
        return 1;
    if (!openFile.isEmpty())
        return openOnce(openFile);

    // A folder of its own beside the media folder; the project file is made once, then opened
    // three times in separate processes.
    const QString folder = QDir::temp().filePath(QStringLiteral("vorlin-bench-project200-file"));
    QDir().mkpath(folder);
    const QString file = makeAndSaveProject(folder);
    if (file.isEmpty()) {
        std::fprintf(stderr, "the project could not be made\n");
        return 1;
    }
    std::vector<double> opens, before, after, settled;
    int items = 0;
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kOpenVariable), file);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        // Each child gets at most 300 s; a timeout or a non-zero exit ends the whole bench.
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the open run failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            // Only lines starting with "open" and holding all six fields count; the item count
            // comes from the last one.
            if (fields.value(0) != "open" || fields.size() < 6)
                continue;
            opens.push_back(fields.at(1).toDouble());
            before.push_back(fields.at(2).toDouble());
            after.push_back(fields.at(3).toDouble());
            settled.push_back(fields.at(4).toDouble());
            items = fields.at(5).toInt();
        }
    }
    std::printf("open 200-item project (%d items back): median %.0f ms of 3 to a usable window (goal under 5000 ms)\n",
                items, median(opens));
    std::printf("memory: median %.0f MB before, %.0f MB when usable, %.0f MB 3 s later (goal under 600 MB)\n",
                median(before), median(after), median(settled));
    return 0;
}
