/*
 * Tests the MTimelineUtils functions that copy an item record's settings onto an engine clip and
 * its reader: applyClipProperties, applyClipTimes, applyReaderProperties, applyCropOrOverlay,
 * applyMotion and setClipPlacement. Each test makes a picture item with pictureClip, which opens
 * the clip and reader under the timeline's keys without adding them to it. The test then sets
 * fields on the record, calls one function and reads the engine fields back. Boxes on the record
 * are in 640 x 360 reference-canvas pixels and are converted either to the timeline's size or to
 * the picture's pixels. Null arguments, and clips registered on another timeline, leave everything
 * untouched.
 */
#include <gtest/gtest.h>

#include "EngineTimelineFixture.h"
#include "LogCapture.h"
#include "project/MTimelineUtils.h"

// An item record's settings on its engine clip and reader: what reaches which field, the
// reference-canvas conversions, and the motion effect.

namespace {

class ItemProperties : public EngineTimelineFixture
{
protected:
    // A 1920 x 1080 picture item with its clip and reader on `timeline`.
    MediaClip pictureClip(Timeline* timeline, MItemData* record)
    {
        // The 1920 x 1080 picture is written once per test and shared by all of its records.
        // Because 1920 / 640 = 3, a crop in picture pixels is three times the reference-canvas
        // box.
        if (m_picture.isEmpty())
            m_picture = halvesPicture(QStringLiteral("halves.png"), QSize(1920, 1080), Qt::red, Qt::blue);
        record->setImageFile(m_picture, false);
        record->imageWidth = 1920;
        record->imageHeight = 1080;
        return openMediaClip(timeline, record);
    }

    QString m_picture;
};

// Returns the first clip effect of type 4, the one the motion tests look for, or null when there
// is none.
const STRunningEffectInfo* motionOf(Clip* clip)
{
    for (const STRunningEffectInfo& effect : clip->m_effects)
        if (effect.type == 4)
            return &effect;
    return nullptr;
}

} // namespace

TEST_F(ItemProperties, EverySettingReachesTheClipAndReader)
{
    Timeline* canvas = timeline();
    MItemData* record = item();
    const MediaClip made = pictureClip(canvas, record);
    // The settings are made after the clip is opened, so only applyClipProperties can carry them
    // across.
    record->timelineLayer = 20;
    // Milliseconds on the record become seconds on the clip: 2500 gives a 2.5 s position, 1000 a
    // 1.0 s start and 4000 a 4.0 s end.
    record->timelinePostion = 2500;
    record->starttime = 1000;
    record->endtime = 4000;
    // The rotate pair reaches the reader as angle 90 and hflip -10.
    record->rotate = {90, -10};
    record->transparence = 37.9;
    record->brightness = 11;
    record->contrast = -12;
    record->staturation = 13;
    record->temperature = 250;
    record->stabilization = 40;
    record->volume = 65;
    record->speed = 2;
    record->bReversPlayer = true;
    record->bFadein = true;
    record->bFadeout = true;
    record->fadeInTime = 1500;
    record->fadeOutTime = 700;
    record->pitchValue = -3;
    record->bPitch = true;
    record->bRemoveNoise = true;

    MTimelineUtils::applyClipProperties(canvas, made.clip, made.reader, record);

    Clip& clip = *made.clip;
    EXPECT_EQ(clip.layer, 20);
    EXPECT_FLOAT_EQ(clip.position, 2.5f);
    EXPECT_FLOAT_EQ(clip.start, 1.0f);
    EXPECT_FLOAT_EQ(clip.end, 4.0f);
    EXPECT_EQ(clip.volumePercent, 65);
    EXPECT_EQ(clip.speed, 2);
    EXPECT_TRUE(clip.reversPlayer && clip.fadein && clip.fadeout && clip.pitch && clip.removeNoise);
    EXPECT_EQ(clip.fadeInTime, 1500);
    EXPECT_EQ(clip.fadeOutTime, 700);
    EXPECT_EQ(clip.pitchValue, -3);

    ReaderBase& reader = *made.reader;
    EXPECT_EQ(reader.angle, 90);
    EXPECT_EQ(reader.hflip, -10);
    EXPECT_EQ(reader.transparence, 37) << "truncated, not rounded";
    EXPECT_EQ(reader.brightness, 11);
    EXPECT_EQ(reader.contrast, -12);
    EXPECT_EQ(reader.saturation, 13);
    EXPECT_EQ(reader.temperature, 100) << "the engine clamps";
    EXPECT_EQ(reader.stabilization, 40);
}

