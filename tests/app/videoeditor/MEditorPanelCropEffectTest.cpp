/*
 * Checks the crop and rotate page and the effect page against the video's record and the preview.
 * Crop boxes and overlay positions convert between video pixels and a 640 x 360 reference canvas.
 * The record holds reference units, while the spin boxes show video pixels. Each edit is observed
 * through the record's valuedChanged signal, whose first argument names the changed value. The
 * preview tests seek, change a setting and then poll the shown frame, because the changed frame
 * can arrive after the position.
 */
#include "EditorPanelFixture.h"

#include <QSignalSpy>

#include "videoeditor/EditorCanvasUnits.h"

// The crop and rotate page and the effect page: what they write into the video's record, in
// which units, and what the preview then shows.

namespace {

// Collects the first argument of every recorded emission, which is the name the record reports for
// the changed value. Duplicates are kept, so callers either count the list or turn it into a set.
QStringList namesOf(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& arguments : spy)
        names << arguments.at(0).toString();
    return names;
}

// All three channels must be above 220. This allows small colour shifts in the shown frame while
// still telling the white mark from the clip's coloured frames.
bool isWhite(const QColor& colour)
{
    return colour.red() > 220 && colour.green() > 220 && colour.blue() > 220;
}

} // namespace

TEST(EditorCanvasUnits, CropAndOverlayBoxesConvertBetweenVideoAndReferenceCanvas)
{
    // Each row holds a video size, a crop box in its pixels and the expected box on the reference
    // canvas. At 1280 x 720 every value halves, and at 1920 x 1080 every value is divided by
    // three, so 960 becomes 320.
    const struct {
        QSize video;
        QRect box;
        QRect reference;
    } crops[] = {
        {{640, 360}, {10, 20, 300, 200}, {10, 20, 300, 200}},
        {{1280, 720}, {0, 0, 640, 360}, {0, 0, 320, 180}},
        {{1920, 1080}, {960, 540, 960, 540}, {320, 180, 320, 180}},
        // A 4:3 picture sits in the middle of the 16:9 canvas: 480 wide from x 80.
        {{640, 480}, {0, 0, 640, 480}, {80, 0, 480, 360}},
    };
    // Every row is also converted back, so both directions must round-trip exactly for these
    // sizes.
    for (const auto& c : crops) {
        const QRect reference = EditorCanvasUnits::cropToReference(c.box, c.video);
        EXPECT_EQ(reference, c.reference) << c.video.width();
        EXPECT_EQ(EditorCanvasUnits::cropFromReference(reference.width(), reference.height(), reference.x(),
                                                       reference.y(), c.video),
                  c.box)
            << c.video.width();
    }
    // A width and height of -1 mean that no crop is stored, and converting them back yields the
    // full video rectangle.
    EXPECT_EQ(EditorCanvasUnits::cropFromReference(-1, -1, 0, 0, QSize(1280, 720)), QRect(0, 0, 1280, 720))
        << "no crop is the whole picture";
    // Overlays use the same scale for a 16:9 video. At 1280 x 720, 128,72 becomes 64,36, and the
    // position converts back to 128,72.
    EXPECT_EQ(EditorCanvasUnits::overlayToReference(QRect(128, 72, 256, 144), QSize(1280, 720)),
              QRect(64, 36, 128, 72));
    EXPECT_EQ(EditorCanvasUnits::overlayFromReference(64, 36, QSize(1280, 720)), QPoint(128, 72));
}

TEST_F(MEditorPanelTest, CropBoxDragWritesTheCropInReferenceUnitsAndSpinsMoveOnlyTheBox)
{
    load(clip(QSize(1280, 720)));
    panel->setMode(1);
    ASSERT_NE(cropBox(), nullptr);
    // After a load, cropWidth -1 means no crop is stored, yet the spin and the box start at the
    // full 1280-pixel picture.
    EXPECT_EQ(video()->cropWidth, -1) << "the first entry crops nothing";
    EXPECT_EQ(cropWidthSpin()->value(), 1280);
    EXPECT_EQ(box()->getVideoRect().width(), 1280) << "the box covers the whole picture";

    QSignalSpy changes(video(), &MItemData::valuedChanged);
    // The box's widget size is halved, and reporting its geometry is the step after which the spy
    // must hold a change.
    box()->resize(box()->width() / 2, box()->height() / 2);
    box()->reportGeometry(false);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(namesOf(changes).toSet(), QSet<QString>{QStringLiteral("cropsize")});
    const QRect reported = box()->lastRect;
    // lastRect is in video pixels, so for a 1280-wide video cropWidth is about half of it. For
    // example, a 640-pixel box stores 320, and the tolerance of one allows for rounding.
    EXPECT_NEAR(video()->cropWidth, reported.width() / 2, 1) << "1280 video pixels are 640 reference units";
    EXPECT_NEAR(video()->cropHeight, reported.height() / 2, 1);
    EXPECT_EQ(cropWidthSpin()->value(), reported.width()) << "the spins show the box in video pixels";

    const int cropWidth = video()->cropWidth;
    changes.clear();
    // A spin change resizes the box by the display ratio, so 100 video pixels become 100 *
    // displayXRatio() widget pixels. Neither the record nor the spy changes.
    cropWidthSpin()->setValue(100);
    EXPECT_EQ(box()->width(), int(100 * displayXRatio()));
    EXPECT_TRUE(changes.isEmpty()) << "typing changes the box only";
    EXPECT_EQ(video()->cropWidth, cropWidth);
}

