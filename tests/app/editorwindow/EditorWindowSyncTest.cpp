/*
 * Tests of how the editor window keeps the timeline, its undo stack, the preview and the left-hand
 * pages in step, driven through applyToTimeLine, setPlayTimelineSync, the timeline's emitted
 * signals and invoked slots. Each test reads the results back from the fixture's accessors: clip
 * lists per track, the undo stack's count, the window's rebuild counter, the preview's length and
 * playhead, and which page is current. Two local helpers watch what the window cannot report:
 * ReceiverCount counts the connections on a signal, and ProgressWatcher records every progress
 * dialog shown while it is alive.
 */
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "EditorWindowFixture.h"
#include "editor/MCaptionProperty.h"
#include "editor/MMedialProperty.h"
#include "editor/MStackedLayout.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "preview/MSizePanel.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/MProgressDlg.h"

namespace {

// Counts the receivers of a signal, which QObject keeps to itself.
struct ReceiverCount : public QObject
{
    static int of(const QObject* sender, const char* signal)
    {
        // The cast only reaches QObject's protected receivers(); ReceiverCount adds no members of
        // its own. The signal must be spelled with SIGNAL(), as every caller here does.
        return static_cast<const ReceiverCount*>(sender)->receivers(signal);
    }
};

// Records the progress dialogs shown anywhere in the program, with their title and total.
class ProgressWatcher : public QObject
{
public:
    // Installed on the application, the filter sees the events of every object, so a dialog
    // created deep inside the window is still caught; the destructor removes it, so only dialogs
    // shown during the watcher's scope are recorded.
    ProgressWatcher() { qApp->installEventFilter(this); }
    ~ProgressWatcher() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<MProgressDlg*>(watched))
                shown << dialog->windowTitle() + QStringLiteral("/") + QString::number(dialog->total());
        }
        // Returning false lets the Show event reach the dialog as usual; the filter only observes.
        return false;
    }
};

} // namespace

using EditorWindowSync = EditorWindowFixture;

// Two items is below the size at which the window shows its add progress, which the next test
// crosses with three.
TEST_F(EditorWindowSync, TwoItemsMakeOneUndoStepAndOneRebuildWithoutProgress)
{
    const int rebuilds = window->rebuildCount();
    ProgressWatcher progress;
    window->applyToTimeLine(pictureList(2));
    EXPECT_EQ(clips(0).size(), 2);
    EXPECT_EQ(timeline()->undoStack()->count(), 1);
    EXPECT_EQ(window->rebuildCount(), rebuilds + 1);
    EXPECT_TRUE(progress.shown.isEmpty());

    // The preview reports the new length: EXPORT comes on and the display shows the length.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->previewDuration() > 0; }, 30000));
    EXPECT_TRUE(window->tabButtons().last()->isEnabled());
    // The two pictures make a 4000 ms project, shown as 00:00:04.00.
    EXPECT_EQ(window->timeDisplay()->text(), QStringLiteral("00:00:04.00"));
}

TEST_F(EditorWindowSync, ThreeItemsShowTheAddProgress)
{
    ProgressWatcher progress;
    window->applyToTimeLine(pictureList(3));
    EXPECT_EQ(clips(0).size(), 3);
    EXPECT_EQ(timeline()->undoStack()->count(), 1);
    // Exactly one dialog, titled for the add and counting all three items.
    EXPECT_EQ(progress.shown, QStringList{QStringLiteral("Add to timeline/3")});
}

TEST_F(EditorWindowSync, NullAndEmptyListsChangeNothing)
{
    const int rebuilds = window->rebuildCount();
    // Neither a null list nor an empty one may rebuild the preview or push an undo step.
    window->applyToTimeLine(nullptr);
    window->applyToTimeLine(new QList<MItemData*>);
    EXPECT_EQ(window->rebuildCount(), rebuilds);
    EXPECT_EQ(timeline()->undoStack()->count(), 0);
}

