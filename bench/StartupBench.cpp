// Time from starting the program to its editor frame on screen, with empty catalogues and a
// fresh home: the program runs as a separate process and the bench asks it, as a second
// instance would, to raise its editor window until it answers.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "main/Startup.h"
#include "readers/FFmpegStartup.h"
#include "shell/MConfig.h"
#include "shell/ProcessHelpers.h"

namespace {

QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../app/vorlin");
}

void BM_StartToShownEditor(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("vorlin-startup-bench"));
    if (!QFile::copy(programPath(), copy)) {
        state.SkipWithError("the program is not built");
        return;
    }
    const QString title = editorWindowTitle();
    for (auto _ : state) {
        QElapsedTimer clock;
        QProcess program;
        clock.start();
        program.start(copy, QStringList());
        bool shown = false;
        while (!shown && clock.elapsed() < 20000 && program.state() != QProcess::NotRunning) {
            QThread::msleep(5);
            shown = activateWindowByTitle(title);
        }
        state.SetIterationTime(clock.elapsed() / 1000.0);
        program.terminate();
        program.waitForFinished(5000);
        if (!shown) {
            state.SkipWithError("the editor frame never showed");
            return;
        }
    }
}
BENCHMARK(BM_StartToShownEditor)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    QApplication app(argc, argv);
    useCNumericLocale();
    QCoreApplication::setApplicationName(QStringLiteral("Vorlin"));
    loadConfig();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
