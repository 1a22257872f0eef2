#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGLFormat>
#include <QElapsedTimer>
#include <QImage>

#include <memory>

#include "LogCapture.h"
#include "ReaderFixtures.h"
#include "RenderContext.h"
#include "model/Frame.h"
#include "model/ObjectKey.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/ScalingFlags.h"
#include "render/GLDisplayWidget.h"

namespace {

const QSize kCanvas(160, 90);
constexpr int kTimelineFrames = 240;

// Waits (up to 20 s, for a loaded machine) until the reader's cache holds picture `number`.
bool cachedSoon(FFmpegReader& reader, long long number)
{
    QElapsedTimer clock;
    clock.start();
    while (!reader.m_mapCacheVideoFrame.find(number)) {
        if (clock.elapsed() > 20000)
            return false;
        reader.m_mapCacheVideoFrame.waitFor(number, 10);
    }
    return true;
}

// A timeline over a rendering context on the test's thread, as the registry's readers find it.
class TimelineReader : public ::testing::Test
{
protected:
    TimelineReader()
        : m_context(kCanvas)
        , m_display(std::make_unique<GLDisplayWidget>(m_format, &m_context.widget()))
        , m_timeline(m_display.get(), kCanvas.width(), kCanvas.height(), Fraction(30, 1), 44100, 2,
                     CHANNEL_LAYOUT_STEREO)
    {
        m_context.widget().makeCurrent();
    }

    ~TimelineReader() override
    {
        m_timeline.Begin();
        m_timeline.End();
    }

    QString video()
    {
        MediaFixtures::VideoSpec fixture;
        fixture.frames = 60;
        fixture.size = QSize(320, 180);
        return ReaderFixtures::instance().video("timeline.mp4", fixture);
    }

    // 8 s with a key frame every 2 s and B-frames: a picture far into it needs a seek.
    QString longVideo()
    {
        MediaFixtures::VideoSpec fixture;
        fixture.frames = kTimelineFrames;
        fixture.keyInterval = 60;
        fixture.bFrames = 2;
        fixture.size = QSize(320, 180);
        fixture.withAudio = true;
        return ReaderFixtures::instance().video("timelinelong.mp4", fixture);
    }

    FFmpegReader* openReader(const QString& file)
    {
        bool existed = false;
        FFmpegReader* reader = FFmpegReader::NewObject({&m_timeline, "clip_reader"}, existed);
        if (reader) {
            reader->setFileName(file, true, ScalingFlags::preview(), false, false, false);
            reader->Open();
        }
        return reader;
    }

    // Which frame of the long video a composed picture shows; 0 without one.
    int shown(const std::shared_ptr<Frame>& frame)
    {
        const QImage placed = picture(frame);
        if (placed.isNull())
            return 0;
        return MediaFixtures::nearestFrame(placed.pixelColor(kCanvas.width() / 2, kCanvas.height() / 2),
                                           kTimelineFrames)
               + 1;
    }

