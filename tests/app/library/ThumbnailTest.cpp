/*
 * Checks the thumbnails MListViewItem builds on its thread pool for pictures, videos, sounds and
 * records whose files are missing, comparing pixels against the source or the built-in placeholder
 * images. The Thumbnails fixture gives each test a temporary folder, points
 * g_config.videExtractDir into it, and waits for the pool in TearDown. looksLike is the shared
 * pixel check. The tests wait for thumbnails with timeouts because the images arrive from worker
 * threads.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "LibraryFixtures.h"
#include "MediaFixtures.h"
#include "shell/MConfig.h"

using namespace LibraryFixtures;

namespace {

// Whether a thumbnail shows the picture of `path`: the same picture scaled to its size,
// within a few steps per channel on average.
bool looksLike(const QImage& thumbnail, const QString& path)
{
    // The source is scaled to the thumbnail's exact size, ignoring aspect ratio, and both images
    // are brought to one format so their pixel values compare directly.
    const QImage expected = QImage(path)
                                .scaled(thumbnail.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    const QImage actual = thumbnail.convertToFormat(QImage::Format_ARGB32);
    // A path QImage cannot read gives a null image, which counts as a mismatch, as does a size
    // that differs.
    if (expected.isNull() || actual.size() != expected.size())
        return false;
    qint64 difference = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
        }
    }
    // The summed absolute channel differences are divided by three channels times the pixel count.
    // For a 100 x 80 thumbnail, the sum must stay under 8 * 24000 = 192000.
    return difference / (3 * qint64(actual.width()) * actual.height()) < 8;
}

class Thumbnails : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        g_config.videExtractDir = folder.filePath(QStringLiteral("extract"));
        // The extract folder lives inside the temporary directory, so it goes away with it.
        QDir().mkpath(g_config.videExtractDir);
        view.resize(900, 600);
    }
    // Waiting here, before the fixture's members are destroyed, keeps pool jobs from running past
    // the view and folder they use.
    void TearDown() override { MListViewItem::thumbnailPool()->waitForDone(); }

    MItemData* fileRecord(const QString& path)
    {
        auto* record = new MItemData;
        record->setFilePath(path, true);
        return record;
    }

    QTemporaryDir folder;
    MListView view{ItemTypeVideo};
};

} // namespace

TEST_F(Thumbnails, PicturesVideosAndSounds)
{
    const QString still = folder.filePath(QStringLiteral("still.png"));
    ASSERT_TRUE(MediaFixtures::makePicture(still, QSize(800, 600), QColor(200, 60, 40)));
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(MediaFixtures::makeVideo(clip));
    const QString tone = folder.filePath(QStringLiteral("tone.mp3"));
    MediaFixtures::ToneSpec clipShape;
    clipShape.kind = MediaFixtures::AudioKind::Mp3;
    ASSERT_TRUE(MediaFixtures::makeTone(tone, clipShape));

    // Six tiles in this order: a real picture, a real video, a real MP3, a record with only a
    // missing audio file, one with only a missing video file, and a picture record from the
    // fixtures.
    view.addItem(fileRecord(still));
    view.addItem(fileRecord(clip));
    view.addItem(fileRecord(tone));
    auto* lostAudio = pictureRecord(QStringLiteral("LOSTAUDIO"));
    lostAudio->imageFiles.clear();
    lostAudio->audioFile = folder.filePath(QStringLiteral("gone.mp3"));
    view.addItem(lostAudio);
    auto* lostVideo = pictureRecord(QStringLiteral("LOSTVIDEO"));
    lostVideo->imageFiles.clear();
    lostVideo->videoFile = folder.filePath(QStringLiteral("gone.mp4"));
    view.addItem(lostVideo);
    view.addItem(pictureRecord(QStringLiteral("LOSTPICTURE")));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The first loop only waits, up to 15 s per tile, until every tile has some thumbnail; the
    // checks follow once all are in.
    for (int i = 0; i < 6; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(!tileAt(view, i)->thumbnail().isNull(), 15000);
    for (int i = 0; i < 6; ++i) {
        const QImage thumbnail = tileAt(view, i)->thumbnail();
        const QRect area = tileAt(view, i)->pictureRect();
        // Each thumbnail fits inside its tile's picture area, and each tile has marked that it
        // asked for one.
        EXPECT_LE(thumbnail.width(), area.width()) << i;
        EXPECT_LE(thumbnail.height(), area.height()) << i;
        EXPECT_TRUE(tileAt(view, i)->thumbnailRequested);
    }
    EXPECT_TRUE(looksLike(tileAt(view, 0)->thumbnail(), still));
    // The video's tile got its frame decoded at its own size; the full-size frame is saved
    // afterwards, once, and kept by the record in the GUI thread. However starved the machine,
    // the engine waits for the frame rather than leave the placeholder.
    QTRY_COMPARE_WITH_TIMEOUT(tileAt(view, 1)->itemData->imageFiles.size(), 1, 15000);
    const QStringList videoPictures = tileAt(view, 1)->itemData->imageFiles;
    ASSERT_EQ(videoPictures.size(), 1);
    EXPECT_TRUE(videoPictures.first().endsWith(QStringLiteral("_px.png"))) << videoPictures.first().toStdString();
    EXPECT_TRUE(looksLike(tileAt(view, 1)->thumbnail(), videoPictures.first()));
    // The MP3 gets the audio placeholder just like the missing audio file, the missing video gets
    // the video placeholder, and the picture record gets the image placeholder.
    EXPECT_TRUE(looksLike(tileAt(view, 2)->thumbnail(), QStringLiteral(":/images/Skin/Main/audio_default.png")));
    EXPECT_TRUE(looksLike(tileAt(view, 3)->thumbnail(), QStringLiteral(":/images/Skin/Main/audio_default.png")));
    EXPECT_TRUE(looksLike(tileAt(view, 4)->thumbnail(), QStringLiteral(":/images/Skin/Main/video_default.png")));
    EXPECT_TRUE(looksLike(tileAt(view, 5)->thumbnail(), QStringLiteral(":/images/Skin/Main/image_default.png")));
}

TEST_F(Thumbnails, APictureStoredSidewaysIsShownUprightByItsExifOrientation)
{
    // Stored 300 x 200 with a white mark in its top-left corner (a quarter of each side);
    // orientation 6 turns it a quarter clockwise, so it is shown 200 x 300 with the mark in its
    // top-right corner.
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(MediaFixtures::makeOrientedJpeg(photo, QSize(300, 200), QColor(40, 90, 160), 6));
    auto* record = fileRecord(photo);
    // The record reports the upright size before any tile exists.
    EXPECT_EQ(QSize(record->imageWidth, record->imageHeight), QSize(200, 300)) << "the size it is shown at";
    view.addItem(record);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY_WITH_TIMEOUT(!tileAt(view, 0)->thumbnail().isNull(), 15000);
    const QImage thumbnail = tileAt(view, 0)->thumbnail();
    ASSERT_GT(thumbnail.height(), thumbnail.width());
    // white samples at fractions of the thumbnail's size, so the check holds whatever size it was
    // scaled to. The mark covers a quarter of each side, so a spot at 1/8 from the edges lies
    // inside it.
    auto white = [&](double x, double y) {
        const QColor c = thumbnail.pixelColor(int(x * thumbnail.width()), int(y * thumbnail.height()));
        return c.red() > 200 && c.green() > 200 && c.blue() > 200;
    };
    EXPECT_TRUE(white(0.875, 0.125));
    EXPECT_FALSE(white(0.125, 0.125));
    EXPECT_FALSE(white(0.125, 0.875));
    EXPECT_FALSE(white(0.875, 0.875));
}

TEST_F(Thumbnails, DeletingAListWhileItsJobsRun)
{
    const QString still = folder.filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(MediaFixtures::makePicture(still, QSize(1600, 1200), Qt::darkGreen));
    // 200 tiles of one large picture give the pool far more jobs than its five threads, so some
    // are still queued or running when the list is deleted.
    auto* doomed = new MListView(ItemTypeVideo);
    doomed->resize(900, 600);
    for (int i = 0; i < 200; ++i) {
        auto* record = new MItemData;
        record->setFilePath(still, false);
        doomed->addItem(record, true);
    }
    doomed->show();
    // The list is deleted only once a job is active, so the deletion happens while work is under
    // way.
    QTRY_VERIFY(MListViewItem::thumbnailPool()->activeThreadCount() > 0);
    delete doomed;
    MListViewItem::thumbnailPool()->waitForDone();
    // The finished jobs' pictures find no tile.
    QCoreApplication::processEvents();
    // Deferred deletions are flushed, so objects whose removal was posted during the teardown are
    // gone before the pool is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MListViewItem::thumbnailPool()->activeThreadCount(), 0);
    // The pool is shared, so its limit of five threads must still hold after the list is gone.
    EXPECT_EQ(MListViewItem::thumbnailPool()->maxThreadCount(), 5);
}

TEST_F(Thumbnails, HugePictureGetsATileAndAThumbnail)
{
    const QString huge = folder.filePath(QStringLiteral("huge.jpg"));
    {
        QImage picture(12000, 8000, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        ASSERT_TRUE(picture.save(huge, "JPG", 80));
    }
    // importFiles creates the tile from the path alone, and probeWidth records the full 12000
    // pixels of the file.
    view.importFiles({huge}, false);
    ASSERT_EQ(view.getItems(false)->size(), 1);
    EXPECT_EQ(tileAt(view, 0)->itemData->probeWidth, 12000);
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(!tileAt(view, 0)->thumbnail().isNull(), 30000);
    const QImage thumbnail = tileAt(view, 0)->thumbnail();
    EXPECT_LE(thumbnail.width(), tileAt(view, 0)->pictureRect().width());
    // The centre pixel must still carry the fill's blue of 200, checked against 150 to leave room
    // for JPEG loss and scaling.
    EXPECT_EQ(QColor(thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2)).blue() > 150, true);
}