TEST_F(EditorWindowSync, EachItemIsWiredToThePreviewOnceAfterRebuilds)
{
    window->applyToTimeLine(pictureList(2));
    // Two rebuilds in a row: if each rebuild connected the items again, the receiver count below
    // would grow past 2.
    window->setPlayTimelineSync(true);
    window->setPlayTimelineSync(true);
    for (MTimelineItem* clip : clips(0))
        EXPECT_EQ(ReceiverCount::of(clip->itemData, SIGNAL(valuedChanged(QString))), 2)
            << "the preview once, the item widget once";
    // Without reload only the mode changes.
    const int rebuilds = window->rebuildCount();
    // Passing false must leave the rebuild counter untouched.
    window->setPlayTimelineSync(false);
    EXPECT_EQ(window->rebuildCount(), rebuilds);
}

TEST_F(EditorWindowSync, RebuildKeepsThePlayheadInsideTheNewLength)
{
    auto* list = new QList<MItemData*>;
    for (int i = 0; i < 2; ++i) {
        // Two 5000 ms pictures give a 10000 ms project, 200 frames at 20 per second.
        MItemData* record = pictureRecord(QStringLiteral("long%1.png").arg(i), Qt::red);
        record->initDuration(5000);
        list->append(record);
    }
    window->applyToTimeLine(list);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->previewDuration() >= 10000; }, 30000));
    // Frame 150 is 7.5 s in; the wait below accepts 149 to allow one frame of lag.
    window->setSeekPostion(150);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->previewPlayer()->currentFrame() >= 149; }, 30000));

    // Shortening the project: the next rebuild still uses the length of the previous one, the
    // one after it pulls the playhead back to the end of the shortened project.
    trace(0)->findChildren<MTimelineItem*>().last()->itemData->initDuration(1000);
    window->setPlayTimelineSync(true);
    window->setPlayTimelineSync(true);
    // The wait ends after the second rebuild has taken up the shortened length.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->previewDuration() < 10000; }, 30000));
    // A third rebuild is the one that must clamp the playhead, which still sits near frame 150.
    window->setPlayTimelineSync(true);
    // Milliseconds to the last frame at 20 per second: a 6000 ms project, the second item cut to
    // 1000 ms, gives frame 120.
    const qint64 lastFrame = qint64(window->previewDuration() / 1000.0 * 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->previewPlayer()->currentFrame() <= lastFrame; }, 30000))
        << window->previewPlayer()->currentFrame() << " > " << lastFrame;
}

TEST_F(EditorWindowSync, EditOpensTheDialogButSelectionOnlyFollowsAnOpenPage)
{
    window->applyToTimeLine(pictureList(1));
    MTimelineItem* clip = clips(0).value(0);
    ASSERT_NE(clip, nullptr);
    // A selection while the library page is up must not switch pages.
    emit timeline()->onSelectItem(clip);
    EXPECT_EQ(window->leftPages()->currentWidget(), window->libraryPageWidget());

    // Edit code 0 on a picture opens the property page with the media dialog on top.
    emit timeline()->onEditItem(clip, 0);
    EXPECT_EQ(window->leftPages()->currentWidget(), window->propertyPageWidget());
    EXPECT_EQ(window->propertyPages()->currentWidget(), static_cast<QWidget*>(window->mediaDialog()));

    // A dialog's close, and a drop while the page is up, bring the library back.
    emit timeline()->onBeforeDrop(clip);
    EXPECT_EQ(window->leftPages()->currentWidget(), window->libraryPageWidget());
}

// The caption dialog must carry one text connection, to whichever caption was edited last.
TEST_F(EditorWindowSync, ACaptionShownTwiceKeepsOneTextConnection)
{
    MItemData first;
    first.itemtype = ItemTypeCaption;
    MItemData second;
    second.itemtype = ItemTypeCaption;
    trace(0); // the view exists
    MTimelineItem firstClip(first.clone(true), 30);
    MTimelineItem secondClip(second.clone(true), 30);
    const char* textSignal = SIGNAL(onTextChanged(QString));

    // Editing the same caption twice must not add a second connection.
    emit timeline()->onEditItem(&firstClip, 0);
    emit timeline()->onEditItem(&firstClip, 0);
    EXPECT_EQ(ReceiverCount::of(window->captionDialog(), textSignal), 1);

    // Editing another caption moves the single connection: the new text lands in the second record
    // and the first stays empty.
    emit timeline()->onEditItem(&secondClip, 0);
    EXPECT_EQ(ReceiverCount::of(window->captionDialog(), textSignal), 1);
    emit window->captionDialog()->onTextChanged(QStringLiteral("[Script Info]\nnew"));
    EXPECT_EQ(secondClip.itemData->assContent, QStringLiteral("[Script Info]\nnew"));
    EXPECT_TRUE(firstClip.itemData->assContent.isEmpty());
}

