#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>

#include "ReaderFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

namespace {

using MediaFixtures::VideoKind;
using MediaFixtures::VideoSpec;

const QSize kCutSize(160, 90);
constexpr int kCutFrames = 60;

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
    fixture.frames = kCutFrames;
    fixture.size = kCutSize;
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
        auto reader = openThumbnailReader(path, kCutSize);
        ASSERT_TRUE(reader->IsOpen());
        // The last decodable frame: what a request for the file's last frame shows.
        const int last = shownFrame(pictureOf(*reader, kCutFrames), kCutFrames);
        EXPECT_GT(last, 5);
        EXPECT_LT(last, kCutFrames);
        EXPECT_EQ(reader->info.video_length, last) << "the length it can deliver, once the end was met";

        auto sequential = openThumbnailReader(path, kCutSize);
        for (int k = 1; k <= kCutFrames; ++k)
            ASSERT_EQ(shownFrame(pictureOf(*sequential, k), kCutFrames), std::min(k, last)) << "frame " << k;
    }
}

TEST(CutOffFiles, ARequestBeyondTheDataShowsTheLastDecodableFrameNotTheFirst)
{
    for (const CutCase& c : kCutFiles) {
        SCOPED_TRACE(c.name);
        const QString path = c.file();
        const int last = shownFrame(pictureOf(*openThumbnailReader(path, kCutSize), kCutFrames), kCutFrames);
        // A clip trimmed to start beyond the data asks a fresh reader for such a frame first,
        // then goes on from there.
        for (int first : {kCutFrames - 10, kCutFrames + 100}) {
            auto reader = openThumbnailReader(path, kCutSize);
            EXPECT_EQ(shownFrame(pictureOf(*reader, first), kCutFrames), last) << first;
            EXPECT_EQ(shownFrame(pictureOf(*reader, first + 1), kCutFrames), last) << first + 1;
            EXPECT_EQ(shownFrame(pictureOf(*reader, 3), kCutFrames), 3) << "and back into the data";
        }
    }
}

// A copy of a video whose picture `index` (from 0) has the last eighth of its bytes overwritten:
// the decoder conceals the errors and reports the picture damaged.
QString damagePicture(const QString& name, const VideoSpec& fixture, int index)
{
    const QString whole = ReaderFixtures::instance().video(name, fixture);
    const QString damaged = ReaderFixtures::instance().folder() + "/damaged-" + name;
    QProcess probe;
    probe.start(MediaFixtures::ffprobeProgram(), {"-v", "error", "-select_streams", "v", "-show_entries",
                                                  "packet=pos,size", "-of", "json", whole});
    EXPECT_TRUE(probe.waitForFinished(60000));
    const QJsonObject packet =
        QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value("packets").toArray().at(index).toObject();
    const qint64 pos = packet.value("pos").toString().toLongLong();
    const qint64 size = packet.value("size").toString().toLongLong();
    EXPECT_GT(size, 8);

    QFile::remove(damaged);
    EXPECT_TRUE(QFile::copy(whole, damaged));
    QFile file(damaged);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(pos + size - size / 8);
    file.write(QByteArray(static_cast<int>(size / 8), '\xff'));
    return damaged;
}

// Only a damaged run at the end of the data is left out: a damaged picture inside the file is
// still that frame, and the frames after it and the length stay whole.
TEST(DamagedPictures, InsideTheFileAreDeliveredAndTheLengthStays)
{
    const int damagedFrame = 30;
    const QString path = damagePicture("mpeg4.avi", silent(VideoKind::Mpeg4Mp3Avi), damagedFrame - 1);
    auto sequential = openThumbnailReader(path, kCutSize);
    ASSERT_TRUE(sequential->IsOpen());
    for (int k = 1; k <= kCutFrames; ++k) {
        const std::shared_ptr<Frame> frame = pictureOf(*sequential, k);
        ASSERT_TRUE(frame) << "frame " << k;
        // The concealment may fill the damaged picture from the one before.
        const int shown = shownFrame(frame, kCutFrames);
        EXPECT_TRUE(shown == k || (k == damagedFrame && shown == k - 1)) << "frame " << k << " shows " << shown;
    }
    EXPECT_EQ(shownFrame(pictureOf(*sequential, kCutFrames + 5), kCutFrames), kCutFrames);
    EXPECT_EQ(sequential->info.video_length, kCutFrames);

    auto sought = openThumbnailReader(path, kCutSize);
    EXPECT_TRUE(pictureOf(*sought, damagedFrame));
    EXPECT_EQ(shownFrame(pictureOf(*sought, damagedFrame + 1), kCutFrames), damagedFrame + 1);
}

} // namespace