TEST_F(ItemProperties, ACaptionBackgroundWithoutReaderGetsOnlyClipSettings)
{
    Timeline* canvas = timeline();
    MItemData* record = item(ItemTypeCaption);
    bool existed = false;
    Clip* background = Clip::NewObject(ObjectKey{canvas, QStringLiteral("background")}, existed);
    record->timelineLayer = 30;
    record->timelinePostion = 1000;
    record->endtime = 3000;
    record->volume = 40;
    record->bFadeout = true;
    record->transparence = 10;

    // With no reader only the clip fields can be set. The record's transparency of 10 has nowhere
    // to go, and the call must still succeed.
    MTimelineUtils::applyClipProperties(canvas, background, nullptr, record);
    EXPECT_EQ(background->layer, 30);
    EXPECT_FLOAT_EQ(background->position, 1.0f);
    EXPECT_FLOAT_EQ(background->end, 3.0f);
    EXPECT_EQ(background->volumePercent, 40);
    EXPECT_TRUE(background->fadeout);
}

TEST_F(ItemProperties, AClipNoLongerRegisteredIsLeftAlone)
{
    Timeline* canvas = timeline();
    Timeline* other = timeline();
    MItemData* record = item();
    const MediaClip elsewhere = pictureClip(other, record);
    record->timelineLayer = 40;
    record->volume = 5;
    record->transparence = 20;

    // The clip is registered on `other`, so applying through `canvas` or through no timeline
    // leaves its defaults: layer 0, volume 100 and reader transparence 100.
    MTimelineUtils::applyClipProperties(canvas, elsewhere.clip, elsewhere.reader, record);
    MTimelineUtils::applyClipProperties(nullptr, elsewhere.clip, elsewhere.reader, record);
    EXPECT_EQ(elsewhere.clip->layer, 0);
    EXPECT_EQ(elsewhere.clip->volumePercent, 100);
    EXPECT_EQ(elsewhere.reader->transparence, 100);

    // Null pieces are tolerated everywhere.
    MTimelineUtils::applyClipProperties(canvas, nullptr, elsewhere.reader, record);
    MTimelineUtils::applyClipProperties(other, elsewhere.clip, elsewhere.reader, nullptr);
    MTimelineUtils::applyClipTimes(nullptr, record);
    MTimelineUtils::applyReaderProperties(canvas, nullptr, record, false);
    MTimelineUtils::applyCropOrOverlay(nullptr, elsewhere.reader, record, true);
    MTimelineUtils::applyMotion(nullptr, record);
    MTimelineUtils::setClipPlacement(nullptr, elsewhere.reader, 1.0f, 1.0f, 1.0f, 1);
}

TEST_F(ItemProperties, OverlayBoxesScaleFromTheReferenceCanvasToTheTimeline)
{
    struct Case {
        const char* label;
        QSize canvas;
        QRect box; // width x height at x, y
        QSize expectedSize;
        QPoint expectedPosition;
    };
    // The reader starts at 7 x 9 placed at (3, 4), so untouched values show.
    const Case cases[] = {
        {"720p doubles", QSize(1280, 720), QRect(160, 90, 320, 180), QSize(640, 360), QPoint(320, 180)},
        {"reference size passes unchanged", QSize(640, 360), QRect(160, 90, 320, 180), QSize(320, 180),
         QPoint(160, 90)},
        {"no position: size only", QSize(1280, 720), QRect(-1, -1, 320, 180), QSize(640, 360), QPoint(3, 4)},
        {"no size: position only", QSize(1280, 720), QRect(160, 90, 0, 0), QSize(7, 9), QPoint(320, 180)},
        {"other aspect, truncated", QSize(1000, 1000), QRect(33, 33, 100, 100), QSize(156, 277), QPoint(51, 91)},
    };
    // Each case gets a new timeline of its own size, because the overlay box scales by the
    // timeline's width / 640 and height / 360.
    for (const Case& c : cases) {
        Timeline* canvas = timeline(c.canvas);
        MItemData* record = item(ItemTypeOverlay);
        const MediaClip made = pictureClip(canvas, record);
        // These starting values remain where the record gives no size (width 0) or no position (x
        // and y of -1).
        made.reader->SetMaxSize(7, 9);
        made.reader->setParentPos(3, 4);
        record->setOverlayRect(c.box.width(), c.box.height(), c.box.x(), c.box.y(), false);

        // false selects the overlay box. For example, on 1000 x 1000 the factors are 1000 / 640 =
        // 1.5625 and 1000 / 360 ≈ 2.78, so 100 x 100 at (33, 33) becomes 156.25 x 277.8 at (51.6,
        // 91.7), truncated to 156 x 277 at (51, 91).
        MTimelineUtils::applyCropOrOverlay(canvas, made.reader, record, false);
        EXPECT_EQ(QSize(made.reader->maxWidth, made.reader->maxHeight), c.expectedSize) << c.label;
        EXPECT_EQ(QPoint(made.reader->parentX, made.reader->parentY), c.expectedPosition) << c.label;
        EXPECT_EQ(made.reader->cropWidth, -1) << c.label << ": the overlay box is no crop";
    }
}