    QImage picture(const std::shared_ptr<Frame>& frame)
    {
        if (!frame || frame->fbo_idx < 0)
            return {};
        m_context.widget().makeCurrent();
        return m_context.readEntry(frame->fbo_idx);
    }

    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context;
    std::unique_ptr<GLDisplayWidget> m_display;
    Timeline m_timeline;
};

TEST_F(TimelineReader, RegistryGivesOneReaderPerKey)
{
    bool existed = true;
    FFmpegReader* reader = FFmpegReader::NewObject({&m_timeline, "item_reader"}, existed);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(existed);
    EXPECT_EQ(reader->m_timeline, &m_timeline);
    EXPECT_EQ(reader->ReaderBase::m_glhiddenwidget, &m_context.widget());
    EXPECT_FALSE(reader->IsOpen()) << "nothing is opened before setFileName";
    EXPECT_EQ(reader->op_type, FFmpegReader::TimelineMode);

    EXPECT_EQ(FFmpegReader::NewObject({&m_timeline, "item_reader"}, existed), reader);
    EXPECT_TRUE(existed);

    LogCapture log;
    existed = false;
    EXPECT_FALSE(FFmpegReader::NewObject({nullptr, "item_reader"}, existed));
    EXPECT_FALSE(existed);
    EXPECT_TRUE(log.contains("FFmpegReader::NewObject error timeline is null"));
}

TEST_F(TimelineReader, PicturesArePlacedOnTheCanvas)
{
    bool existed = false;
    FFmpegReader* reader = FFmpegReader::NewObject({&m_timeline, "clip_reader"}, existed);
    ASSERT_TRUE(reader);
    reader->setFileName(video(), true, 256, false, false, false);
    reader->Open();
    ASSERT_TRUE(reader->IsOpen());

    for (int n : {1, 2, 30, 31}) {
        std::shared_ptr<Frame> frame = pictureOf(*reader, n);
        ASSERT_TRUE(frame) << n;
        EXPECT_NE(frame->texture_id, 0u) << "uploaded once";
        const QImage placed = picture(frame);
        ASSERT_EQ(placed.size(), kCanvas) << n;
        const QColor centre = placed.pixelColor(kCanvas.width() / 2, kCanvas.height() / 2);
        EXPECT_EQ(MediaFixtures::nearestFrame(centre, 60) + 1, n);
    }

    // The same frame again: its earlier pool picture is given back and the passes run anew.
    std::shared_ptr<Frame> first = pictureOf(*reader, 31);
    const int used = m_context.usedEntries();
    std::shared_ptr<Frame> again = pictureOf(*reader, 31);
    EXPECT_EQ(again, first);
    EXPECT_GE(again->fbo_idx, 0);
    EXPECT_EQ(m_context.usedEntries(), used);
}

TEST_F(TimelineReader, ReaderEffectsAndAttributesRunOnThePicture)
{
    bool existed = false;
    FFmpegReader* reader = FFmpegReader::NewObject({&m_timeline, "dim_reader"}, existed);
    reader->setFileName(video(), true, 256, false, false, false);
    reader->Open();
    reader->setTransparence(0);
    std::shared_ptr<Frame> frame = pictureOf(*reader, 3);
    const QImage placed = picture(frame);
    ASSERT_FALSE(placed.isNull());
    EXPECT_EQ(placed.pixelColor(kCanvas.width() / 2, kCanvas.height() / 2).alpha(), 0)
        << "the colour pass ran before the placement";
}

TEST_F(TimelineReader, WithoutATimelineTheFrameComesBackUntextured)
{
    FFmpegReader reader;
    reader.setFileName(video(), true, 256, false, false, true);
    reader.Open();
    LogCapture log;
    std::shared_ptr<Frame> frame = pictureOf(reader, 1);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->texture_id, 0u);
    EXPECT_TRUE(log.contains("FFmpegReader::GetFrame error. no timeline"));
}

} // namespace

TEST_F(TimelineReader, AnInterruptedTimelineGetsNoPictureAndNoWait)
{
    bool existed = false;
    FFmpegReader* reader = FFmpegReader::NewObject({&m_timeline, "clip_reader"}, existed);
    ASSERT_TRUE(reader);
    reader->setFileName(video(), true, ScalingFlags::preview(), false, false, false);
    reader->Open();
    ASSERT_TRUE(reader->IsOpen());

    // A player pausing while a slow decoder is waited for: the request gives up at once
    // instead of running out its time.
    m_timeline.interruptRequests(true);
    LogCapture log;
    EXPECT_FALSE(reader->GetFrame(45));
    EXPECT_FALSE(log.contains("no get video frame")) << "the request waited out its time";

    m_timeline.interruptRequests(false);
    EXPECT_TRUE(m_timeline.readerFailures().isEmpty()) << "an interruption is no fault of the file";
    EXPECT_TRUE(pictureOf(*reader, 45));
}

