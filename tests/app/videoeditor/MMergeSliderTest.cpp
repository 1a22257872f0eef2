/*
 * Checks the frame strip that MMergeSlider draws behind its inner slider. loadVideoStrip names a
 * PNG in the small image cache at once, then jobs on the global thread pool grab eight cells
 * through FakeTool, and sigRepaint is raised once per cell. The fixture counts those signals
 * through a queued connection, so the count only rises while the event loop runs, and it inspects
 * the command lines FakeTool recorded. Teardown deletes the slider before it waits on the pool, so
 * a job that outlived its selector shows up as a failed wait.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "FakeTool.h"
#include "library/MListViewItem.h"
#include "shell/MConfig.h"
#include "videoeditor/MMergeSlider.h"

namespace {

constexpr int kWidth = 672; // the slider inside is 640 wide (margins of 16), 78 high
constexpr int kHeight = 98;

// Each recorded run is a command line with the -ss value at index 4, the same layout grabArguments
// builds in SandrelTest, so this gives the seek time of every grab in order.
QStringList seekTimes(const QList<QStringList>& runs)
{
    QStringList times;
    for (const QStringList& run : runs)
        times << run.value(4);
    return times;
}

class StripFixture : public ::testing::Test
{
protected:
    StripFixture()
    {
        slider = new MMergeSlider(kWidth, kHeight);
        slider->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(slider, 30000));
        // counter is the connection's context, so the lambda stops once the fixture is destroyed.
        // The queued type delays counting until the event loop that qWait runs.
        QObject::connect(slider, &MMergeSlider::sigRepaint, &counter, [this] { ++repaints; }, Qt::QueuedConnection);
    }
    ~StripFixture() override
    {
        // slider is a QPointer, so after a test has deleted it this line deletes null and does
        // nothing.
        delete slider;
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(60000)) << "no strip job outlives its selector";
    }

    // Every strip job has ended and what it reported has been delivered.
    static bool jobsDone()
    {
        const bool done = QThreadPool::globalInstance()->waitForDone(60000);
        // A job can end while its queued signals are still pending; delivering posted events gets
        // their repaints counted before the caller checks.
        QCoreApplication::sendPostedEvents();
        return done;
    }

    bool waitForRepaints(int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (repaints < count && clock.elapsed() < 60000)
            QTest::qWait(20);
        // Exactly count repaints are required, so a ninth repaint fails just as too few within 60
        // seconds does.
        return repaints == count;
    }

    FakeTool tool;
    QPointer<MMergeSlider> slider;
    QObject counter;
    int repaints = 0;
};

TEST_F(StripFixture, EightFramedCellsFillInOneByOne)
{
    // A 640-wide slider split into 8 cells gives 80-pixel cells, which is the width in the
    // scale=80:78 filter and in the i*80 offsets below.
    ASSERT_EQ(slider->getSlider()->size(), QSize(640, 78));
    slider->loadVideoStrip(QStringLiteral("/clips/unreadable.mp4"), 0);
    const QString strip = slider->getSlider()->getBackgroundImage();
    EXPECT_EQ(QFileInfo(strip).absolutePath(), QDir(g_config.smallImageCache).absolutePath());
    EXPECT_TRUE(strip.endsWith(QLatin1String(".png")));
    EXPECT_FALSE(QFileInfo::exists(strip)) << "the path is shown before the job writes it";

    ASSERT_TRUE(waitForRepaints(8));
    // Nobody could tell the video's length: a 3000 ms strip, 375 ms a cell.
    EXPECT_EQ(seekTimes(tool.runs()),
              (QStringList{"00:00:00.000", "00:00:00.375", "00:00:00.750", "00:00:01.125", "00:00:01.500",
                           "00:00:01.875", "00:00:02.250", "00:00:02.625"}));
    EXPECT_TRUE(tool.runs().at(0).contains(QStringLiteral("scale=80:78")));

    const QImage picture(strip);
    ASSERT_EQ(picture.size(), QSize(640, 78));
    const QColor white(Qt::white);
    const QColor red(Qt::red);
    for (int i = 0; i < 8; ++i) {
        // x = i*80 is cell i's left edge and +40 its middle. The white frame lines surround the
        // grabbed red picture.
        EXPECT_EQ(picture.pixelColor(i * 80, 40), white) << "left frame line of cell " << i;
        EXPECT_EQ(picture.pixelColor(i * 80 + 40, 0), white) << "top line of cell " << i;
        EXPECT_EQ(picture.pixelColor(i * 80 + 40, 77), white) << "bottom line of cell " << i;
        EXPECT_EQ(picture.pixelColor(i * 80 + 40, 40), red) << "picture of cell " << i;
    }
    EXPECT_EQ(picture.pixelColor(639, 40), white) << "the last cell's right line";
}

TEST_F(StripFixture, AGivenDurationSpacesTheCells)
{
    // 16000 ms over 8 cells puts a grab every 2000 ms.
    slider->loadVideoStrip(QStringLiteral("/clips/a.mp4"), 16000);
    ASSERT_TRUE(waitForRepaints(8));
    EXPECT_EQ(seekTimes(tool.runs()).mid(0, 3), (QStringList{"00:00:00.000", "00:00:02.000", "00:00:04.000"}));
}

TEST_F(StripFixture, FailedGrabsLeaveFramedEmptyCells)
{
    tool.setMode(QStringLiteral("fail"));
    slider->loadVideoStrip(QStringLiteral("/clips/a.mp4"), 8000);
    ASSERT_TRUE(waitForRepaints(8));
    const QImage picture(slider->getSlider()->getBackgroundImage());
    ASSERT_EQ(picture.size(), QSize(640, 78));
    // x = 80 is cell 1's left frame line and x = 120 is its middle. With every grab failing, the
    // frame is still drawn, and the inside is neither white nor the red picture.
    EXPECT_EQ(picture.pixelColor(80, 40), QColor(Qt::white));
    EXPECT_NE(picture.pixelColor(120, 40), QColor(Qt::white));
    EXPECT_NE(picture.pixelColor(120, 40), QColor(Qt::red));
}

TEST_F(StripFixture, AnEmptyNameShowsTheDefaultPictureAndStartsNothing)
{
    // An empty name falls back to a resource path and queues no job; jobsDone then confirms that
    // FakeTool never ran.
    slider->loadVideoStrip(QString(), 5000);
    EXPECT_EQ(slider->getSlider()->getBackgroundImage(), QStringLiteral(":/Skin/VideoTool/slidbkgImage.png"));
    EXPECT_FALSE(QImage(slider->getSlider()->getBackgroundImage()).isNull()) << "the picture is compiled in";
    ASSERT_TRUE(jobsDone());
    EXPECT_TRUE(tool.runs().isEmpty());
}

TEST_F(StripFixture, ACellCountOfZeroIsSetBackToEight)
{
    // With the count forced to 0, loading sets it back to 8 before the 800 ms are divided, and
    // eight grabs follow.
    slider->getSlider()->setBackgroundImageCount(0);
    slider->loadVideoStrip(QStringLiteral("/clips/a.mp4"), 800);
    ASSERT_TRUE(waitForRepaints(8));
    EXPECT_EQ(slider->getSlider()->getBackgroundImageCount(), 8);
    EXPECT_EQ(tool.runs().size(), 8);
}

TEST_F(StripFixture, ClosingTheSelectorMidStripStopsTheJob)
{
    tool.setMode(QStringLiteral("hang"));
    // Past the wait for the jobs below: only the closing can end the grab in time.
    setGrabWaitLimitForTest(120000);
    slider->loadVideoStrip(QStringLiteral("/clips/a.mp4"), 8000);
    QElapsedTimer clock;
    clock.start();
    // The test polls until the hanging tool has started one process, because the strip's first
    // grab never returns on its own.
    while (tool.pids().isEmpty() && clock.elapsed() < 60000)
        QTest::qWait(20);
    ASSERT_EQ(tool.pids().size(), 1) << "the first grab runs";
    // Deleting the slider must stop the running grab. No repaint and no second grab may follow.
    delete slider;
    EXPECT_TRUE(jobsDone()) << "the running grab was ended";
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(tool.runs().size(), 1) << "no further cell was grabbed";
}

TEST_F(StripFixture, ATileStripIsMadeOnceAndRemembered)
{
    MListViewItem tile(ItemTypeClip);
    // A tile with no item data has no length to spread cells over, so no strip path is stored.
    slider->loadTileStrip(&tile);
    EXPECT_TRUE(tile.stripPath.isEmpty()) << "a tile without a record has no length";

    QTemporaryDir folder;
    const QString video = folder.filePath(QStringLiteral("tile clip.mp4"));
    QFile(video).open(QIODevice::WriteOnly);
    // The record gives the tile a 4000 ms duration, so cells are 500 ms apart. Run 1 therefore
    // seeks to 00:00:00.500, and index 6 of the run, the -i input, is the tile's video.
    auto* record = new MItemData;
    record->setFilePath(video, false);
    record->initDuration(4000);
    tile.setItemData(record);
    slider->loadTileStrip(&tile);
    ASSERT_FALSE(tile.stripPath.isEmpty());
    EXPECT_EQ(slider->getSlider()->getBackgroundImage(), tile.stripPath);
    ASSERT_TRUE(waitForRepaints(8));
    EXPECT_EQ(tool.runs().at(1).at(4), QStringLiteral("00:00:00.500"));
    EXPECT_EQ(tool.runs().at(1).at(6), video);

    // Loading null clears the background. Loading the tile again reuses tile.stripPath and starts
    // no job, so the run count stays at the first eight.
    slider->loadTileStrip(nullptr);
    EXPECT_TRUE(slider->getSlider()->getBackgroundImage().isEmpty());
    const QString remembered = tile.stripPath;
    slider->loadTileStrip(&tile);
    EXPECT_EQ(slider->getSlider()->getBackgroundImage(), remembered);
    ASSERT_TRUE(jobsDone());
    EXPECT_EQ(tool.runs().size(), 8) << "the remembered strip is not made again";
}

} // namespace
