/*
 * Exercises the timeline's undo command on the fixture's shared undo stack, both directly and
 * through the view's push helpers. It covers inserts and moves on the main track, displaced
 * transitions, splits, duration and rectangle changes, removals, commands whose widgets are gone,
 * and the undo limit. Each test builds clips on a fixture track, performs one edit, then steps
 * undo and redo. After each step it checks the track's item list, transition map, record
 * positions, widget visibility and the signals of the view and track. The helpers make clip
 * widgets the way the builders do before a command, so the command under test is what puts them on
 * the track.
 */
#include <QSignalSpy>

#include "TimelineFixture.h"
#include "shell/MPanel.h"
#include "timeline/MTimelineUndoCmd.h"

namespace {

class MTimelineUndoCmdTest : public TimelineFixture
{
protected:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        // Registering the pointer type lets QSignalSpy store MTimelineItem* arguments and lets the
        // tests read them back with value<MTimelineItem*>().
        qRegisterMetaType<MTimelineItem*>();
    }

    // A clip widget not yet on the track, as the builders make it before the command.
    MTimelineItem* loose(MTimelineTrace* t, const MItemData& source)
    {
        // clone(true) gives the widget a record of its own, so the source record the caller passed
        // is not the one the command later changes.
        MItemData* record = const_cast<MItemData&>(source).clone(true);
        const bool transition = record->itemtype == ItemTypeTransition;
        // A transition gets the transition row and that row's height less 2; every other type gets
        // the main row and its height less 4.
        return t->createItem(record, transition ? t->transRowHeight() - 2 : t->mainRowHeight() - 4, false,
                             transition ? static_cast<QWidget*>(t->transRow) : static_cast<QWidget*>(t->mainRow));
    }

    MTimelineItem* transition(MTimelineTrace* t, int key)
    {
        // A 1000 ms transition record pushed at the given key; a key of -1 appends at the clip
        // count, as the last case of the transition test shows.
        MTimelineItem* item = loose(t, *record(ItemTypeTransition, 1000));
        view->pushInsertItemCmd(t, item, key, nullptr);
        return item;
    }

    void move(MTimelineTrace* t, MTimelineItem* item, int target)
    {
        // innerMove marks the widget as one already on the track, so the push records a move; the
        // flag is cleared right after so it does not leak into later edits of the same widget.
        item->innerMove = true;
        view->pushInsertItemCmd(t, item, target, nullptr);
        item->innerMove = false;
    }

    // Both return copies, so a result taken before an edit stays a snapshot to compare with after
    // an undo.
    static QList<MTimelineItem*> list(MTimelineTrace* t) { return *t->itemList; }
    static QMap<int, MTimelineItem*> transitions(MTimelineTrace* t) { return *t->transMap; }
};

} // namespace

TEST_F(MTimelineUndoCmdTest, APushedInsertIsDoneAtOnceAndUndoneWithARefresh)
{
    MTimelineTrace* main = trace(0);
    MTimelineItem* a = addPicture(main, 3000);
    MTimelineItem* b = loose(main, *picture(2000));
    QSignalSpy added(view.get(), &MTimelineView::signalAddItem);
    QSignalSpy removed(view.get(), &MTimelineView::signalRemoveItem);
    QSignalSpy rebuild(main, &MTimelineTrace::onSetPlayTimeline);

    // Index 0 puts b before a; packing gives b 0 and a 2000, because b is 2000 ms long.
    view->pushInsertItemCmd(main, b, 0, nullptr);
    EXPECT_EQ(list(main), (QList<MTimelineItem*>{b, a}));
    EXPECT_TRUE(b->isVisible());
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).value<MTimelineItem*>(), b);
    EXPECT_EQ(rebuild.count(), 0); // redo never asks for a rebuild
    EXPECT_EQ(positions(main), (QList<qint64>{0, 2000}));

    // The rebuild comes only from undo: one onSetPlayTimeline call carrying true.
    stack.undo();
    EXPECT_EQ(list(main), (QList<MTimelineItem*>{a}));
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(rebuild.count(), 1);
    EXPECT_TRUE(rebuild.at(0).at(0).toBool());
    // Redo reinserts the same widget and emits a second add; the spies keep counting across steps.
    stack.redo();
    EXPECT_EQ(list(main), (QList<MTimelineItem*>{b, a}));
    EXPECT_EQ(added.count(), 2);
}

