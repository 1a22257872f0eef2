/*
 * Exercises MItemData's file handling through Google Test fixtures: each test builds records,
 * points them at pictures, audio or video made in a per-test temporary directory, and checks the
 * fields the setters fill (type, title, size, duration, load flag) and what they log through
 * LogCapture. The fixture's helpers write either a decodable picture or a 2048-byte file of 'x'
 * that no decoder accepts, so one file suffix can be tried with good and bad content. Some tests
 * point the global g_config folders at the temporary directory before calling methods that write
 * files, and that setting stays after the test ends.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "QtPrinting.h"
#include "project/MCaption.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"

namespace {

class ItemDataTest : public ::testing::Test
{
protected:
    // Writes a red picture of the given size into the temporary directory; EXPECT_TRUE rather than
    // ASSERT lets the test go on, with no file, if writing fails.
    QString picture(const QString& name, const QSize& size = QSize(32, 18))
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(MediaFixtures::makePicture(path, size, Qt::red));
        return path;
    }

    // Despite its name the file holds 2048 bytes of 'x', so it exists with a known size (2.0 KB)
    // but decodes as no picture or media.
    QString emptyFile(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
        return path;
    }

    QTemporaryDir m_dir;
};

// Reads the number after a known prefix, e.g. "item_data_1234" with prefix "item_data_" gives
// 1234; a non-numeric remainder makes toInt return 0.
int counterOf(const QString& text, const QString& prefix)
{
    return text.mid(prefix.size()).toInt();
}

TEST_F(ItemDataTest, IdentitiesComeFromOneCounter)
{
    MItemData first;
    MItemData second;
    // Each record takes two consecutive numbers, id first and key second, so with id n the next
    // record gets n+2 and n+3; this holds only while nothing else constructs a record between the
    // two.
    const int n = counterOf(first.id, QStringLiteral("item_data_"));
    EXPECT_GE(n, 1000);
    EXPECT_EQ(first.key, QStringLiteral("item_key%1").arg(n + 1));
    EXPECT_EQ(second.id, QStringLiteral("item_data_%1").arg(n + 2));
    EXPECT_EQ(second.key, QStringLiteral("item_key%1").arg(n + 3));
}

TEST_F(ItemDataTest, ConstructorHonoursItsParent)
{
    QObject owner;
    // Owned by owner through QObject parenting and deleted with it, so no explicit delete is
    // needed.
    auto* record = new MItemData(&owner);
    EXPECT_EQ(record->parent(), &owner);
    EXPECT_EQ(record->itemtype, ItemTypeDefault);
    EXPECT_TRUE(record->fileLoaded);
}

TEST_F(ItemDataTest, MissingPathChangesNothingAndLogsNothing)
{
    MItemData record;
    LogCapture log;
    // Neither a missing file nor an empty path alters the record or writes a log line; contrast
    // setImageFile below, which keeps a missing path.
    record.setFilePath(m_dir.filePath(QStringLiteral("absent.mp4")), true);
    record.setFilePath(QString(), true);
    EXPECT_TRUE(record.videoFile.isEmpty());
    EXPECT_TRUE(record.imageFiles.isEmpty());
    EXPECT_TRUE(record.fileLoaded);
    EXPECT_TRUE(log.messages().isEmpty());

    const QString missing = m_dir.filePath(QStringLiteral("absent.png"));
    // setImageFile stores even a missing path, marks the record not loaded and logs exactly one
    // message.
    record.setImageFile(missing, true);
    EXPECT_EQ(record.imageFiles, QStringList{missing});
    EXPECT_FALSE(record.fileLoaded);
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().first().startsWith(QStringLiteral("Image File NoExists:")));

    MItemData media;
    // setMediaFile does the same for a missing file, keeping it as videoFile.
    media.setMediaFile(missing, false);
    EXPECT_FALSE(media.fileLoaded);
    EXPECT_EQ(media.videoFile, missing);
}

TEST_F(ItemDataTest, AudioSuffixMakesAnAudioItem)
{
    // Mixed-case suffix and extra dots: the suffix is matched without regard to case, and the
    // title is the part before the first dot in upper case, "MY SONG"; 2048 bytes give fileSizeKB
    // 2.0.
    const QString path = emptyFile(QStringLiteral("my song.v2.MP3"));
    MItemData record;
    record.setFilePath(path, false);
    EXPECT_EQ(record.itemtype, ItemTypeAudio);
    EXPECT_TRUE(record.videoFile.isEmpty());
    EXPECT_EQ(record.audioFile, path);
    EXPECT_EQ(record.title, QStringLiteral("MY SONG"));
    EXPECT_DOUBLE_EQ(record.fileSizeKB, 2.0);
    EXPECT_TRUE(record.fileLoaded);
}

TEST_F(ItemDataTest, ProbedVideoTakesItsLengthAndSize)
{
    const QString path = m_dir.filePath(QStringLiteral("clip.mp4"));
    MediaFixtures::VideoSpec fixture;
    // 40 frames at 20 fps make 2000 ms; the check below allows 60 ms either way.
    fixture.frames = 40;
    fixture.fps = 20;
    ASSERT_TRUE(MediaFixtures::makeVideo(path, fixture));
    MItemData record;
    // Set beforehand to show that loading a video resets posX to 0.
    record.posX = 7;
    record.setFilePath(path, true);
    // A probed video keeps the default type rather than becoming ItemTypeVideo; the 160x90 size
    // and the audio stream come from the fixture's defaults, since only frames and fps are set.
    EXPECT_EQ(record.itemtype, ItemTypeDefault);
    EXPECT_EQ(record.videoFile, path);
    EXPECT_NEAR(double(record.max_duration), 2000.0, 60.0);
    EXPECT_EQ(record.endtime, record.max_duration);
    EXPECT_EQ(record.videowidth, 160);
    EXPECT_EQ(record.videoHeight, 90);
    EXPECT_EQ(record.probeWidth, 160);
    EXPECT_TRUE(record.hasAudioStream);
    EXPECT_EQ(record.posX, 0);
    EXPECT_EQ(record.title, QStringLiteral("CLIP"));
}

TEST_F(ItemDataTest, PictureSetsLengthAndClearsTag)
{
    MCaption caption;
    MItemData record;
    // Type, tag and crop width are set first to see which of them setImageFile resets: tag and
    // crop width go back to nullptr and -1, the type stays.
    record.itemtype = ItemTypeCaption;
    record.tag = &caption;
    record.cropWidth = 5;
    const QString path = picture(QStringLiteral("sun.set.png"));
    record.setImageFile(path, true);
    // A picture gets a fixed 5000 ms length; the title is "SUN" from "sun.set.png" and the
    // description becomes the full path.
    EXPECT_EQ(record.max_duration, 5000);
    EXPECT_EQ(record.tag, nullptr);
    EXPECT_EQ(record.itemtype, ItemTypeCaption);
    EXPECT_EQ(record.imageWidth, 32);
    EXPECT_EQ(record.imageHeight, 18);
    EXPECT_EQ(record.cropWidth, -1);
    EXPECT_EQ(record.title, QStringLiteral("SUN"));
    EXPECT_EQ(record.description, path);
}

TEST_F(ItemDataTest, UndecodablePictureIsStillLoaded)
{
    // A .png name with undecodable content: the record still counts as loaded, width stays 0 and
    // the failure is logged.
    const QString path = emptyFile(QStringLiteral("broken.png"));
    LogCapture log;
    MItemData record;
    record.setFilePath(path, true);
    EXPECT_TRUE(record.fileLoaded);
    EXPECT_EQ(record.imageWidth, 0);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Get Image Size Failed:")));
}

TEST_F(ItemDataTest, PictureEntryConstructor)
{
    const QString path = picture(QStringLiteral("tile.png"));
    // Takes path, title and description directly, with no parent; the title here is not derived
    // from the file name.
    MItemData record(path, QStringLiteral("Tile"), QStringLiteral("A tile"));
    EXPECT_EQ(record.parent(), nullptr);
    EXPECT_EQ(record.title, QStringLiteral("Tile"));
    EXPECT_EQ(record.description, QStringLiteral("A tile"));
    EXPECT_EQ(record.imageFiles, QStringList{path});
    EXPECT_EQ(record.max_duration, 5000);
}

// Catalogue entries are made by the thousand: the picture is read once, when the entry is
// first cloned, and every clone carries the size it had then.
TEST_F(ItemDataTest, PictureEntryIsProbedOnceWhenFirstCloned)
{
    QObject owner;
    const QString path = picture(QStringLiteral("entry.png"), QSize(32, 18));
    auto* entry = new MItemData(path, QStringLiteral("Entry"), QString());
    entry->setParent(&owner);
    EXPECT_EQ(entry->imageWidth, 0) << "the constructor must not read the picture";

    // A snapshot copy (as a tile's thumbnail job takes) does not read it either.
    MItemData snapshot;
    snapshot.copyValuesFrom(*entry);
    EXPECT_EQ(snapshot.imageWidth, 0);

    // Rewriting the picture after construction shows the size is read at clone time, and the
    // result is also stored back on the entry itself.
    ASSERT_TRUE(MediaFixtures::makePicture(path, QSize(64, 40), Qt::green));
    std::unique_ptr<MItemData> first(entry->clone(true));
    EXPECT_EQ(first->imageWidth, 64);
    EXPECT_EQ(first->imageHeight, 40);
    EXPECT_EQ(first->probeWidth, 64);
    EXPECT_EQ(entry->imageWidth, 64);
    EXPECT_EQ(first->getWidth(), 64);
    EXPECT_EQ(first->getAspectRatio(), entry->getAspectRatio());

    // A second rewrite is not seen: later clones, and clones of clones, copy the cached width 64.
    ASSERT_TRUE(MediaFixtures::makePicture(path, QSize(10, 10), Qt::blue));
    std::unique_ptr<MItemData> second(entry->clone(true));
    std::unique_ptr<MItemData> ofClone(first->clone(true));
    EXPECT_EQ(second->imageWidth, 64) << "probed once";
    EXPECT_EQ(ofClone->imageWidth, 64);

    // A picture that cannot be read leaves the size unknown, as an eager probe did.
    const QString broken = emptyFile(QStringLiteral("broken.png"));
    MItemData unreadable(broken, QStringLiteral("Broken"), QString());
    // Created before the clone so the probe's failure message is captured.
    LogCapture log;
    std::unique_ptr<MItemData> copy(unreadable.clone(true));
    EXPECT_EQ(copy->imageWidth, 0);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Get Image Size Failed:")));
}

TEST_F(ItemDataTest, BlankImageIsTransparent)
{
    // A global setting: createBlankImage writes its file there, and the value outlives this test.
    g_config.videoTempDir = m_dir.path();
    MItemData record;
    record.createBlankImage(20, 10);
    ASSERT_EQ(record.imageFiles.size(), 1);
    EXPECT_TRUE(record.imageFiles.first().endsWith(QStringLiteral("_blank.png")));
    const QImage image(record.imageFiles.first());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(20, 10));
    // Pixel value 0 means every channel, alpha included, is zero, so the blank is fully
    // transparent.
    EXPECT_EQ(image.pixel(5, 5), 0u);
    EXPECT_EQ(record.imageWidth, 20);
}

TEST_F(ItemDataTest, CloneCopiesTheListedFieldsOnly)
{
    QObject owner;
    auto* source = new MItemData(&owner);
    source->title = QStringLiteral("T");
    source->imageFiles = QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")};
    source->transIndexKey = 4;
    source->bReversPlayer = true;
    source->pendingMotion = QStringLiteral("Zoom");
    source->archiveFolder = QStringLiteral("/tmp/a");
    source->fileLoaded = false;
    source->rotate = {90, -10};
    source->fontColor = Qt::blue;
    source->captionBox.width = 77;
    source->newTimelinePosition = 5;

    // clone(false) keeps parent, id and key and copies only chosen fields; the rest return to
    // defaults, e.g. fileLoaded true and newTimelinePosition -10. Having owner as parent, same is
    // deleted with it.
    MItemData* same = source->clone(false);
    EXPECT_EQ(same->parent(), &owner);
    EXPECT_EQ(same->id, source->id);
    EXPECT_EQ(same->key, source->key);
    EXPECT_EQ(same->title, QStringLiteral("T"));
    EXPECT_EQ(same->imageFiles, source->imageFiles);
    EXPECT_EQ(same->rotate, source->rotate);
    EXPECT_EQ(same->fontColor, QColor(Qt::blue));
    EXPECT_EQ(same->captionBox.width, 77);
    EXPECT_EQ(same->transIndexKey, 0);
    EXPECT_FALSE(same->bReversPlayer);
    EXPECT_TRUE(same->pendingMotion.isEmpty());
    EXPECT_TRUE(same->archiveFolder.isEmpty());
    EXPECT_TRUE(same->fileLoaded);
    EXPECT_EQ(same->newTimelinePosition, -10);

    // clone(true) makes a new id but keeps the key.
    MItemData* fresh = source->clone(true);
    EXPECT_NE(fresh->id, source->id);
    EXPECT_EQ(fresh->key, source->key);
}

TEST_F(ItemDataTest, ThumbnailsAreCachedInOrderOfMaking)
{
    // Extracted thumbnails go to the folder named by this global; the video file here does not
    // exist.
    g_config.videExtractDir = m_dir.path();
    MItemData video;
    video.videoFile = m_dir.filePath(QStringLiteral("gone.mp4"));
    video.imageFiles = QStringList{picture(QStringLiteral("t0.png")), picture(QStringLiteral("t1.png"))};
    // An index inside imageFiles returns the stored entry; index 5 is past the end, and with the
    // video missing the default video resource is returned and appended, giving three entries.
    EXPECT_EQ(video.getThumbnailPath(1), video.imageFiles.at(1));
    const QString made = video.getThumbnailPath(5);
    EXPECT_EQ(made, QStringLiteral(":/images/Skin/Main/video_default.png"));
    EXPECT_EQ(video.imageFiles.size(), 3);

    MItemData nothing;
    // With no files at all the default image resource is returned and stored.
    EXPECT_EQ(nothing.getThumbnailPath(0), QStringLiteral(":/images/Skin/Main/image_default.png"));
    EXPECT_EQ(nothing.imageFiles.size(), 1);

    MItemData still;
    still.imageFiles = QStringList{QStringLiteral("shown.png")};
    // Without a video file an out-of-range index falls back to the one stored picture.
    EXPECT_EQ(still.getThumbnailPath(4), QStringLiteral("shown.png"));
}

TEST_F(ItemDataTest, VideoThumbnailIsMadeFromTheFile)
{
    const QString path = m_dir.filePath(QStringLiteral("thumb.mp4"));
    ASSERT_TRUE(MediaFixtures::makeVideo(path));
    g_config.videExtractDir = m_dir.path();
    MItemData video;
    video.videoFile = path;
    video.endtime = 900;
    const QString made = video.getThumbnailPath(0);
    EXPECT_TRUE(QFile::exists(made)) << made.toStdString();
    EXPECT_TRUE(made.startsWith(m_dir.path()));
    // A second call returns the same path and adds no entry, so imageFiles holds one.
    EXPECT_EQ(video.getThumbnailPath(0), made);
    EXPECT_EQ(video.imageFiles.size(), 1);
}

} // namespace
