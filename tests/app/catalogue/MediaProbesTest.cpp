/*
 * Exercises the MTimelineUtils media helpers on generated files. These probe files into MediaInfo,
 * save video thumbnails, collect audio peaks as waveform values, scale pictures and turn seconds
 * into frame numbers. Fixtures are made on demand in a per-test temporary folder. SetUp points the
 * global extract folder there and TearDown restores it, so thumbnails land beside the fixtures.
 * Expected values come from the fixtures' known specs or from reading the generated files
 * directly, as wavPeak does.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "RenderContext.h"
#include "TestPatternReader.h"
#include "model/Clip.h"
#include "project/MTimelineUtils.h"
#include "readers/FFmpegReader.h"
#include "readers/QtImageReader.h"
#include "shell/MConfig.h"

namespace {

class MediaProbesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_extract = g_config.videExtractDir;
        g_config.videExtractDir = path("extract/");
        QDir().mkpath(g_config.videExtractDir);
    }
    void TearDown() override { g_config.videExtractDir = m_extract; }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // A two-second 160x90 H.264 video at 30 frames per second with a stereo AAC tone.
    QString video()
    {
        const QString file = path("clip.mp4");
        // Made at most once per test; each test gets its own temporary folder, so the first call
        // in a test writes the file.
        if (!QFile::exists(file)) {
            MediaFixtures::VideoSpec fixture;
            fixture.frames = 60;
            QString error;
            EXPECT_TRUE(MediaFixtures::makeVideo(file, fixture, &error)) << error.toStdString();
        }
        return file;
    }

    QString tone(const QString& name, double seconds)
    {
        const QString file = path(name);
        MediaFixtures::ToneSpec fixture;
        fixture.seconds = seconds;
        QString error;
        EXPECT_TRUE(MediaFixtures::makeTone(file, fixture, &error)) << error.toStdString();
        return file;
    }

    // A picture file of exactly `bytes` bytes: a BMP followed by zero bytes, which readers skip.
    QString paddedPicture(const QString& name, QSize size, qint64 bytes)
    {
        const QString file = path(name);
        EXPECT_TRUE(MediaFixtures::makePicture(file, size, Qt::blue));
        // Resizing extends the file to exactly `bytes`; the size check before it ensures the BMP
        // is not already longer than that.
        QFile picture(file);
        EXPECT_TRUE(picture.open(QIODevice::ReadWrite));
        EXPECT_LE(picture.size(), bytes);
        EXPECT_TRUE(picture.resize(bytes));
        return file;
    }

private:
    QTemporaryDir m_folder;
    QString m_extract;
};

TEST_F(MediaProbesTest, AMissingFileLeavesTheRecordAlone)
{
    MediaInfo info;
    info.width = 7;
    // A missing file leaves valid false and does not reset fields the caller set, so width stays
    // 7.
    MTimelineUtils::getMediaInfo(path("missing.mp4"), info);
    EXPECT_FALSE(info.valid);
    EXPECT_EQ(info.width, 7);
    EXPECT_EQ(MTimelineUtils::getMediaDuration(path("missing.mp4")), 0.0f);
}

TEST_F(MediaProbesTest, AVideoGivesItsStreamsSizeRateAndLength)
{
    const QString file = video();
    MediaInfo info;

    MTimelineUtils::getMediaInfo(file, info);

    EXPECT_TRUE(info.valid);
    EXPECT_TRUE(info.hasVideo);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_FALSE(info.hasSingleImage);
    EXPECT_NEAR(info.duration, 2.0, 0.1);
    EXPECT_EQ(info.fileSize, QFileInfo(file).size());
    EXPECT_EQ(info.width, 160);
    EXPECT_EQ(info.height, 90);
    EXPECT_FLOAT_EQ(info.fps, 30.0f);
    EXPECT_NEAR(info.videoLength, 60, 2);
    EXPECT_EQ(info.videoCodec, "h264");
    EXPECT_GT(info.videoTimeBase, 0.0f);
    EXPECT_EQ(info.audioCodec, "aac");
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_GT(info.audioTimeBase, 0.0f);
    EXPECT_NEAR(MTimelineUtils::getMediaDuration(file), 2.0, 0.1);
}

TEST_F(MediaProbesTest, AnAudioFileIsProbedForItsSoundOnly)
{
    MediaInfo info;
    MTimelineUtils::getMediaInfo(tone("tone.wav", 1.5), info);

    EXPECT_TRUE(info.valid);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_FALSE(info.hasVideo);
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.videoCodec, "");
    EXPECT_NEAR(info.duration, 1.5, 0.05);
    EXPECT_EQ(info.audioCodec, "pcm_s16le");
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 2);
}

TEST_F(MediaProbesTest, AFileThatIsNoMediaIsValidButEmpty)
{
    const QString file = path("noise.mp4");
    QFile noise(file);
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(QByteArray(4096, '\x5a'));
    noise.close();
    MediaInfo info;

    MTimelineUtils::getMediaInfo(file, info);

    // A readable file with no decodable stream still counts as valid; only its streams and
    // duration are empty, and no thumbnail can be made from it.
    EXPECT_TRUE(info.valid);
    EXPECT_FALSE(info.hasVideo);
    EXPECT_FALSE(info.hasAudio);
    EXPECT_EQ(info.duration, 0.0f);
    EXPECT_EQ(info.fileSize, 4096);
    EXPECT_EQ(MTimelineUtils::getVideoThumbnail(file, 1, 0, 0), "");
}

TEST_F(MediaProbesTest, ThumbnailsAreSavedAtTheRequestedSizeFromTheRequestedFrame)
{
    const QString file = video();

    const QString first = MTimelineUtils::getVideoThumbnail(file, 0, 80, 60);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.endsWith("_px.png"));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(g_config.videExtractDir).absolutePath());
    const QImage firstPicture(first);
    // 80x60 is not the video's shape, so the picture is stretched to the exact size asked for;
    // asking for 0, 0 below keeps the video's own 160x90.
    ASSERT_EQ(firstPicture.size(), QSize(80, 60));
    EXPECT_EQ(MediaFixtures::nearestFrame(firstPicture.pixelColor(60, 45), 60), 0);

    const QString tenth = MTimelineUtils::getVideoThumbnail(file, 10, 0, 0);
    const QImage tenthPicture(tenth);
    ASSERT_EQ(tenthPicture.size(), QSize(160, 90));
    // Requesting frame 10 yields the fixture's frame index 9, while requesting 0 above yielded
    // index 0.
    EXPECT_EQ(MediaFixtures::nearestFrame(tenthPicture.pixelColor(120, 70), 60), 9);
}

TEST_F(MediaProbesTest, AThumbnailOfAMissingFileIsEmpty)
{
    LogCapture log;
    EXPECT_EQ(MTimelineUtils::getVideoThumbnail(path("missing.mp4"), 3, 0, 0), "");
    EXPECT_TRUE(log.contains("Get Video Thumnimage failed"));
}

// The largest magnitude among the 16-bit samples of a PCM WAV file, read straight from it.
double wavPeak(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    // The first "data" tag is taken as the sample chunk; its 4-byte length follows, so samples
    // start 8 bytes after the tag.
    const int data = bytes.indexOf("data");
    if (data < 0)
        return -1;
    int peak = 0;
    for (int i = data + 8; i + 1 < bytes.size(); i += 2) {
        const qint16 sample = qFromLittleEndian<qint16>(bytes.constData() + i);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    // Dividing by 32768 maps the 16-bit magnitude onto 0 to 1, the scale the waveform values are
    // compared on.
    return peak / 32768.0;
}

TEST_F(MediaProbesTest, TheWaveformOfASineHoldsItsPeakPerTwentiethOfASecond)
{
    const QString file = tone("tone.wav", 1.0);
    const double peak = wavPeak(file);
    ASSERT_GT(peak, 0.05);
    FFmpegReader reader(file, FFmpegReader::AudioMode, 1, 0, 0, Qt::KeepAspectRatio);
    QVector<double> values{-1.0};

    // A count of -1, and then a start of 3 with a count of 1, are both accepted, and the reader is
    // still open afterwards for the test to close.
    ASSERT_TRUE(MTimelineUtils::getWaveData(&reader, 0, -1, values));
    ASSERT_TRUE(MTimelineUtils::getWaveData(&reader, 3, 1, values));

    EXPECT_TRUE(reader.IsOpen());
    ASSERT_GE(values.size(), 3);
    EXPECT_EQ(values[0], -1.0); // appended, not replaced
    // Every window of a steady sine holds the same peak, so each value must lie within 5% of the
    // file's own peak.
    for (int i = 1; i < values.size(); ++i)
        EXPECT_NEAR(values[i], peak, peak * 0.05) << "window " << i << " of " << values.size();
    reader.Close(true);
}

TEST_F(MediaProbesTest, AFrameOfATwentiethOfASecondGivesOneValue)
{
    TestPatternReader::Options options;
    options.fps = Fraction(20, 1);
    options.hasVideo = false;
    TestPatternReader reader(options);
    QVector<double> values;

    // At 20 fps one frame spans exactly a twentieth of a second, so it gives one value; the
    // request list shows frame 0 asked for as frame number 1.
    ASSERT_TRUE(MTimelineUtils::getWaveData(&reader, 0, 1, values));

    EXPECT_EQ(reader.audioRequests, std::vector<long long>{1});
    ASSERT_EQ(values.size(), 1);
    EXPECT_GT(values[0], 0.0);

    reader.missingFrames.insert(5);
    LogCapture log;
    // One frame the reader cannot supply makes the whole call return false and logs it.
    EXPECT_FALSE(MTimelineUtils::getWaveData(&reader, 5, -1, values));
    EXPECT_TRUE(log.contains("GetWaveData Frame Failed:"));
}

TEST_F(MediaProbesTest, PicturesAboveTheThresholdAreScaledByTheEngine)
{
    // Qt's loader only shrinks; the engine fits the picture into the box, so a box twice the
    // picture's size tells which one read it.
    const QSize picture(800, 600);
    const QSize box(1600, 1200);
    // A file of exactly kLargestQtLoadedPicture bytes still goes to Qt and one byte more goes to
    // the engine; the size assertion pins that threshold.
    const QString byQt = paddedPicture("qt.bmp", picture, MTimelineUtils::kLargestQtLoadedPicture);
    const QString byEngine = paddedPicture("engine.bmp", picture, MTimelineUtils::kLargestQtLoadedPicture + 1);
    ASSERT_EQ(QFileInfo(byQt).size(), 2088959);

    QImage out;
    ASSERT_TRUE(MTimelineUtils::scaleImage(out, byQt, box.width(), box.height(), Qt::KeepAspectRatio));
    EXPECT_EQ(out.size(), picture);
    ASSERT_TRUE(MTimelineUtils::scaleImage(out, byEngine, box.width(), box.height(), Qt::KeepAspectRatio));
    EXPECT_EQ(out.size(), box);
    EXPECT_LE(colourDistance(out.pixelColor(1200, 900), QColor(Qt::blue)), 8);

    ASSERT_TRUE(MTimelineUtils::scaleImage(out, byQt, 400, 400, Qt::KeepAspectRatio));
    // With a box smaller than the picture both paths agree: 800x600 kept in aspect inside 400x400
    // is 400x300.
    EXPECT_EQ(out.size(), QSize(400, 300));
    ASSERT_TRUE(MTimelineUtils::scaleImage(out, byEngine, 400, 400, Qt::KeepAspectRatio));
    EXPECT_EQ(out.size(), QSize(400, 300));
}

TEST_F(MediaProbesTest, PicturesThatCannotBeReadLeaveTheOutputAlone)
{
    const QString large = path("large.png");
    QFile noise(large);
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(QByteArray(3 * 1024 * 1024, '\x11'));
    noise.close();
    QImage out(4, 4, QImage::Format_RGB32);
    LogCapture log;

    // The 3 MiB of noise is past the threshold and is no picture; both it and a missing file
    // return false without touching out.
    EXPECT_FALSE(MTimelineUtils::scaleImage(out, large, 100, 100, Qt::KeepAspectRatio));
    EXPECT_FALSE(MTimelineUtils::scaleImage(out, path("missing.png"), 100, 100, Qt::KeepAspectRatio));
    EXPECT_EQ(out.size(), QSize(4, 4));
    EXPECT_TRUE(log.contains("MTimelineUtils::scaleImage. frame is null"));
}

TEST_F(MediaProbesTest, GrabFrameCopiesTheClipPicture)
{
    const QString file = path("still.png");
    ASSERT_TRUE(MediaFixtures::makePicture(file, QSize(32, 16), Qt::red));
    // Declared before the clip: the clip looks at its reader when it goes.
    auto reader = std::make_unique<QtImageReader>(file, 1, 0, 0, Qt::KeepAspectRatio);
    Clip clip;
    clip.Reader(reader.get());
    QImage out;

    ASSERT_TRUE(MTimelineUtils::grabFrame(&clip, 0, out, false));
    EXPECT_EQ(out.size(), QSize(32, 16));
    EXPECT_EQ(out.pixelColor(24, 12), QColor(Qt::red));

    Clip empty;
    LogCapture log;
    // A clip with no reader still returns true and leaves out as it was, 32x16.
    EXPECT_TRUE(MTimelineUtils::grabFrame(&empty, 1, out, false));
    EXPECT_EQ(out.size(), QSize(32, 16));
}

TEST(FrameNumbers, SecondsBecomeFramesCountedFromOne)
{
    struct Row {
        float seconds;
        float fps;
        qint64 frame;
    };
    const Row rows[] = {{0.0f, 20.0f, 1},   {0.025f, 20.0f, 2}, {0.024f, 20.0f, 1},
                        {1.0f, 20.0f, 21},  {2.5f, 30.0f, 76},  {3600.0f, 20.0f, 72001}};
    // The frame is seconds times fps rounded to the nearest, plus one. 0.025 s at 20 fps is 0.5,
    // which rounds to 1, so frame 2; 0.024 s gives 0.48, which rounds to 0, so frame 1. 2.5 s at
    // 30 fps gives 75 + 1 = 76.
    for (const Row& row : rows)
        EXPECT_EQ(MTimelineUtils::getFrameNumber(row.seconds, row.fps), row.frame) << row.seconds << " s";
}

} // namespace