TEST_F(MTimelineUndoCmdTest, AnInsertPacksTheMainTrackFromThePreviousEntry)
{
    struct Case
    {
        int index;
        QList<qint64> expected; // a: 3000 (placed at 500 by hand), b: 2000, c: 1000, new: 4000
    };
    // Packing starts at the entry before the index, placed at its own predecessor's end, or at 0
    // when it has none. Index 2 gives a, b, new, c: b starts at a's end, 500 + 3000 = 3500, then
    // the new clip at 5500 and c at 9500, while a keeps its hand-set 500. Index 1 starts packing
    // at a itself, which has no predecessor and goes back to 0.
    const Case cases[] = {
        {0, {0, 4000, 7000, 9000}},
        {1, {0, 3000, 7000, 9000}},
        {2, {500, 3500, 5500, 9500}},
        {3, {500, 3000, 5000, 6000}},
    };
    for (const Case& c : cases) {
        // An empty stack and an empty track for each case, so no clip or command carries over from
        // the case before.
        stack.clear();
        trace(0)->clean();
        MTimelineTrace* main = trace(0);
        MTimelineItem* a = addPicture(main, 3000);
        addPicture(main, 2000);
        addPicture(main, 1000);
        a->itemData->timelinePostion = 500; // only a relayout from 0 moves it back
        MTimelineItem* d = loose(main, *picture(4000));
        // The command alone: a step of the view would lay the whole track out afterwards.
        stack.push(new MTimelineUndoCmd(main, d, c.index, 0, nullptr));
        EXPECT_EQ(list(main).indexOf(d), c.index);
        EXPECT_EQ(positions(main), c.expected) << "insert at " << c.index;
    }
}

TEST_F(MTimelineUndoCmdTest, MainTrackMovesTakeTheLastPlaceClampAndIgnoreTheirOwnPlace)
{
    struct Case
    {
        int from;
        int target;
        QList<int> order;
        int storedTarget;
    };
    // A negative or too-large target ends as the last index, 2 for three clips, and that clamped
    // value is what the command stores. Moving clip 2 to 0 puts it first. Moving clip 1 to 1
    // changes nothing.
    const Case cases[] = {
        {0, -1, {1, 2, 0}, 2},
        {0, 99, {1, 2, 0}, 2},
        {2, 0, {2, 0, 1}, 0},
        {1, 1, {0, 1, 2}, 1},
        {2, -1, {0, 1, 2}, 2}, // already last: the clamped target is its own place
    };
    for (const Case& c : cases) {
        stack.clear();
        trace(0)->clean();
        MTimelineTrace* main = trace(0);
        QList<MTimelineItem*> items;
        for (qint64 ms : {3000, 2000, 1000})
            items.append(addPicture(main, ms));
        const QList<MTimelineItem*> before = list(main);
        // The push adds one step with child commands; its index is the count before the push.
        const int commandsBefore = stack.count();
        move(main, items.at(c.from), c.target);
        QList<MTimelineItem*> expected;
        for (int i : c.order)
            expected.append(items.at(i));
        EXPECT_EQ(list(main), expected) << c.from << " -> " << c.target;
        // The step: the state before, the move, the state after.
        ASSERT_EQ(stack.command(commandsBefore)->childCount(), 3);
        // QUndoStack::command returns a const QUndoCommand*, so a static_cast is needed to read
        // the command's own fields.
        auto* cmd = static_cast<const MTimelineUndoCmd*>(stack.command(commandsBefore)->child(1));
        EXPECT_EQ(cmd->kind, 3);
        EXPECT_EQ(cmd->newIndex, c.storedTarget);
        // Packed from the entry before the target on; the layout of the pusher does the rest.
        const QList<MTimelineItem*> now = list(main);
        // The check starts at the stored target, but never below 1, since index 0 has no
        // predecessor. It is skipped when the clip stayed in its own place, where nothing is
        // expected to be repacked.
        for (int i = qMax(1, c.storedTarget); i < now.size() && c.from != c.storedTarget; ++i)
            EXPECT_EQ(now.at(i)->itemData->timelinePostion, now.at(i - 1)->itemData->getTimelineEnd());
        // Undo must restore the exact order taken before the move in every case, including those
        // that changed nothing.
        stack.undo();
        EXPECT_EQ(list(main), before) << c.from << " -> " << c.target;
        stack.redo();
        EXPECT_EQ(list(main), expected);
    }
}

