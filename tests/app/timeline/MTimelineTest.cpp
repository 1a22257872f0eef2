/*
 * Tests the timeline container: how its toolbar buttons, zoom slider, labels, undo stack and
 * duration dialog act on the view's tracks. The fixture shows a 1400 by 400 timeline for each
 * test, and addRecord puts records straight into a track. Tests then click buttons, call the
 * container's slots or emit the view's signals, and check item lists, button states and signal
 * counts. At the 20 frames per second the expected values use, a 5000 ms record spans 100 frames.
 */
#include <QAction>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTimeEdit>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

#include "timeline/MSetDurationDlg.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelinePointer.h"
#include "timeline/MTimelineScale.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"
#include "../../support/LogCapture.h"
#include "../widgets/DialogDriver.h"

namespace {

const char* const kItemButtons[] = {"btnSettingTimeLine", "btnSplit", "btnRemove", "btnDuration"};

class MTimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        timeline = std::make_unique<MTimeline>();
        timeline->resize(1400, 400);
        timeline->show();
        // Waits up to 30 seconds for the window to be exposed; the ASSERT ends the test if that
        // times out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(timeline.get(), 30000));
    }

    MTimelineView* view() const { return timeline->timelineView(); }
    MTimelineTrace* trace(int i) const { return view()->traceList()->at(i); }
    bool enabled(const char* name) const { return timeline->button(QLatin1String(name))->isEnabled(); }

    // A video-type record gets a videoFile only when video is set, which makes it count as a video
    // rather than a picture. The helper returns the track's last item, or null if the track's item
    // list is still empty.
    MTimelineItem* addRecord(int traceIndex, ItemType kind, qint64 ms, bool video = false)
    {
        MItemData record;
        record.itemtype = kind;
        record.initDuration(ms);
        if (video)
            record.videoFile = QStringLiteral("/nowhere/v.mp4");
        trace(traceIndex)->insertItemData(&record, -1, true);
        return trace(traceIndex)->itemList->isEmpty() ? nullptr : trace(traceIndex)->itemList->last();
    }

    std::unique_ptr<MTimeline> timeline;
};

