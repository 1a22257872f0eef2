/*
 * Opens MTrimDlg on a real two-second clip and checks which player controls it shows and how it
 * reports a record's trim range. The dialog only reads the record: getClipTime returns the
 * record's start and end, and setItemData(nullptr) clears both the player's file and the range
 * back to 0..0.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "MediaFixtures.h"
#include "preview/MVideoPlayerMPV.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "videoeditor/MTrimDlg.h"

namespace {

class TrimDialog : public ::testing::Test
{
protected:
    // Configuration is loaded before any dialog is made in every test.
    TrimDialog() { loadConfig(); }

    // A two-second clip trimmed to 500..1500 ms.
    MItemData* trimmedClip()
    {
        const QString path = folder.filePath(QStringLiteral("two seconds.mp4"));
        MediaFixtures::VideoSpec video;
        video.frames = 60;
        EXPECT_TRUE(MediaFixtures::makeVideo(path, video));
        // Records are children of owner, so they are freed with the fixture and not by the dialog.
        auto* record = new MItemData(&owner);
        record->setFilePath(path, true);
        record->setStartTime(500);
        record->setEndTime(1500);
        return record;
    }

    QTemporaryDir folder;
    QObject owner;
};

TEST_F(TrimDialog, ShowsTheClipPanelWithoutTheOtherControls)
{
    QPointer<MTrimDlg> dialog = new MTrimDlg;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Trim video"));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 30000));
    MVideoPlayerMPV* player = dialog->getPlayer();
    // The player's set-end, set-start, snapshot and volume buttons are found by object name and
    // must all be hidden, while the clip panel and the control panel stay visible.
    for (const char* name : {"btnSetEnd", "btnSetStart", "btnSnapshotTool", "btnVolTool"})
        EXPECT_FALSE(player->findChild<QPushButton*>(QLatin1String(name))->isVisible()) << name;
    EXPECT_FALSE(player->playSlider()->isVisible());
    EXPECT_FALSE(player->volumeSlider()->isVisible());
    EXPECT_TRUE(player->clipPanel()->isVisible());
    EXPECT_TRUE(player->findChild<QWidget*>(QStringLiteral("controlPanel"))->isVisible());
    EXPECT_TRUE(dialog->okButton()->isVisible());
    EXPECT_TRUE(dialog->cancelButton()->isVisible());
    dialog->close();
}

TEST_F(TrimDialog, HandsBackTheRecordsRangeUntouched)
{
    MItemData* record = trimmedClip();
    QPointer<MTrimDlg> dialog = new MTrimDlg;
    qint64 start = -1;
    qint64 end = -1;
    // Before any record is set the range reads 0..0. Both values are preset to -1, so a call that
    // left them untouched would fail.
    dialog->getClipTime(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);

    dialog->setItemData(record);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 30000));
    dialog->getClipTime(start, end);
    EXPECT_EQ(start, 500);
    EXPECT_EQ(end, 1500);
    EXPECT_EQ(dialog->getPlayer()->getVideoFile(), record->getFilePath());
    EXPECT_EQ(record->getStartTime(), 500);
    EXPECT_EQ(record->getEndTime(), 1500);

    dialog->setItemData(nullptr);
    EXPECT_TRUE(dialog->getPlayer()->getVideoFile().isEmpty());
    dialog->getClipTime(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    dialog->close();
}

TEST_F(TrimDialog, ARecordWithoutMediaGivesAnEmptyPlayer)
{
    QPointer<MTrimDlg> dialog = new MTrimDlg;
    // A record with no file path leaves the player without a video file. The dialog is deleted
    // before the record on the stack goes out of scope.
    MItemData empty(&owner);
    dialog->setItemData(&empty);
    EXPECT_TRUE(dialog->getPlayer()->getVideoFile().isEmpty());
    delete dialog;
}

} // namespace