TEST_F(ItemProperties, CropBoxesReachTheReaderInPicturePixels)
{
    struct Case {
        const char* label;
        QSize canvas;
        QRect box; // cropWidth x cropHeight at posX, posY
        QRect expected; // the reader's crop; empty: no crop in force
    };
    // The picture is 1920 x 1080: the reference canvas shows it at a third of its size,
    // whatever the timeline's size.
    const Case cases[] = {
        {"left half on 720p", QSize(1280, 720), QRect(0, 0, 320, 360), QRect(0, 0, 960, 1080)},
        {"left half on the reference size", QSize(640, 360), QRect(0, 0, 320, 360), QRect(0, 0, 960, 1080)},
        {"inner box", QSize(1280, 720), QRect(100, 50, 200, 100), QRect(300, 150, 600, 300)},
        {"full width, less high: still cropped", QSize(640, 360), QRect(0, 90, 640, 180), QRect(0, 270, 1920, 540)},
        {"the whole picture is no crop", QSize(1280, 720), QRect(0, 0, 640, 360), QRect()},
        {"both sizes 0 or less: nothing", QSize(1280, 720), QRect(10, 10, 0, -1), QRect()},
    };
    for (const Case& c : cases) {
        Timeline* canvas = timeline(c.canvas);
        MItemData* record = item();
        const MediaClip made = pictureClip(canvas, record);
        // The box is in reference-canvas pixels, so the timeline's size plays no part: (100, 50)
        // with 200 x 100, times 3, gives (300, 150) with 600 x 300 on the 1920 x 1080 picture.
        record->setCropRect(c.box.width(), c.box.height(), c.box.x(), c.box.y(), false);

        MTimelineUtils::applyCropOrOverlay(canvas, made.reader, record, true);
        const ReaderBase& reader = *made.reader;
        // A box that covers the whole picture, or one with no positive size, means no crop:
        // cropWidth stays -1 and no crop fragment info is made.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(reader.cropWidth, -1) << c.label;
            EXPECT_EQ(reader.m_cropfraginfo, nullptr) << c.label << ": no crop program asked for";
        } else {
            EXPECT_EQ(QRect(reader.cropX, reader.cropY, reader.cropWidth, reader.cropHeight), c.expected) << c.label;
        }
        EXPECT_EQ(reader.maxWidth, 0) << c.label << ": a crop places nothing";
    }
}

TEST_F(ItemProperties, ACropTakenBackLeavesTheWholePicture)
{
    Timeline* canvas = timeline();
    MItemData* record = item();
    const MediaClip made = pictureClip(canvas, record);
    record->setCropRect(320, 360, 0, 0, false);
    MTimelineUtils::applyCropOrOverlay(canvas, made.reader, record, true);
    // A 320 x 360 box from the left is half of the reference canvas, which is 960 of the picture's
    // 1920 pixels.
    ASSERT_EQ(made.reader->cropWidth, 960);

    // The crop tool's reset; then a box that misses the picture (logged).
    for (const QRect& box : {QRect(0, 0, -1, -1), QRect(700, 400, 50, 50)}) {
        // Each box starts from a crop in force, so the check shows the crop being taken back
        // rather than never having been set.
        record->setCropRect(320, 360, 0, 0, false);
        MTimelineUtils::applyCropOrOverlay(canvas, made.reader, record, true);
        LogCapture log;
        record->setCropRect(box.width(), box.height(), box.x(), box.y(), false);
        MTimelineUtils::applyCropOrOverlay(canvas, made.reader, record, true);
        // Either way the crop width ends at 0 or below, and the crop origin at (0, 0).
        EXPECT_LE(made.reader->cropWidth, 0) << box.x();
        EXPECT_EQ(QPoint(made.reader->cropX, made.reader->cropY), QPoint(0, 0)) << box.x();
        // Only the box at (700, 400) lies beyond the 640 x 360 reference canvas and so misses the
        // picture; the (-1, -1) reset must not be logged.
        EXPECT_EQ(log.contains(QStringLiteral("crop box outside the picture")), box.x() == 700);
    }
}

