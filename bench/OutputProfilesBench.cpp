// Start-up cost of the output profiles: filling the code table and reading the three
// compiled-in profile resources, as both processes do before their first window (goal: under
// 10 ms together, so the export process opens quickly); and 10 000 encode results made from a
// profile, as the output pages do on every selection.

#include <benchmark/benchmark.h>

#include <memory>

#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"
#include "project/MEncodeResult.h"

namespace {

void freeProfiles()
{
    qDeleteAll(formatProfiles);
    qDeleteAll(deviceProfiles);
    qDeleteAll(webProfiles);
    clearFormatLists();
}

void BM_LoadOutputProfiles(benchmark::State& state)
{
    for (auto _ : state) {
        initFourCCTable();
        for (int kind : {0, 1, 2})
            loadFormatList(kind);
        state.PauseTiming();
        state.counters["profiles"] = formatProfiles.size() + deviceProfiles.size() + webProfiles.size();
        freeProfiles();
        state.ResumeTiming();
    }
    state.SetLabel("goal: under 10 ms");
}
BENCHMARK(BM_LoadOutputProfiles)->Unit(benchmark::kMillisecond);

void BM_EncodeResults(benchmark::State& state)
{
    initFourCCTable();
    loadFormatList(0);
    const MFormatInfo* mp4 = findFormatInfo(0, QStringLiteral("1003"));
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            std::unique_ptr<MEncodeResult> result(mp4->toEncodeResult(i % 3));
            benchmark::DoNotOptimize(result->videoBitrate);
        }
    }
    state.SetLabel("10000 toEncodeResult calls");
    freeProfiles();
}
BENCHMARK(BM_EncodeResults)->Unit(benchmark::kMillisecond);

} // namespace
