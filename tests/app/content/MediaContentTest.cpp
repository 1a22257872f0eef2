// The shipped overlays, elements, samples and music, loaded through the program's loaders from a
// copy of the built content placed as this test's app data folder (the music page rewrites its
// catalogue, so the built one is never used in place): every overlay has a picture in both
// aspects that lets the video through, every element is a transparent picture, the samples are
// found in their folders and play, and every track opens with the engine's reader and lasts what
// its catalogue says.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStandardPaths>

#include <memory>

#include "model/Frame.h"
#include "BuiltContent.h"
#include "project/CatalogueLists.h"
#include "project/MElement.h"
#include "project/MMusic.h"
#include "project/MOverlay.h"
#include "project/MSample.h"
#include "project/MediaInfo.h"
#include "project/MTimelineUtils.h"
#include "project/MusicCatalogue.h"
#include "project/OverlayCatalogues.h"
#include "project/SampleCatalogue.h"
#include "readers/FFmpegReader.h"
#include "shell/MConfig.h"

namespace {

using BuiltContent::appData;
using BuiltContent::copyIntoAppData;

// Uses EXPECT rather than ASSERT, so an unreadable file is reported with the reader's error and
// the caller keeps going. The result is converted to ARGB32 so shareBelowAlpha can read each pixel
// as a QRgb.
QImage readPicture(const QString& path)
{
    QImageReader reader(path);
    const QImage picture = reader.read();
    EXPECT_FALSE(picture.isNull()) << path.toStdString() << ": " << reader.errorString().toStdString();
    return picture.convertToFormat(QImage::Format_ARGB32);
}

// Share of the pixels (every second one in both directions) whose alpha is below `limit`.
double shareBelowAlpha(const QImage& picture, int limit)
{
    // Samples in steps of 2: a 5×4 picture counts columns 0, 2 and 4 on rows 0 and 2, six pixels.
    // If three of them have alpha below the limit the result is 0.5, and an empty picture gives
    // 0.0 instead of dividing by zero.
    qint64 below = 0, counted = 0;
    for (int y = 0; y < picture.height(); y += 2) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); x += 2, ++counted)
            below += qAlpha(row[x]) < limit ? 1 : 0;
    }
    return counted ? double(below) / counted : 0.0;
}

// Collects every record's id; a set smaller than the list means two records share an id.
template <typename Record>
QSet<QString> distinctIds(const QList<Record*>& records)
{
    QSet<QString> ids;
    for (const Record* record : records)
        ids.insert(record->id);
    return ids;
}

class MediaContentTest : public ::testing::Test
{
protected:
    // Runs once for the suite. It stops unless the built overlay catalogue exists, then copies
    // each catalogue and media folder the loaders read into the app data folder.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(QFileInfo(BuiltContent::path(QStringLiteral("overlay.ini"))).isFile())
            << "no built content in " VORLIN_CONTENT_DIR;
        for (const QString& part : {QStringLiteral("overlay.ini"), QStringLiteral("element.ini"),
                                    QStringLiteral("music_ex.ini"), QStringLiteral("overlay"), QStringLiteral("element"),
                                    QStringLiteral("sample"), QStringLiteral("music_ex")})
            ASSERT_TRUE(copyIntoAppData(part)) << part.toStdString();
    }

    // The overlay test changes g_config.defaultAspect, so it is put back to 169 after every test.
    void TearDown() override { g_config.defaultAspect = 169; }
};

TEST_F(MediaContentTest, EveryOverlayHasAPictureInBothAspectsThatLetsTheVideoThrough)
{
    loadOverlayList(QString());

    EXPECT_GE(overlayList.size(), 10);
    EXPECT_EQ(distinctIds(overlayList).size(), overlayList.size());
    const struct {
        int aspect;
        QSize size;
    } aspects[] = {{169, QSize(1280, 720)}, {43, QSize(960, 720)}};
    for (MOverlay* overlay : qAsConst(overlayList)) {
        SCOPED_TRACE(overlay->id.toStdString());
        EXPECT_FALSE(overlay->name.isEmpty());
        for (const auto& aspect : aspects) {
            // getOverlayImagePath picks the picture from the global aspect, so the aspect is set
            // before each lookup.
            g_config.defaultAspect = aspect.aspect;
            const QString path = getOverlayImagePath(overlay);
            const QImage picture = readPicture(path);
            EXPECT_EQ(picture.size(), aspect.size) << path.toStdString();
            // Read again without conversion, because the ARGB32 image from readPicture always
            // reports an alpha channel.
            EXPECT_TRUE(QImageReader(path).read().hasAlphaChannel()) << path.toStdString();
            // Most of the picture shows the video, and something is drawn over it.
            EXPECT_GE(shareBelowAlpha(picture, 128), 0.5) << path.toStdString();
            EXPECT_LT(shareBelowAlpha(picture, 1), 1.0) << path.toStdString();
        }
    }
}

