/*
 * Google Test cases that drive MTimelineTrace through TimelineFixture, reaching tracks with
 * trace(n), where trace(0) is the main track. They cover the empty-track label and row styling by
 * track kind, packing of main-track clips and transitions, the Trace XML round trip, the limits
 * procCheckSize puts on resizing, context-menu enabling and signals, mouse and key selection,
 * nudging, and undoable removal. Positions are checked in milliseconds and pixels at 40 px a
 * second, and several tests count commands on the fixture's undo stack to show that a refused
 * action pushes nothing.
 */
#include <QDomDocument>
#include <QLabel>
#include <QAction>
#include <QRegularExpression>
#include <QPushButton>

#include "TimelineFixture.h"
#include "shell/MPanel.h"
#include "../../support/LogCapture.h"

namespace {

// Adds main() and buildMain, which builds a main track with transitions already placed under
// chosen boundary keys.
class MTimelineTraceTest : public TimelineFixture
{
protected:
    MTimelineTrace* main() const { return trace(0); }

    // Main track of clips of the given lengths, with a 1000 ms transition under each key.
    void buildMain(const QList<qint64>& lengths, const QList<int>& keys)
    {
        // Clips go in first so that the later layout has boundaries to place the transitions
        // against.
        for (qint64 ms : lengths)
            addPicture(main(), ms);
        for (int key : keys) {
            // The transition widget is made in transRow with a height of transRowHeight minus
            // itemTop, then put straight into transMap under the key rather than through
            // insertItemData.
            MTimelineItem* t = main()->createItem(record(ItemTypeTransition, 1000).release(),
                                                  main()->transRowHeight() - main()->itemTop, false,
                                                  main()->transRow);
            main()->transMap->insert(key, t);
        }
        // Lays out clips and transitions only after all of them are in, so positions and duration
        // reflect the whole set.
        main()->refreshAndCalDur();
    }
};

// The first three tracks show a kind-specific label while empty, trace(3) shows none, and adding a
// clip hides the main track's label.
TEST_F(MTimelineTraceTest, EmptyTracksShowTheirBoxOnlyOnTheFirstThreeKinds)
{
    EXPECT_FALSE(main()->emptyLabel->isHidden());
    EXPECT_EQ(main()->emptyLabel->text(), QStringLiteral("Main Media Track"));
    EXPECT_EQ(trace(1)->emptyLabel->text(), QStringLiteral("Overlay Media Track (Picture in Picture)"));
    EXPECT_EQ(trace(2)->emptyLabel->text(), QStringLiteral("Subtitle/Title/Catpion Track"));
    EXPECT_TRUE(trace(3)->emptyLabel->isHidden());
    addPicture(main(), 2000);
    EXPECT_TRUE(main()->emptyLabel->isHidden());
}

TEST_F(MTimelineTraceTest, RowsAndHeaderFollowTheKind)
{
    EXPECT_EQ(main()->mainRow->objectName(), QStringLiteral("TimeLineTrace"));
    EXPECT_EQ(main()->transRow->objectName(), QStringLiteral("TimeLineTransTrace"));
    // The main track is 60 px for its clip row plus 20 px for its transition row; trace(3) hides
    // the transition row and is 40 px.
    EXPECT_EQ(main()->height(), 60 + 20);
    EXPECT_EQ(trace(3)->height(), 40);
    EXPECT_TRUE(trace(3)->transRow->isHidden());
    EXPECT_EQ(main()->headerItem()->toolTip(), QStringLiteral("Main Media Track"));
    EXPECT_EQ(trace(1)->headerItem()->toolTip(), QStringLiteral("Overlay Media Track (PIP: Picture in Picture)"));
    EXPECT_FALSE(main()->transIcon->isHidden());
    EXPECT_TRUE(trace(4)->transIcon->isHidden());

    // Changing the index changes the row colors: index 3 and index 4 each get their own
    // background.
    main()->setTraceIndex(3);
    EXPECT_TRUE(main()->mainRow->styleSheet().contains(QStringLiteral("rgba(40,40,40,255)")));
    main()->setTraceIndex(4);
    EXPECT_TRUE(main()->mainRow->styleSheet().contains(QStringLiteral("rgba(30,30,30,255)")));
    EXPECT_TRUE(main()->transRow->styleSheet().contains(QStringLiteral("rgba(26,26,26,255)")));
}

TEST_F(MTimelineTraceTest, TheEyeToggleAsksForARebuild)
{
    int rebuilds = 0;
    // Adding the bool counts only emissions that ask for a reload, so 2 means both clicks asked
    // for one.
    QObject::connect(trace(2), &MTimelineTrace::onSetPlayTimeline, [&](bool reload) { rebuilds += reload; });
    trace(2)->showButton->click();
    EXPECT_FALSE(trace(2)->isShow);
    EXPECT_TRUE(trace(2)->showButton->styleSheet().contains(QStringLiteral("track_hide.png")));
    trace(2)->showButton->click();
    EXPECT_TRUE(trace(2)->isShow);
    EXPECT_EQ(rebuilds, 2);
}

// Main track packing and transition placement: clips of 3000 and 2000 ms, transitions of
// 1000 ms at the keys; x = ms / 1000 * 20 * 2.
TEST_F(MTimelineTraceTest, MainTrackLayout)
{
    // The clips pack to 0 and 3000. Key 0 sits at 0, key 1 is centered on the 3000 boundary (3000
    // - 500 = 2500), and key 2 ends at the track end (5000 - 1000 = 4000).
    buildMain({3000, 2000}, {0, 1, 2});
    EXPECT_EQ(positions(main()), (QList<qint64>{0, 3000}));
    const struct
    {
        int key;
        qint64 start;
    } cases[] = {{0, 0}, {1, 2500}, {2, 4000}};
    for (const auto& c : cases) {
        MTimelineItem* t = main()->transMap->value(c.key);
        ASSERT_TRUE(t) << c.key;
        EXPECT_EQ(t->itemData->timelinePostion, c.start) << c.key;
        // For key 1: 2500 / 1000 * 40 = 100 px; a 1000 ms transition is 40 px wide.
        EXPECT_EQ(t->x(), int(c.start / 1000.0 * 40)) << c.key;
        EXPECT_EQ(t->width(), 40) << c.key;
        // Transitions sit at half the clip top, above the clips.
        EXPECT_EQ(t->y(), main()->itemTop / 2);
    }
    MTimelineItem* first = main()->itemList->first();
    // A 3000 ms clip is 120 px, drawn 1 px narrower.
    EXPECT_EQ(first->width(), 120 - 1);
    EXPECT_EQ(first->y(), main()->itemTop);
    EXPECT_EQ(main()->getDuration(), 5000);
}

TEST_F(MTimelineTraceTest, LayoutDropsTransitionsBeyondTheLastClipButKeepsTheirWidgets)
{
    // With a single 3000 ms clip, only keys 1 and 21 stay in the map after layout.
    buildMain({3000}, {1, 2, 5, 19, 20, 21});
    EXPECT_EQ(main()->transMap->keys(), (QList<int>{1, 21}));
    MTimelineItem* end = main()->transMap->value(1);
    // Key 1 is the end of the one clip, so the transition ends there: 3000 - 1000 = 2000.
    EXPECT_EQ(end->itemData->timelinePostion, 2000);
}

// Tracks other than the main one do not repack: the position set by hand survives refreshUI, and x
// = 7000 / 1000 * 40 = 280.
TEST_F(MTimelineTraceTest, OtherTracksKeepTheirPositions)
{
    auto r = picture(1000);
    MTimelineItem* item = add(trace(1), *r);
    item->itemData->timelinePostion = 7000;
    trace(1)->refreshUI(false);
    EXPECT_EQ(item->itemData->timelinePostion, 7000);
    EXPECT_EQ(item->x(), 280);
}

TEST_F(MTimelineTraceTest, InsertItemDataRefusals)
{
    // Refusals come for a null record and for a transition while the track has fewer than two
    // clips.
    EXPECT_FALSE(main()->insertItemData(nullptr, -1, true));
    auto transition = record(ItemTypeTransition, 1000);
    addPicture(main(), 1000);
    EXPECT_FALSE(main()->insertItemData(transition.get(), -1, true)) << "fewer than two clips";
    addPicture(main(), 1000);
    addPicture(main(), 1000);
    // With three clips and index -1 the trace picks a free inner boundary each time, first 1 and
    // then 2.
    EXPECT_TRUE(main()->insertItemData(transition.get(), -1, true));
    EXPECT_TRUE(main()->insertItemData(transition.get(), -1, true));
    EXPECT_EQ(main()->transMap->keys(), (QList<int>{1, 2}));
    const int commands = stack.count();
    // Both inner boundaries are taken, so the third insert is refused and the command count stays
    // the same.
    EXPECT_FALSE(main()->insertItemData(transition.get(), -1, true)) << "every inner boundary taken";
    EXPECT_EQ(stack.count(), commands);
}

// add inserts a clone of the source, not the source itself: a different pointer and id, parented
// to the new widget, and placed after the 2000 ms clip already there.
TEST_F(MTimelineTraceTest, InsertedRecordIsAFreshCloneOwnedByItsWidget)
{
    auto source = picture(2000);
    source->id = QStringLiteral("library-id");
    MTimelineItem* item = addPicture(trace(1), 2000);
    item = add(trace(1), *source);
    ASSERT_TRUE(item);
    EXPECT_NE(item->itemData, source.get());
    EXPECT_NE(item->itemData->id, source->id);
    EXPECT_EQ(item->itemData->parent(), item);
    EXPECT_EQ(item->itemData->timelinePostion, 2000) << "placed at the track's end";
}

TEST_F(MTimelineTraceTest, TraceElementIsByteExact)
{
    // An empty track still writes all four attributes with duration 0.
    EXPECT_EQ(main()->toXml(), QStringLiteral("<Trace index='0' type='0' canBeRemoved='0' duration='0' ></Trace>"));
    // Keys are inserted as 2 then 1, yet the XML lists key 1 before key 2, and both come after the
    // two clips' ItemData.
    buildMain({4000, 5000}, {2, 1});
    const QString text = main()->toXml();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<Trace index='0' type='0' canBeRemoved='0' duration='9000' ><ItemData ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</Trace>")));
    const int second = text.indexOf(QStringLiteral("<ItemData "), 1 + text.indexOf(QStringLiteral("<ItemData ")));
    const int keyOne = text.indexOf(QStringLiteral("transIndexKey='1'"));
    const int keyTwo = text.indexOf(QStringLiteral("transIndexKey='2'"));
    EXPECT_LT(second, keyOne);
    EXPECT_LT(keyOne, keyTwo);

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(text));
    // A fresh main trace reads the same element back and gets both clips and both keys, each
    // record parented to its own item.
    MTimelineTrace copy(TraceTypeMain, &stack, 2, nullptr);
    copy.fromXmlDom(doc.documentElement());
    EXPECT_EQ(copy.itemList->size(), 2);
    EXPECT_EQ(copy.transMap->keys(), (QList<int>{1, 2}));
    for (MTimelineItem* item : *copy.itemList)
        EXPECT_EQ(item->itemData->parent(), item);
}