// Edit code 2 on an audio item must set its length to the main track's length and place it at
// frame 0, whatever start time it had.
TEST_F(EditorWindowSync, MatchTheVideoLengthStretchesAnItemOverTheFirstTrack)
{
    window->applyToTimeLine(pictureList(2));
    const qint64 mainLength = timeline()->getTraceDuration(0);
    ASSERT_GT(mainLength, 0);
    MItemData* tone = pictureRecord(QStringLiteral("tone.png"), Qt::blue);
    tone->itemtype = ItemTypeAudio;
    tone->initDuration(1500);
    auto* list = new QList<MItemData*>{tone};
    window->applyToTimeLine(list);
    MTimelineTrace* music = view()->findTrace(ItemTypeAudio, false);
    ASSERT_NE(music, nullptr);
    QList<MTimelineItem*> pieces = music->findChildren<MTimelineItem*>();
    ASSERT_EQ(pieces.size(), 1);
    // A non-zero start time set beforehand, so the expectations below show the edit replaces it.
    pieces.first()->itemData->setStartTime(300);
    emit timeline()->onEditItem(pieces.first(), 2);
    EXPECT_EQ(pieces.first()->itemData->getDuration(), mainLength);
    EXPECT_EQ(pieces.first()->itemData->getTimelinePositionFrame(), 0);
}

TEST_F(EditorWindowSync, ImportAddsToTheTimelineUnlessSwitchedOff)
{
    struct Case { int setting; int clips; };
    // importAddTL of -1 must add nothing; 0 adds both records.
    for (const Case& c : {Case{-1, 0}, Case{0, 2}}) {
        timeline()->clear();
        g_config.importAddTL = c.setting;
        // The test owns the records through unique_ptr for the whole call sequence.
        std::unique_ptr<MItemData> first(pictureRecord(QStringLiteral("a.png"), Qt::green));
        std::unique_ptr<MItemData> second(pictureRecord(QStringLiteral("b.png"), Qt::yellow));
        // The two records are framed by null calls, with -1 before them and 1 after.
        QMetaObject::invokeMethod(window, "addToTimelineSlot", Q_ARG(MItemData*, nullptr), Q_ARG(int, -1));
        QMetaObject::invokeMethod(window, "addToTimelineSlot", Q_ARG(MItemData*, first.get()), Q_ARG(int, 0));
        QMetaObject::invokeMethod(window, "addToTimelineSlot", Q_ARG(MItemData*, second.get()), Q_ARG(int, 0));
        QMetaObject::invokeMethod(window, "addToTimelineSlot", Q_ARG(MItemData*, nullptr), Q_ARG(int, 1));
        EXPECT_EQ(clips(0).size(), c.clips) << c.setting;
    }
}

TEST_F(EditorWindowSync, RandomTransitionsFillEveryGapOnceAndAnEmptyListDoesNothing)
{
    MListView transitions(ItemTypeTransition);
    // With an empty list the slot must push no undo step.
    window->randonApplyItemSlot(&transitions);
    EXPECT_EQ(timeline()->undoStack()->count(), 0);

    for (int i = 0; i < 3; ++i) {
        auto* record = new MItemData(&transitions);
        record->itemtype = ItemTypeTransition;
        record->title = QStringLiteral("fade %1").arg(i);
        record->initDuration(1000);
        transitions.addItem(record);
    }
    // Four clips leave three boundaries, so three transitions are expected, one each.
    window->applyToTimeLine(pictureList(4));
    window->randonApplyItemSlot(&transitions);
    // The caller owns the returned list and deletes it below; only the list is freed, not the
    // items in it.
    QList<MItemData*>* items = timeline()->getItemDataList();
    int placed = 0;
    for (MItemData* item : *items)
        placed += item->itemtype == ItemTypeTransition;
    delete items;
    EXPECT_EQ(placed, 3) << "one per gap between four clips";
}

