/*
 * Feeds the reader inputs that are missing, empty, truncated, mislabelled, unreachable or out of
 * range, and checks that each one either fails to open cleanly or opens with degraded but
 * consistent results. Every case is opened in thumbnail mode under a fresh log capture and checked
 * against its expected open state, its expected log line and, for inputs that open, its own check.
 * A second test damages a PNG's pixel data while keeping its header intact, so the reader opens it
 * but no picture decodes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <functional>

#include "LogCapture.h"
#include "ReaderFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

namespace {

using MediaFixtures::VideoKind;
using MediaFixtures::VideoSpec;

// Writes into the shared fixture folder, replacing any file with the same name. If opening fails,
// that is recorded as a test failure, but the path is still returned so the case can go on.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = ReaderFixtures::instance().folder() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray firstHalfOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Integer halving: a 1001-byte file keeps its first 500 bytes.
    return bytes.left(bytes.size() / 2);
}

VideoSpec smallVideo(VideoKind kind, int frames)
{
    VideoSpec fixture;
    fixture.kind = kind;
    fixture.frames = frames;
    fixture.withAudio = false;
    return fixture;
}

// logLine may be null, meaning no log line is checked; check runs only when opens is true.
struct BadCase {
    const char* name;
    std::function<QString()> file;
    bool opens;
    const char* logLine; // a line the probe or Open logs
    std::function<void(FFmpegReader&)> check; // what an open reader gives
};

TEST(BadInput, OpenFailsOrDegradesAndNothingHangs)
{
    ReaderFixtures& files = ReaderFixtures::instance();
    const BadCase cases[] = {
        {"missing file", [] { return ReaderFixtures::instance().folder() + "/nothing-here.mp4"; }, false,
         "FFmpegReader::stream_setup error avformat_open_input. err: ", nullptr},
        {"zero bytes", [] { return writeFile("zero.mp4", {}); }, false,
         "FFmpegReader::stream_setup error avformat_open_input. err: ", nullptr},
        {"MP4 cut before its index",
         [&] {
             const QString whole = files.video("whole.mp4", smallVideo(VideoKind::H264AacMp4, 60));
             return writeFile("cut.mp4", firstHalfOf(whole));
         },
         false, "FFmpegReader::stream_setup error avformat_open_input. err: ", nullptr},
        {"no streams", [] { return writeFile("meta.txt", ";FFMETADATA1\ntitle=nothing\n"); }, false,
         "FFmpegReader::stream_setup error. could not find codec. file: ", nullptr},
        {"text file named .jpg: no video, not a 0x0 one", [] { return writeFile("note.jpg", "just a note\n"); },
         false, nullptr, nullptr},
        {"in-process block named as a file", [] { return QStringLiteral("buffer:1"); }, false,
         "FFmpegReader::stream_setup error avformat_open_input. err: ", nullptr},
        {"network address", [] { return QStringLiteral("http://127.0.0.1:9/clip.mp4"); }, false,
         "FFmpegReader::stream_setup error avformat_open_input. err: ", nullptr},
        {"Matroska cut in the middle: the frames up to the cut",
         [&] {
             const QString whole = files.video("whole.mkv", smallVideo(VideoKind::Vp8VorbisMkv, 60));
             return writeFile("cut.mkv", firstHalfOf(whole));
         },
         true, nullptr,
         [](FFmpegReader& reader) {
             // Frame 60 lies beyond the cut, so the reader hands back an earlier frame, and that
             // frame must show its own number rather than another one's.
             EXPECT_EQ(shownFrame(pictureOf(reader, 2), 60), 2);
             std::shared_ptr<Frame> last = pictureOf(reader, 60);
             ASSERT_TRUE(last);
             EXPECT_LT(last->number, 60);
             EXPECT_EQ(shownFrame(last, 60), last->number);
         }},
        {"picture renamed .mp4: one frame of unknown length",
         [] {
             // A real PNG saved under an .mp4 name, so the file's contents decide how it is read,
             // not its extension.
             const QString path = ReaderFixtures::instance().folder() + "/picture.mp4";
             QImage picture(32, 16, QImage::Format_RGB32);
             picture.fill(MediaFixtures::frameColour(6));
             EXPECT_TRUE(picture.save(path, "PNG"));
             return path;
         },
         true, nullptr,
         [](FFmpegReader& reader) {
             EXPECT_EQ(reader.info.video_length, -1);
             EXPECT_EQ(reader.info.duration, -1.0f);
             EXPECT_EQ(shownFrame(pictureOf(reader, 1), 30), 7);
             EXPECT_EQ(shownFrame(pictureOf(reader, 5), 30), 7) << "past the end: the one frame";
         }},
        {"absurd frame rate",
         [&] {
             VideoSpec fixture = smallVideo(VideoKind::H264AacMp4, 240);
             // 240 frames at 1000 fps last 0.24 s. The reader rejects that rate and falls back to
             // 24/1, and 0.24 s at 24 fps is 5.76, which it counts as 6 frames.
             fixture.fps = 1000;
             return files.video("fast.mp4", fixture);
         },
         true, "FFmpegReader::UpdateVideoInfo error info.fps.ToFloat(): ",
         [](FFmpegReader& reader) {
             EXPECT_EQ(reader.info.fps.num, 24);
             EXPECT_EQ(reader.info.fps.den, 1);
             EXPECT_EQ(reader.info.video_length, 6);
             EXPECT_TRUE(pictureOf(reader, 1));
             EXPECT_TRUE(pictureOf(reader, 6));
         }},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.file();
        LogCapture log;
        // A new reader and log capture for each case keep one case's log lines and state from
        // leaking into the next.
        FFmpegReader reader(path, FFmpegReader::ThumbnailMode, 4, 64, 36, Qt::KeepAspectRatio);
        reader.Open();
        EXPECT_EQ(reader.IsOpen(), c.opens);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logLine)));
        }
        if (!c.opens) {
            EXPECT_FALSE(reader.info.has_video);
            EXPECT_TRUE(log.contains("FFmpegReader::Open error ret: "));
            EXPECT_FALSE(reader.GetFrame(1));
            EXPECT_FALSE(reader.GetAudioFrame(1));
            // This log line would only appear if a request on the closed reader had gone on to
            // decode and waited for its time limit.
            EXPECT_FALSE(log.contains("GetRealFrame error")) << "a closed reader answers at once";
            EXPECT_FALSE(reader.videoThread.isRunning());
        } else if (c.check) {
            c.check(reader);
        }
    }
}

// A PNG whose header is whole but whose pixel data is not: the reader knows its size, but no
// picture ever comes out of the decoder.
QString brokenPng()
{
    QImage picture(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 8, (x * y) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Bits are flipped from two bytes past the IDAT tag, which skips the 2-byte zlib header, up to
    // 16 bytes before the end, which leaves the IDAT checksum and the 12-byte IEND chunk intact.
    // The picture size in the header is therefore still readable while the compressed pixels are
    // not.
    const int data = bytes.indexOf("IDAT") + 4;
    for (int i = data + 2; i < bytes.size() - 16; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    return writeFile("broken.png", bytes);
}

TEST(BadInput, ABrokenPictureFailsAtItsDecodeErrorWithoutWaiting)
{
    const QString path = brokenPng();
    FFmpegReader reader(path, FFmpegReader::ThumbnailMode, 4, 64, 32, Qt::KeepAspectRatio);
    reader.Open();
    ASSERT_TRUE(reader.IsOpen()) << "its header names a 64 x 32 picture";
    LogCapture log;
    EXPECT_FALSE(reader.GetFrame(1));
    EXPECT_TRUE(log.contains("FFmpegReader::GetRealFrame error. no picture decodes."));
    EXPECT_FALSE(log.contains("no get video frame")) << "no wait for the time limit";
    // A second request must also come back empty, rather than succeed or hang now that the first
    // one has failed.
    EXPECT_FALSE(reader.GetFrame(1));
}

} // namespace