TEST_F(MTimelineUndoCmdTest, TransitionsDisplacedByAnInsertAMoveOrAnAppendComeBackOnUndo)
{
    MTimelineTrace* main = trace(0);
    // Three 3000 ms clips give keys between them; key 3 equals the clip count.
    for (qint64 ms : {3000, 3000, 3000})
        addPicture(main, ms);

    // Inserted over another.
    MTimelineItem* first = transition(main, 1);
    // A push to an occupied key replaces the map entry and hides the widget that stood there.
    MTimelineItem* second = transition(main, 1);
    EXPECT_EQ(transitions(main), (QMap<int, MTimelineItem*>{{1, second}}));
    EXPECT_FALSE(first->isVisible());
    stack.undo();
    EXPECT_EQ(transitions(main), (QMap<int, MTimelineItem*>{{1, first}}));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    // Moved from 1 to the empty key 2, then back by undo: nothing stays at 2.
    const QMap<int, MTimelineItem*> before = transitions(main);
    // For the map to equal the snapshot after undo, the undo must also erase key 2, not only
    // restore key 1.
    move(main, first, 2);
    EXPECT_EQ(transitions(main), (QMap<int, MTimelineItem*>{{2, first}}));
    EXPECT_TRUE(first->isVisible());
    stack.undo();
    EXPECT_EQ(transitions(main), before);

    // Moved onto an occupied key: the one standing there is hidden and comes back.
    MTimelineItem* atTwo = transition(main, 2);
    move(main, first, 2);
    EXPECT_EQ(transitions(main), (QMap<int, MTimelineItem*>{{2, first}}));
    EXPECT_FALSE(atTwo->isVisible());
    stack.undo();
    // Both entries return: the mover to its old key, and the displaced transition to key 2.
    EXPECT_EQ(transitions(main), (QMap<int, MTimelineItem*>{{1, first}, {2, atTwo}}));
    EXPECT_TRUE(atTwo->isVisible());

    // Appended (key = clip count) over the one at the end.
    MTimelineItem* atEnd = transition(main, 3);
    // Here -1 resolves to key 3, so the push lands on atEnd just as an explicit 3 would.
    MTimelineItem* appended = transition(main, -1);
    EXPECT_EQ(transitions(main).value(3), appended);
    EXPECT_FALSE(atEnd->isVisible());
    stack.undo();
    EXPECT_EQ(transitions(main).value(3), atEnd);
    EXPECT_TRUE(atEnd->isVisible());
    EXPECT_FALSE(appended->isVisible());
}

TEST_F(MTimelineUndoCmdTest, ASplitUndoneRemovesTheSecondHalfFirstThenRestoresTheFirst)
{
    MTimelineTrace* main = trace(0);
    MTimelineItem* clip = addPicture(main, 4000);
    addPicture(main, 2000);
    // refreshUI lays the widgets out, so the widths read below come from the current layout.
    main->refreshUI(false);
    const int widthBefore = clip->width();
    const qint64 durationBefore = clip->itemData->getDuration();
    // Clearing leaves the split as the only step to undo.
    stack.clear();

    view->splitItem(clip, 30, nullptr); // 1.5 s into the clip
    ASSERT_EQ(list(main).size(), 3);
    // The second half is a new widget placed right after the original, which becomes the first
    // half.
    MTimelineItem* secondHalf = list(main).at(1);
    EXPECT_LT(clip->width(), widthBefore);

    int firstWidthWhenSecondLeft = -1;
    // The connection lives only as long as context, so it ends with the test.
    QObject context;
    // The lambda records the first half's width at the moment the second half's removal is
    // signalled. If undo restored the first half before removing the second, the recorded width
    // would already be the full one.
    QObject::connect(main, &MTimelineTrace::signalRemoveItem, &context, [&](MTimelineItem* item) {
        if (item == secondHalf)
            firstWidthWhenSecondLeft = clip->width();
    });
    const int splitWidth = clip->width();
    stack.undo();
    EXPECT_EQ(firstWidthWhenSecondLeft, splitWidth);
    EXPECT_EQ(list(main).size(), 2);
    EXPECT_EQ(clip->itemData->getDuration(), durationBefore);
    EXPECT_EQ(clip->width(), widthBefore);
    // Redo shrinks the same widget again rather than making a new first half.
    stack.redo();
    EXPECT_EQ(list(main).size(), 3);
    EXPECT_EQ(clip->width(), splitWidth);
}

