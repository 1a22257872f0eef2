/*
 * Builds a real, shown MTimeline and reaches the commands only through the widgets' own events:
 * key presses sent to a track, drag signals emitted on a row, mouse events on handles and clips,
 * and button clicks. Each test first fills a track through its normal insert path. It then clears
 * the container's stack, so only the edit under test can be stepped. After every step it checks
 * track lists, record positions, selection state, button states and the container's rebuild
 * signal. A local helper asserts after undo and redo that the main track stays gapless and that
 * its widgets sit where their records say.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QAction>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <memory>

#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "timeline/MStoryBoardView.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

// The user's own paths through the item commands: keys, drags and the container's Undo and
// Redo buttons on the container's one undo stack.
namespace {

class MTimelineUndoCmdUserPathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<MTimelineItem*>();
        container = std::make_unique<MTimeline>();
        container->resize(1400, 600);
        // Geometry, visibility and keyboard focus checks need a real layout, so the window must be
        // shown and exposed first; the 30 s wait only bounds a slow display.
        container->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get(), 30000));
        // Two pixels a frame; with the 20 frames a second implied by frame 142 being 7.1 s, a
        // second is 40 px.
        view()->setFrameWidth(2);
    }

    MTimelineView* view() const { return container->timelineView(); }
    MTimelineTrace* trace(int index) const { return view()->traceList()->at(index); }
    QPushButton* undoButton() const { return container->button(QStringLiteral("btnUndo")); }
    QPushButton* redoButton() const { return container->button(QStringLiteral("btnRedo")); }

    MTimelineItem* addPicture(MTimelineTrace* t, qint64 ms)
    {
        // The record lives on this function's stack, so the track must keep a copy. The new widget
        // is found by comparing the list with the snapshot taken before the insert.
        MItemData source;
        source.itemtype = ItemTypeVideo;
        source.title = QStringLiteral("picture");
        source.initDuration(ms);
        const QList<MTimelineItem*> before = *t->itemList;
        t->insertItemData(&source, -1, true);
        for (MTimelineItem* item : *t->itemList) {
            if (!before.contains(item))
                return item;
        }
        // nullptr when no new widget appeared.
        return nullptr;
    }

    static QList<qint64> positions(MTimelineTrace* t)
    {
        QList<qint64> list;
        for (MTimelineItem* item : *t->itemList)
            list.append(item->itemData->timelinePostion);
        return list;
    }

    static void drop(MPanel* row, const QMimeData* mime, QPoint pos)
    {
        // The three signals are emitted in the order a real drag delivers them, with the same data
        // and position, so the row's handlers run without the platform's drag loop.
        QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDragEnter(&enter);
        QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDragMove(&move);
        QDropEvent dropEvent(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDrop(&dropEvent);
    }

    std::unique_ptr<MTimeline> container;
};

} // namespace

TEST_F(MTimelineUndoCmdUserPathsTest, DeleteOnThreeSelectedClipsIsOneStepForTheButtons)
{
    MTimelineTrace* main = trace(0);
    QList<MTimelineItem*> clips;
    for (qint64 ms : {1000, 2000, 3000, 4000, 5000})
        clips.append(addPicture(main, ms));
    // Clearing after the setup inserts leaves the delete as the only step, so one Undo click must
    // disable the Undo button.
    container->undoStack()->clear();
    // Clips 0, 2 and 4 are selected, the 1000, 3000 and 5000 ms ones.
    main->selectedItems = {clips.at(0), clips.at(2), clips.at(4)};
    QSignalSpy removed(view(), &MTimelineView::signalRemoveItem);
    QSignalSpy added(view(), &MTimelineView::signalAddItem);
    QSignalSpy rebuild(container.get(), &MTimeline::setPlayTimeline);

    // Delete is sent to the track widget, as a press followed by a release, like a real keystroke.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(main, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(main, &release);
    EXPECT_EQ(*main->itemList, (QList<MTimelineItem*>{clips.at(1), clips.at(3)}));
    // The remaining 2000 and 4000 ms clips are repacked to 0 and 2000.
    EXPECT_EQ(positions(main), (QList<qint64>{0, 2000}));
    EXPECT_EQ(removed.count(), 3);
    ASSERT_TRUE(undoButton()->isEnabled());

    undoButton()->click();
    EXPECT_EQ(*main->itemList, clips);
    // The restored positions are the running sums of 1000, 2000, 3000 and 4000.
    EXPECT_EQ(positions(main), (QList<qint64>{0, 1000, 3000, 6000, 10000}));
    EXPECT_EQ(added.count(), 3);
    for (MTimelineItem* clip : clips)
        EXPECT_TRUE(clip->isVisible());
    EXPECT_FALSE(undoButton()->isEnabled());
    ASSERT_TRUE(redoButton()->isEnabled());

    rebuild.clear();
    redoButton()->click();
    EXPECT_EQ(*main->itemList, (QList<MTimelineItem*>{clips.at(1), clips.at(3)}));
    // Six removals in all: three from the delete and three from the redo.
    EXPECT_EQ(removed.count(), 6);
    EXPECT_GE(rebuild.count(), 1); // the Redo button asks for the rebuild
}

TEST_F(MTimelineUndoCmdUserPathsTest, ADragToAnotherTrackIsUndoneAndRedoneByTheButtons)
{
    MTimelineTrace* main = trace(0);
    MTimelineTrace* overlay = trace(1);
    addPicture(main, 1000);
    addPicture(main, 1000);
    MTimelineItem* moving = addPicture(overlay, 3000);
    container->undoStack()->clear();
    // The overlay clip is selected so that it becomes part of the drag data built next.
    moving->setSelected(true, true);
    std::unique_ptr<QMimeData> mime(overlay->createDragMimeData());
    // The drop point is the centre of the main track's second clip, in the row's coordinates. The
    // expected 0, 1000 and 4000 show the 3000 ms clip landing at index 1.
    drop(main->mainRow, mime.get(), main->itemList->at(1)->geometry().center());
    ASSERT_EQ(main->itemList->size(), 3);
    EXPECT_TRUE(overlay->itemList->isEmpty());
    const QList<MTimelineItem*> afterDrop = *main->itemList;

    undoButton()->click();
    EXPECT_EQ(main->itemList->size(), 2);
    // Undo brings back the same overlay widget, visible.
    EXPECT_EQ(*overlay->itemList, (QList<MTimelineItem*>{moving}));
    EXPECT_TRUE(moving->isVisible());
    EXPECT_EQ(positions(main), (QList<qint64>{0, 1000}));

    redoButton()->click();
    EXPECT_EQ(*main->itemList, afterDrop);
    EXPECT_TRUE(overlay->itemList->isEmpty());
    // After redo the overlay widget stays hidden, so the clip shown on the main track is a
    // different widget.
    EXPECT_FALSE(moving->isVisible());
    EXPECT_EQ(positions(main), (QList<qint64>{0, 1000, 4000}));
}

namespace {

// Every clip of the main track starts where the one before it ends, its widget stands where
// its record says, and the track's length is the sum of the clips.
void expectWholeMainTrack(MTimelineTrace* main)
{
    qint64 end = 0;
    // right holds the previous widget's right edge, to catch widgets that overlap.
    int right = 0;
    for (MTimelineItem* item : *main->itemList) {
        const MItemData* r = item->itemData;
        EXPECT_EQ(r->timelinePostion, end) << r->id.toStdString();
        EXPECT_TRUE(item->isVisible());
        // The widget's x must equal the record's position converted by the track, so layout and
        // data agree.
        EXPECT_EQ(item->x(), main->msToPixels(r->timelinePostion));
        EXPECT_GE(item->x(), right);
        right = item->x() + item->width();
        end += r->getDuration();
    }
    // The track's reported duration must equal the end of the last clip.
    EXPECT_EQ(main->getDuration(), end);
}

} // namespace

TEST_F(MTimelineUndoCmdUserPathsTest, SplitThenUndoThenRedoKeepsFourPicturesTwentySecondsLong)
{
    MTimelineTrace* main = trace(0);
    QList<MTimelineItem*> clips;
    // Four 5000 ms pictures make 20 s, which is 400 frames.
    for (int i = 0; i < 4; ++i)
        clips.append(addPicture(main, 5000));
    container->undoStack()->clear();
    view()->movePointerToFrame(142); // 7.1 s: inside the second picture
    // The second picture is selected so the split button acts on it.
    clips.at(1)->setSelected(true, true);
    ASSERT_TRUE(container->button(QStringLiteral("btnSplit"))->isEnabled());
    container->button(QStringLiteral("btnSplit"))->click();
    ASSERT_EQ(main->itemList->size(), 5);
    expectWholeMainTrack(main);
    const QList<qint64> splitPositions = positions(main);
    // The second picture, 5000 to 10000, is cut at 7100 into halves of 2100 and 2900 ms.
    EXPECT_EQ(splitPositions, (QList<qint64>{0, 5000, 7100, 10000, 15000}));

    // Three rounds check that each undo and each redo returns to exactly the same positions every
    // time, not just once.
    for (int round = 0; round < 3; ++round) {
        undoButton()->click();
        EXPECT_EQ(*main->itemList, clips);
        EXPECT_EQ(positions(main), (QList<qint64>{0, 5000, 10000, 15000}));
        expectWholeMainTrack(main);
        EXPECT_EQ(main->getDuration(), 20000);

        redoButton()->click();
        ASSERT_EQ(main->itemList->size(), 5);
        EXPECT_EQ(positions(main), splitPositions);
        expectWholeMainTrack(main);
        EXPECT_EQ(main->getDuration(), 20000);
        EXPECT_EQ(container->totalFrames(), 400);
    }
}

TEST_F(MTimelineUndoCmdUserPathsTest, RedoOfARippleDeleteClosesTheGap)
{
    MTimelineTrace* main = trace(0);
    QList<MTimelineItem*> clips;
    // 2010 ms is not a whole number of 50 ms frames, so the gap must close by the exact length.
    for (qint64 ms : {20000, 2010, 4000})
        clips.append(addPicture(main, ms));
    container->undoStack()->clear();
    clips.at(1)->setSelected(true, true);
    container->button(QStringLiteral("btnRemove"))->click();
    EXPECT_EQ(positions(main), (QList<qint64>{0, 20000}));

    undoButton()->click();
    // Undo puts the middle clip back and shifts the third to 20000 + 2010.
    EXPECT_EQ(positions(main), (QList<qint64>{0, 20000, 22010}));
    redoButton()->click();
    EXPECT_EQ(*main->itemList, (QList<MTimelineItem*>{clips.at(0), clips.at(2)}));
    // Redo must close the gap again, rather than leave the third clip at 22010.
    EXPECT_EQ(positions(main), (QList<qint64>{0, 20000}));
    EXPECT_FALSE(clips.at(1)->isVisible());
    expectWholeMainTrack(main);
}

TEST_F(MTimelineUndoCmdUserPathsTest, TheStandardKeysUndoAndRedoAndTheUndoAsksForARebuild)
{
    MTimelineTrace* main = trace(0);
    addPicture(main, 1000);
    MTimelineItem* clip = addPicture(main, 2000);
    container->undoStack()->clear();
    // Window shortcuts fire only in the active window, so the test waits for activation before
    // sending keys.
    container->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(container.get(), 30000));

    // A trim of the clip's right edge: its commands lay the track out again on an undo but
    // leave the rebuild of the preview to whoever steps the history.
    clip->setSelected(true, false);
    QWidget* edge = clip->rightHandle();
    // The press point is one pixel inside the handle, in global coordinates. Each event maps its
    // point back into the handle's coordinates, so the handle sees one consistent drag.
    const QPoint pressedAt = edge->mapToGlobal(QPoint(1, 5));
    const auto drag = [edge, pressedAt](QEvent::Type type, int dx, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint at = pressedAt + QPoint(dx, 0);
        QMouseEvent event(type, edge->mapFromGlobal(at), at, button, held, Qt::NoModifier);
        QApplication::sendEvent(edge, &event);
    };
    drag(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton);
    // A 40 px move to the right lengthens the clip; the assertion asks only for more than 2000 ms.
    drag(QEvent::MouseMove, 40, Qt::NoButton, Qt::LeftButton);
    drag(QEvent::MouseButtonRelease, 40, Qt::LeftButton, Qt::NoButton);
    const qint64 trimmed = clip->itemData->getDuration();
    ASSERT_GT(trimmed, 2000);
    QSignalSpy rebuild(container.get(), &MTimeline::setPlayTimeline);

    QTest::keyClick(container.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(clip->itemData->getDuration(), 2000);
    EXPECT_GE(rebuild.count(), 1); // an undo changes what the preview shows, as a redo does
    QTest::keyClick(container.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(clip->itemData->getDuration(), trimmed);
    QTest::keyClick(container.get(), Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z is the second redo key: after the undo just above, it brings the trimmed length
    // back.
    QTest::keyClick(container.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(clip->itemData->getDuration(), trimmed);

    // The track menu shows the same keys, readable.
    EXPECT_EQ(main->actUndo->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Z"));
    EXPECT_TRUE(main->actRedo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_TRUE(main->actRedo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    for (const QKeySequence& keys : main->actRedo->shortcuts())
        EXPECT_EQ(keys.count(), 1) << keys.toString().toStdString(); // no two-key chords
}

TEST_F(MTimelineUndoCmdUserPathsTest, TheClipThatLooksSelectedAfterAnUndoIsTheSelection)
{
    MTimelineTrace* main = trace(0);
    QList<MTimelineItem*> clips;
    for (int i = 0; i < 3; ++i)
        clips.append(addPicture(main, 3000));
    container->undoStack()->clear();
    clips.at(1)->setSelected(true, true);
    container->button(QStringLiteral("btnRemove"))->click();
    // After the removal nothing is selected, so Remove is disabled.
    EXPECT_FALSE(container->button(QStringLiteral("btnRemove"))->isEnabled());

    // Undo must restore the selection everywhere it is held: the widget's flag, the container's
    // selected item, the track's list and the buttons that depend on it.
    undoButton()->click();
    ASSERT_TRUE(clips.at(1)->isSelected());
    EXPECT_EQ(container->selectedItem(), clips.at(1));
    EXPECT_EQ(main->selectedItems, (QList<MTimelineItem*>{clips.at(1)}));
    EXPECT_TRUE(container->button(QStringLiteral("btnSettingTimeLine"))->isEnabled());
    ASSERT_TRUE(container->button(QStringLiteral("btnRemove"))->isEnabled());
    // A second removal shows that the restored selection works for editing.
    container->button(QStringLiteral("btnRemove"))->click();
    EXPECT_EQ(*main->itemList, (QList<MTimelineItem*>{clips.at(0), clips.at(2)}));

    // Undo of that removal, then Redo: the clip is gone again and nothing stays selected.
    undoButton()->click();
    EXPECT_EQ(container->selectedItem(), clips.at(1));
    redoButton()->click();
    EXPECT_EQ(container->selectedItem(), nullptr);
    EXPECT_FALSE(container->button(QStringLiteral("btnRemove"))->isEnabled());
    EXPECT_TRUE(main->selectedItems.isEmpty());
    EXPECT_FALSE(clips.at(1)->isSelected());
}

TEST_F(MTimelineUndoCmdUserPathsTest, UndoingARemovedTrackBringsItsClipsBack)
{
    const int before = view()->traceList()->size();
    // A new overlay media track, which the next line finds at index 2.
    view()->addTrace(TraceTypeOverlayMedia, true, 2, false);
    MTimelineTrace* added = trace(2);
    MTimelineItem* clip = addPicture(added, 4000);
    container->undoStack()->clear();
    QSignalSpy rebuild(container.get(), &MTimeline::setPlayTimeline);

    // Emitting the track's removeTrace signal with itself as the argument removes the track as one
    // undo step.
    emit added->removeTrace(added);
    EXPECT_EQ(view()->traceList()->size(), before);
    EXPECT_FALSE(added->isVisible());

    undoButton()->click();
    ASSERT_EQ(view()->traceList()->size(), before + 1);
    // Undo puts the same track widget back at its old index.
    EXPECT_EQ(trace(2), added);
    EXPECT_TRUE(added->isVisible());
    EXPECT_TRUE(clip->isVisible());
    // getItemDataList returns a list for the caller to delete, hence the unique_ptr.
    std::unique_ptr<QList<MItemData*>> records(view()->getItemDataList());
    EXPECT_TRUE(records->contains(clip->itemData));
    // The spy was started before the removal, so the count covers both the removal and the undo.
    EXPECT_GE(rebuild.count(), 2);
}

TEST_F(MTimelineUndoCmdUserPathsTest, ASmallWobbleOnAClipStartsNoDragAndALongMoveDoes)
{
    MTimelineTrace* overlay = trace(1);
    addPicture(overlay, 3000);
    MTimelineItem* clip = addPicture(overlay, 3000);
    container->undoStack()->clear();
    const qint64 position = clip->itemData->timelinePostion;
    // onBeforeDrag is counted as the sign that a drag started.
    QSignalSpy drags(overlay, &MTimelineTrace::onBeforeDrag);

    // The track's last press was on its empty space far to the right of the clip.
    const QPoint empty(overlay->width() - 20, overlay->mainRowHeight() / 2);
    // If the drag distance were measured from this press, the 3 px wobble below would already look
    // like a long move.
    QMouseEvent backgroundPress(QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(overlay, &backgroundPress);
    QMouseEvent backgroundRelease(QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(overlay, &backgroundRelease);

    const QPoint onClip = clip->rect().center();
    const auto moveBy = [clip, onClip](int dx) {
        // Each move keeps y one pixel off the press point and holds the left button down.
        const QPoint to = onClip + QPoint(dx, 1);
        QMouseEvent move(QEvent::MouseMove, to, clip->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(clip, &move);
    };
    QMouseEvent press(QEvent::MouseButtonPress, onClip, clip->mapToGlobal(onClip), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(clip, &press);
    moveBy(3);
    EXPECT_EQ(drags.count(), 0);
    EXPECT_EQ(container->undoStack()->count(), 0);
    EXPECT_EQ(clip->itemData->timelinePostion, position);

    // A real drag still starts from the clip's press; Escape ends the drag's own loop.
    QTimer::singleShot(300, [] {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(qApp, &escape);
    });
    // Five pixels beyond the platform's start distance is a real drag.
    moveBy(QApplication::startDragDistance() + 5);
    EXPECT_EQ(drags.count(), 1);
    QMouseEvent release(QEvent::MouseButtonRelease, onClip, clip->mapToGlobal(onClip), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(clip, &release);
}

TEST_F(MTimelineUndoCmdUserPathsTest, TheCurrentStoryboardKeepsItsOwnRecordAndTakesTheRemoveButton)
{
    auto* views = container->findChild<QStackedLayout*>();
    ASSERT_NE(views, nullptr);
    MStoryBoardView* board = container->storyboardView();
    // With the storyboard as the current view, the container sends the insert and the Remove
    // button to it.
    views->setCurrentWidget(board);
    {
        MItemData source;
        source.itemtype = ItemTypeVideo;
        source.title = QStringLiteral("picture");
        source.initDuration(2000);
        ASSERT_TRUE(container->insertItem(&source, -1, true));
    } // the caller deletes its record right after, as the editor does
    // Once the source is gone, the storyboard must still hold a record with its title and
    // duration.
    std::unique_ptr<QList<MItemData*>> records(board->getItemDataList());
    ASSERT_EQ(records->size(), 1);
    EXPECT_EQ(records->first()->title, QStringLiteral("picture"));
    EXPECT_EQ(records->first()->getDuration(), 2000);

    ASSERT_FALSE(board->itemCells.isEmpty());
    board->selectItem(board->itemCells.first());
    ASSERT_TRUE(container->button(QStringLiteral("btnRemove"))->isEnabled());
    container->button(QStringLiteral("btnRemove"))->click();
    std::unique_ptr<QList<MItemData*>> after(board->getItemDataList());
    EXPECT_TRUE(after->isEmpty());
}
