#include <QPushButton>

#include <functional>
#include <memory>

#include "EditorWindowFixture.h"
#include "model/Frame.h"
#include "preview/MPlayerWidget.h"
#include "timeline/MTimelinePointer.h"

// Undo and Redo rebuild the preview: the play head, the preview's position and the picture it
// shows stay where the user put them, so an item that is selected can still be split there.
namespace {

class EditorWindowPlayhead : public EditorWindowFixture
{
protected:
    QPushButton* button(const char* name) const { return timeline()->button(QString::fromLatin1(name)); }
    MVideoPlayerEx* preview() const { return window->previewPlayer(); }

    std::shared_ptr<Frame> shownFrame() const { return preview()->displayWidget()->m_currentFrame.load(); }

    // Three 2 s pictures on the main track (frames 1-40, 41-80, 81-120) and a click in the
    // middle of the middle one, as a user picks a clip and a place to split it; `frame` is
    // where the click put the play head.
    void placeThreeClipsAndClickTheMiddleOne()
    {
        window->applyToTimeLine(pictureList(3));
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->previewDuration() == 6000; }, 30000));
        ASSERT_EQ(trace(0)->itemList->size(), 3);
        MTimelineItem* middle = trace(0)->itemList->at(1);
        QTest::mouseClick(middle, Qt::LeftButton, Qt::NoModifier, QPoint(middle->width() / 2, middle->height() / 2));
        ASSERT_EQ(view()->selectedItem(), middle);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view()->pointer()->currentFrame > 1; }, 30000));
        frame = view()->pointer()->currentFrame;
        ASSERT_GT(frame, 45);
        ASSERT_LT(frame, 76);
        ASSERT_TRUE(settledAt(frame)) << "the click puts the preview on frame " << frame;
        ASSERT_TRUE(button("btnSplit")->isEnabled());
    }

    // Whether the play head, the preview's position and the picture it shows reach `at`.
    bool settledAt(qint64 at)
    {
        return QTest::qWaitFor(
            [&] {
                const std::shared_ptr<Frame> shown = shownFrame();
                return view()->pointer()->currentFrame == at && preview()->currentFrame() == at && shown
                       && shown->number == at;
            },
            30000);
    }

    // Runs `step` (a rebuild of the preview) and waits for the picture composed after it; then
    // lets the position reports of that composition arrive.
    void rebuildThrough(const std::function<void()>& step)
    {
        const std::shared_ptr<Frame> before = shownFrame();
        step();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownFrame() != before; }, 30000)) << "no picture after the rebuild";
    }

    void expectKept(const char* step)
    {
        ASSERT_TRUE(settledAt(frame)) << step << ": play head " << view()->pointer()->currentFrame << ", preview "
                                      << preview()->currentFrame() << ", picture "
                                      << (shownFrame() ? shownFrame()->number : -1);
        EXPECT_TRUE(button("btnSplit")->isEnabled()) << step << ": the selected clip can be split at the play head";
    }

    // An edit far from the play head: the last clip's duration, as its dialog's OK sets it.
    void changeTheLastDuration()
    {
        MItemData* last = trace(0)->itemList->last()->itemData;
        last->oldDuration = last->getDuration();
        last->newDuration = 3000;
        emit last->valuedChangedUI(QStringLiteral("duration_changed"));
    }

    qint64 frame = 0;
};

} // namespace

TEST_F(EditorWindowPlayhead, UndoAndRedoButtonsKeepThePlayHeadAndThePicture)
{
    placeThreeClipsAndClickTheMiddleOne();
    if (HasFatalFailure())
        return;
    // Each round: an edit, its Undo and its Redo; each of them rebuilds the preview.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        rebuildThrough([this] { changeTheLastDuration(); });
        ASSERT_NO_FATAL_FAILURE(expectKept("edit"));
        ASSERT_TRUE(button("btnUndo")->isEnabled());
        rebuildThrough([this] { button("btnUndo")->click(); });
        ASSERT_NO_FATAL_FAILURE(expectKept("undo"));
        ASSERT_TRUE(button("btnRedo")->isEnabled());
        rebuildThrough([this] { button("btnRedo")->click(); });
        ASSERT_NO_FATAL_FAILURE(expectKept("redo"));
        rebuildThrough([this] { button("btnUndo")->click(); });
        ASSERT_NO_FATAL_FAILURE(expectKept("undo again"));
    }
    // Undo and Redo straight after each other, before any position report came back.
    button("btnRedo")->click();
    button("btnUndo")->click();
    rebuildThrough([this] { button("btnRedo")->click(); });
    ASSERT_NO_FATAL_FAILURE(expectKept("three steps at once"));
}

TEST_F(EditorWindowPlayhead, UndoAndRedoKeysKeepThePlayHead)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    placeThreeClipsAndClickTheMiddleOne();
    if (HasFatalFailure())
        return;
    rebuildThrough([this] { changeTheLastDuration(); });
    ASSERT_NO_FATAL_FAILURE(expectKept("edit"));
    const int edited = timeline()->undoStack()->index();
    rebuildThrough([this] { QTest::keySequence(window, QKeySequence::Undo); });
    EXPECT_EQ(timeline()->undoStack()->index(), edited - 1) << "the key undid the edit";
    ASSERT_NO_FATAL_FAILURE(expectKept("undo key"));
    rebuildThrough([this] { QTest::keySequence(window, QKeySequence::Redo); });
    EXPECT_EQ(timeline()->undoStack()->index(), edited) << "the key redid the edit";
    ASSERT_NO_FATAL_FAILURE(expectKept("redo key"));
}

TEST_F(EditorWindowPlayhead, UndoThatShortensTheProjectPullsThePlayHeadToItsLastFrame)
{
    // The play head on the last clip; undoing the clip's addition leaves two clips, 80 frames
    // long: the play head goes to their last frame (a position at the length is the end).
    window->applyToTimeLine(pictureList(2));
    auto* third = new QList<MItemData*>{pictureRecord(QStringLiteral("third.png"), Qt::yellow)};
    window->applyToTimeLine(third);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->previewDuration() == 6000; }, 30000));
    window->setSeekPostion(100);
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview()->currentFrame() == 100; }, 30000));
    rebuildThrough([this] { button("btnUndo")->click(); });
    ASSERT_EQ(window->previewDuration(), 4000);
    EXPECT_TRUE(QTest::qWaitFor([this] { return preview()->currentFrame() == 79; }, 30000))
        << "preview at " << preview()->currentFrame();
    EXPECT_TRUE(QTest::qWaitFor([this] { return view()->pointer()->currentFrame == 79; }, 30000))
        << "play head at " << view()->pointer()->currentFrame;
}
