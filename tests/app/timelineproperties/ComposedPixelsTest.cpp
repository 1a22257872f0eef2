#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include "EngineTimelineFixture.h"
#include "MediaFixtures.h"
#include "project/MTimelineUtils.h"

// Item settings seen in the composed pictures of the real engine: a crop shows exactly the
// cropped part of a video, and a small mixed timeline composes as its items say.

namespace {

bool near(const QColor& shown, const QColor& expected, int tolerance = 40)
{
    return std::abs(shown.red() - expected.red()) <= tolerance && std::abs(shown.green() - expected.green()) <= tolerance
           && std::abs(shown.blue() - expected.blue()) <= tolerance;
}

class ComposedPixels : public EngineTimelineFixture
{
protected:
    // A decoding reader may run out of time on a loaded machine, and the timeline then composes
    // without its picture: ask again until the canvas centre is covered.
    QImage composedSoon(Timeline* canvas, long long number)
    {
        QImage picture;
        const QDeadlineTimer limit(30000);
        for (;;) {
            picture = composed(canvas, number);
            if ((!picture.isNull() && picture.pixelColor(picture.rect().center()).alpha() == 255) || limit.hasExpired())
                return picture;
            QThread::msleep(200);
        }
    }

    // A media item's engine objects with its settings, on the timeline.
    MediaClip add(Timeline* canvas, MItemData* record)
    {
        const MediaClip made = openMediaClip(canvas, record);
        MTimelineUtils::applyClipProperties(canvas, made.clip, made.reader, record);
        MTimelineUtils::applyMotion(made.clip, record);
        canvas->AddClip(made.clip);
        return made;
    }
};

} // namespace

TEST_F(ComposedPixels, ACropOfTheLeftHalfShowsExactlyThatHalf)
{
    // 1920 x 1080: red left half with a green band along its right edge (x 900 to 960), blue
    // right half; as a video and as a picture.
    const QString video = path(QStringLiteral("halves.mp4"));
    QString error;
    ASSERT_TRUE(MediaFixtures::runFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=red:s=900x1080:r=20:d=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("color=c=lime:s=60x1080:r=20:d=1"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=blue:s=960x1080:r=20:d=1"),
         QStringLiteral("-filter_complex"), QStringLiteral("[0][1][2]hstack=inputs=3"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), video},
        &error))
        << error.toStdString();
    QImage drawn(1920, 1080, QImage::Format_RGB32);
    drawn.fill(Qt::blue);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < 960; ++x)
            drawn.setPixelColor(x, y, x < 900 ? QColor(Qt::red) : QColor(0, 255, 0));
    const QString still = path(QStringLiteral("halves.png"));
    ASSERT_TRUE(drawn.save(still));

    for (const QString& file : {video, still}) {
        Timeline* canvas = timeline(QSize(1280, 720));
        MItemData* record = item();
        if (file == video) {
            record->videoFile = video;
            record->videowidth = 1920;
            record->videoHeight = 1080;
        } else {
            record->setImageFile(still, false);
            record->imageWidth = 1920;
            record->imageHeight = 1080;
        }
        record->endtime = 1000;
        const MediaClip made = add(canvas, record);
        // The crop comes as a live edit, after the frame was decoded and shown uncropped.
        const QImage whole = composedSoon(canvas, 5);
        ASSERT_FALSE(whole.isNull()) << file.toStdString();
        EXPECT_TRUE(near(whole.pixelColor(1000, 360), Qt::blue)) << file.toStdString();
        record->setCropRect(320, 360, 0, 0, false); // the left half on the reference canvas
        MTimelineUtils::applyCropOrOverlay(canvas, made.reader, record, true);

        const QImage picture = composedSoon(canvas, 5);
        ASSERT_FALSE(picture.isNull()) << file.toStdString();
        // 960 x 1080 fitted into 1280 x 720: 640 x 720 from x 320, the band from x 920.
        for (int y : {5, 360, 714}) {
            EXPECT_EQ(picture.pixelColor(310, y).alpha(), 0) << file.toStdString() << " y " << y;
            EXPECT_TRUE(near(picture.pixelColor(326, y), Qt::red)) << file.toStdString() << " y " << y;
            EXPECT_TRUE(near(picture.pixelColor(900, y), Qt::red)) << file.toStdString() << " y " << y;
            EXPECT_TRUE(near(picture.pixelColor(930, y), QColor(0, 255, 0))) << file.toStdString() << " y " << y;
            EXPECT_TRUE(near(picture.pixelColor(956, y), QColor(0, 255, 0))) << file.toStdString() << " y " << y;
            EXPECT_EQ(picture.pixelColor(970, y).alpha(), 0) << file.toStdString() << " y " << y;
        }
        for (int x = 0; x < picture.width(); ++x) {
            const QColor shown = picture.pixelColor(x, 360);
            ASSERT_FALSE(shown.blue() > 100 && shown.red() < 100)
                << file.toStdString() << ": the right half shows at x " << x;
        }
    }
}

