// Day-log throughput from 1 and 8 threads, and the time of loading plus saving the settings.
// Runs in a private temporary HOME so that nothing touches the user's own files.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include "BenchApplication.h"
#include "shell/Logging.h"
#include "shell/MConfig.h"

namespace {

void BM_LogLines(benchmark::State& state)
{
    for (auto _ : state)
        qInfo("FFmpegReader::GetFrame frame %d of %d decoded", 1234, 5678);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLines)->Threads(1)->Threads(8)->UseRealTime();

void BM_LoadAndSaveConfig(benchmark::State& state)
{
    for (auto _ : state) {
        loadConfig();
        saveConfig();
    }
}
BENCHMARK(BM_LoadAndSaveConfig)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    logFilePath(QString());
    qInstallMessageHandler(logMessageHandler);
    const int result = runRegisteredBenchmarks(argc, argv);
    closeLogFile();
    return result;
}