TEST_F(MEditorPanelTest, RotateButtonsAppendTheirStepsInOrder)
{
    load(clip());
    panel->setMode(1);
    QSignalSpy changes(video(), &MItemData::valuedChanged);
    // Each click appends one step, so four right turns stay as four entries rather than cancelling
    // out.
    for (int i = 0; i < 4; ++i)
        rotateRightButton()->click();
    EXPECT_EQ(video()->rotate, (QVector<int>{90, 90, 90, 90})) << "four right turns are kept, not cancelled";
    rotateLeftButton()->click();
    flipHButton()->click();
    flipVButton()->click();
    // Rotate left appends -90, and the two flip buttons append their own values in click order.
    // Seven clicks give seven "rotate" emissions.
    EXPECT_EQ(video()->rotate, (QVector<int>{90, 90, 90, 90, -90, -10, -20}));
    EXPECT_EQ(namesOf(changes).size(), 7);
    EXPECT_EQ(namesOf(changes).toSet(), QSet<QString>{QStringLiteral("rotate")});
}

TEST_F(MEditorPanelTest, CropShowsInThePreview)
{
    load(clip(QSize(640, 360), true));
    panel->setMode(1);
    // The centre is checked before cropping, so the later white result can only come from the
    // crop.
    seekTo(5);
    ASSERT_FALSE(isWhite(shownColour())) << "the middle of the picture is the frame's colour";
    // The white mark covers the picture's top-left 160 x 90: cropped to it, all is white.
    boxReports(160, 90, 0, 0);
    // A new position makes the preview show a frame drawn after the crop was reported.
    seekTo(6);
    // On a loaded machine the cropped frame may reach the display a little after the position.
    EXPECT_TRUE(QTest::qWaitFor([&] { return isWhite(shownColour()); }, 30000)) << shownColour().name().toStdString();
}

TEST_F(MEditorPanelTest, EffectBarsWriteAllSixValuesTruncated)
{
    load(clip());
    QSignalSpy changes(video(), &MItemData::valuedChanged);
    const struct {
        int slider;
        int speed;
    } speeds[] = {{5, 0}, {9, 0}, {10, 1}, {19, 1}, {25, 2}, {50, 5}};
    for (const auto& row : speeds) {
        bar("speed")->slider()->setValue(row.slider);
        EXPECT_EQ(video()->speed, row.speed) << row.slider;
    }
    bar("brightness")->slider()->setValue(-200);
    bar("contrast")->slider()->setValue(30);
    bar("saturation")->slider()->setValue(-40);
    bar("temperature")->slider()->setValue(70);
    bar("stabilization")->slider()->setValue(12);
    EXPECT_EQ(video()->brightness, -200);
    EXPECT_EQ(video()->contrast, 30);
    EXPECT_EQ(video()->staturation, -40);
    EXPECT_EQ(video()->temperature, 70);
    EXPECT_EQ(video()->stabilization, 12);
    // No tint bar is moved, so tint stays 0. The five bars set above and speed all report under
    // the one name "brightness".
    EXPECT_EQ(video()->tint, 0);
    EXPECT_EQ(namesOf(changes).toSet(), QSet<QString>{QStringLiteral("brightness")}) << "one name for all six";

    const int brightness = video()->brightness;
    // Mode 1 shows the crop page, so the effect bar's change must not reach the record.
    panel->setMode(1);
    bar("brightness")->slider()->setValue(10);
    EXPECT_EQ(video()->brightness, brightness) << "only while the effect page is shown";
}

TEST_F(MEditorPanelTest, EffectPresetsStoreTheirIdsAndResetRestoresTheStartValues)
{
    load(clip());
    QSignalSpy changes(video(), &MItemData::valuedChanged);
    // Index 3 stores its preset id and emits a single "effect" change, and index 0 clears the id.
    effectCombo()->setCurrentIndex(3);
    EXPECT_EQ(video()->effectId, QStringLiteral("Filter114"));
    EXPECT_EQ(namesOf(changes), QStringList{QStringLiteral("effect")});
    effectCombo()->setCurrentIndex(0);
    EXPECT_EQ(video()->effectId, QString()) << "No Effect stores nothing";

    bar("speed")->slider()->setValue(30);
    bar("contrast")->slider()->setValue(-20);
    effectCombo()->setCurrentIndex(5);
    // Reset returns speed to 1 with its slider at 10, and clears contrast, brightness and the
    // preset id. This holds even though a preset was chosen after the bars were moved.
    resetButton()->click();
    EXPECT_EQ(video()->speed, 1);
    EXPECT_EQ(video()->contrast, 0);
    EXPECT_EQ(video()->brightness, 0);
    EXPECT_EQ(video()->effectId, QString());
    EXPECT_EQ(bar("speed")->slider()->value(), 10);
}

TEST_F(MEditorPanelTest, EveryPresetChangesThePreview)
{
    load(clip(QSize(640, 360), true));
    seekTo(5); // the first frames after a load may still change
    effectCombo()->setCurrentIndex(0);
    // The baseline is taken after index 0 clears any preset, at the same position at which every
    // preset is later compared.
    seekTo(5);
    const QImage plain = shownPicture();
    // From one preset straight to the next, as a user goes down the list.
    for (int index = 1; index < effectCombo()->count(); ++index) {
        // Each preset from index 1 on must make more than 0.2 percent of the compared picture
        // differ from the baseline.
        effectCombo()->setCurrentIndex(index);
        seekTo(5);
        // Glow and motion blur change only the edges of these flat frames; the same frame
        // without a filter differs nowhere.
        EXPECT_TRUE(QTest::qWaitFor([&] { return changedShare(plain, shownPicture()) > 0.002; }, 30000))
            << effectCombo()->itemData(index).toString().toStdString();
    }
}
