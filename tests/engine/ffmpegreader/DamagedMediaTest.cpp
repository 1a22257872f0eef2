#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>

#include "ReaderFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

namespace {

using MediaFixtures::VideoKind;
using MediaFixtures::VideoSpec;

const QSize kSize(160, 90);
constexpr int kFrames = 60;

QString cutInHalf(const QString& name, const VideoSpec& fixture)
{
    const QString whole = ReaderFixtures::instance().video(name, fixture);
    const QString cut = ReaderFixtures::instance().folder() + "/cut-" + name;
    QFile::remove(cut);
    EXPECT_TRUE(QFile::copy(whole, cut));
    EXPECT_TRUE(MediaFixtures::truncateFile(cut, QFileInfo(whole).size() / 2));
    return cut;
}

VideoSpec silent(VideoKind kind)
{
    VideoSpec fixture;
    fixture.kind = kind;
    fixture.frames = kFrames;
    fixture.size = kSize;
    fixture.keyInterval = 15;
    fixture.withAudio = false;
    return fixture;
}

struct CutCase {
    const char* name;
    std::function<QString()> file;
};

// Files cut off in the middle of their pictures whose headers still open: an MP4 with its index
// in front (the index lists every picture), Matroska and AVI.
const CutCase kCutFiles[] = {
    {"MP4 index in front",
     [] {
         VideoSpec fixture = silent(VideoKind::H264AacMp4);
         fixture.indexAtFront = true;
         fixture.withAudio = true;
         return cutInHalf("front.mp4", fixture);
     }},
    {"Matroska H.264", [] { return cutInHalf("h264.mkv", silent(VideoKind::H264AacMp4)); }},
    {"AVI MPEG-4", [] { return cutInHalf("mpeg4.avi", silent(VideoKind::Mpeg4Mp3Avi)); }},
};

TEST(CutOffFiles, DeliverTheDecodableFramesThenKeepTheLastOne)
{
    for (const CutCase& c : kCutFiles) {
        SCOPED_TRACE(c.name);
        const QString path = c.file();
        auto reader = openThumbnailReader(path, kSize);
        ASSERT_TRUE(reader->IsOpen());
        // The last decodable frame: what a request for the file's last frame shows.
        const int last = shownFrame(pictureOf(*reader, kFrames), kFrames);
        EXPECT_GT(last, 5);
        EXPECT_LT(last, kFrames);
        EXPECT_EQ(reader->info.video_length, last) << "the length it can deliver, once the end was met";

        auto sequential = openThumbnailReader(path, kSize);
        for (int k = 1; k <= kFrames; ++k)
            ASSERT_EQ(shownFrame(pictureOf(*sequential, k), kFrames), std::min(k, last)) << "frame " << k;
    }
}

TEST(CutOffFiles, ARequestBeyondTheDataShowsTheLastDecodableFrameNotTheFirst)
{
    for (const CutCase& c : kCutFiles) {
        SCOPED_TRACE(c.name);
        const QString path = c.file();
        const int last = shownFrame(pictureOf(*openThumbnailReader(path, kSize), kFrames), kFrames);
        // A clip trimmed to start beyond the data asks a fresh reader for such a frame first,
        // then goes on from there.
        for (int first : {kFrames - 10, kFrames + 100}) {
            auto reader = openThumbnailReader(path, kSize);
            EXPECT_EQ(shownFrame(pictureOf(*reader, first), kFrames), last) << first;
            EXPECT_EQ(shownFrame(pictureOf(*reader, first + 1), kFrames), last) << first + 1;
            EXPECT_EQ(shownFrame(pictureOf(*reader, 3), kFrames), 3) << "and back into the data";
        }
    }
}

} // namespace
