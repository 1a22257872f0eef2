// The output chooser sits on the start of the export window: the time from constructing an
// MSavePanel until both profile lists are filled and each has a tile selected (goal under
// 150 ms), and the time to open the encoding settings dialog on the MP4 profile "1003" (goal
// under 50 ms warm). Run under scripts/headless.sh.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

#include "BenchApplication.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"
#include "export/MOutSettingDlg.h"
#include "export/MOutputFormat.h"
#include "export/MSavePanel.h"
#include "library/MListView.h"
#include "project/MEncodeResult.h"
#include "shell/MBaseDialog.h"
#include "shell/MConfig.h"

namespace {

bool pagesReady(MSavePanel& panel)
{
    for (int kind : {0, 1}) {
        MOutputFormat* page = panel.page(kind);
        if (!page->currentEncodeResult() || page->profileList()->getVisibleItems().isEmpty())
            return false;
    }
    return true;
}

// Seconds from construction to both file pages loaded and selected; negative on time-out.
double chooserReady()
{
    QElapsedTimer clock;
    clock.start();
    MSavePanel panel(true, 0);
    while (!pagesReady(panel)) {
        if (clock.elapsed() > 10000)
            return -1;
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return clock.nsecsElapsed() / 1e9;
}

void BM_ChooserReady(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = chooserReady();
        if (seconds < 0) {
            state.SkipWithError("the lists never finished loading");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel("goal: under 150 ms");
}
BENCHMARK(BM_ChooserReady)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Construct, fill from the profile and show, as the Settings button does before exec().
double openSettings(MFormatInfo* profile)
{
    QElapsedTimer clock;
    clock.start();
    MOutSettingDlg dialog(nullptr);
    dialog.setObjectName(QStringLiteral("MSettingDlg"));
    dialog.setFormatInfo(profile);
    std::unique_ptr<MEncodeResult> defaults(profile->toEncodeResult(1));
    dialog.setEncodeResult(defaults.get());
    dialog.show();
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e9;
}

void BM_SettingsDialogOpen(benchmark::State& state)
{
    MFormatInfo* profile = findFormatInfo(0, QStringLiteral("1003"));
    openSettings(profile); // the first dialog pays for the style sheet
    for (auto _ : state)
        state.SetIterationTime(openSettings(profile));
    state.SetLabel("warm; goal: under 50 ms");
}
BENCHMARK(BM_SettingsDialogOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The same for a bare base dialog of the same size: the share of every dialog of the program
// (its own copy of the style sheet, the title bar, the first paint).
void BM_BaseDialogOpen(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        MBaseDialog dialog(nullptr);
        dialog.setFixedSize(600, 560);
        dialog.show();
        QApplication::processEvents();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    state.SetLabel("reference for the settings dialog");
}
BENCHMARK(BM_BaseDialogOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    loadConfig();
    initFourCCTable();
    for (int kind : {0, 1, 2})
        loadFormatList(kind);
    return runRegisteredBenchmarks(argc, argv);
}