TEST_F(MTimelineTest, ButtonsAfterConstruction)
{
    const char* const names[] = {"btnUndo",   "btnRedo",    "btnSettingTimeLine", "btnSplit", "btnRemove",
                                 "btnDuration", "btnZoom", "btnZoomOut",         "btnZoomIn", "btnStory",
                                 "btnTimeLine"};
    for (const char* name : names)
        ASSERT_TRUE(timeline->button(QLatin1String(name))) << name;
    // These six start disabled, since nothing is selected and the undo stack is empty.
    for (const char* name : {"btnUndo", "btnRedo", "btnSettingTimeLine", "btnSplit", "btnRemove", "btnDuration"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(timeline->button(QStringLiteral("btnStory"))->isHidden());
    EXPECT_TRUE(timeline->button(QStringLiteral("btnTimeLine"))->isHidden());
    QList<QKeySequence> keys;
    for (QAction* action : timeline->actions())
        keys += action->shortcuts();
    EXPECT_TRUE(keys.contains(QKeySequence(QKeySequence::Undo)));
    // Redo is bound to Ctrl+Y, alongside the standard Undo key.
    EXPECT_TRUE(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_EQ(timeline->undoStack()->undoLimit(), 500);
    EXPECT_EQ(timeline->zoomSlider()->objectName(), QStringLiteral("playSliderBar"));
    EXPECT_EQ(timeline->durationLabel()->objectName(), QStringLiteral("TLDuration"));
    EXPECT_TRUE(timeline->progressPanel()->isHidden());
    EXPECT_EQ(timeline->statusLabel()->objectName(), QStringLiteral("StatusPanel"));
    EXPECT_TRUE(timeline->findChild<QPushButton*>(QStringLiteral("btnAddTrack")));
}

TEST_F(MTimelineTest, ItemButtonsFollowTheSelectionAndThePlayHead)
{
    // The first two records are 5000 ms each, so the video item spans frames 100 to 200.
    MTimelineItem* pictureItem = addRecord(0, ItemTypeVideo, 5000);
    MTimelineItem* videoItem = addRecord(0, ItemTypeVideo, 5000, true);
    MTimelineItem* captionItem = addRecord(2, ItemTypeCaption, 5000);
    MTimelineItem* transition = addRecord(0, ItemTypeTransition, 1000);
    // A transition is not looked up from the item list; it sits in transMap under key 1, the
    // boundary after the first clip.
    transition = trace(0)->transMap->value(1);
    ASSERT_TRUE(transition);
    const auto pointerAt = [this](qint64 frame) { view()->pointer()->currentFrame = frame; };

    pointerAt(101);
    // With the pointer at 101 the selection leaves split disabled, and at 102 it enables it, so
    // this path needs more than one frame past the clip's start.
    videoItem->setSelected(true, true); // frames 100 to 200
    EXPECT_TRUE(enabled("btnSettingTimeLine"));
    EXPECT_TRUE(enabled("btnRemove"));
    EXPECT_FALSE(enabled("btnSplit")) << "only one frame inside";
    EXPECT_FALSE(enabled("btnDuration")) << "a video";
    pointerAt(102);
    // Deselecting and reselecting makes the buttons be re-evaluated with the pointer now at 102.
    videoItem->setSelected(false, true);
    videoItem->setSelected(true, true);
    EXPECT_TRUE(enabled("btnSplit"));

    // Player positions use the plain inside test: 150 and 101 enable split, and the start frame
    // 100 does not. A false last argument disables split even inside the clip.
    timeline->onPlayerPostionChanged(0, 150, true);
    EXPECT_TRUE(enabled("btnSplit"));
    timeline->onPlayerPostionChanged(0, 101, true);
    EXPECT_TRUE(enabled("btnSplit")) << "the player uses the plain inside test";
    timeline->onPlayerPostionChanged(0, 100, true);
    EXPECT_FALSE(enabled("btnSplit"));
    timeline->onPlayerPostionChanged(0, 150, false);
    EXPECT_FALSE(enabled("btnSplit"));

    pictureItem->setSelected(true, true);
    EXPECT_TRUE(enabled("btnDuration"));
    // Pictures and transitions allow a duration change, but transitions and captions do not allow
    // a split, and captions allow neither.
    transition->setSelected(true, true);
    EXPECT_TRUE(enabled("btnDuration"));
    EXPECT_FALSE(enabled("btnSplit"));
    captionItem->setSelected(true, true);
    EXPECT_FALSE(enabled("btnDuration"));
    EXPECT_FALSE(enabled("btnSplit"));
}

TEST_F(MTimelineTest, UndoRedoAndClear)
{
    addRecord(0, ItemTypeVideo, 2000);
    EXPECT_TRUE(enabled("btnUndo"));
    int rebuilds = 0;
    // rebuilds counts only the setPlayTimeline emissions that ask for a reload.
    QObject::connect(timeline.get(), &MTimeline::setPlayTimeline, [&](bool reload) { rebuilds += reload; });
    timeline->button(QStringLiteral("btnUndo"))->click();
    EXPECT_TRUE(trace(0)->itemList->isEmpty());
    EXPECT_TRUE(enabled("btnRedo"));
    rebuilds = 0;
    timeline->button(QStringLiteral("btnRedo"))->click();
    EXPECT_EQ(trace(0)->itemList->size(), 1);
    EXPECT_GE(rebuilds, 1);

    timeline->clear();
    // Lets queued work from clear run before the button states are read; the five tracks remain.
    QApplication::processEvents();
    EXPECT_FALSE(enabled("btnUndo"));
    EXPECT_FALSE(enabled("btnRedo"));
    EXPECT_EQ(view()->traceList()->size(), 5);
}

TEST_F(MTimelineTest, DurationLabelShowsTheTotal)
{
    addRecord(0, ItemTypeVideo, 65000);
    // 65000 ms at 20 frames per second is 1300 frames.
    EXPECT_EQ(timeline->durationLabel()->text(), framesToTimeString(1300, 20));
    EXPECT_EQ(timeline->totalFrames(), 1300);
}

TEST_F(MTimelineTest, StatusTextIsRestored)
{
    timeline->showStatusText(QStringLiteral("A"), 0);
    // B shows at once. After its 0.05 period the label goes back to A; the wait allows up to 30
    // seconds.
    timeline->showStatusText(QStringLiteral("B"), 0.05f);
    EXPECT_EQ(timeline->statusLabel()->text(), QStringLiteral("B"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return timeline->statusLabel()->text() == QLatin1String("A"); }, 30000));
}

TEST_F(MTimelineTest, ZoomSliderStaysInItsBounds)
{
    QSlider* slider = timeline->zoomSlider();
    timeline->clear();
    const int levels = view()->scale()->zoomTable().size();
    // Emitting the ruler's table signal by hand makes the slider take the table size, with maximum
    // levels - 1.
    emit view()->scale()->onTimeArrayChanged(view()->scale()->zoomTable());
    EXPECT_EQ(slider->maximum(), levels - 1);
    slider->setValue(0);
    timeline->button(QStringLiteral("btnZoomOut"))->click();
    EXPECT_EQ(slider->value(), 0);
    // At value 0 a drag of -24 stays at 0, a drag of 16 moves one level, and a drag of 12 moves
    // none.
    timeline->dragTimeScale(-24);
    EXPECT_EQ(slider->value(), 0);
    timeline->dragTimeScale(16);
    EXPECT_EQ(slider->value(), 1);
    timeline->dragTimeScale(12);
    EXPECT_EQ(slider->value(), 1) << "not a multiple of 8";
    slider->setValue(slider->maximum());
    // At the maximum, zoom-in and a further drag keep both the slider and the ruler's zoom at the
    // top.
    timeline->button(QStringLiteral("btnZoomIn"))->click();
    timeline->dragTimeScale(24);
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_EQ(view()->scale()->currentZoom(), slider->maximum());
}

TEST_F(MTimelineTest, FitZoomNeverDividesByZero)
{
    addRecord(0, ItemTypeVideo, 60000);
    // Fits a 60-second clip into a narrow 300-pixel timeline, then fits again from the button and
    // finally on an empty timeline; the slider must not go negative.
    timeline->resize(300, 300);
    timeline->applyFitZoom();
    timeline->resize(1400, 300);
    timeline->button(QStringLiteral("btnZoom"))->click();
    EXPECT_GE(timeline->zoomSlider()->value(), 0);
    timeline->clear();
    timeline->zoomTimelineFit();
}

TEST_F(MTimelineTest, SplitThroughTheContainer)
{
    MTimelineItem* item = addRecord(0, ItemTypeVideo, 10000);
    item->setSelected(true, true);
    LogCapture log;
    // Frame 1 is too close to the clip's start: the forced click logs the message and leaves one
    // item.
    view()->pointer()->currentFrame = 1;
    timeline->button(QStringLiteral("btnSplit"))->setEnabled(true);
    timeline->button(QStringLiteral("btnSplit"))->click();
    EXPECT_TRUE(log.contains(QStringLiteral("Split Incrorrect!")));
    EXPECT_EQ(trace(0)->itemList->size(), 1);

    int rebuilds = 0;
    QObject::connect(timeline.get(), &MTimeline::setPlayTimeline, [&](bool reload) { rebuilds += reload; });
    // Frame 80 lies inside the 200-frame clip, so emitting signalCut directly splits it and asks
    // for a reload.
    view()->pointer()->currentFrame = 80;
    emit view()->pointer()->signalCut();
    EXPECT_EQ(trace(0)->itemList->size(), 2);
    EXPECT_GE(rebuilds, 1);
}

TEST_F(MTimelineTest, DurationDialogSetsTheSelectedPicture)
{
    MTimelineItem* item = addRecord(0, ItemTypeVideo, 5000);
    addRecord(0, ItemTypeVideo, 5000);
    item->setSelected(true, true);
    // The handler is registered before the click that opens the dialog. It checks the selected
    // picture's 5000 ms and sets 8 seconds.
    whenDialogShows<MSetDurationDlg>([](MSetDurationDlg* dialog) {
        EXPECT_EQ(dialog->getDuration(), 5000);
        dialog->timeEdit()->setTime(QTime(0, 0, 8));
        dialog->okButton()->click();
    });
    timeline->button(QStringLiteral("btnDuration"))->click();
    // Lengthening the first picture to 8000 ms pushes the second one to start at 8000.
    EXPECT_EQ(item->itemData->getDuration(), 8000);
    EXPECT_EQ(trace(0)->itemList->at(1)->itemData->timelinePostion, 8000);

    whenDialogShows<MSetDurationDlg>([](MSetDurationDlg* dialog) {
        dialog->timeEdit()->setTime(QTime(0, 0, 3));
        // Apply to all sets every item on track 0 to 3000 ms, not only the selected one.
        dialog->applyToAllButton()->click();
    });
    timeline->button(QStringLiteral("btnDuration"))->click();
    for (MTimelineItem* each : *trace(0)->itemList)
        EXPECT_EQ(each->itemData->getDuration(), 3000);
}

TEST_F(MTimelineTest, DragEnterMarksTracksByTheLibraryKey)
{
    const struct
    {
        const char* html;
        int marked; // track index, -1 none
    } cases[] = {{"ItemAudio", 3}, {"ItemFilter", 4}, {"ItemTrans", -1}, {"XItemImage", -1}};
    for (const auto& c : cases) {
        QMimeData mime;
        mime.setText(QStringLiteral("0,"));
        mime.setHtml(QLatin1String(c.html));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(timeline.get(), &enter);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(trace(i)->acceptMark->isVisibleTo(trace(i)->headerItem()), i == c.marked) << c.html << i;
        // Ends the drag so no mark carries over to the next case.
        view()->endDragMedia(ItemTypeDefault);
    }
}

TEST_F(MTimelineTest, RemoveButtonRemovesTheSelection)
{
    MTimelineItem* item = addRecord(1, ItemTypeVideo, 1000);
    item->setSelected(true, true);
    // The item just selected is the container's selected item, and remove takes it off track 1.
    EXPECT_EQ(timeline->selectedItem(), item);
    timeline->button(QStringLiteral("btnRemove"))->click();
    EXPECT_TRUE(trace(1)->itemList->isEmpty());
}

} // namespace
