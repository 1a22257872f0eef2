// The editor window's preview rebuild as the user waits for it:
// - setPlayTimelineSync over 50 unchanged pictures (goal: under 30 ms), and with one picture
//   added before each rebuild;
// - applying 100 library pictures to the timeline up to the rebuilt preview (the rebuild's
//   floor is 1 ms per item, the pause between insertions).
// Start-up to the shown editor is bench_StartupBench's. Needs a display (xvfb-run, Mesa's
// software OpenGL).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>


#include "editor/MFullWnd.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"
#include "timeline/MTimeline.h"

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir made;
    return made;
}

QString picture(int index)
{
    const QString file = folder().filePath(QStringLiteral("p%1.png").arg(index));
    if (!QFile::exists(file)) {
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(index * 37 % 360, 180, 200));
        image.save(file);
    }
    return file;
}

QList<MItemData*>* pictures(int count, int first = 0)
{
    auto* list = new QList<MItemData*>;
    for (int i = first; i < first + count; ++i) {
        auto* record = new MItemData(picture(i), QStringLiteral("p%1").arg(i), QString());
        record->itemtype = ItemTypeVideo;
        record->initDuration(2000);
        list->append(record);
    }
    return list;
}

// One window for every benchmark, emptied before each and left to the process's end: a window
// deleted while the event loop goes on leaves its preview to a deferred deletion that the next
// window's events would run, and after main the application object is gone.
MFullWnd* shownEditor()
{
    static MFullWnd* window = nullptr;
    if (!window) {
        g_config.showStartHint = -1;
        setMessageBoxAnswererForTest([](MessageBoxKind, const QString&, const QString&) { return -1; });
        window = new MFullWnd(nullptr, nullptr);
        window->showNormal();
        window->resize(1600, 1000);
        QElapsedTimer clock;
        clock.start();
        while (!window->previewPlayer()->getTimeline() && clock.elapsed() < 5000)
            processEventsFor(10);
    }
    window->timelineWidget()->clear();
    return window;
}

void BM_RebuildFiftyUnchanged(benchmark::State& state)
{
    MFullWnd* window = shownEditor();
    window->applyToTimeLine(pictures(50));
    window->setPlayTimelineSync(true);
    for (auto _ : state)
        window->setPlayTimelineSync(true);
}
BENCHMARK(BM_RebuildFiftyUnchanged)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RebuildFiftyWithOneAdded(benchmark::State& state)
{
    MFullWnd* window = shownEditor();
    window->applyToTimeLine(pictures(50));
    int next = 50;
    for (auto _ : state) {
        state.PauseTiming();
        QList<MItemData*>* added = pictures(1, next++);
        window->timelineWidget()->insertItem(added->first(), -1, true);
        qDeleteAll(*added);
        delete added;
        state.ResumeTiming();
        window->setPlayTimelineSync(true);
    }
}
BENCHMARK(BM_RebuildFiftyWithOneAdded)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ApplyHundredPictures(benchmark::State& state)
{
    MFullWnd* window = shownEditor();
    for (auto _ : state) {
        state.PauseTiming();
        window->timelineWidget()->clear();
        QList<MItemData*>* list = pictures(100);
        state.ResumeTiming();
        window->applyToTimeLine(list);
    }
}
BENCHMARK(BM_ApplyHundredPictures)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
