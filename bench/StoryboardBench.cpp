// Storyboard figures, printed beside their goals:
//  - relayout of 500 slots at a width of 1000 pixels (goal: within 16 ms, one frame);
//  - a drop of 100 library tiles as one "Drag" step, and the one Undo of that step;
//  - the time until 100 cell pictures have reached their cells.
// Needs a display: run under scripts/headless.sh.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchHome.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "timeline/MStoryBoardItem.h"
#include "timeline/MStoryBoardView.h"

namespace {

// Converts the timer's nanoseconds to fractional milliseconds, so relayouts shorter than one
// millisecond keep their precision instead of rounding to whole milliseconds.
double ms(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Builds one picture record with a single image file and a 3000 passed to initDuration; the owner
// may be null, as dropFigures passes nullptr and hands each record to the list view.
MItemData* pictureRecord(QObject* owner, const QString& file)
{
    auto* record = new MItemData(owner);
    record->itemtype = ItemTypeVideo;
    record->title = QStringLiteral("picture");
    record->imageFiles << file;
    record->initDuration(3000);
    return record;
}

void relayoutFigures(QUndoStack& stack)
{
    MStoryBoardView view(&stack);
    // The loop runs i from 20 to 499, so it adds 480 cell pairs, each with null items and -1 as
    // the last argument.
    for (int i = 20; i < 500; ++i)
        view.addCellPair(nullptr, nullptr, -1);
    view.resize(1000, 600);
    view.show();
    // Lets the show and resize events run before any timing, so the first timed relayout does not
    // also pay for pending layout and paint work.
    QApplication::processEvents();
    std::vector<double> runs;
    // Thirty timed relayouts; after sorting, index 15 is taken as the median and the last entry as
    // the worst.
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer timer;
        timer.start();
        view.relayout(0, true);
        runs.push_back(ms(timer));
    }
    std::sort(runs.begin(), runs.end());
    std::printf("\nRelayout of 500 slots at 1000 px (goal: within 16 ms)\n");
    std::printf("  median %.2f ms  worst %.2f ms\n", runs[runs.size() / 2], runs.back());
}

void dropFigures(QUndoStack& stack, const QString& file)
{
    MListView media(ItemTypeVideo);
    // All 100 records point at the same picture file, so each tile decodes identical data.
    for (int i = 0; i < 100; ++i)
        media.addItem(pictureRecord(nullptr, file));
    MStoryBoardView view(&stack);
    view.setResourceViews(&media, nullptr, nullptr, nullptr, nullptr);
    view.resize(1000, 600);
    view.show();
    QApplication::processEvents();
    QStringList ids;
    // The ids are the decimal strings "0" to "99", one per tile added to the list view above.
    for (int i = 0; i < 100; ++i)
        ids << QString::number(i);

    QElapsedTimer timer;
    timer.start();
    // Only the insertion is timed here; the undo below is timed separately, on the same stack the
    // view was built with.
    view.insertMedia(ids, 0, ItemTypeVideo, true);
    const double insert = ms(timer);
    timer.restart();
    stack.undo();
    const double undo = ms(timer);
    std::printf("\nDrop of 100 library tiles as one Drag step (ms)\n");
    std::printf("  insertMedia %.2f   undo of the step %.2f\n", insert, undo);
    // Emptying the stack drops the undone command, so the next figure starts with no undo history.
    stack.clear();
    // The next figure starts with idle pools.
    storyBoardThreadPool->waitForDone();
    // Both pools are drained so that thumbnail or storyboard work started by the drop does not run
    // during the picture figure.
    MListViewItem::thumbnailPool()->waitForDone();
    QApplication::processEvents();
}

void pictureFigures(QUndoStack& stack, const QString& file)
{
    MStoryBoardView view(&stack);
    view.resize(1000, 600);
    view.show();
    QApplication::processEvents();
    // Counts repaintSignal emissions; the lambdas capture it by reference, and their connections
    // end when the view and its cells are destroyed at the end of the function.
    int delivered = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100; ++i) {
        view.insertItem(pictureRecord(&view, file), false);
        // The connection to cell i is made right after its insertion, so a repaint emitted during
        // insertItem itself would not be counted.
        QObject::connect(view.itemCells.at(i), &MStoryBoardItem::repaintSignal, [&delivered] { ++delivered; });
    }
    // Events are processed in 5 ms slices for at most 60 s; if fewer than 100 repaints arrive in
    // that time, the printed count shows how many did.
    while (delivered < 100 && timer.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("\n100 cell pictures (1280 x 720 PNG files) reaching their cells\n");
    std::printf("  %d delivered in %.2f ms\n", delivered, ms(timer));
}

} // namespace

int main(int argc, char** argv)
{
    // BenchHome is constructed before the application object and destroyed after it.
    BenchHome home;
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("picture.png"));
    QImage picture(1280, 720, QImage::Format_RGB32);
    picture.fill(QColor(70, 130, 200));
    // One solid 1280 x 720 PNG in a temporary folder serves both the drop and the picture figures;
    // the folder is removed when main returns.
    picture.save(file);

    QUndoStack stack;
    // All three figures share this stack, which keeps at most 500 commands.
    stack.setUndoLimit(500);
    relayoutFigures(stack);
    dropFigures(stack, file);
    pictureFigures(stack, file);
    // Waits for the storyboard pool before returning, so no background work is still running while
    // the application object is destroyed.
    storyBoardThreadPool->waitForDone();
    return 0;
}