TEST_F(MTimelineUndoCmdTest, DurationCommandsApplyTheirOwnValues)
{
    MTimelineTrace* overlay = trace(1);
    MTimelineItem* clip = add(overlay, *picture(3000));
    clip->itemData->timelinePostion = 2000;
    stack.clear();

    // A negative position changes and restores only the duration.
    clip->changePosAndDuration(-1, 5000);
    EXPECT_EQ(clip->itemData->getDuration(), 5000);
    EXPECT_EQ(clip->itemData->timelinePostion, 2000);
    clip->changePosAndDuration(7000, 1500);
    EXPECT_EQ(clip->itemData->getDuration(), 1500);
    EXPECT_EQ(clip->itemData->timelinePostion, 7000);
    // Each call pushed a command of its own.
    ASSERT_EQ(stack.count(), 2);

    // Undoing the second change returns to the first change's values, 5000 ms at 2000.
    stack.undo();
    EXPECT_EQ(clip->itemData->getDuration(), 5000);
    EXPECT_EQ(clip->itemData->timelinePostion, 2000);
    // Undoing the first change restores the original 3000 ms; that change never moved the clip.
    stack.undo();
    EXPECT_EQ(clip->itemData->getDuration(), 3000);
    EXPECT_EQ(clip->itemData->timelinePostion, 2000);
    // The record now holds the second change's values; the first command keeps its own.
    stack.redo();
    EXPECT_EQ(clip->itemData->getDuration(), 5000);
    EXPECT_EQ(clip->itemData->timelinePostion, 2000);
}

TEST_F(MTimelineUndoCmdTest, AnUndoneMoveOnTheTextTrackIsRedoneToTheDropPlace)
{
    MTimelineTrace* text = trace(2);
    MTimelineItem* cap = add(text, *caption(2000, -1));
    MItemData* record = cap->itemData;
    record->timelinePostion = 1000;
    // Laid out at 1000 ms, the widget stands at x = 40; the x expectations below imply 40 px a
    // second, so 5000 ms is 200.
    text->refreshUI(false);
    stack.clear();

    // The drop writes the old and new place, then builds the move.
    record->oldTimelinePosition = 1000;
    // The 2000 ms duration is stored as the old one, and redo must leave it unchanged.
    record->oldDuration = record->getDuration();
    record->timelinePostion = 5000;
    // The command alone, as the drop's step holds it (the step's own state is taken before the
    // drop writes the record).
    stack.push(new MTimelineUndoCmd(text, cap, 0, 3, nullptr));
    // Pushing runs redo, which keeps the drop place already written in the record.
    EXPECT_EQ(record->timelinePostion, 5000);
    // Undo goes back to oldTimelinePosition and lays the widget out there.
    stack.undo();
    EXPECT_EQ(record->timelinePostion, 1000);
    EXPECT_EQ(cap->x(), 40);
    // Undo overwrote timelinePostion with 1000, yet redo must reach 5000 again, so the command
    // keeps the drop place somewhere other than that field.
    stack.redo();
    EXPECT_EQ(record->timelinePostion, 5000);
    EXPECT_EQ(record->getDuration(), 2000);
    EXPECT_EQ(cap->x(), 200);
}

TEST_F(MTimelineUndoCmdTest, RemovalsAndAddsReportEveryEntryAndExit)
{
    MTimelineTrace* audio = trace(3);
    MTimelineItem* a = add(audio, *picture(1000));
    MTimelineItem* b = add(audio, *picture(1000));
    QSignalSpy added(audio, &MTimelineTrace::signalAddItem);
    QSignalSpy removed(audio, &MTimelineTrace::signalRemoveItem);
    QSignalSpy rebuild(audio, &MTimelineTrace::onSetPlayTimeline);

    // Both clips are selected, so removing a must also take it out of the selection.
    audio->selectedItems = {a, b};
    view->pushRemoveItemCmd(a, nullptr);
    EXPECT_EQ(list(audio), (QList<MTimelineItem*>{b}));
    EXPECT_EQ(audio->selectedItems, (QList<MTimelineItem*>{b}));
    EXPECT_EQ(removed.count(), 1);
    stack.undo();
    EXPECT_EQ(list(audio), (QList<MTimelineItem*>{a, b}));
    EXPECT_EQ(added.count(), 1);
    EXPECT_TRUE(a->isVisible());
    stack.redo();
    EXPECT_EQ(removed.count(), 2);

    // A removal whose redo found nothing: its undo does nothing, not even a refresh.
    removed.clear();
    added.clear();
    rebuild.clear();
    // stranger is never in the list, so the redo run by the push finds nothing to remove.
    MTimelineItem* stranger = loose(audio, *picture(1000));
    stack.push(new MTimelineUndoCmd(audio, stranger, 2, nullptr));
    // Undo must then restore nothing; otherwise b would gain a neighbour and the spies would
    // count.
    stack.undo();
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(rebuild.count(), 0);
    EXPECT_EQ(list(audio), (QList<MTimelineItem*>{b}));
}

