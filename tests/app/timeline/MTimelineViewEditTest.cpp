/*
 * Checks the view's editing operations on the fixture's tracks: splitting a clip as one undo step,
 * the snap line and the snapping of the placeholder, the apply-to-all slot, and the anchoring of
 * captions to main-track clips. Each test compares record positions and durations, widget widths
 * and positions, and the undo stack's count before and after the operation. Record values are
 * milliseconds, split points are frames, and the fixture's layout works out to 40 px a second.
 */
#include "TimelineFixture.h"
#include "../../support/LogCapture.h"

namespace {

using MTimelineViewEditTest = TimelineFixture;

TEST_F(MTimelineViewEditTest, SplitIsOneUndoStep)
{
    addPicture(trace(0), 2000);
    MTimelineItem* item = addPicture(trace(0), 10000);
    addPicture(trace(0), 1000);
    LogCapture log;
    const int commands = stack.count();
    // At 20 frames a second, 80 frames into the 10000 ms clip is 4000 ms. The clip keeps 4000, and
    // the new second half takes 6000, starting 4000 into the source.
    view->splitItem(item, 80, nullptr);
    trace(0)->refreshAndCalDur();
    ASSERT_EQ(trace(0)->itemList->size(), 4);
    EXPECT_EQ(stack.count(), commands + 1);
    EXPECT_EQ(trace(0)->itemList->at(1), item);
    MTimelineItem* second = trace(0)->itemList->at(2);
    EXPECT_EQ(item->itemData->getDuration(), 4000);
    // 4000 ms at 40 px a second is 160 px; the widget is one pixel less.
    EXPECT_EQ(item->width(), 160 - 1);
    EXPECT_EQ(second->itemData->getDuration(), 6000);
    EXPECT_EQ(second->itemData->getStartTime(), 4000);
    EXPECT_NE(second->itemData->id, item->itemData->id);
    // The halves sit at 2000 and 6000, and the last clip stays at 12000 because the total length
    // is unchanged.
    EXPECT_EQ(positions(trace(0)), (QList<qint64>{0, 2000, 6000, 12000}));
    EXPECT_TRUE(log.contains(QStringLiteral("Split:")));
    // No resize is left in progress and no snap line stays on screen after the split.
    EXPECT_FALSE(trace(0)->resizeFlag);
    EXPECT_TRUE(view->snapLine()->isHidden());

    stack.undo();
    ASSERT_EQ(trace(0)->itemList->size(), 3);
    EXPECT_EQ(trace(0)->itemList->at(1), item);
    EXPECT_EQ(item->itemData->getDuration(), 10000);
    EXPECT_EQ(item->width(), 400 - 1);
    EXPECT_EQ(positions(trace(0)), (QList<qint64>{0, 2000, 12000}));
    stack.redo();
    EXPECT_EQ(item->itemData->getDuration(), 4000);
    EXPECT_EQ(trace(0)->itemList->size(), 4);
}

// At a coarse zoom a pixel is many milliseconds; one Undo still restores the exact length.
TEST_F(MTimelineViewEditTest, SplitUndoIsExactAtACoarseZoom)
{
    // At 0.0293 px a frame one pixel covers about 34 frames, over 1.7 s, so a length rounded
    // through pixels would not come back exact.
    view->setFrameWidth(0.0293);
    MTimelineItem* item = addPicture(trace(0), 10000);
    view->splitItem(item, 80, nullptr);
    stack.undo();
    EXPECT_EQ(item->itemData->getDuration(), 10000);
    EXPECT_EQ(trace(0)->itemList->size(), 1);
}

TEST_F(MTimelineViewEditTest, SplitOfNothingDoesNothing)
{
    MTimelineItem* item = addPicture(trace(0), 10000);
    const int commands = stack.count();
    // A null item and a split at frame 0 both push nothing.
    view->splitItem(nullptr, 80, nullptr);
    view->splitItem(item, 0, nullptr);
    EXPECT_EQ(stack.count(), commands);
    EXPECT_EQ(trace(0)->itemList->size(), 1);
}

// Snap line: main-track clips ending at 3000 and 8000 ms; at 1 px a frame a second is 20 px.
TEST_F(MTimelineViewEditTest, SnapLine)
{
    view->setFrameWidth(1);
    addPicture(trace(0), 3000);
    MTimelineItem* second = addPicture(trace(0), 5000);
    QWidget* line = view->snapLine();

    // 1999 leaves the line hidden; 2000 shows it at the first clip's end, 3000 ms or 60 px.
    view->showClipLine(nullptr, 1999, 1, true);
    EXPECT_TRUE(line->isHidden());
    view->showClipLine(nullptr, 2000, 1, true);
    EXPECT_FALSE(line->isHidden());
    // The line is placed in its parent's coordinates, so the clip's origin is mapped there before
    // its width is added.
    const int firstEnd = trace(0)->itemList->first()->mapTo(line->parentWidget(), QPoint(0, 0)).x() +
                         trace(0)->itemList->first()->width();
    EXPECT_EQ(line->x(), firstEnd);
    view->showClipLine(nullptr, 7000, 1, true);
    EXPECT_EQ(line->x(), second->mapTo(line->parentWidget(), QPoint(second->width(), 0)).x());
    view->showClipLine(nullptr, 7000, 0, true);
    EXPECT_FALSE(line->isHidden()) << "a drag on the main track changes nothing";
    view->showClipLine(nullptr, 7000, 1, false);
    EXPECT_TRUE(line->isHidden());

    // The placeholder of the overlay media track snaps when it is nearer than 10 px.
    MTimelineTrace* overlay = trace(1);
    MShadeItem* shade = overlay->shadeItem;
    const struct
    {
        int gap;
        bool snaps;
    } cases[] = {{9, true}, {-9, true}, {10, false}};
    // Shows the overlay track's placeholder; the loop then sets its position directly.
    overlay->showShadeItem(true, 1000, 0, QPoint(0, 5), false, false, QString());
    for (const auto& c : cases) {
        view->showClipLine(nullptr, 3000, 1, true);
        // rowOffset converts between the line's parent and the placeholder's row, whose origins
        // differ.
        const int rowOffset = shade->parentWidget()->mapTo(line->parentWidget(), QPoint(0, 0)).x();
        // The placeholder is set gap pixels to the right of the line, or to the left when the gap
        // is negative.
        shade->move(line->x() - rowOffset + c.gap, shade->y());
        shade->startTime = 3000;
        const int before = shade->x();
        view->showClipLine(shade, 0, 1, true);
        EXPECT_EQ(shade->x(), c.snaps ? line->x() - rowOffset : before) << c.gap;
    }
}

TEST_F(MTimelineViewEditTest, ApplyToAllChangesPicturesOrTransitionsOnly)
{
    addPicture(trace(0), 1000);
    MTimelineItem* clip = add(trace(0), *video(3000, 9000));
    addPicture(trace(0), 2000);
    // The transition is not in the clip list, so positions lists only the three clips.
    MTimelineItem* t = add(trace(0), *record(ItemTypeTransition, 500));
    const int commands = stack.count();
    // false targets pictures: both become 4000 ms, giving 0, then 4000 for the video, which stays
    // 3000 ms, then 7000.
    view->applyToAllSlot(4000, false);
    EXPECT_EQ(positions(trace(0)), (QList<qint64>{0, 4000, 7000}));
    EXPECT_EQ(clip->itemData->getDuration(), 3000);
    // true changes only the transition.
    view->applyToAllSlot(1500, true);
    EXPECT_EQ(t->itemData->getDuration(), 1500);
    EXPECT_EQ(stack.count(), commands) << "no undo step";
}

TEST_F(MTimelineViewEditTest, AnchoredCaptionsGoWithTheirMainItem)
{
    MTimelineItem* main = addPicture(trace(0), 10000);
    MTimelineItem* first = add(trace(2), *caption(2000, -1));
    MTimelineItem* second = add(trace(2), *caption(2000, -1));
    // A second argument of 1 makes an opener; the -1 captions anchor to the main clip beneath
    // them.
    MTimelineItem* opener = add(trace(2), *caption(2000, 1));
    EXPECT_EQ(first->anchorItem, main);
    EXPECT_EQ(second->anchorItem, main);
    // The second caption starts after the first one's 2000 ms, hence an offset of 2000 from the
    // main clip's start.
    EXPECT_EQ(second->anchorOffset, 2000);
    EXPECT_EQ(opener->anchorItem, nullptr) << "openers are never anchored";
    EXPECT_EQ(view->anchoredCaptions(main), (QList<MTimelineItem*>{first, second}));

    const int commands = stack.count();
    // Removing the main clip also removes its two anchored captions in the same step; the
    // unanchored opener stays.
    trace(0)->removeItemCmd({main});
    EXPECT_TRUE(trace(0)->itemList->isEmpty());
    EXPECT_EQ(trace(2)->itemList->size(), 1);
    EXPECT_EQ(stack.count(), commands + 1);
    // Undo brings back the clip and both captions.
    stack.undo();
    EXPECT_EQ(trace(0)->itemList->size(), 1);
    EXPECT_EQ(trace(2)->itemList->size(), 3);
}

TEST_F(MTimelineViewEditTest, CaptionAnchorRules)
{
    addPicture(trace(0), 3000);
    MTimelineItem* b = addPicture(trace(0), 3000);
    MTimelineItem* text = add(trace(2), *caption(1000, -1));
    const struct
    {
        qint64 start;
        MTimelineItem* anchor;
        qint64 offset;
    } cases[] = {{2750, b, -250}, {2700, trace(0)->itemList->first(), 2700}, {4000, b, 1000}};
    for (const auto& c : cases) {
        text->itemData->timelinePostion = c.start;
        view->anchorCaption(text);
        EXPECT_EQ(text->anchorItem, c.anchor) << c.start;
        EXPECT_EQ(text->anchorOffset, c.offset) << c.start;
    }
}

TEST_F(MTimelineViewEditTest, AnchoredCaptionsFollowAMovingMainItem)
{
    addPicture(trace(0), 3000);
    MTimelineItem* b = addPicture(trace(0), 3000);
    MTimelineItem* text = add(trace(2), *caption(1000, -1));
    text->itemData->timelinePostion = 3500;
    view->anchorCaption(text);
    ASSERT_EQ(text->anchorItem, b);
    // Shortening the first clip to 1000 ms and laying the track out moves b to 1000. The caption
    // keeps its 500 ms offset and lands at 1500, which is x = 60 at 40 px a second.
    trace(0)->itemList->first()->itemData->initDuration(1000);
    trace(0)->refreshUI(false);
    EXPECT_EQ(b->itemData->timelinePostion, 1000);
    EXPECT_EQ(text->itemData->timelinePostion, 1500);
    EXPECT_EQ(text->x(), 60);
}

} // namespace
