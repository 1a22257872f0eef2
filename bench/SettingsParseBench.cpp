// Start-up cost of reading the settings file: a normal file as the program saves it, and a
// 320 KB file of sections that are never closed (Qt's ini reader alone takes about 10 s over
// it; the goal is under 50 ms). Runs in a private temporary HOME.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

#include "BenchApplication.h"
#include "shell/MConfig.h"

namespace {

QString settingsFile(int kind)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString path = folder + (kind == 0 ? QStringLiteral("/normal.ini") : QStringLiteral("/unclosed.ini"));
    if (QFile::exists(path))
        return path;
    if (kind == 0) {
        loadConfig(path);
        saveConfig(path, true);
    } else {
        QFile file(path);
        const QByteArray bytes = QByteArray("[section\n").repeated(320 * 1024 / 9);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    return path;
}

void BM_LoadSettings(benchmark::State& state)
{
    const QString path = settingsFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        loadConfig(path);
    state.SetLabel(state.range(0) == 0 ? "normal file" : "320 KB of unclosed sections (goal: under 50 ms)");
}
BENCHMARK(BM_LoadSettings)->DenseRange(0, 1)->ArgName("kind")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // loadConfig logs the damaged file on every pass; the figures are what this program prints.
    BenchApplication app(argc, argv, BenchApplication::Log::Quiet);
    if (!app.isValid())
        return 1;
    return runRegisteredBenchmarks(argc, argv);
}
