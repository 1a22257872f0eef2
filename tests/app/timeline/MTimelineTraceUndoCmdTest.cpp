/*
 * Google Test cases for MTimelineTraceUndoCmd, built with -1 to take a track out of the view's
 * trace list or 0 to put one in at a requested index. They check the list order, the renumbered
 * traceIndex values, visibility and the layer each record gets in the preview after redo and undo.
 * They also check that commands which find nothing, whose track was deleted or which have no view
 * leave the list alone.
 */
#include <QSignalSpy>

#include "TimelineFixture.h"
#include "shell/MPanel.h"
#include "timeline/MTimelineTraceUndoCmd.h"

namespace {

// The helpers read the view's trace list: the tracks in order, their traceIndex values, and each
// track's layer.
class MTimelineTraceUndoCmdTest : public TimelineFixture
{
protected:
    QList<MTimelineTrace*> traces() const { return *view->traceList(); }

    QList<int> indexes() const
    {
        QList<int> list;
        for (MTimelineTrace* t : traces())
            list.append(t->traceIndex);
        return list;
    }

    // The layer every record would get in the preview, by track.
    QMap<MTimelineTrace*, int> layers()
    {
        QMap<MTimelineTrace*, int> result;
        // getItemDataList hands back a list that this code owns, released by the unique_ptr; only
        // items whose record is in it count.
        std::unique_ptr<QList<MItemData*>> records(view->getItemDataList());
        for (MTimelineTrace* t : traces()) {
            for (MTimelineItem* item : *t->itemList) {
                if (records->contains(item->itemData))
                    result.insert(t, item->itemData->timelineLayer);
            }
        }
        return result;
    }
};

} // namespace

// Removing trace(2) renumbers the rest 0 to 3, and the track that was fourth gets layer 20.
TEST_F(MTimelineTraceUndoCmdTest, AMiddleTrackRemovedAndRestoredGetsItsPlaceBack)
{
    for (int i = 0; i < traces().size(); ++i)
        addPicture(trace(i), 1000);
    const QList<MTimelineTrace*> before = traces();
    const QMap<MTimelineTrace*, int> layersBefore = layers();
    MTimelineTrace* middle = trace(2);
    stack.clear();
    QSignalSpy rebuild(view.get(), &MTimelineView::onSetPlayTimeline);

    stack.push(new MTimelineTraceUndoCmd(-1, middle, view.get(), -1));
    EXPECT_FALSE(traces().contains(middle));
    EXPECT_FALSE(middle->isVisible());
    EXPECT_FALSE(middle->headerItem()->isVisible());
    EXPECT_EQ(indexes(), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(layers().value(before.at(3)), 20);

    // Undo puts the track back at its old place, with the old indexes and layers.
    stack.undo();
    EXPECT_EQ(traces(), before);
    EXPECT_EQ(indexes(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(middle->isVisible());
    EXPECT_EQ(layers(), layersBefore);
    stack.redo();
    EXPECT_FALSE(traces().contains(middle));
    EXPECT_EQ(rebuild.count(), 0); // the command asks for no rebuild
}

TEST_F(MTimelineTraceUndoCmdTest, AddsAppendAtOrBeyondTheEndAndInsertInside)
{
    struct Case
    {
        int index;
        int expectedPlace;
    };
    // Five tracks exist, so 5, 99 and -1 append at place 5, while 1 and 0 insert at that place;
    // undo restores the list and hides the track.
    for (const Case& c : {Case{5, 5}, Case{99, 5}, Case{-1, 5}, Case{1, 1}, Case{0, 0}}) {
        auto* added = new MTimelineTrace(TraceTypeAudio, &stack, 2.0, view->traceContainer());
        const QList<MTimelineTrace*> before = traces();
        stack.push(new MTimelineTraceUndoCmd(0, added, view.get(), c.index));
        EXPECT_EQ(traces().indexOf(added), c.expectedPlace) << c.index;
        EXPECT_EQ(added->traceIndex, c.expectedPlace);
        EXPECT_TRUE(added->isVisible());
        stack.undo();
        EXPECT_EQ(traces(), before);
        EXPECT_FALSE(added->isVisible());
    }
}

TEST_F(MTimelineTraceUndoCmdTest, CommandsThatFindNothingDoNothing)
{
    MTimelineTrace* middle = trace(2);
    const QList<MTimelineTrace*> before = traces();

    // A remove whose redo never ran.
    MTimelineTraceUndoCmd unrun(-1, middle, view.get(), -1);
    // Undo before any redo changes nothing.
    unrun.undo();
    EXPECT_EQ(traces(), before);

    // A remove for a track no longer listed: neither the list nor any layout changes.
    stack.push(new MTimelineTraceUndoCmd(-1, middle, view.get(), -1));
    middle->move(7, 900);
    MTimelineTraceUndoCmd again(-1, middle, view.get(), -1);
    // The track is no longer listed, so redo finds no index (it stays -1) and leaves the track's
    // position alone, and undo does not add the track back.
    again.redo();
    EXPECT_EQ(again.index, -1);
    EXPECT_EQ(middle->pos(), QPoint(7, 900));
    again.undo();
    EXPECT_FALSE(traces().contains(middle));

    // Gone track or view.
    auto* doomed = new MTimelineTrace(TraceTypeAudio, &stack, 2.0, view->traceContainer());
    stack.push(new MTimelineTraceUndoCmd(0, doomed, view.get(), -1));
    view->traceList()->removeAll(doomed);
    delete doomed;
    // After its track is deleted, the command's undo and redo leave the list one shorter than
    // before.
    stack.undo();
    stack.redo();
    EXPECT_EQ(traces().size(), before.size() - 1);
    // A command with no view is run both ways and must simply return.
    MTimelineTraceUndoCmd noView(0, trace(0), nullptr, 0);
    noView.redo();
    noView.undo();
}