TEST_F(ComposedPixels, AMixedTimelineComposesVideoFilterAndOverlay)
{
    // Main track: a video that a filter of the timeline turns grey; a picture overlay above,
    // placed by its box, is drawn after the filter and keeps its colour.
    const QString video = path(QStringLiteral("main.mp4"));
    MediaFixtures::VideoSpec format;
    format.size = QSize(640, 360);
    format.fps = 20;
    format.frames = 40;
    ASSERT_TRUE(MediaFixtures::makeVideo(video, format));

    Timeline* canvas = timeline(QSize(1280, 720));
    MItemData* main = item();
    main->videoFile = video;
    main->videowidth = 640;
    main->videoHeight = 360;
    main->endtime = 2000;
    add(canvas, main);

    MItemData* overlay = item(ItemTypeOverlay);
    overlay->setImageFile(halvesPicture(QStringLiteral("overlay.png"), QSize(200, 100), Qt::red, Qt::yellow), false);
    overlay->imageWidth = 200;
    overlay->imageHeight = 100;
    overlay->timelineLayer = 10;
    overlay->timelinePostion = 500;
    overlay->endtime = 1000;
    overlay->setOverlayRect(160, 90, 320, 180, false); // (640, 360) 320 x 180 on the canvas
    add(canvas, overlay);

    ASSERT_EQ(canvas->AddEffect(QStringLiteral("Filter091"), QStringLiteral("filter"), 10, QStringLiteral("InkWell"),
                                0.0f, 2.0f, -1),
              0);

    const int frame = 15; // 0.7 s: the overlay shows
    const QImage picture = composedSoon(canvas, frame);
    ASSERT_FALSE(picture.isNull());
    const QColor source = MediaFixtures::frameColour(frame - 1);
    ASSERT_GT(std::max({source.red(), source.green(), source.blue()}) - std::min({source.red(), source.green(), source.blue()}), 60)
        << "the fixture colour must not be grey already";
    for (const QPoint& p : {QPoint(640, 100), QPoint(400, 600), QPoint(1000, 300)}) {
        const QColor shown = picture.pixelColor(p);
        EXPECT_LE(std::abs(shown.red() - shown.green()), 6) << p.x() << "," << p.y();
        EXPECT_LE(std::abs(shown.green() - shown.blue()), 6) << p.x() << "," << p.y();
        EXPECT_EQ(shown.alpha(), 255) << p.x() << "," << p.y();
    }
    EXPECT_TRUE(near(picture.pixelColor(700, 450), Qt::red, 8)) << "left half of the overlay";
    EXPECT_TRUE(near(picture.pixelColor(900, 450), Qt::yellow, 8)) << "right half of the overlay";
    EXPECT_FALSE(near(picture.pixelColor(636, 450), Qt::red, 60)) << "nothing left of the box";

    // Before the overlay's start only the filtered video shows.
    const QImage before = composedSoon(canvas, 5);
    ASSERT_FALSE(before.isNull());
    const QColor under = before.pixelColor(700, 450);
    EXPECT_LE(std::abs(under.red() - under.green()), 6);
}