// The hand-written Trace element holds bad attributes, foreign nodes, a lowercase itemdata tag, a
// transition keyed -1 and a picture whose file does not exist.
TEST_F(MTimelineTraceTest, TraceElementReadingSkipsForeignNodesAndKeysNegativeTransitionsAtTheEnd)
{
    buildMain({1000, 1000, 1000}, {});
    MTimelineItem* first = main()->itemList->first();
    QString transition = record(ItemTypeTransition, 600)->toXml();
    // Rewrites the serialized key so the loader sees a transition keyed -1.
    transition.replace(QStringLiteral("transIndexKey='0'"), QStringLiteral("transIndexKey='-1'"));
    QString vanished = picture(1000)->toXml();
    // Points the picture at a path that is not on disk.
    vanished.replace(QRegularExpression(QStringLiteral("filepath='[^']*'")), QStringLiteral("filepath='/gone/x.png'"));
    const QString text = QStringLiteral("<Trace type='x' index='zz'><Other/>text<!-- c -->%1<itemdata/>%2</Trace>")
                             .arg(transition, vanished);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(text));
    main()->fromXmlDom(doc.documentElement());
    // Unparsable index and type leave the trace as index 0 and the main kind.
    EXPECT_EQ(main()->traceIndex, 0);
    EXPECT_EQ(main()->traceType, TraceTypeMain);
    // Reading appends: the three existing clips stay, the first one still first, and the picture
    // with the missing file is added as a fourth clip.
    EXPECT_EQ(main()->itemList->size(), 4) << "what the track held stays; vanished media still make a clip";
    EXPECT_EQ(main()->itemList->first(), first);
    // The transition keyed -1 lands under key 3.
    EXPECT_EQ(main()->transMap->keys(), (QList<int>{3}));
}