TEST_F(EditorWindowSync, TheOnPreviewBoxServesPicturesOffTheFirstTrackOnly)
{
    window->applyToTimeLine(pictureList(1));
    // Selecting track 1 makes it the target of the insert below, with -1 as the position.
    trace(1)->setSelected(true, true);
    std::unique_ptr<MItemData> overlay(pictureRecord(QStringLiteral("pip.png"), Qt::magenta));
    ASSERT_TRUE(timeline()->insertItem(overlay.get(), -1, true));
    window->setPlayTimelineSync(true); // gives each item its layer
    MTimelineItem* pip = trace(1)->findChildren<MTimelineItem*>().value(0);
    MTimelineItem* main = clips(0).value(0);
    ASSERT_TRUE(pip && main);
    ASSERT_GT(pip->itemData->timelineLayer, 0);

    emit timeline()->onSelectItem(pip);
    // Selecting an overlay picture shows the size box on the preview and stores the box in the
    // item.
    EXPECT_TRUE(window->previewPlayer()->isSizePanelVisible());
    EXPECT_FALSE(pip->itemData->getOverlayRect(false).isEmpty()) << "the box is stored in the item";
    // The box keeps the picture's aspect, 180 / 320 = 0.5625.
    EXPECT_DOUBLE_EQ(window->previewPlayer()->sizePanel()->fixRatio, 180.0 / 320.0);

    // Playing, or selecting a clip of the first track, takes the box away.
    QMetaObject::invokeMethod(window, "playerStateChanged", Q_ARG(PlayState, StatePlaying));
    EXPECT_FALSE(window->previewPlayer()->isSizePanelVisible());
    emit timeline()->onSelectItem(pip);
    emit timeline()->onSelectItem(main);
    EXPECT_FALSE(window->previewPlayer()->isSizePanelVisible());
}

// The preview makes its timeline after the window's first paint; items added before then reach
// it once it is there, whether it comes on its own or is asked for.
TEST_F(EditorWindowSync, ItemsAddedBeforeThePreviewHasItsTimelineReachItWhenItOpens)
{
    // One run for each way the preview can come to have its timeline: waiting for it after the
    // paint, or calling getTimeline().
    struct Case {
        const char* name;
        std::function<void(MVideoPlayerEx*)> open;
    };
    const Case cases[] = {
        {"after the paint", [](MVideoPlayerEx* preview) {
             ASSERT_TRUE(QTest::qWaitFor([&] { return preview->hasTimeline(); }, 30000));
         }},
        {"asked for", [](MVideoPlayerEx* preview) { ASSERT_NE(preview->getTimeline(), nullptr); }},
    };
    for (const Case& c : cases) {
        // A separate window, shown but not yet painted, so its preview has no timeline when the
        // items are added.
        auto early = std::make_unique<MFullWnd>(nullptr, nullptr);
        early->showNormal();
        MVideoPlayerEx* preview = early->previewPlayer();
        ASSERT_FALSE(preview->hasTimeline()) << c.name;
        const int rebuilds = early->rebuildCount();
        early->applyToTimeLine(pictureList(2));
        // The add alone must not rebuild; the rebuild is held until the preview's timeline exists.
        EXPECT_EQ(early->rebuildCount(), rebuilds) << c.name << ": the rebuild waits for the preview";
        c.open(preview);
        // Exactly one rebuild once the timeline exists, and it carries the two held 2000 ms
        // pictures, 4000 ms in total.
        EXPECT_EQ(early->rebuildCount(), rebuilds + 1) << c.name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return early->previewDuration() == 4000; }, 30000))
            << c.name << ": " << early->previewDuration();
        EXPECT_EQ(preview->playState(), StatePaused) << c.name;
        boxAnswers = {-1};
        early->close();
    }
}
