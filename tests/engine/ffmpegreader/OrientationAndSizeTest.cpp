#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>

#include "ReaderFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

namespace {

using MediaFixtures::VideoSpec;

// Which corners of a picture are white (the fixtures mark their top-left quarter white):
// top-left, top-right, bottom-left, bottom-right.
std::array<bool, 4> whiteCorners(const QImage& picture)
{
    std::array<bool, 4> white{};
    const int xs[2] = {picture.width() / 8, picture.width() * 7 / 8};
    const int ys[2] = {picture.height() / 8, picture.height() * 7 / 8};
    for (int i = 0; i < 4; ++i) {
        const QColor c = picture.pixelColor(xs[i % 2], ys[i / 2]);
        white[static_cast<size_t>(i)] = c.red() > 230 && c.green() > 230 && c.blue() > 230;
    }
    return white;
}

QImage pictureAtOwnSize(const QString& path, int number = 1)
{
    FFmpegReader probe(path, FFmpegReader::TimelineMode, 4, 0, 0, Qt::KeepAspectRatio);
    auto reader = openThumbnailReader(path, QSize(probe.info.width, probe.info.height));
    const std::shared_ptr<Frame> frame = pictureOf(*reader, number);
    return frame && frame->GetImage() ? frame->GetImage()->copy() : QImage();
}

TEST(Orientation, AVideoWithADisplayRotationIsShownAsFFmpegShowsIt)
{
    for (int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        VideoSpec fixture;
        fixture.frames = 5;
        fixture.size = QSize(160, 96);
        fixture.withAudio = false;
        fixture.cornerMark = true;
        fixture.displayRotation = rotation;
        const QString path = ReaderFixtures::instance().video(QStringLiteral("rotated%1.mp4").arg(rotation), fixture);
        const QImage expected = MediaFixtures::ffmpegFrame(path);
        ASSERT_FALSE(expected.isNull());

        FFmpegReader probe(path, FFmpegReader::TimelineMode, 4, 0, 0, Qt::KeepAspectRatio);
        EXPECT_EQ(QSize(probe.info.width, probe.info.height), expected.size()) << "the displayed size";
        const QImage shown = pictureAtOwnSize(path);
        ASSERT_EQ(shown.size(), expected.size());
        const std::array<bool, 4> corners = whiteCorners(shown);
        EXPECT_EQ(corners, whiteCorners(expected));
        EXPECT_EQ(std::count(corners.begin(), corners.end(), true), 1);
    }
}

TEST(Orientation, AJpegIsTurnedByItsExifOrientation)
{
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = ReaderFixtures::instance().folder() + QStringLiteral("/exif%1.jpg").arg(orientation);
        ASSERT_TRUE(MediaFixtures::makeOrientedJpeg(path, QSize(96, 64), Qt::darkBlue, orientation));
        QImageReader viewer(path);
        viewer.setAutoTransform(true);
        const QImage expected = viewer.read();
        ASSERT_FALSE(expected.isNull());

        const QImage shown = pictureAtOwnSize(path);
        ASSERT_EQ(shown.size(), expected.size());
        EXPECT_EQ(whiteCorners(shown), whiteCorners(expected));
    }
}

TEST(OddSizes, EveryColumnOfAnOddWidthVideoArrives)
{
    for (QSize size : {QSize(162, 90), QSize(1922, 1082)}) {
        SCOPED_TRACE(size.width());
        VideoSpec fixture;
        fixture.frames = 3;
        fixture.size = size;
        fixture.withAudio = false;
        const QString path = ReaderFixtures::instance().video(QStringLiteral("odd%1.mp4").arg(size.width()), fixture);
        const QImage shown = pictureAtOwnSize(path, 2);
        ASSERT_EQ(shown.size(), size);
        const QColor centre = shown.pixelColor(size.width() / 2, size.height() / 2);
        for (int x : {size.width() - 2, size.width() - 1}) {
            const QColor edge = shown.pixelColor(x, size.height() / 2);
            EXPECT_EQ(edge.alpha(), 255) << x;
            EXPECT_NEAR(edge.red(), centre.red(), 8) << x;
            EXPECT_NEAR(edge.green(), centre.green(), 8) << x;
            EXPECT_NEAR(edge.blue(), centre.blue(), 8) << x;
        }
    }
}

} // namespace