// Reading a transition under a key that is already taken puts the new widget in the map and hides
// the old one.
TEST_F(MTimelineTraceTest, ASecondTransitionUnderOneKeyReplacesAndHidesTheFirst)
{
    buildMain({1000, 1000}, {1});
    MTimelineItem* old = main()->transMap->value(1);
    QString transition = record(ItemTypeTransition, 600)->toXml();
    transition.replace(QStringLiteral("transIndexKey='0'"), QStringLiteral("transIndexKey='1'"));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral("<Trace index='0' type='0'>%1</Trace>").arg(transition)));
    main()->fromXmlDom(doc.documentElement());
    EXPECT_NE(main()->transMap->value(1), old);
    EXPECT_TRUE(old->isHidden());
}

// procCheckSize at 2 px per frame: 40 px a second.
TEST_F(MTimelineTraceTest, ResizeLimits)
{
    MTimelineItem* item = addPicture(trace(1), 3000);
    int x = item->x();
    int width = 20; // 500 ms
    // 20 px is 500 ms and is refused, while 21 px (525 ms) is accepted and stored as the duration,
    // with the width left as passed.
    EXPECT_FALSE(trace(1)->procCheckSize(item, x, width));
    width = 21; // 525 ms
    EXPECT_TRUE(trace(1)->procCheckSize(item, x, width));
    EXPECT_EQ(item->itemData->getDuration(), 525);
    EXPECT_EQ(width, 21);

    auto source = video(8000, 8000);
    MTimelineItem* clip = add(trace(1), *source);
    x = clip->x();
    // 360 px is 9000 ms, longer than the video's 8000 ms source, so it is refused and the stored
    // duration stays 8000.
    width = 360; // 9000 ms
    EXPECT_FALSE(trace(1)->procCheckSize(clip, x, width));
    EXPECT_EQ(clip->itemData->getDuration(), 8000) << "a refusal writes nothing";

    auto music = record(ItemTypeAudio, 8000);
    music->audioFile = QStringLiteral("/nowhere/a.mp3");
    MTimelineItem* audio = add(trace(3), *music);
    x = audio->x();
    width = 360;
    // An audio record of 8000 ms is accepted at 9000 ms.
    EXPECT_TRUE(trace(3)->procCheckSize(audio, x, width)) << "audio may outgrow its source";
    EXPECT_EQ(audio->itemData->getDuration(), 9000);

    MTimelineItem* text = add(trace(2), *caption(2000, 0));
    x = text->x();
    width = 400;
    // A caption made with second argument 0 stretches to 400 px (10000 ms); one made with 1 and
    // max_duration 2000 is refused at the same width.
    EXPECT_TRUE(trace(2)->procCheckSize(text, x, width)) << "text-track captions stretch";
    MTimelineItem* opener = add(trace(2), *caption(2000, 1));
    opener->itemData->max_duration = 2000;
    x = opener->x();
    width = 400;
    EXPECT_FALSE(trace(2)->procCheckSize(opener, x, width));
}

