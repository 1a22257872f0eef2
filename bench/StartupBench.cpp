// Time from starting the program to an editor window that takes clicks, on a home holding the
// shipped catalogue content (the start guide shows, as on a first start). The program runs as a
// separate process; the bench asks it, as a second instance would, to raise its editor window
// until the window is raised: the socket answers from a thread of its own, but the raising is
// done by the window's event loop, which logs it, so the log line says that the loop serves
// input. The program's own day log dates the phases before that, and the preview's GL display
// and timeline, which follow the window. For the next 3 s the bench keeps asking and keeps the
// slowest raise: the pages, thumbnails and preview that fill in meanwhile must not block the
// window.
// Beside it, the reference: this program started as a bare QWidget window, timed the same way.
// Runs alternate between the two; medians of 3 runs (VORLIN_BENCH_REPETITIONS for another
// count). Goal: the editor under 1.5 s on 2 cores (taskset -c 6,7). Needs a display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "main/Startup.h"
#include "readers/FFmpegStartup.h"
#include "shell/AppFolders.h"
#include "shell/Logging.h"
#include "shell/MActivationServer.h"
#include "shell/MConfig.h"
#include "shell/ProcessHelpers.h"

namespace {

const char* kReferenceWord = "--reference-window";
const QString kReferenceTitle = QStringLiteral("Vorlin start-up reference");
constexpr int kShownLimitMs = 20000;
constexpr int kWatchMs = 3000;

// The day log lines that close each phase before the window answers, in the order written.
struct Phase {
    const char* name;
    const char* line;
};
const Phase kPhases[] = {
    {"application and settings", "Use Default Exception Handle"},
    {"splash shown", "Program start"},
    {"editor window built", "MainWindow is created."},
    {"editor window shown", "MVideoPlayerEx showEvent."},
};
// The preview's GL display and timeline follow the window's first paint: the line that says
// the preview is complete, normally written after the window answers.
const Phase kPreviewPhase = {"preview display and timeline", "MVideoPlayerEx timeline is opened."};

std::map<std::string, std::vector<double>> g_ms;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int repetitions()
{
    const int wanted = qEnvironmentVariableIntValue("VORLIN_BENCH_REPETITIONS");
    return wanted > 0 ? wanted : 3;
}

// The shipped content, laid into the application data folder as the install step does.
bool installContent()
{
    const QString source = QStringLiteral(VORLIN_CONTENT_DIR);
    const QString target = appDataDir(QString());
    if (!QDir(source).exists())
        return false;
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (QFileInfo(file).fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString destination = target + QLatin1Char('/') + QDir(source).relativeFilePath(file);
        QDir().mkpath(QFileInfo(destination).path());
        if (!QFile::exists(destination) && !QFile::copy(file, destination))
            return false;
    }
    return true;
}

// Milliseconds from `start` to each phase line of the day log; negative when it is missing.
std::vector<double> phaseTimes(const QString& log, const QDateTime& start)
{
    std::vector<Phase> phases(std::begin(kPhases), std::end(kPhases));
    phases.push_back(kPreviewPhase);
    std::vector<double> times(phases.size(), -1.0);
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return times;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        const int close = line.indexOf(QLatin1Char(']'));
        if (!line.startsWith(QLatin1Char('[')) || close < 0)
            continue;
        const QDateTime when = QDateTime::fromString(line.mid(1, close - 1), QStringLiteral("yyyyMMdd h:mm:ss.zzz"));
        for (size_t i = 0; i < phases.size(); ++i) {
            if (times[i] < 0.0 && line.contains(QLatin1String(phases[i].line)))
                times[i] = double(start.msecsTo(when));
        }
    }
    return times;
}

// Counts the day log's lines of windows raised at another process's request as they are written.
class RaisedLines
{
public:
    explicit RaisedLines(const QString& path)
        : m_file(path)
    {
    }

    int count()
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
            return 0;
        m_pending += m_file.readAll();
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            if (m_pending.left(end).contains("Activation: brought"))
                ++m_count;
            m_pending.remove(0, end + 1);
        }
        return m_count;
    }

private:
    QFile m_file;
    QByteArray m_pending;
    int m_count = 0;
};

// Asks for the window titled `title` until its event loop has raised it (up to `limitMs`);
// false when it was not raised in time.
bool raise(const QString& title, RaisedLines& lines, int limitMs, const QProcess& process)
{
    const int before = lines.count();
    QElapsedTimer clock;
    clock.start();
    bool asked = false;
    while (clock.elapsed() < limitMs && process.state() != QProcess::NotRunning) {
        if (!asked)
            asked = activateWindowByTitle(title);
        if (asked && lines.count() > before)
            return true;
        QThread::msleep(5);
    }
    return false;
}

