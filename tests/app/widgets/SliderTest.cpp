/*
 * Tests MSlider's jump to the clicked value, its normal drag when the press hits the handle, and
 * its repainting of a background picture rewritten under the same path. It also checks
 * MValueSliderBar's label and value for several steps and units, and MDuartionEdit's text.
 * makeSlider fixes the handle length through a style sheet so that click positions map to known
 * values, and handleWidth asks the style for the real handle rectangle to confirm the sheet took
 * effect before any click is judged.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

#include "shell/MDuartionEdit.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"

namespace {

// A slider whose handle has a known width, so click positions have known values.
MSlider* makeSlider(Qt::Orientation orientation, int handle, QWidget* host)
{
    // The range 0..100 and a length of 200 px along the slider's axis are fixed here, so every
    // expected value in the click cases depends only on the handle length and the click point.
    auto* slider = new MSlider(orientation, host);
    slider->setRange(0, 100);
    if (orientation == Qt::Horizontal) {
        // %1 is the handle's length along the axis; the groove is 4 px thick, and the handle's
        // negative margin lets it stand out past the groove across the axis.
        slider->setStyleSheet(QStringLiteral("QSlider::groove:horizontal{height:4px;background:gray;}"
                                             "QSlider::handle:horizontal{width:%1px;margin:-4px 0px;}")
                                  .arg(handle));
        slider->setGeometry(0, 0, 200, 20);
    } else {
        slider->setStyleSheet(QStringLiteral("QSlider::groove:vertical{width:4px;background:gray;}"
                                             "QSlider::handle:vertical{height:%1px;margin:0px -4px;}")
                                  .arg(handle));
        slider->setGeometry(0, 0, 20, 200);
    }
    return slider;
}

int handleWidth(MSlider* slider)
{
    // The option is filled the way QSlider fills its own, including the State_Horizontal flag for
    // a horizontal slider. subControlRect then returns the handle rectangle for the current
    // position, and only its extent along the axis is returned.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    return slider->orientation() == Qt::Horizontal ? handle.width() : handle.height();
}

// One click case: `handle` is the handle length in px, `click` is the press point in slider
// coordinates, `value` is the value expected after the press, and `moved` is the value the
// sliderMoved signal is expected to carry.
struct ClickCase
{
    const char* name;
    Qt::Orientation orientation;
    int handle;
    bool inverted;
    QPoint click;
    int value;
    int moved;
};

} // namespace

TEST(Slider, ClickJumpsToThePosition)
{
    // A handle one pixel longer moves the right-end value from 99 to 100, so the expectations only
    // hold for the exact handle lengths checked below. In the inverted case the value becomes 100
    // while sliderMoved reports 0; every other case expects the two to agree.
    const ClickCase cases[] = {
        {"right end, handle 10", Qt::Horizontal, 10, false, {199, 10}, 99, 99},
        {"right end, handle 11", Qt::Horizontal, 11, false, {199, 10}, 100, 100},
        {"middle", Qt::Horizontal, 10, false, {100, 10}, 50, 50},
        {"left edge gives the minimum", Qt::Horizontal, 10, false, {3, 10}, 0, 0},
        {"inverted left end", Qt::Horizontal, 10, true, {1, 10}, 100, 0},
        {"vertical near the bottom", Qt::Vertical, 10, false, {10, 198}, 0, 0},
        {"vertical near the top", Qt::Vertical, 11, false, {10, 1}, 100, 100},
    };
    for (const ClickCase& c : cases) {
        QWidget host;
        host.resize(220, 220);
        MSlider* slider = makeSlider(c.orientation, c.handle, &host);
        slider->setInvertedAppearance(c.inverted);
        // Park the handle far from the click so the press lands on the groove.
        slider->setValue(c.value < 50 ? 80 : 20);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // If the style ignored the sheet, the expected values would not apply, so the case stops
        // here rather than report misleading value failures.
        ASSERT_EQ(handleWidth(slider), c.handle) << c.name;

        QSignalSpy moved(slider, &QAbstractSlider::sliderMoved);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, c.click);
        EXPECT_EQ(slider->value(), c.value) << c.name;
        // A jump emits sliderMoved exactly once per press.
        ASSERT_EQ(moved.size(), 1) << c.name;
        EXPECT_EQ(moved.at(0).at(0).toInt(), c.moved) << c.name;
        EXPECT_FALSE(slider->isSliderDown()) << c.name << ": a jump starts no drag";
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, c.click);
    }
}

TEST(Slider, PressOnTheHandleDragsAsUsual)
{
    QWidget host;
    MSlider* slider = makeSlider(Qt::Horizontal, 10, &host);
    slider->setValue(50);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The option is rebuilt by hand to locate the handle at value 50; minimum keeps its default of
    // 0, matching the slider's range.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.maximum = 100;
    option.sliderPosition = 50;
    const QPoint handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_TRUE(slider->isSliderDown());
    // A press on the handle starts a drag without moving the value.
    EXPECT_EQ(slider->value(), 50);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle);
}

TEST(Slider, RewrittenBackgroundPictureIsPaintedAnew)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strip.png"));
    // The ASSERTs inside the lambda return from the lambda only, not from the test. The
    // modification time is set explicitly so the two writes differ in stamp by 5 s even when they
    // happen within the same second.
    auto writePicture = [&path](Qt::GlobalColor color, const QDateTime& stamp) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    };
    // Stamping 60 s in the past keeps both stamps, including the later one, behind the current
    // time.
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-60);
    writePicture(Qt::red, stamp);

    MSlider slider(Qt::Horizontal);
    slider.resize(200, 40);
    slider.setBackgroundImage(path);
    EXPECT_EQ(slider.getBackgroundImage(), path);
    // Pixel (5, 12) lies inside the 200 x 40 slider, where the picture is expected to show.
    EXPECT_EQ(slider.grab().toImage().pixelColor(5, 12), QColor(Qt::red));

    writePicture(Qt::blue, stamp.addSecs(5));
    // Same path as before; only the file's content and stamp have changed, and the blue expected
    // next shows the slider reloaded the picture.
    slider.setBackgroundImage(path);
    EXPECT_EQ(slider.grab().toImage().pixelColor(5, 12), QColor(Qt::blue));

    QFile::remove(path);
    // The file is gone, and the blue must not survive the reload.
    slider.setBackgroundImage(path);
    EXPECT_NE(slider.grab().toImage().pixelColor(5, 12), QColor(Qt::blue)) << "a missing picture paints nothing";
}

TEST(Slider, ImageCountIsOnlyStored)
{
    // The count starts at 0 and is given back unchanged; nothing else is expected to change with
    // it.
    MSlider slider(Qt::Horizontal);
    EXPECT_EQ(slider.getBackgroundImageCount(), 0);
    slider.setBackgroundImageCount(8);
    EXPECT_EQ(slider.getBackgroundImageCount(), 8);
}

TEST(ValueSliderBar, LabelFollowsStepAndUnit)
{
    struct Case
    {
        int step;
        const char* unit;
        const char* initial;
        int slider;
        const char* label;
        float value;
    };
    // The label shows the slider value divided by the step, and value() returns the same quotient.
    // Slider 5 with step 10 reads "0.50x" and gives 0.5. With step 1 the integer is shown
    // zero-padded to two digits, so 7 becomes "07%". Step 0 behaves as step 1.
    const Case cases[] = {
        {1, "%", "00", 7, "07%", 7.0f},
        {1, "%", "00", 100, "100%", 100.0f},
        {100, "", "0.00", 35, "0.35", 0.35f},
        {10, "x", "0.00x", 5, "0.50x", 0.5f},
        {0, "%", "00", 9, "09%", 9.0f},
    };
    for (const Case& c : cases) {
        MValueSliderBar bar(nullptr, c.step, QString::fromLatin1(c.unit), 4);
        EXPECT_EQ(bar.label()->text(), QString::fromLatin1(c.initial)) << c.label;
        // Every bar's slider is expected to carry this object name.
        EXPECT_EQ(bar.slider()->objectName(), QStringLiteral("playSliderBar"));
        bar.slider()->setValue(c.slider);
        EXPECT_EQ(bar.label()->text(), QString::fromLatin1(c.label));
        EXPECT_FLOAT_EQ(bar.value(), c.value) << c.label;
    }
}

TEST(ValueSliderBar, SetValueRewritesTheLabelEvenWithoutChange)
{
    MValueSliderBar bar(nullptr, 10, QStringLiteral("x"), 0);
    bar.slider()->setValue(30);
    bar.label()->setText(QStringLiteral("stale"));
    // With step 10, setValue(3) maps to slider 30, which the slider already holds, yet the label
    // must still be rewritten over "stale".
    bar.setValue(3);
    EXPECT_EQ(bar.slider()->value(), 30);
    EXPECT_EQ(bar.label()->text(), QStringLiteral("3.00x"));
    // An out-of-range request is clamped to the slider's maximum of 100.
    bar.setValue(1 << 30);
    EXPECT_EQ(bar.slider()->value(), 100);
}

TEST(DuartionEdit, ShowsMilliseconds)
{
    MDuartionEdit edit(nullptr);
    // The time is shown as hh:mm:ss followed by three millisecond digits, so 45 ms reads "045".
    edit.setTime(QTime(1, 2, 3, 45));
    EXPECT_EQ(edit.text(), QStringLiteral("01:02:03.045"));
}
