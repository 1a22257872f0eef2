/*
 * Tests the timeline ruler. They cover how setMaxDuration builds the zoom table, how a zoom value
 * picks a level and sets frameWidth, width and baseFrames, and how presses, drags and the wheel
 * become signals. They also check that painting only part of the ruler matches painting all of it.
 * A zoom value z selects table entry size - 1 - z, so 0 is the coarsest level and the last value
 * is the finest. The expected frame counts fit 20 frames per second plus one frame, with a floor
 * of 12001.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <limits>

#include "MouseEvents.h"
#include "timeline/MTimelineScale.h"

TEST(MTimelineScaleTest, LevelCountsFollowTheTimelineLength)
{
    struct Case
    {
        qlonglong ms;
        int levels;
        ScalePoint last;
        qint64 totalFrames;
    };
    // Each doubling of the last level's base adds six levels: going from 5120 to 20480 is two
    // doublings, so 55 + 12 = 67, and 40960 adds six more for 73. Lengths of 0 and 600000 ms both
    // hit the 12001-frame floor, and 2400000 ms still fits the 20480 table.
    const Case cases[] = {
        {0, 55, {5120, 0}, 12001},          {600000, 55, {5120, 0}, 12001},
        {1800000, 67, {20480, 0}, 36001},   {2400000, 67, {20480, 0}, 48001},
        {3600000, 73, {40960, 0}, 72001},
    };
    for (const Case& c : cases) {
        MTimelineScale scale;
        // The constructor's 30-minute table would keep lengths above three quarters of it.
        scale.setMaxDuration(0);
        scale.setMaxDuration(c.ms);
        EXPECT_EQ(scale.zoomTable().size(), c.levels) << c.ms;
        EXPECT_EQ(scale.zoomTable().last(), c.last) << c.ms;
        EXPECT_EQ(scale.totalFrames(), c.totalFrames) << c.ms;
    }
}

TEST(MTimelineScaleTest, TheDefaultTableStartsWithTheFineLevelsAndItsSteps)
{
    MTimelineScale scale;
    // The second field counts steps 0 to 5 within a base. The first field rises by 1 at base 10
    // (10 to 15) and by 3 at base 20 (20 to 35).
    const QList<ScalePoint> expectedStart = {{10, 0}, {11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5},
                                             {20, 0}, {23, 1}, {26, 2}, {29, 3}, {32, 4}, {35, 5},
                                             {40, 0}, {46, 1}};
    ASSERT_EQ(scale.zoomTable().size(), 67);
    EXPECT_EQ(scale.zoomTable().mid(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(scale.totalFrames(), 36001);
    // A new ruler starts at zoom value 3, which selects entry 63 of the 67.
    EXPECT_EQ(scale.currentZoom(), 3);
}

TEST(MTimelineScaleTest, ZoomValuesGiveThePixelsOfTheirLevel)
{
    struct Case
    {
        int zoom;
        double frameWidth;
        int width;
        int baseFrames;
    };
    // Default 30-minute ruler, uiScale 1, minimum width 1000.
    const Case cases[] = {
        {0, 400.0 / 20480, 1003, 20480},
        {3, 300.0 / 10240, 1354, 10240},
        {66, 40.0, int(300 + 40.0 * 36001), 10},
        {61, 300.0 / 10, int(300 + 30.0 * 36001), 10}, // (15, 5): 300 pixels per division
    };
    for (const Case& c : cases) {
        MTimelineScale scale;
        // Each zoom change emits signScaleChanged once, carrying the new width and frame width.
        QSignalSpy changed(&scale, &MTimelineScale::signScaleChanged);
        scale.changeViewZoom(c.zoom);
        EXPECT_DOUBLE_EQ(scale.frameWidth(), c.frameWidth) << c.zoom;
        EXPECT_EQ(scale.baseFrames(), c.baseFrames) << c.zoom;
        EXPECT_EQ(scale.width(), c.width) << c.zoom;
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), c.width);
        EXPECT_DOUBLE_EQ(changed.at(0).at(1).toDouble(), c.frameWidth);
    }
}

TEST(MTimelineScaleTest, AStepNearTheEndOfALongTableHasFewerPixels)
{
    // (18770, 5) lies in the doubling of 10240 steps of 1706: 233 pixels per division.
    MTimelineScale scale;
    scale.setMaxDuration(4 * 3600000);
    const QList<ScalePoint>& table = scale.zoomTable();
    const int index = table.indexOf(ScalePoint{18770, 5});
    ASSERT_GE(index, 0);
    // The table index is mirrored into a zoom value, as in size - 1 - index.
    scale.changeViewZoom(table.size() - 1 - index);
    EXPECT_DOUBLE_EQ(scale.frameWidth(), 233.0 / 10240);
}

TEST(MTimelineScaleTest, ALengthAboveThreeQuartersKeepsTheTable)
{
    MTimelineScale scale;
    QSignalSpy rebuilt(&scale, &MTimelineScale::onTimeArrayChanged);
    QSignalSpy changed(&scale, &MTimelineScale::signScaleChanged);
    // Three quarters of 36001 is about 27000. At 30001 frames the table stays, and no signal
    // fires.
    scale.setMaxDuration(1500000); // 30001 frames: above 27000
    scale.setMaxDuration(1800000); // the same length
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(scale.totalFrames(), 36001);

    // 24001 frames is below three quarters, so the table is rebuilt and onTimeArrayChanged carries
    // the new table.
    scale.setMaxDuration(1200000); // 24001 frames: a quarter shorter and more
    ASSERT_EQ(rebuilt.count(), 1);
    EXPECT_EQ(scale.totalFrames(), 24001);
    EXPECT_EQ(rebuilt.at(0).at(0).value<QList<ScalePoint>>(), scale.zoomTable());
    // The rebuild keeps the zoom value and applies it to the new table.
    EXPECT_EQ(scale.currentZoom(), 3);
    EXPECT_EQ(changed.count(), 1);

    scale.setMaxDuration(3600000); // longer: always rebuilt
    EXPECT_EQ(rebuilt.count(), 2);
    EXPECT_EQ(scale.totalFrames(), 72001);
}

TEST(MTimelineScaleTest, OutOfRangeZoomValuesDoNothing)
{
    MTimelineScale scale;
    QSignalSpy changed(&scale, &MTimelineScale::signScaleChanged);
    const double before = scale.frameWidth();
    // -1, the table size and 1000 all fall outside 0 to size - 1, so each leaves the frame width,
    // the zoom value and the signals untouched.
    for (int zoom : {-1, scale.zoomTable().size(), 1000}) {
        scale.changeViewZoom(zoom);
        EXPECT_EQ(changed.count(), 0) << zoom;
        EXPECT_EQ(scale.frameWidth(), before);
        EXPECT_EQ(scale.currentZoom(), 3);
    }
}

TEST(MTimelineScaleTest, PressesDragsAndTheWheelReportFramesAndZoomSteps)
{
    MTimelineScale scale;
    // Zoom 66 selects (10, 0): 400 pixels over base 10 gives 40 pixels per frame.
    scale.changeViewZoom(66); // 40 pixels per frame
    QSignalSpy clicked(&scale, &MTimelineScale::signalClickPos);
    QSignalSpy dragged(&scale, &MTimelineScale::dragTimeScale);

    struct Press
    {
        double x;
        qlonglong frame;
    };
    // The expected frames fit floor((x - 20) / 40): x 0 and 19.9 give -1, x 20 gives 0, and x 400
    // and 419 give 9.
    for (const Press& p : {Press{0, -1}, Press{19.9, -1}, Press{20, 0}, Press{400, 9}, Press{419, 9}}) {
        sendMouse(&scale, QEvent::MouseButtonPress, QPointF(p.x, 5), Qt::LeftButton, Qt::LeftButton);
        ASSERT_FALSE(clicked.isEmpty());
        EXPECT_EQ(clicked.takeLast().at(0).toLongLong(), p.frame) << p.x;
        sendMouse(&scale, QEvent::MouseButtonRelease, QPointF(p.x, 5), Qt::LeftButton, Qt::NoButton);
    }

    // A drag reports the distance from the press, not from the previous move.
    sendMouse(&scale, QEvent::MouseButtonPress, QPointF(100, 5), Qt::LeftButton, Qt::LeftButton);
    // The reports fit the distance from the press over 10, truncated: 160 is 60 away, giving 6;
    // 181 is 81, giving 8; 40 is -60, giving -6. The 1-pixel move and the move with no button held
    // report nothing.
    sendMouse(&scale, QEvent::MouseMove, QPointF(101, 5), Qt::NoButton, Qt::LeftButton); // under the drag distance
    sendMouse(&scale, QEvent::MouseMove, QPointF(160, 5), Qt::NoButton, Qt::LeftButton);
    sendMouse(&scale, QEvent::MouseMove, QPointF(181, 5), Qt::NoButton, Qt::LeftButton);
    sendMouse(&scale, QEvent::MouseMove, QPointF(40, 5), Qt::NoButton, Qt::LeftButton);
    sendMouse(&scale, QEvent::MouseMove, QPointF(300, 5), Qt::NoButton, Qt::NoButton); // no button held
    ASSERT_EQ(dragged.count(), 3);
    EXPECT_EQ(dragged.at(0).at(0).toInt(), 6);
    EXPECT_EQ(dragged.at(1).at(0).toInt(), 8);
    EXPECT_EQ(dragged.at(2).at(0).toInt(), -6);
    sendMouse(&scale, QEvent::MouseButtonRelease, QPointF(40, 5), Qt::LeftButton, Qt::NoButton);
    dragged.clear();

    // Each wheel turn reports its vertical delta over 5 on the same drag signal: -120 gives -24,
    // 120 gives 24, and 7 gives 1.
    for (int delta : {-120, 120, 7}) {
        QWheelEvent wheel(QPointF(10, 5), scale.mapToGlobal(QPoint(10, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&scale, &wheel);
        ASSERT_FALSE(dragged.isEmpty());
        EXPECT_EQ(dragged.takeLast().at(0).toInt(), delta / 5);
    }
}

TEST(MTimelineScaleTest, ExtremeLengthsStayInRange)
{
    MTimelineScale scale;
    // Even the largest possible length must leave a positive frame count, fewer than 200 levels
    // and a width Qt can hold.
    scale.setMaxDuration(std::numeric_limits<qlonglong>::max());
    EXPECT_GT(scale.totalFrames(), 0);
    EXPECT_LT(scale.zoomTable().size(), 200);
    scale.changeViewZoom(scale.zoomTable().size() - 1); // the finest level over the longest ruler
    EXPECT_GT(scale.width(), 0);
    EXPECT_LE(scale.width(), QWIDGETSIZE_MAX);
    // Painting a window of such a ruler is as quick as painting any other.
    QImage picture(800, scale.height(), QImage::Format_ARGB32);
    // Only the exposed 800-pixel window at x 5000000 is asked for, and the test relies on this
    // finishing in ordinary time.
    scale.render(&picture, QPoint(), QRegion(QRect(5000000, 0, 800, scale.height())));

    // A negative length falls back to the 12001-frame floor, the same as a length of 0.
    scale.setMaxDuration(-5);
    EXPECT_EQ(scale.totalFrames(), 12001);
}

TEST(MTimelineScaleTest, PaintingAnExposedRectangleGivesTheSamePixelsAsTheWholeRuler)
{
    // Zoom values 0, 40 and 66 cover coarse, middle and finest levels, and the whole picture is
    // capped at 3000 pixels.
    for (int zoom : {0, 40, 66}) {
        MTimelineScale scale;
        scale.setStyleSheet(QStringLiteral("background:black;"));
        scale.changeViewZoom(zoom);
        const int w = std::min(scale.width(), 3000);
        QImage whole(w, scale.height(), QImage::Format_ARGB32);
        whole.fill(Qt::black);
        scale.render(&whole, QPoint(), QRegion(QRect(0, 0, w, scale.height())));
        for (const QRect& window : {QRect(0, 0, 300, 40), QRect(1234, 0, 517, 40), QRect(2100, 0, 700, 40)}) {
            QImage part(w, scale.height(), QImage::Format_ARGB32);
            part.fill(Qt::black);
            // The target offset equals the window's corner, so the partial render lands where the
            // whole render put the same pixels, and the two copies can be compared directly.
            scale.render(&part, window.topLeft(), QRegion(window));
            EXPECT_EQ(part.copy(window), whole.copy(window)) << "zoom " << zoom << " x " << window.x();
        }
        // The labels are drawn: the ruler is not blank.
        int lit = 0;
        // This counts non-black pixels in the first 300 columns; more than 50 shows that ticks or
        // labels were drawn.
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < scale.height(); ++y)
                lit += whole.pixelColor(x, y) != QColor(Qt::black);
        EXPECT_GT(lit, 50) << zoom;
    }
}