TEST_F(MediaContentTest, EveryElementIsATransparentPictureInOrder)
{
    loadElementList(QString());

    EXPECT_GE(elementList.size(), 25);
    EXPECT_LE(elementList.size(), 40);
    EXPECT_EQ(distinctIds(elementList).size(), elementList.size());
    int previousOrder = -1;
    for (const MElement* element : qAsConst(elementList)) {
        SCOPED_TRACE(element->id.toStdString());
        EXPECT_FALSE(element->name.isEmpty());
        // Orders must rise strictly; since previousOrder starts at -1, the first element may have
        // order 0.
        EXPECT_GT(element->order, previousOrder) << "orders must be distinct, or the list order is left to chance";
        previousOrder = element->order;
        const QImage picture = readPicture(getElementImagePath(element));
        EXPECT_GE(qMin(picture.width(), picture.height()), 128);
        // Only the top-left pixel is checked for full transparency.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "the corners show what lies below";
        // More than a tenth of the sampled pixels must be fully transparent, and under nine tenths
        // may fall short of full opacity.
        EXPECT_GT(shareBelowAlpha(picture, 1), 0.1);
        EXPECT_LT(shareBelowAlpha(picture, 255), 0.9) << "mostly transparent: nothing drawn";
    }
}

TEST_F(MediaContentTest, SampleColoursAndTheSampleVideoAreFoundAndOpen)
{
    loadSampleList();

    QStringList colours, videos;
    for (const MSample* sample : qAsConst(sampleList))
        (sample->category == QLatin1String("Sample Color") ? colours : videos).append(sample->path);
    EXPECT_GE(colours.size(), 6);
    ASSERT_GE(videos.size(), 1);
    EXPECT_EQ(colours.size() + videos.size(), sampleList.size());
    EXPECT_EQ(sampleCategoryCount.value(QStringLiteral("Sample Color")), colours.size());
    EXPECT_EQ(sampleCategoryCount.value(QStringLiteral("Sample Video")), videos.size());

    // Each colour sample must be a 1280×720 picture.
    for (const QString& path : qAsConst(colours))
        EXPECT_EQ(readPicture(path).size(), QSize(1280, 720)) << path.toStdString();
    for (const QString& path : qAsConst(videos)) {
        SCOPED_TRACE(path.toStdString());
        MediaInfo probed;
        // Probes with the timeline's own helper, then opens the same file with FFmpegReader, so
        // both paths must accept it.
        MTimelineUtils::getMediaInfo(path, probed);
        EXPECT_TRUE(probed.hasVideo);
        EXPECT_TRUE(probed.hasAudio) << "a sample to try the sound controls on";
        FFmpegReader reader(path, FFmpegReader::ThumbnailMode, 4, 160, 90, Qt::KeepAspectRatio);
        EXPECT_TRUE(reader.info.has_video);
        // The reader's duration is in seconds, so the sample must last 3 to 10 seconds.
        EXPECT_GE(reader.info.duration, 3.0f);
        EXPECT_LE(reader.info.duration, 10.0f);
        // Open comes before GetFrame, and the retry loop stops as soon as one request returns a
        // frame.
        reader.Open();
        std::shared_ptr<Frame> frame;
        // A loaded machine may let one request run out of time.
        for (int attempt = 0; attempt < 5 && !frame; ++attempt)
            frame = reader.GetFrame(30);
        EXPECT_TRUE(frame);
        reader.Close(true);
    }
}

TEST_F(MediaContentTest, EveryTrackIsPresentWithAThumbnailAndTheDurationTheEngineMeasures)
{
    loadMusicList(QString());

    // Between 6 and 10 tracks with distinct ids, in at least 3 categories whose counts add up to
    // the list size.
    EXPECT_GE(musicList.size(), 6);
    EXPECT_LE(musicList.size(), 10);
    EXPECT_EQ(distinctIds(musicList).size(), musicList.size());
    EXPECT_GE(musicCategoryCount.size(), 3);
    int counted = 0;
    for (int count : qAsConst(musicCategoryCount))
        counted += count;
    EXPECT_EQ(counted, musicList.size());

    // One frame at 25 frames per second.
    constexpr double kFrameMs = 40.0;
    for (const MMusic* music : qAsConst(musicList)) {
        SCOPED_TRACE(music->id.toStdString());
        EXPECT_FALSE(music->name.isEmpty());
        EXPECT_TRUE(music->fileExists);
        EXPECT_LT(music->order, 200);
        // The catalogue's duration is in milliseconds, so each track lasts 20 to 40 seconds.
        EXPECT_GE(music->duration, 20000);
        EXPECT_LE(music->duration, 40000);
        const QString thumbnail = getMusicThumbnailPath(music);
        ASSERT_FALSE(thumbnail.isEmpty());
        EXPECT_GE(readPicture(thumbnail).width(), 120);

        const QString file = getMusicFilePath(music);
        FFmpegReader reader(file, FFmpegReader::AudioMode, 1, 0, 0, Qt::KeepAspectRatio);
        EXPECT_TRUE(reader.info.has_audio);
        // rfind at position 0 is a prefix test: the codec name must start with mp3.
        EXPECT_EQ(reader.info.audio_codec_name.rfind("mp3", 0), 0u) << reader.info.audio_codec_name;
        EXPECT_EQ(reader.info.sample_rate, 44100);
        // The reader reports seconds: a 30.0 second reading is 30000 ms and must lie within one 40
        // ms frame of the catalogue's value.
        EXPECT_NEAR(reader.info.duration * 1000.0, double(music->duration), kFrameMs);
        EXPECT_NEAR(MTimelineUtils::getMediaDuration(file) * 1000.0, double(music->duration), kFrameMs);
    }
}

} // namespace