TEST_F(MTimelineTraceTest, ResizeOfTransitionsStaysOnTheBoundary)
{
    buildMain({3000, 3000, 3000}, {1});
    MTimelineItem* t = main()->transMap->value(1);
    int x = 0;
    int width = 400; // 10000 ms
    // A transition on key 1 of three 3000 ms clips accepts 400 px and refuses 401.
    EXPECT_TRUE(main()->procCheckSize(t, x, width));
    width = 401;
    EXPECT_FALSE(main()->procCheckSize(t, x, width));
    width = 80; // 2000 ms
    x = 7;
    // The x passed in is ignored: a 2000 ms transition is centered on the 3000 boundary, so it
    // starts at 2000 and x comes back as 2000 / 1000 * 40 = 80.
    EXPECT_TRUE(main()->procCheckSize(t, x, width));
    EXPECT_EQ(t->itemData->timelinePostion, 2000);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(width, 80);
}

TEST_F(MTimelineTraceTest, LeftEdgeOnTheMainTrackMovesTheBoundaryOfPictures)
{
    addPicture(main(), 3000);
    MTimelineItem* b = addPicture(main(), 3000);
    addPicture(main(), 1000);
    // Dragging b's left edge to 80 px, which is 2000 ms.
    int x = 80; // 2000 ms
    int width = 160;
    EXPECT_TRUE(main()->procCheckSize(b, x, width));
    // The boundary moves between two pictures: the first shrinks to 2000, b grows to 4000 (3000 +
    // 1000), and the third stays at 6000.
    EXPECT_EQ(positions(main()), (QList<qint64>{0, 2000, 6000}));
    EXPECT_EQ(main()->itemList->first()->itemData->getDuration(), 2000);
    EXPECT_EQ(b->itemData->getDuration(), 4000);
    EXPECT_EQ(width, 160);
}

