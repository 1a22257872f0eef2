#include "EditorPanelFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>

// The trim strip under the preview: its range box and the video's record stay one trim, also
// when the preview's timeline is built anew and the player reports the whole length again.

namespace {

// Drags a handle of the range box `dx` pixels sideways with the left button, as the window
// system delivers a drag; the box applies the move on a later turn of the event loop.
void dragHandle(QPushButton* handle, int dx)
{
    const QPoint from = handle->mapToGlobal(QPoint(handle->width() / 2, handle->height() / 2));
    const QPoint to = from + QPoint(dx, 0);
    const auto send = [handle](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPoint local = handle->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST_F(MEditorPanelTest, TrimStaysThroughEveryPreviewRebuildAndADragMovesOnlyItsEdge)
{
    load(clip());
    ASSERT_TRUE(panel->hasVideo());
    MClipControl* box = trimBox();
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->getDuration() > 0 && box->getMaxLength() > 200; }, 30000));
    const qint64 whole = video()->endtime;

    dragHandle(box->getLeftHandle(), box->getMaxLength() / 5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return video()->starttime > 0; }, 30000)) << "the left drag trims";
    dragHandle(box->getRightHandle(), -box->getMaxLength() / 5);
    ASSERT_TRUE(QTest::qWaitFor([this, whole] { return video()->endtime < whole; }, 30000)) << "the right drag trims";
    const qint64 start = video()->starttime;
    const qint64 end = video()->endtime;
    ASSERT_LT(start, end);

    const QString script = writeFile(QStringLiteral("lines.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHello\n");
    const struct {
        const char* what;
        std::function<void()> rebuild;
    } rebuilds[] = {
        {"a text watermark added",
         [this] {
             panel->setMode(4);
             addTextWatermarkButton()->click();
         }},
        {"the watermark removed", [this] { removeWatermarkButton()->click(); }},
        {"music added",
         [this] {
             panel->setMode(5);
             fileAnswers.append(tone());
             addMusicButton()->click();
         }},
        {"an effect preset",
         [this] {
             panel->setMode(0);
             effectCombo()->setCurrentIndex(2);
         }},
        {"a subtitle file",
         [this, script] {
             panel->setMode(3);
             chooseSubtitle(script);
         }},
    };
    for (const auto& row : rebuilds) {
        QSignalSpy reports(panel->player(), &MVideoPlayerEx::onGetVideoDuration);
        row.rebuild();
        EXPECT_TRUE(QTest::qWaitFor([&reports] { return !reports.isEmpty(); }, 30000))
            << row.what << ": the preview reported no length";
        QCoreApplication::processEvents();
        EXPECT_EQ(video()->starttime, start) << row.what;
        EXPECT_EQ(video()->endtime, end) << row.what;
        EXPECT_EQ(box->getStartTime(), start) << row.what << ": the box shows the whole video";
        EXPECT_EQ(box->getEndTime(), end) << row.what;
        // Laid out from the times, the box covers the trim's part of the track (the layout
        // from times and the drag from pixels round differently, by a handle's width at most).
        const double track = box->getMaxLength();
        EXPECT_NEAR(box->x(), track * start / whole, track / 20) << row.what;
        EXPECT_NEAR(box->geometry().right(), track * end / whole, track / 20) << row.what;
    }

    // One handle dragged after the rebuilds: only its edge moves, in the box and the record.
    dragHandle(box->getLeftHandle(), -box->getMaxLength() / 10);
    ASSERT_TRUE(QTest::qWaitFor([this, start] { return video()->starttime < start; }, 30000));
    EXPECT_EQ(video()->endtime, end);
    EXPECT_EQ(box->getEndTime(), end);
    EXPECT_EQ(box->getStartTime(), video()->starttime);
    dragHandle(box->getRightHandle(), box->getMaxLength() / 20);
    ASSERT_TRUE(QTest::qWaitFor([this, end] { return video()->endtime > end; }, 30000));
    EXPECT_EQ(box->getStartTime(), video()->starttime);
    EXPECT_LT(video()->starttime, start);
}