// Starts `program`, waits until a window titled `title` is raised at the bench's request and
// keeps asking for kWatchMs. Records "<key>" (to the first raise) and "<key> slowest answer";
// the editor's phases too.
bool timeStart(const QString& program, const QStringList& arguments, const QString& title, const std::string& key,
               benchmark::State& state)
{
    const QString log = dayLogPath(QString());
    QFile::remove(log);
    QProcess process;
    const QDateTime start = QDateTime::currentDateTime();
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    RaisedLines lines(log);
    const bool shown = raise(title, lines, kShownLimitMs, process);
    const double shownMs = clock.nsecsElapsed() / 1e6;
    double slowest = 0.0;
    while (shown && clock.elapsed() < shownMs + kWatchMs) {
        QElapsedTimer answer;
        answer.start();
        raise(title, lines, kShownLimitMs, process);
        slowest = std::max(slowest, answer.nsecsElapsed() / 1e6);
        QThread::msleep(20);
    }
    // The sound library's handler turns SIGTERM into an event nobody reads: kill.
    process.kill();
    process.waitForFinished(5000);
    if (!shown) {
        state.SkipWithError("the window never answered");
        return false;
    }
    state.SetIterationTime(shownMs / 1000.0);
    g_ms[key].push_back(shownMs);
    g_ms[key + " slowest answer"].push_back(slowest);
    if (key == "editor") {
        const std::vector<double> phases = phaseTimes(log, start);
        for (size_t i = 0; i < std::size(kPhases); ++i)
            g_ms[kPhases[i].name].push_back(phases[i]);
        g_ms[kPreviewPhase.name].push_back(phases.back());
    }
    return true;
}

QString ownCopy(QTemporaryDir& folder, const QString& source, const QString& name)
{
    const QString copy = folder.filePath(name);
    if (!QFile::exists(copy) && !QFile::copy(source, copy))
        return QString();
    return copy;
}

void BM_StartToEditorAndReference(benchmark::State& state)
{
    // Copies under names of their own: the single-instance rule looks for the program's name.
    QTemporaryDir folder;
    const QString editor = ownCopy(folder, QCoreApplication::applicationDirPath() + QStringLiteral("/../app/vorlin"),
                                   QStringLiteral("vorlin-startup-bench"));
    const QString reference = ownCopy(folder, QCoreApplication::applicationFilePath(),
                                      QStringLiteral("vorlin-startup-reference"));
    if (editor.isEmpty() || reference.isEmpty()) {
        state.SkipWithError("the program is not built");
        return;
    }
    if (!installContent()) {
        state.SkipWithError("the shipped content is not built (scripts/build.sh makes it)");
        return;
    }
    for (auto _ : state) {
        if (!timeStart(reference, {QString::fromLatin1(kReferenceWord)}, kReferenceTitle, "reference", state))
            return;
        if (!timeStart(editor, {}, editorWindowTitle(), "editor", state))
            return;
    }
}
BENCHMARK(BM_StartToEditorAndReference)->UseManualTime()->Iterations(repetitions())->Unit(benchmark::kMillisecond);

void printPhases()
{
    if (g_ms["editor"].empty())
        return;
    std::printf("\nmedians of %zu runs, ms from the process start:\n", g_ms["editor"].size());
    for (const Phase& phase : kPhases)
        std::printf("  %-32s %8.0f\n", phase.name, median(g_ms[phase.name]));
    std::printf("  %-32s %8.0f   (goal < 1500)\n", "editor window takes clicks", median(g_ms["editor"]));
    std::printf("  %-32s %8.0f   (after the window answers)\n", kPreviewPhase.name, median(g_ms[kPreviewPhase.name]));
    std::printf("  %-32s %8.0f\n", "reference: bare QWidget window", median(g_ms["reference"]));
    std::printf("slowest answer in the %d s after the window answered (pages, thumbnails, preview filling in):\n",
                kWatchMs / 1000);
    std::printf("  %-32s %8.0f\n", "editor", median(g_ms["editor slowest answer"]));
    std::printf("  %-32s %8.0f\n", "reference", median(g_ms["reference slowest answer"]));
}

// The reference: the same libraries, an application object, a bare window, the day log and the
// activation server, nothing else.
int runReferenceWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vorlin"));
    logFilePath(QString());
    qInstallMessageHandler(logMessageHandler);
    MActivationServer server;
    server.start();
    QWidget window;
    window.setWindowTitle(kReferenceTitle);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kReferenceWord) == 0)
        return runReferenceWindow(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("VORLIN_ANALYTICS_SERVER", "http://127.0.0.1:9");
    QApplication app(argc, argv);
    useCNumericLocale();
    QCoreApplication::setApplicationName(QStringLiteral("Vorlin"));
    loadConfig();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printPhases();
    return 0;
}