// For a video the left drag does not move the boundary. The first picture keeps 3000, b takes the
// 160 px width as 4000 ms, and the third clip moves to 7000.
TEST_F(MTimelineTraceTest, LeftEdgeOnTheMainTrackOnlyShortensAVideo)
{
    addPicture(main(), 3000);
    auto source = video(3000, 10000);
    MTimelineItem* b = add(main(), *source);
    addPicture(main(), 1000);
    int x = 80;
    int width = 160;
    EXPECT_TRUE(main()->procCheckSize(b, x, width));
    EXPECT_EQ(positions(main()), (QList<qint64>{0, 3000, 7000}));
    EXPECT_EQ(b->itemData->getDuration(), 4000);
}

TEST_F(MTimelineTraceTest, ResizeOfAnItemOffTheListIsRefusedWithALogLine)
{
    // The widget is made in mainRow but never added to itemList, so procCheckSize cannot find it.
    MTimelineItem* stray = main()->createItem(picture(2000).release(), 40, false, main()->mainRow);
    LogCapture log;
    int x = 10;
    int width = 100;
    EXPECT_FALSE(main()->procCheckSize(stray, x, width));
    EXPECT_TRUE(log.contains(QStringLiteral("procCheckSize index <0")));
}

TEST_F(MTimelineTraceTest, MenuEnabling)
{
    // The audio track has no selection and cannot be removed, so every item entry, Remove Track
    // and Undo are disabled after enabling.
    MTimelineTrace* audioTrack = trace(3);
    audioTrack->enableMenuEntries();
    for (QAction* action : {audioTrack->actEdit, audioTrack->actMotion, audioTrack->actSplit, audioTrack->actRemove,
                            audioTrack->actMatchLength})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(audioTrack->actRemoveTrack->isEnabled());
    EXPECT_FALSE(audioTrack->actUndo->isEnabled());

    // Shows which kind-specific entries each item kind enables on trace(1) when it is selected and
    // the track can be removed; Edit and Remove are on for every kind.
    const struct
    {
        ItemType kind;
        bool motion, split, match;
    } cases[] = {
        {ItemTypeAudio, false, true, true},         {ItemTypeCaption, false, false, false},
        {ItemTypeTransition, false, false, false}, {ItemTypeVideo, true, true, false},
        {ItemTypeElement, true, true, false},
    };
    for (const auto& c : cases) {
        MTimelineItem* item = add(trace(1), *record(c.kind, 1000));
        ASSERT_TRUE(item);
        trace(1)->selectedItems = {item};
        trace(1)->canBeRemoved = true;
        trace(1)->enableMenuEntries();
        EXPECT_TRUE(trace(1)->actEdit->isEnabled());
        EXPECT_TRUE(trace(1)->actRemove->isEnabled());
        EXPECT_EQ(trace(1)->actMotion->isEnabled(), c.motion) << c.kind;
        EXPECT_EQ(trace(1)->actSplit->isEnabled(), c.split) << c.kind;
        EXPECT_EQ(trace(1)->actMatchLength->isEnabled(), c.match) << c.kind;
        EXPECT_TRUE(trace(1)->actRemoveTrack->isEnabled());
        EXPECT_TRUE(trace(1)->actUndo->isEnabled());
    }
    EXPECT_EQ(trace(1)->actUndo->shortcut(), QKeySequence(QKeySequence::Undo));
    // Redo answers to Ctrl+Y besides any other shortcuts.
    EXPECT_TRUE(trace(1)->actRedo->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
}

TEST_F(MTimelineTraceTest, MenuEntriesEmitWithTheLayerWritten)
{
    MTimelineTrace* t = trace(2);
    MTimelineItem* item = add(t, *caption(1000, 0));
    t->selectedItems = {item};
    QList<int> flags;
    QObject::connect(t, &MTimelineTrace::editItem, [&](MTimelineItem*, int flag) { flags.append(flag); });
    int splits = 0;
    QObject::connect(t, &MTimelineTrace::splitItem, [&](MTimelineItem*) { ++splits; });
    // Edit, Motion and Match Length each emit editItem with flags 0, 1 and 2, and Split emits
    // splitItem.
    t->actEdit->trigger();
    t->actMotion->trigger();
    t->actMatchLength->trigger();
    t->actSplit->trigger();
    EXPECT_EQ(flags, (QList<int>{0, 1, 2}));
    EXPECT_EQ(splits, 1);
    // The selected caption's layer has been written as 20 on trace(2).
    EXPECT_EQ(item->itemData->timelineLayer, 20);

    // A command that asks for nothing itself: the rebuilds come from the menu entries.
    stack.push(new QUndoCommand);
    // Undo and Redo each ask for a reload, counted as in the eye-toggle test.
    int rebuilds = 0;
    QObject::connect(t, &MTimelineTrace::onSetPlayTimeline, [&](bool reload) { rebuilds += reload; });
    t->actUndo->trigger();
    EXPECT_EQ(rebuilds, 1) << "undo asks for a rebuild";
    t->actRedo->trigger();
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(MTimelineTraceTest, ClicksSelectAddAndRange)
{
    MTimelineTrace* t = trace(1);
    QList<MTimelineItem*> items;
    for (int i = 0; i < 5; ++i) {
        items.append(addPicture(t, 1000));
        items.last()->itemData->timelinePostion = i * 1000;
    }
    // Positions are set by hand, then laid out, and events are processed so the widgets have
    // geometry before the clicks.
    t->refreshUI(false);
    QApplication::processEvents();
    QList<MTimelineItem*> announced;
    QObject::connect(t, &MTimelineTrace::selectItem, [&](MTimelineItem* item) { announced.append(item); });

    QTest::mouseClick(items[1], Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(t->selectedItems, (QList<MTimelineItem*>{items[1]}));

    QTest::keyPress(t, Qt::Key_Shift);
    announced.clear();
    // Shift-click selects from the earlier selection up to the clicked item, yet selectItem is
    // announced only for the clicked one.
    QTest::mouseClick(items[3], Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(t->selectedItems, (QList<MTimelineItem*>{items[1], items[2], items[3]}));
    EXPECT_EQ(announced, (QList<MTimelineItem*>{items[3]}));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(items[i]->isSelected());
    QTest::keyRelease(t, Qt::Key_Shift);

    QTest::mouseClick(items[0], Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::keyPress(t, Qt::Key_Control);
    QTest::mouseClick(items[4], Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(items[4], Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // A second Ctrl-click on an already selected item leaves it selected.
    EXPECT_EQ(t->selectedItems, (QList<MTimelineItem*>{items[0], items[4]})) << "no toggle";
    QTest::keyRelease(t, Qt::Key_Control);
    EXPECT_FALSE(t->ctrlDown);
}

TEST_F(MTimelineTraceTest, KeysSelectAllNoneAndDelete)
{
    MTimelineTrace* t = main();
    for (int i = 0; i < 3; ++i)
        addPicture(t, 1000);
    // Control stays pressed through both key clicks, so A selects all three and U clears the
    // selection.
    QTest::keyPress(t, Qt::Key_Control);
    QTest::keyClick(t, Qt::Key_A);
    EXPECT_EQ(t->selectedItems.size(), 3);
    QTest::keyClick(t, Qt::Key_U);
    EXPECT_TRUE(t->selectedItems.isEmpty());

    QTest::keyPress(t, Qt::Key_Control);
    QTest::keyClick(t, Qt::Key_A);
    const int commands = stack.count();
    // Deleting a full selection removes every clip with a single command, and one undo brings all
    // three back.
    QTest::keyClick(t, Qt::Key_Delete);
    EXPECT_TRUE(t->itemList->isEmpty());
    EXPECT_EQ(stack.count(), commands + 1) << "one step";
    stack.undo();
    EXPECT_EQ(t->itemList->size(), 3);
}

TEST_F(MTimelineTraceTest, ArrowsNudgeAndLayOutAtRelease)
{
    MTimelineTrace* t = trace(2);
    MTimelineItem* item = add(t, *caption(1000, 0));
    item->setSelected(true, true);
    // Each Right press on a caption leaves x where it was; the move and layout happen at the
    // release.
    for (int i = 0; i < 3; ++i) {
        QTest::keyPress(t, Qt::Key_Right);
        EXPECT_EQ(item->x(), i * 4) << "moves only at the release";
        QTest::keyRelease(t, Qt::Key_Right);
    }
    // Three nudges of 100 ms give 300 ms, and 300 / 1000 * 40 = 12 px.
    EXPECT_EQ(item->itemData->timelinePostion, 300);
    EXPECT_EQ(item->x(), 12);
    item->itemData->timelinePostion = 50;
    QTest::keyClick(t, Qt::Key_Left);
    // A Left nudge from 50 ms stops at 0, not at -50.
    EXPECT_EQ(item->itemData->timelinePostion, 0);

    MTimelineItem* clip = addPicture(main(), 1000);
    addPicture(main(), 1000);
    main()->selectedItems = {clip};
    // On the main track a later nudge does nothing and nudged stays false.
    main()->nudgeSelected(true);
    EXPECT_FALSE(main()->nudged) << "later does nothing on the main track";
}

// Removing the last clips strands transitions beyond the new end; they go with the same
// command, and one Undo brings clips and transitions back.
TEST_F(MTimelineTraceTest, RemovalTakesStrandedTransitionsAlongInOneStep)
{
    buildMain({1000, 1000, 1000}, {1, 2, 3});
    MTimelineItem* two = main()->itemList->at(1);
    MTimelineItem* three = main()->itemList->at(2);
    const QMap<int, MTimelineItem*> before = *main()->transMap;
    // With three clips, keys 2 and 3 end up beyond the one remaining clip and leave along with the
    // clips; key 1, at the new end, stays.
    main()->removeItemCmd({two, three});
    EXPECT_EQ(main()->itemList->size(), 1);
    EXPECT_EQ(main()->transMap->keys(), (QList<int>{1}));
    stack.undo();
    EXPECT_EQ(main()->itemList->size(), 3);
    EXPECT_EQ(*main()->transMap, before);
    stack.redo();
    // Repeated redo and undo keep the result stable.
    stack.undo();
    stack.redo();
    EXPECT_EQ(main()->transMap->keys(), (QList<int>{1}));
    // Clears the stack and the track, then processes pending events before the fixture tears down.
    stack.clear();
    main()->clean();
    QApplication::processEvents();
}

} // namespace