TEST_F(MTimelineUndoCmdTest, CommandsWhoseTargetsAreGoneDoNothing)
{
    MTimelineTrace* overlay = trace(1);
    MTimelineItem* clip = add(overlay, *picture(2000));
    // After the removal the clip is off the track while the stack still refers to it.
    view->pushRemoveItemCmd(clip, nullptr);
    // The duration value for the command pushed next.
    clip->itemData->newDuration = 4000;
    stack.push(new MTimelineUndoCmd(clip, 6, nullptr));
    stack.push(new MTimelineUndoCmd(clip, QRect(0, 0, 100, 50), nullptr));
    const QList<MTimelineItem*> before = list(overlay);
    delete clip; // a widget destroyed behind the stack's back
    // Two full passes walk every command over the deleted widget in both directions; the run must
    // complete and leave the list as it was.
    for (int round = 0; round < 2; ++round) {
        while (stack.canUndo())
            stack.undo();
        while (stack.canRedo())
            stack.redo();
    }
    EXPECT_EQ(list(overlay), before);

    // Invalid rectangles, an unrun duration command and the kinds without effect.
    MTimelineItem* other = add(overlay, *picture(2000));
    // setOverlayRect takes the size first here: (10, 10, 1, 1) reads back as QRect(1, 1, 10, 10),
    // with overlayMaxW 10.
    other->itemData->setOverlayRect(10, 10, 1, 1, false);
    // An invalid rectangle is ignored when pushed, so the stored width stays 10.
    stack.push(new MTimelineUndoCmd(other, QRect(), nullptr));
    EXPECT_EQ(other->itemData->overlayMaxW, 10);
    // A valid rectangle is applied on push and undone back to the earlier one.
    stack.push(new MTimelineUndoCmd(other, QRect(5, 6, 70, 80), nullptr));
    EXPECT_EQ(other->itemData->getOverlayRect(false), QRect(5, 6, 70, 80));
    stack.undo();
    EXPECT_EQ(other->itemData->getOverlayRect(false), QRect(1, 1, 10, 10));
    // Built on the C++ stack and never pushed, so its redo never ran; its undo must leave the 2000
    // ms duration alone.
    MTimelineUndoCmd unrun(other, 6, nullptr);
    unrun.undo();
    EXPECT_EQ(other->itemData->getDuration(), 2000);
    // Pushed and undone, these two commands must not change the list: the only extra entry is
    // other itself.
    stack.push(new MTimelineUndoCmd(other, other->itemData, 7, nullptr));
    stack.push(new MTimelineUndoCmd(qint64(42), nullptr));
    stack.undo();
    stack.undo();
    EXPECT_EQ(list(overlay).size(), before.size() + 1);
}

TEST_F(MTimelineUndoCmdTest, AFullStackDropsItsOldestCommandsSafely)
{
    // A small limit drops the same way as the program's own (each step lays out the tracks).
    const int limit = 20;
    stack.clear();
    // QUndoStack accepts a new undo limit only while it is empty, hence the clear just before.
    stack.setUndoLimit(limit);
    MTimelineTrace* audio = trace(3);
    QList<MTimelineItem*> clips;
    // One insert more than the limit makes the stack drop its oldest command, the one for the
    // first clip.
    for (int i = 0; i < limit + 1; ++i) {
        MTimelineItem* clip = loose(audio, *picture(1000));
        view->pushInsertItemCmd(audio, clip, -1, nullptr);
        clips.append(clip);
    }
    EXPECT_EQ(stack.count(), limit);
    while (stack.canUndo())
        stack.undo();
    EXPECT_EQ(list(audio), (QList<MTimelineItem*>{clips.first()})); // its command was dropped
    while (stack.canRedo())
        stack.redo();
    EXPECT_EQ(list(audio), clips);
    stack.clear();
    for (MTimelineItem* clip : clips)
        EXPECT_EQ(clip->parentWidget(), static_cast<QWidget*>(audio->mainRow)); // kept by the track, not the commands
}
