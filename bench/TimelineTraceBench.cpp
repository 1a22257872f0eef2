// Track work that must fit in one 60 Hz frame (16 ms): one drag move over a track while 20
// library tiles are dragged (the clones made per move included), and the layout and one
// resize check on a main track of 200 clips; also a drop of 50 tiles with its single undo
// command, and its undo. Needs a display: run under xvfb-run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QUndoStack>

#include <memory>

#include "library/MListView.h"
#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

// 16 ms is about one frame at 60 Hz (16.7 ms).
constexpr double kFrameGoalMs = 16.0;

// A view with a library picture list of `tiles` tiles of 2000 ms.
struct Setup
{
    explicit Setup(int tiles)
    {
        view = std::make_unique<MTimelineView>(&stack);
        view->resize(1400, 500);
        view->show();
        media = std::make_unique<MListView>(ItemTypeVideo);
        for (int i = 0; i < tiles; ++i) {
            auto* record = new MItemData;
            record->itemtype = ItemTypeVideo;
            record->initDuration(2000);
            media->addItem(record);
        }
        // Only the first of the seven resource slots, the picture list, is given.
        view->setResourceViews({media.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        QApplication::processEvents();
    }

    MTimelineTrace* trace(int i) const { return view->traceList()->at(i); }

    void fillMain(int clips)
    {
        MItemData record;
        record.itemtype = ItemTypeVideo;
        record.initDuration(3000);
        for (int i = 0; i < clips; ++i)
            trace(0)->insertItemData(&record, -1, false);
        trace(0)->refreshAndCalDur();
    }

    // The text lists tile indexes with a trailing comma; 3 tiles give "0,1,2,". The caller owns
    // the returned data, and both drop benchmarks hold it in a unique_ptr.
    static QMimeData* payload(int tiles)
    {
        QString ids;
        for (int i = 0; i < tiles; ++i)
            ids += QString::number(i) + QLatin1Char(',');
        auto* mime = new QMimeData;
        mime->setText(ids);
        mime->setHtml(QStringLiteral("ItemImage"));
        return mime;
    }

    QUndoStack stack;
    std::unique_ptr<MTimelineView> view;
    std::unique_ptr<MListView> media;
};

void BM_DragMoveWith20Tiles(benchmark::State& state)
{
    Setup setup(20);
    setup.fillMain(30);
    std::unique_ptr<QMimeData> mime(Setup::payload(20));
    int x = 0;
    for (auto _ : state) {
        // x cycles from 0 to 999 at y 20, so each move reaches a new position on the main track.
        QDragMoveEvent move(QPoint(x++ % 1000, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        emit setup.trace(0)->mainRow->onDragMove(&move);
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the clones of this move
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = kFrameGoalMs;
}
BENCHMARK(BM_DragMoveWith20Tiles)->Unit(benchmark::kMillisecond);

void BM_DropOf50TilesAndUndo(benchmark::State& state)
{
    Setup setup(50);
    std::unique_ptr<QMimeData> mime(Setup::payload(50));
    MTimelineTrace* overlay = setup.trace(1);
    double dropMs = 0;
    double undoMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QDragMoveEvent move(QPoint(100, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        // A drag move is sent before each drop, as a real drag would send.
        emit overlay->mainRow->onDragMove(&move);
        QDropEvent drop(QPoint(100, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        emit overlay->mainRow->onDrop(&drop);
        dropMs += clock.nsecsElapsed() / 1e6;
        clock.restart();
        setup.stack.undo();
        undoMs += clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        // After the undo, clearing the stack and running posted events happen outside the timing,
        // so each round starts from the same empty overlay track.
        setup.stack.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["drop_ms"] = dropMs / state.iterations();
    state.counters["undo_ms"] = undoMs / state.iterations();
}
BENCHMARK(BM_DropOf50TilesAndUndo)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefreshUI200Clips(benchmark::State& state)
{
    Setup setup(1);
    setup.fillMain(200);
    for (auto _ : state)
        setup.trace(0)->refreshUI(false);
    state.counters["goal_ms"] = kFrameGoalMs;
}
BENCHMARK(BM_RefreshUI200Clips)->Unit(benchmark::kMillisecond);

void BM_ResizeCheck200Clips(benchmark::State& state)
{
    Setup setup(1);
    setup.fillMain(200);
    MTimelineTrace* main = setup.trace(0);
    // The clip sits in the middle of the 200-clip track.
    MTimelineItem* item = main->itemList->at(100);
    int grow = 0;
    for (auto _ : state) {
        int x = item->x();
        // The width cycles from 100 to 139 while x stays fixed.
        int width = 100 + (grow++ % 40);
        main->procCheckSize(item, x, width);
    }
    state.counters["goal_ms"] = kFrameGoalMs;
}
BENCHMARK(BM_ResizeCheck200Clips)->Unit(benchmark::kMicrosecond);

} // namespace