TEST_F(ItemProperties, GeometryCanBeSkipped)
{
    Timeline* canvas = timeline();
    MItemData* record = item();
    const MediaClip made = pictureClip(canvas, record);
    record->setCropRect(320, 360, 0, 0, false);
    record->setOverlayRect(320, 180, 0, 0, false);
    record->transparence = 50;

    // Passing true skips the crop and overlay, and a null timeline leaves them out too, while
    // transparence still arrives.
    MTimelineUtils::applyReaderProperties(canvas, made.reader, record, true);
    MTimelineUtils::applyReaderProperties(nullptr, made.reader, record, false);
    EXPECT_EQ(made.reader->transparence, 50);
    EXPECT_EQ(made.reader->cropWidth, -1);
    EXPECT_EQ(made.reader->maxWidth, 0);

    // With a timeline and false, both boxes apply: the crop is 320 / 640 of 1920 = 960, and the
    // overlay width is 320 × 1280 / 640 = 640.
    MTimelineUtils::applyReaderProperties(canvas, made.reader, record, false);
    EXPECT_EQ(made.reader->cropWidth, 960);
    EXPECT_EQ(made.reader->maxWidth, 640);
}

TEST_F(ItemProperties, MotionRunsOverAtMostTheFirstThreeSeconds)
{
    struct Case {
        const char* label;
        QString motionId;
        qint64 lengthMs;
        float expectedDuration; // below 0: no motion
    };
    const Case cases[] = {
        {"2 s clip", QStringLiteral("Motion050"), 2000, 2.0f},
        {"10 s clip", QStringLiteral("Motion063"), 10000, 3.0f},
        {"NoMotion in any case and blanks", QStringLiteral(" nomotion "), 5000, -1.0f},
        {"no motion id", QString(), 5000, -1.0f},
    };
    // One timeline serves all cases. Each record gets a fresh id from the fixture, so its clip and
    // reader are separate objects.
    Timeline* canvas = timeline();
    for (const Case& c : cases) {
        MItemData* record = item();
        const MediaClip made = pictureClip(canvas, record);
        record->timelineLayer = 10;
        record->starttime = 0;
        record->endtime = c.lengthMs;
        record->motionName = QStringLiteral("Pan");
        // An earlier motion is replaced, not added to.
        record->montionId = QStringLiteral("Motion071");
        // Applying Motion071 first and then the case's id checks that the second call replaces the
        // first, so at most one effect remains.
        MTimelineUtils::applyMotion(made.clip, record);
        record->montionId = c.motionId;
        // An id reading nomotion in any letter case with blanks around it, or an empty id, removes
        // the motion altogether.
        MTimelineUtils::applyMotion(made.clip, record);

        const STRunningEffectInfo* motion = motionOf(made.clip);
        if (c.expectedDuration < 0) {
            EXPECT_EQ(motion, nullptr) << c.label;
            continue;
        }
        ASSERT_NE(motion, nullptr) << c.label;
        EXPECT_EQ(made.clip->m_effects.size(), 1) << c.label;
        EXPECT_EQ(motion->id, c.motionId) << c.label;
        EXPECT_EQ(motion->guid, record->id) << c.label;
        EXPECT_EQ(motion->code, 11) << c.label;
        EXPECT_FLOAT_EQ(motion->m_position, 0.0f) << c.label;
        // The duration is the clip length capped at 3 s: 2000 ms gives 2 s, and 10000 ms gives 3
        // s.
        EXPECT_FLOAT_EQ(motion->m_duration, c.expectedDuration) << c.label;
    }
}

TEST_F(ItemProperties, PlacementSetsOnlyTheTimesGiven)
{
    Timeline* canvas = timeline();
    bool existed = false;
    Clip* clip = Clip::NewObject(ObjectKey{canvas, QStringLiteral("placed")}, existed);
    QtImageReader* reader = QtImageReader::NewObject(ObjectKey{canvas, QStringLiteral("placed_reader")}, existed);
    reader->setFileName(halvesPicture(QStringLiteral("p.png"), QSize(64, 32), Qt::red, Qt::blue), true, 4, false);
    clip->position = 9.0f;
    clip->start = 8.0f;
    clip->end = 7.0f;

    // A negative time leaves that field as it was, so only start changes, to 0.5. The reader and
    // layer 30 are set.
    MTimelineUtils::setClipPlacement(clip, reader, -1.0f, 0.5f, -1.0f, 30);
    EXPECT_EQ(clip->Reader(), reader);
    EXPECT_FLOAT_EQ(clip->position, 9.0f);
    EXPECT_FLOAT_EQ(clip->start, 0.5f);
    EXPECT_FLOAT_EQ(clip->end, 7.0f);
    EXPECT_EQ(clip->layer, 30);

    // A null reader keeps the clip's current reader. 0 is a real time and is applied, while -2 for
    // start leaves it at 0.5.
    MTimelineUtils::setClipPlacement(clip, nullptr, 0.0f, -2.0f, 0.0f, 0);
    EXPECT_EQ(clip->Reader(), reader);
    EXPECT_FLOAT_EQ(clip->position, 0.0f);
    EXPECT_FLOAT_EQ(clip->start, 0.5f);
    EXPECT_FLOAT_EQ(clip->end, 0.0f);
}
