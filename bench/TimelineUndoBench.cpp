// Timeline undo figures, printed beside their goals:
//  - push, undo and redo of a drop of 50 clips as one parent command;
//  - an edge drag of 120 steps (2 s at 60 Hz) on a main track of 200 clips: each step's resize
//    command (its check and the track's layout included; goal within 16 ms) and the one Undo
//    of the whole drag (goal within 100 ms);
//  - the memory held by a full stack of 500 commands (resident size before and after);
//  - Undo and Redo of a split on a main track of 200 clips through the container's buttons,
//    the track's layout and the selection included (goal within 50 ms each; the preview's
//    rebuild that the buttons ask for is the editor's and not part of this figure).
// Needs a display: run under scripts/headless.sh.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchApplication.h"
#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelinePointer.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineUndoCmd.h"
#include "timeline/MTimelineView.h"

namespace {

double ms(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void makePicture(MItemData& record, qint64 duration)
{
    record.itemtype = ItemTypeVideo;
    record.title = QStringLiteral("picture");
    record.initDuration(duration);
}

MTimelineItem* looseClip(MTimelineTrace* trace, qint64 duration)
{
    MItemData source;
    makePicture(source, duration);
    return trace->createItem(source.clone(true), trace->mainRowHeight() - 4, false, trace->mainRow);
}

void dropFigures(MTimelineView& view, QUndoStack& stack)
{
    std::printf("\nDrop of 50 clips as one parent command (ms)\n");
    MTimelineTrace* overlay = view.traceList()->at(1);
    auto* parent = new QUndoCommand;
    for (int i = 0; i < 50; ++i) {
        MTimelineItem* clip = looseClip(overlay, 2000);
        clip->itemData->timelinePostion = i * 2000;
        view.pushInsertItemCmd(overlay, clip, -1, parent);
    }
    QElapsedTimer timer;
    timer.start();
    stack.push(parent);
    overlay->refreshUI(false);
    std::printf("  push %.2f", ms(timer));
    timer.restart();
    stack.undo();
    std::printf("   undo %.2f", ms(timer));
    timer.restart();
    stack.redo();
    overlay->refreshUI(false);
    std::printf("   redo %.2f\n", ms(timer));
}

void dragFigures(MTimelineView& view, QUndoStack& stack)
{
    std::printf("\nEdge drag of 120 steps on a main track of 200 clips (goals: a step within 16 ms, the Undo "
                "within 100 ms)\n");
    MTimelineTrace* main = view.traceList()->at(0);
    for (int i = 0; i < 200; ++i) {
        MItemData source;
        makePicture(source, 3000);
        main->insertItemData(&source, -1, false);
    }
    main->refreshUI(false);
    MTimelineItem* clip = main->itemList->at(100);
    std::vector<double> steps;
    main->startCmdMacro(true, false);
    const int x = clip->x();
    const int width = clip->width();
    for (int step = 1; step <= 120; ++step) {
        QElapsedTimer timer;
        timer.start();
        view.pushResizeItemCmd(clip, x, width + step, nullptr);
        steps.push_back(ms(timer));
    }
    main->startCmdMacro(false, false);
    std::sort(steps.begin(), steps.end());
    double sum = 0;
    for (double s : steps)
        sum += s;
    std::printf("  step: mean %.2f  median %.2f  worst %.2f\n", sum / steps.size(), steps[steps.size() / 2],
                steps.back());
    QElapsedTimer timer;
    timer.start();
    stack.undo();
    std::printf("  undo of the whole drag: %.2f\n", ms(timer));
    timer.restart();
    stack.redo();
    std::printf("  redo of the whole drag: %.2f\n", ms(timer));
}

void memoryFigures(MTimelineView& view, QUndoStack& stack)
{
    std::printf("\nMemory of a full stack of 500 commands (resize commands on the 200-clip main track)\n");
    stack.clear();
    MTimelineTrace* main = view.traceList()->at(0);
    MTimelineItem* clip = main->itemList->at(10);
    const long before = residentKilobytes();
    for (int i = 0; i < 500; ++i)
        view.pushResizeItemCmd(clip, clip->x(), clip->width() + (i % 2 ? 1 : -1), nullptr);
    const long after = residentKilobytes();
    std::printf("  resident before %ld kB, after %ld kB: %ld kB for %d commands\n", before, after, after - before,
                stack.count());
}

void splitFigures()
{
    std::printf("\nUndo and Redo of a split on a main track of 200 clips (goal within 50 ms each)\n");
    MTimeline container;
    container.resize(1600, 600);
    container.show();
    QApplication::processEvents();
    MTimelineView* view = container.timelineView();
    view->setFrameWidth(1.25);
    MTimelineTrace* main = view->traceList()->at(0);
    container.beginBatchInsert();
    for (int i = 0; i < 200; ++i) {
        MItemData source;
        makePicture(source, 3000);
        main->insertItemData(&source, -1, false);
    }
    container.endBatchInsert(ItemTypeVideo);
    MTimelineItem* clip = main->itemList->at(100);
    view->movePointerToFrame(clip->itemData->getTimelinePositionFrame() + 30);
    clip->setSelected(true, true);
    container.button(QStringLiteral("btnSplit"))->click();
    QPushButton* undo = container.button(QStringLiteral("btnUndo"));
    QPushButton* redo = container.button(QStringLiteral("btnRedo"));
    std::vector<double> undos;
    std::vector<double> redos;
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer timer;
        timer.start();
        undo->click();
        undos.push_back(ms(timer));
        timer.restart();
        redo->click();
        redos.push_back(ms(timer));
    }
    std::sort(undos.begin(), undos.end());
    std::sort(redos.begin(), redos.end());
    std::printf("  clips after the split: %d\n", int(main->itemList->size()));
    std::printf("  undo: median %.2f  worst %.2f\n", undos[undos.size() / 2], undos.back());
    std::printf("  redo: median %.2f  worst %.2f\n", redos[redos.size() / 2], redos.back());
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    QUndoStack stack;
    stack.setUndoLimit(500);
    MTimelineView view(&stack);
    view.resize(1600, 500);
    view.show();
    QApplication::processEvents();
    view.setFrameWidth(1.25);
    dropFigures(view, stack);
    dragFigures(view, stack);
    memoryFigures(view, stack);
    splitFigures();
    return 0;
}
