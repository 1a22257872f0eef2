/*
 * Checks the timeline view's track handling: the five fixed tracks, which track takes each kind of
 * record, inserts and batches with undo, adding, removing and clearing tracks, the total duration
 * and ruler, the play head with scrolling and dragging, drag highlighting, selection, and the
 * split handle. Every test runs on a view from TimelineFixture whose commands go to the fixture's
 * stack, so its count and undo steps show what each action recorded.
 */
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "TimelineFixture.h"
#include "timeline/MTimelinePointer.h"
#include "timeline/MTimelineScale.h"

namespace {

using MTimelineViewTest = TimelineFixture;

TEST_F(MTimelineViewTest, FiveFixedTracksInOrder)
{
    ASSERT_EQ(view->traceList()->size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(trace(i)->traceType, TraceType(i));
        EXPECT_FALSE(trace(i)->canBeRemoved);
        EXPECT_EQ(trace(i)->traceIndex, i);
        EXPECT_EQ(trace(i)->view, view.get());
        EXPECT_EQ(trace(i)->traceList, view->traceList());
    }
    // Tracks are stacked from the top, so the second starts where the first ends.
    EXPECT_EQ(trace(1)->y(), trace(0)->height());
    EXPECT_EQ(view->addTrackMenu()->actions().size(), 4);
}

TEST_F(MTimelineViewTest, RoutingOfRecordKinds)
{
    // Adds an overlay media and an overlay track; the table's indexes still match the fixed
    // tracks, so neither takes a kind away from them.
    MTimelineTrace* overlayMedia = view->addTrace(TraceTypeOverlayMedia, true, -1, false);
    view->addTrace(TraceTypeOverlay, true, -1, false);
    view->relayoutTraces();
    // Captions go to the main track only when inMain is set, otherwise to the text track; clip,
    // merge and default kinds have no track.
    const struct
    {
        ItemType kind;
        bool inMain;
        int expected; // track index, -1 none
    } cases[] = {
        {ItemTypeVideo, false, 0},     {ItemTypeAudio, false, 3},    {ItemTypeCaption, true, 0},
        {ItemTypeCaption, false, 2},   {ItemTypeTransition, false, 0}, {ItemTypeFilter, false, 4},
        {ItemTypeOverlay, false, 1},   {ItemTypeElement, false, 1},  {ItemTypeClip, false, -1},
        {ItemTypeMerge, false, -1},    {ItemTypeDefault, false, -1},
    };
    for (const auto& c : cases) {
        MTimelineTrace* found = view->findTrace(c.kind, c.inMain);
        EXPECT_EQ(found, c.expected < 0 ? nullptr : trace(c.expected)) << c.kind;
    }
    // The current track wins when it takes the kind.
    trace(3)->setSelected(true, true);
    // The selected audio track cannot take video, so video still goes to the main track.
    EXPECT_EQ(view->findTrace(ItemTypeVideo, false), trace(0));
    overlayMedia->setSelected(true, true);
    // Selecting the added overlay media track draws video and element records to it, and unselects
    // the audio track.
    EXPECT_EQ(view->findTrace(ItemTypeVideo, false), overlayMedia);
    EXPECT_EQ(view->findTrace(ItemTypeElement, false), overlayMedia);
    EXPECT_FALSE(trace(3)->isSelected);
}

TEST_F(MTimelineViewTest, InsertItemRoutesCaptionsByTheirCatalogueEntry)
{
    // Of the three captions, one lands on the main track and two on the text track, as the counts
    // below show.
    EXPECT_TRUE(view->insertItem(caption(1000, 1).get(), -1, true));
    EXPECT_TRUE(view->insertItem(caption(1000, -1).get(), -1, true));
    EXPECT_TRUE(view->insertItem(record(ItemTypeCaption, 1000).get(), -1, true));
    EXPECT_EQ(trace(0)->itemList->size(), 1);
    EXPECT_EQ(trace(2)->itemList->size(), 2);
    // A kind with no track and a null record both return false.
    EXPECT_FALSE(view->insertItem(record(ItemTypeClip, 1000).get(), -1, true));
    EXPECT_FALSE(view->insertItem(nullptr, -1, true));
}

TEST_F(MTimelineViewTest, BatchInsertIsOneUndoStep)
{
    // Three inserts inside the batch make one undo entry, and a single undo empties the main
    // track.
    view->beginBatchInsert();
    for (int i = 0; i < 3; ++i)
        view->insertItem(picture(1000).get(), -1, false);
    view->endBatchInsert(ItemTypeVideo);
    EXPECT_EQ(trace(0)->itemList->size(), 3);
    EXPECT_EQ(stack.count(), 1);
    stack.undo();
    EXPECT_TRUE(trace(0)->itemList->isEmpty());
}

TEST_F(MTimelineViewTest, AddTraceTakesLayerNumbersAsIndexes)
{
    // Layer 10 puts the audio track at index 1, so the fixed overlay media track moves to 2; the
    // relayout renumbers traceIndex.
    MTimelineTrace* added = view->addTrace(TraceTypeAudio, true, 10, false);
    view->relayoutTraces();
    EXPECT_EQ(view->traceList()->indexOf(added), 1);
    EXPECT_EQ(added->traceIndex, 1);
    EXPECT_EQ(trace(2)->traceType, TraceTypeOverlayMedia);
}

TEST_F(MTimelineViewTest, AddTrackMenuAddsAfterTheLastTrackOfItsKindAndUndoRemovesIt)
{
    // Action 0 adds an overlay media track right after the last track of that kind, so the first
    // lands at 2 and the second at 3, pushing text to 4.
    QAction* overlayMedia = view->addTrackMenu()->actions().at(0);
    overlayMedia->trigger();
    ASSERT_EQ(view->traceList()->size(), 6);
    EXPECT_EQ(trace(2)->traceType, TraceTypeOverlayMedia);
    EXPECT_TRUE(trace(2)->canBeRemoved);
    overlayMedia->trigger();
    EXPECT_EQ(trace(3)->traceType, TraceTypeOverlayMedia);
    MTimelineTrace* third = trace(3);
    EXPECT_EQ(trace(4)->traceType, TraceTypeText);

    view->addTrackMenu()->actions().at(2)->trigger(); // audio
    // The new audio track goes after the fixed audio track, now at 5, so it lands at 6.
    EXPECT_EQ(trace(6)->traceType, TraceTypeAudio);
    // Two undos remove the audio track and then the second overlay media track, which is taken out
    // of the list and hidden, and the indexes close up.
    stack.undo();
    stack.undo();
    EXPECT_EQ(view->traceList()->size(), 6);
    EXPECT_FALSE(view->traceList()->contains(third));
    EXPECT_TRUE(third->isHidden());
    EXPECT_EQ(trace(3)->traceType, TraceTypeText);
    EXPECT_EQ(trace(3)->traceIndex, 3);
}

TEST_F(MTimelineViewTest, RemoveTrackIsUndoable)
{
    // A removable filter track at index 2 is removed through its own signal.
    MTimelineTrace* added = view->addTrace(TraceTypeFilter, true, 2, false);
    view->relayoutTraces();
    bool rebuilt = false;
    // The view must ask the player to reload after the removal.
    QObject::connect(view.get(), &MTimelineView::onSetPlayTimeline, [&](bool reload) { rebuilt = reload; });
    emit added->removeTrace(added);
    EXPECT_TRUE(rebuilt);
    EXPECT_FALSE(view->traceList()->contains(added));
    stack.undo();
    // Undo puts the track back at the same index.
    EXPECT_EQ(view->traceList()->indexOf(added), 2);
}

TEST_F(MTimelineViewTest, ClearTracesLeavesTheFiveFixedTracksEmpty)
{
    view->addTrace(TraceTypeText, true, -1, true);
    addPicture(trace(0), 1000);
    addPicture(trace(1), 1000);
    view->clearTraces();
    QApplication::processEvents();
    // Clearing drops the added text track, empties the fixed five and leaves the undo stack empty,
    // so nothing from before can be undone.
    ASSERT_EQ(view->traceList()->size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(trace(i)->traceType, TraceType(i));
        EXPECT_TRUE(trace(i)->itemList->isEmpty());
    }
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(MTimelineViewTest, HiddenTracksStayOutOfTheRecordList)
{
    addPicture(trace(0), 1000);
    add(trace(2), *caption(1000, 0));
    auto sound = record(ItemTypeAudio, 1000);
    add(trace(3), *sound);
    // Hiding the text track takes its caption out of the list, leaving the picture and the sound.
    trace(2)->showButton->click();
    std::unique_ptr<QList<MItemData*>> records(view->getItemDataList());
    ASSERT_EQ(records->size(), 2);
    // Each record carries its track's layer, ten per track index here: main gives 0, the audio
    // track at 3 gives 30.
    EXPECT_EQ(records->at(0)->timelineLayer, 0);
    EXPECT_EQ(records->at(1)->timelineLayer, 30);
    EXPECT_EQ(records->at(1)->itemtype, ItemTypeAudio);
}

TEST_F(MTimelineViewTest, TotalDurationAndTheRulerOnlyGrow)
{
    QList<qlonglong> announced;
    QObject::connect(view.get(), &MTimelineView::onTLDurationChangedSignal,
                     [&](qlonglong frames) { announced.append(frames); });
    MTimelineItem* item = addPicture(trace(0), 5000);
    // 5000 ms is 100 frames, which is both returned and announced.
    EXPECT_EQ(view->totalFrames(), 100);
    EXPECT_EQ(announced.last(), 100);
    const qint64 rulerFrames = view->scale()->totalFrames();
    // Lengthening the item to 3600000 ms, an hour, and announcing it makes the ruler grow.
    item->itemData->initDuration(3600000);
    view->totalDurationChanged(0);
    EXPECT_GT(view->scale()->totalFrames(), rulerFrames);
    const qint64 grown = view->scale()->totalFrames();
    // Undo takes the item away, so the total falls to 0, but the ruler keeps its grown length.
    stack.undo();
    EXPECT_EQ(view->totalFrames(), 0);
    EXPECT_EQ(view->scale()->totalFrames(), grown);
}

// With 1 pixel per frame the play head's x is frame - 5 (half its width) minus the scroll.
TEST_F(MTimelineViewTest, PlayHeadFollowScroll)
{
    // 3000000 ms is 60000 frames, so with one pixel a frame the tracks scroll far past 5000 px.
    auto longPicture = picture(3000000);
    add(trace(0), *longPicture);
    view->changeTimeScale(view->scale()->zoomTable().size() - 1);
    view->setFrameWidth(1);
    QApplication::processEvents();
    QScrollBar* bar = view->tracksArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 5000);
    const int w = view->tracksArea()->width();
    const int offset = int(view->pointer()->width() / 2);

    // This frame puts the pointer 50 px short of the right edge.
    view->onPlayerPostionChanged(0, w - 50 + offset, true);
    EXPECT_EQ(view->pointer()->x(), w - 50);
    EXPECT_EQ(bar->value(), 0) << "49 px from the edge: no scroll";
    // One pixel closer scrolls forward by pageStep minus 100.
    view->onPlayerPostionChanged(0, w - 49 + offset, true);
    EXPECT_EQ(bar->value(), bar->pageStep() - 100);

    bar->setValue(3000);
    // 51 px from the left edge of the view does not scroll; at 50 px the view scrolls back by
    // pageStep plus 100.
    view->onPlayerPostionChanged(0, 3000 + 51 + offset, true);
    EXPECT_EQ(bar->value(), 3000);
    view->onPlayerPostionChanged(0, 3000 + 50 + offset, true);
    EXPECT_EQ(bar->value(), 3000 - bar->pageStep() - 100);

    const qint64 frame = view->pointer()->currentFrame;
    view->onPlayerPostionChanged(0, frame + 7, false);
    EXPECT_EQ(view->pointer()->currentFrame, frame) << "only the main player moves it";
}

TEST_F(MTimelineViewTest, DraggingThePlayHeadSeeks)
{
    addPicture(trace(0), 10000); // 200 frames
    QList<qlonglong> frames;
    QObject::connect(view.get(), &MTimelineView::onTimelinePositionChanged,
                     [&](qlonglong frame) { frames.append(frame); });
    // Pointer moves report pixels; the view turns them into frames and emits the frame.
    emit view->pointer()->onMove(41, 0);
    EXPECT_EQ(frames.last(), 21) << "41 px at 2 px a frame: 20.5 rounds up";
    // A move past the end is held at maxPointerX, then turned into a frame the same way.
    emit view->pointer()->onMove(5000, 0);
    EXPECT_EQ(frames.last(), qRound(view->maxPointerX() / 2));
    EXPECT_EQ(view->pointer()->currentFrame, frames.last());
}

TEST_F(MTimelineViewTest, DragHighlightingMarksTheAcceptingTracks)
{
    // Dragging audio marks only the audio track and a transition only the main track; each drag's
    // marks replace those of the last.
    view->beginDragMedia(ItemTypeAudio, QString());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(trace(i)->acceptMark->isVisibleTo(trace(i)->headerItem()), i == 3) << i;
    view->beginDragMedia(ItemTypeTransition, QString());
    EXPECT_TRUE(trace(0)->acceptMark->isVisibleTo(trace(0)->headerItem()));
    EXPECT_FALSE(trace(3)->acceptMark->isVisibleTo(trace(3)->headerItem()));
    view->beginDragMedia(ItemTypeDefault, QString());
    EXPECT_TRUE(trace(0)->acceptMark->isVisibleTo(trace(0)->headerItem())) << "kind 9 changes nothing";
    // Ending the drag hides every mark.
    view->endDragMedia(ItemTypeDefault);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(trace(i)->acceptMark->isVisibleTo(trace(i)->headerItem()));
}

TEST_F(MTimelineViewTest, BackgroundPressUnselectsEverything)
{
    MTimelineItem* a = addPicture(trace(0), 1000);
    MTimelineItem* b = addPicture(trace(1), 1000);
    a->setSelected(true, true);
    b->setSelected(true, true);
    EXPECT_FALSE(a->isSelected()) << "selecting on one track unselects the others";
    QList<MTimelineItem*> unselectedAll;
    QObject::connect(view.get(), &MTimelineView::onUnSelectedAll,
                     [&](MTimelineItem* item) { unselectedAll.append(item); });
    // The click near the bottom left of the view hits no item, so it counts as a press on the
    // background.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, view->height() - 3));
    EXPECT_FALSE(b->isSelected());
    // onUnSelectedAll is emitted once, with a null item.
    EXPECT_EQ(unselectedAll, (QList<MTimelineItem*>{nullptr}));
    EXPECT_EQ(view->selectedItem(), b) << "the selected item is kept";
}

} // namespace

TEST_F(MTimelineViewTest, TheSplitHandleReachesDownToTheTracksBottomAfterEachRelayout)
{
    // Sums the track heights and adds a fixed 40 to give the bottom of the tracks.
    const auto tracksBottom = [this] {
        int h = 0;
        for (MTimelineTrace* t : *view->traceList())
            h += t->height();
        return h + 40;
    };
    view->relayoutTraces();
    // The handle's lowest point sits 10 px below that bottom.
    EXPECT_EQ(view->pointer()->splitButtonLowestY(), tracksBottom() + 10);

    // Eight more tracks at index 1 overflow the area so it can scroll vertically.
    for (int i = 0; i < 8; ++i)
        view->addTrace(TraceTypeOverlayMedia, true, 1, false);
    view->relayoutTraces();
    QScrollBar* bar = view->tracksArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // After scrolling to the bottom and laying out again, the handle's lowest point moves up by
    // the scroll value.
    view->relayoutTraces();
    EXPECT_EQ(view->pointer()->splitButtonLowestY(), tracksBottom() + 10 - bar->value());
}
