// Timeline undo figures, printed beside their goals:
//  - push, undo and redo of a drop of 50 clips as one parent command;
//  - an edge drag of 120 steps (2 s at 60 Hz) on a main track of 200 clips: each step's resize
//    command (its check and the track's layout included; goal within 16 ms) and the one Undo
//    of the whole drag (goal within 100 ms);
//  - the memory held by a full stack of 500 commands (resident size before and after);
//  - Undo and Redo of a split on a main track of 200 clips through the container's buttons,
//    the track's layout and the selection included (goal within 50 ms each; the preview's
//    rebuild that the buttons ask for is the editor's and not part of this figure);
//  - the same in the editor window, up to its rebuilt preview, with the number of rebuilds
//    each Undo and Redo ran (goal within 50 ms each, one rebuild).
// Needs a display: run under scripts/headless.sh.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchApplication.h"
#include "editor/MFullWnd.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"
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

// This reads the Linux line "VmRSS:   <n> kB". It drops the label, trims, and parses the first
// field. It returns -1 when the file is unreadable or has no such line.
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
    // The item is created from a clone of the local record with a height 4 px under the main row,
    // but it is not inserted into the track.
    return trace->createItem(source.clone(true), trace->mainRowHeight() - 4, false, trace->mainRow);
}

void dropFigures(MTimelineView& view, QUndoStack& stack)
{
    std::printf("\nDrop of 50 clips as one parent command (ms)\n");
    MTimelineTrace* overlay = view.traceList()->at(1);
    // The 50 insert commands become children of one parent, which is not pushed until the timer
    // starts.
    auto* parent = new QUndoCommand;
    for (int i = 0; i < 50; ++i) {
        MTimelineItem* clip = looseClip(overlay, 2000);
        // Clips start 2000 ms apart, so the 50 lie end to end from 0 to 100000 ms.
        clip->itemData->timelinePostion = i * 2000;
        view.pushInsertItemCmd(overlay, clip, -1, parent);
    }
    QElapsedTimer timer;
    timer.start();
    // QUndoStack::push runs the parent's redo, so the push figure covers all 50 child inserts plus
    // one layout. The undo figure has no layout call.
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
    // The 120 resize pushes happen between the two startCmdMacro calls. The single stack.undo
    // afterwards is timed as the Undo of the whole drag.
    main->startCmdMacro(true, false);
    const int x = clip->x();
    const int width = clip->width();
    for (int step = 1; step <= 120; ++step) {
        QElapsedTimer timer;
        timer.start();
        // The right edge grows one pixel per step from the starting width while x stays put.
        view.pushResizeItemCmd(clip, x, width + step, nullptr);
        steps.push_back(ms(timer));
    }
    main->startCmdMacro(false, false);
    // Sorting gives the median at index 60 and the worst at the back.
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
    // The stack is emptied so the before figure starts from no commands. The 500 limit set in main
    // caps how many are kept.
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
    // 1.25 px per frame.
    view->setFrameWidth(1.25);
    MTimelineTrace* main = view->traceList()->at(0);
    // The 200 inserts run inside one batch, ended for the picture type.
    container.beginBatchInsert();
    for (int i = 0; i < 200; ++i) {
        MItemData source;
        makePicture(source, 3000);
        main->insertItemData(&source, -1, false);
    }
    container.endBatchInsert(ItemTypeVideo);
    MTimelineItem* clip = main->itemList->at(100);
    // The pointer is placed 30 frames inside clip 100, so the split lands inside that selected
    // clip.
    view->movePointerToFrame(clip->itemData->getTimelinePositionFrame() + 30);
    clip->setSelected(true, true);
    container.button(QStringLiteral("btnSplit"))->click();
    QPushButton* undo = container.button(QStringLiteral("btnUndo"));
    QPushButton* redo = container.button(QStringLiteral("btnRedo"));
    std::vector<double> undos;
    std::vector<double> redos;
    // Each Undo is followed by a Redo, so every round starts from the split state. Sorting 9
    // values puts the median at index 4.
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

void editorSplitFigures()
{
    std::printf("\nUndo and Redo of a split on a main track of 200 clips in the editor, preview rebuild included "
                "(goal within 50 ms and one rebuild each)\n");
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("picture.png"));
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    image.save(file);
    // The start hint is turned off and every message box is answered with -1, so no dialog blocks
    // the run.
    g_config.showStartHint = -1;
    setMessageBoxAnswererForTest([](MessageBoxKind, const QString&, const QString&) { return -1; });
    // Left to the process's end: a window deleted while events still run leaves its preview to
    // a deferred deletion that would outlive the application object.
    auto* window = new MFullWnd(nullptr, nullptr);
    window->showNormal();
    window->resize(1600, 1000);
    QElapsedTimer wait;
    wait.start();
    // The preview is polled every 10 ms for up to 30 s until it holds a timeline; without one the
    // figure is abandoned.
    while (!window->previewPlayer()->getTimeline() && wait.elapsed() < 30000)
        processEventsFor(10);
    if (!window->previewPlayer()->getTimeline()) {
        std::printf("  the preview made no timeline\n");
        return;
    }
    auto* list = new QList<MItemData*>;
    for (int i = 0; i < 200; ++i) {
        auto* record = new MItemData(file, QStringLiteral("p%1").arg(i), QString());
        record->itemtype = ItemTypeVideo;
        record->initDuration(3000);
        list->append(record);
    }
    window->applyToTimeLine(list);
    MTimeline* container = window->timelineWidget();
    MTimelineView* view = window->timelineView();
    MTimelineTrace* main = view->traceList()->at(0);
    MTimelineItem* clip = main->itemList->at(100);
    view->movePointerToFrame(clip->itemData->getTimelinePositionFrame() + 43);
    clip->setSelected(false, false);
    clip->setSelected(true, true);
    // This split goes through the pointer's cut signal rather than the container's button.
    emit view->pointer()->signalCut();
    QPushButton* undo = container->button(QStringLiteral("btnUndo"));
    QPushButton* redo = container->button(QStringLiteral("btnRedo"));
    std::vector<double> undos;
    std::vector<double> redos;
    int undoRebuilds = 0;
    int redoRebuilds = 0;
    const int rounds = 9;
    for (int round = 0; round < rounds; ++round) {
        // Rebuilds are counted as the difference in rebuildCount across each click.
        int before = window->rebuildCount();
        QElapsedTimer timer;
        timer.start();
        undo->click();
        undos.push_back(ms(timer));
        undoRebuilds += window->rebuildCount() - before;
        before = window->rebuildCount();
        timer.restart();
        redo->click();
        redos.push_back(ms(timer));
        redoRebuilds += window->rebuildCount() - before;
    }
    std::sort(undos.begin(), undos.end());
    std::sort(redos.begin(), redos.end());
    std::printf("  clips after the split: %d\n", int(main->itemList->size()));
    std::printf("  undo: median %.2f  worst %.2f  rebuilds %.1f per undo\n", undos[undos.size() / 2], undos.back(),
                double(undoRebuilds) / rounds);
    std::printf("  redo: median %.2f  worst %.2f  rebuilds %.1f per redo\n", redos[redos.size() / 2], redos.back(),
                double(redoRebuilds) / rounds);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    QUndoStack stack;
    // With the limit at 500, memoryFigures measures a stack that holds at most its 500 commands.
    stack.setUndoLimit(500);
    MTimelineView view(&stack);
    view.resize(1600, 500);
    view.show();
    QApplication::processEvents();
    view.setFrameWidth(1.25);
    // The order matters: dragFigures fills the main track with the 200 clips whose clip 10
    // memoryFigures resizes.
    dropFigures(view, stack);
    dragFigures(view, stack);
    memoryFigures(view, stack);
    splitFigures();
    editorSplitFigures();
    return 0;
}