TEST_F(TimelineReader, OutsidePlaybackAPictureThatCannotBeDecodedIsRecordedAgainstItsFile)
{
    // A PNG whose pixel data is garbled: its header opens, no picture decodes.
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    for (int i = bytes.indexOf("IDAT") + 6; i < bytes.size() - 16; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    const QString path = ReaderFixtures::instance().folder() + QStringLiteral("/garbled.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    for (bool playback : {true, false}) {
        SCOPED_TRACE(playback ? "playback" : "export");
        m_timeline.Begin();
        m_timeline.End();
        m_timeline.setPlayback(playback);
        FFmpegReader* reader = openReader(path);
        ASSERT_TRUE(reader && reader->IsOpen());
        EXPECT_FALSE(reader->GetFrame(1));
        const QVector<ReaderFailure> failures = m_timeline.readerFailures();
        if (playback) {
            EXPECT_TRUE(failures.isEmpty()) << "a player only shows nothing";
        } else {
            ASSERT_EQ(failures.size(), 1);
            EXPECT_EQ(failures[0].file, path);
            EXPECT_TRUE(failures[0].message.contains(QStringLiteral("frame 1"))) << failures[0].message.toStdString();
        }
    }
}

TEST_F(TimelineReader, APrefetchedPictureIsServedWithoutAnotherSeek)
{
    FFmpegReader* reader = openReader(longVideo());
    ASSERT_TRUE(reader && reader->IsOpen());

    // Frame 150 needs the key frame at 121: the prefetch decodes the first picture, seeks and
    // decodes on to 150 on its own thread.
    reader->Prefetch(150);
    ASSERT_TRUE(cachedSoon(*reader, 150));
    EXPECT_EQ(reader->seekCount(), 1);
    EXPECT_EQ(shown(pictureOf(*reader, 150)), 150);
    EXPECT_EQ(shown(pictureOf(*reader, 151)), 151);
    EXPECT_EQ(reader->seekCount(), 1) << "the request found the reader where it was needed";

    // Once requested, the reader is in use: a prefetch elsewhere would only move it.
    reader->Prefetch(30);
    EXPECT_EQ(reader->videoRequestFrame, 151);
    // A request elsewhere moves it as ever.
    EXPECT_EQ(shown(pictureOf(*reader, 20)), 20);
    EXPECT_EQ(reader->seekCount(), 2);
}

TEST_F(TimelineReader, ARequestDuringAPrefetchGetsItsOwnPicture)
{
    FFmpegReader* reader = openReader(longVideo());
    ASSERT_TRUE(reader && reader->IsOpen());

    // The user seeks to 100 while the reader is being positioned on 200: the request takes over.
    reader->Prefetch(200);
    EXPECT_EQ(shown(pictureOf(*reader, 100)), 100);
    EXPECT_EQ(shown(pictureOf(*reader, 101)), 101);
    EXPECT_EQ(reader->videoRequestFrame, 101) << "the prefetch no longer aims the decoder";
}

TEST_F(TimelineReader, CloseEndsAPrefetchAndTheReaderOpensAgain)
{
    FFmpegReader* reader = openReader(longVideo());
    ASSERT_TRUE(reader && reader->IsOpen());

    reader->Prefetch(200);
    reader->Close(true);
    EXPECT_FALSE(reader->IsOpen());
    EXPECT_FALSE(reader->videoThread.isRunning());
    // A closed reader is not positioned.
    reader->Prefetch(200);
    EXPECT_FALSE(reader->videoThread.isRunning());

    reader->Open();
    ASSERT_TRUE(reader->IsOpen());
    reader->Prefetch(200);
    ASSERT_TRUE(cachedSoon(*reader, 200));
    EXPECT_EQ(shown(pictureOf(*reader, 200)), 200);
}

TEST_F(TimelineReader, ARotatedVideoIsUprightAndWholeFromItsFirstPicture)
{
    MediaFixtures::VideoSpec fixture;
    fixture.frames = 12;
    fixture.size = QSize(320, 180);
    fixture.withAudio = false;
    fixture.cornerMark = true;
    fixture.bFrames = 2;
    fixture.displayRotation = 270; // a display matrix of -90 degrees, as phones write
    const QString path = ReaderFixtures::instance().video("phone.mp4", fixture);
    FFmpegReader* reader = openReader(path);
    ASSERT_TRUE(reader && reader->IsOpen());
    // Upright it is 180 x 320, fitted into the 160 x 90 canvas at 51 x 90 in the middle; the
    // white quarter stored at the top left is shown at the top right.
    for (long long number = 1; number <= 6; ++number) {
        SCOPED_TRACE(number);
        const QImage placed = picture(pictureOf(*reader, number));
        ASSERT_FALSE(placed.isNull());
        // Frame 4's own colour is light (221, 227, 247): white is whiter than any frame colour.
        auto white = [&](int x, int y) {
            const QColor c = placed.pixelColor(x, y);
            return c.red() > 245 && c.green() > 245 && c.blue() > 245;
        };
        auto black = [&](int x, int y) { return qGray(placed.pixel(x, y)) < 16; };
        EXPECT_TRUE(black(20, 45) && black(140, 45)) << "the canvas beside the portrait picture";
        EXPECT_TRUE(white(95, 10)) << "top right";
        EXPECT_FALSE(white(65, 10)) << "top left";
        EXPECT_FALSE(white(65, 80)) << "bottom left";
        EXPECT_FALSE(white(95, 80)) << "bottom right";
    }
}
