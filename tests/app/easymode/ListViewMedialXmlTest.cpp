/*
 * Checks MListView::buildMedialXml, which turns each tile of the list into an MMedialItem on the
 * shared easyModeXml record and returns the project XML. It writes that XML to a job file in
 * g_config.xmlCacheDir only when asked. SetUp makes a real picture, GIF and video, so each tile is
 * probed as its own kind. TearDown clears the record's media items because easyModeXml outlives
 * each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "project/MMedialItem.h"
#include "project/MMedialXml.h"
#include "shell/MConfig.h"

namespace {

class ListViewMedialXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        picture = folder.filePath(QStringLiteral("wide.png"));
        // The upper-case suffix checks that the GIF is still recognised as one.
        gif = folder.filePath(QStringLiteral("moving.GIF"));
        video = folder.filePath(QStringLiteral("clip.mp4"));
        ASSERT_TRUE(MediaFixtures::makePicture(picture, QSize(1920, 1080), Qt::red));
        QString error;
        ASSERT_TRUE(MediaFixtures::runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                              QStringLiteral("testsrc=size=64x48:rate=5"), QStringLiteral("-t"),
                                              QStringLiteral("1"), QStringLiteral("-f"), QStringLiteral("gif"), gif},
                                             &error))
            << error.toStdString();
        MediaFixtures::VideoSpec spec;
        spec.frames = 250;
        // 250 frames at 20 frames per second give the 12.5 second duration checked for the clip.
        spec.fps = 20;
        spec.withAudio = false;
        ASSERT_TRUE(MediaFixtures::makeVideo(video, spec, &error)) << error.toStdString();
    }

    void TearDown() override { easyModeXml->clearMediaItems(); }

    // Each record gets its path through setFilePath before it joins the list, the same way the
    // tests build every tile.
    void add(const QString& file)
    {
        auto* record = new MItemData;
        record->setFilePath(file, true);
        list.addItem(record);
    }

    QTemporaryDir folder;
    QString picture;
    QString gif;
    QString video;
    // Declared after folder, so the list is destroyed before the temporary folder is removed.
    MListView list{ItemTypeVideo};
};

TEST_F(ListViewMedialXmlTest, EveryTileBecomesAMediaItemInListOrder)
{
    add(picture);
    add(gif);
    add(video);
    // Hidden tiles count as well.
    list.getItems(false)->at(1)->setVisible(false);
    // What a builder finds in the list is replaced, not added to.
    easyModeXml->mediaItems->append(new MMedialItem);

    QString xml;
    const QByteArray path = list.buildMedialXml(false, xml);
    // Without a job file the result is an empty but non-null array, unlike a build that produced
    // nothing.
    EXPECT_TRUE(path.isEmpty());
    EXPECT_FALSE(path.isNull());
    // Three tiles give exactly three items: the item appended beforehand is gone, and the hidden
    // tile is kept.
    ASSERT_EQ(easyModeXml->mediaItems->size(), 3);

    const MMedialItem* still = easyModeXml->mediaItems->at(0);
    EXPECT_EQ(still->filePath, picture);
    EXPECT_EQ(still->mediaItemType, 2);
    EXPECT_EQ(still->arWidth, 1920);
    EXPECT_EQ(still->arHeight, 1080);
    EXPECT_EQ(still->duration, 0.0f);

    const MMedialItem* animated = easyModeXml->mediaItems->at(1);
    EXPECT_EQ(animated->filePath, gif);
    EXPECT_EQ(animated->mediaItemType, 1);
    EXPECT_EQ(animated->arWidth, 64);

    const MMedialItem* clip = easyModeXml->mediaItems->at(2);
    EXPECT_EQ(clip->filePath, video);
    EXPECT_EQ(clip->mediaItemType, 1);
    EXPECT_FLOAT_EQ(clip->duration, 12.5f);
    EXPECT_EQ(clip->arWidth, 160);
    EXPECT_EQ(clip->arHeight, 90);

    // The returned xml is the record's own toProjectXml output, so the clip, as third tile,
    // carries id 3.
    EXPECT_EQ(xml, easyModeXml->toProjectXml());
    EXPECT_TRUE(xml.contains(QStringLiteral("<MediaItem id=\"3\" filePath=\"") + video
                             + QStringLiteral("\" arWidth=\"160\" arHeight=\"90\" duration=\"12.5\"")));
}

TEST_F(ListViewMedialXmlTest, WrittenJobFileHoldsTheXml)
{
    add(picture);
    g_config.xmlCacheDir = folder.filePath(QStringLiteral("xml"));
    ASSERT_TRUE(QDir().mkpath(g_config.xmlCacheDir));
    LogCapture log;
    QString xml;
    const QString path = QString::fromUtf8(list.buildMedialXml(true, xml));
    ASSERT_FALSE(path.isEmpty());
    // The job file lands directly in xmlCacheDir with an xml suffix, and its bytes are the
    // returned xml in UTF-8.
    EXPECT_EQ(QFileInfo(path).path(), g_config.xmlCacheDir);
    EXPECT_EQ(QFileInfo(path).suffix(), QStringLiteral("xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), xml.toUtf8());
    EXPECT_TRUE(log.contains(QStringLiteral("MedialXml:")));
}

} // namespace
