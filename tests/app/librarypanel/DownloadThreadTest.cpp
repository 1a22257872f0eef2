// The download thread's own checks, before anything reaches the network.

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "LogCapture.h"
#include "library/MDownloadThread.h"
#include "library/MListViewItem.h"
#include "project/MCaption.h"
#include "project/MItemData.h"
#include "project/MTransition.h"

namespace {

struct Outcome
{
    // Success starts true, so a thread that never reports leaves a value the failure checks
    // reject.
    bool success = true;
    QString file;
};

Outcome runThread(MListViewItem* tile)
{
    // The thread lives on the stack; waiting up to 10 s for it keeps it from being destroyed while
    // it still runs.
    MDownloadThread thread(tile);
    Outcome outcome;
    QObject::connect(&thread, &MDownloadThread::finished, [&outcome](bool success, QString file, MListViewItem*) {
        outcome.success = success;
        outcome.file = file;
    });
    thread.start();
    EXPECT_TRUE(thread.wait(10000));
    return outcome;
}

TEST(DownloadThreadTest, AddressesAndTargetsOutsideTheRulesAreRefusedUnfetched)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char* name;
        QString folderName;
        QString video;
        QString address;
    };
    const Case cases[] = {
        {"a folder leading out", QStringLiteral("../../outside"), QStringLiteral("v.mp4"),
         QStringLiteral("https://127.0.0.1:1/v.mp4")},
        {"a video name leading out", QStringLiteral("cap"), QStringLiteral("../../../v.mp4"),
         QStringLiteral("https://127.0.0.1:1/v.mp4")},
        {"http", QStringLiteral("cap"), QStringLiteral("v.mp4"), QStringLiteral("http://127.0.0.1:1/v.mp4")},
        {"file", QStringLiteral("cap"), QStringLiteral("v.mp4"), QStringLiteral("file:///etc/hostname")},
        {"empty", QStringLiteral("cap"), QStringLiteral("v.mp4"), QString()},
        {"garbage", QStringLiteral("cap"), QStringLiteral("v.mp4"), QStringLiteral("https://")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MCaption caption;
        // The root lies inside the temporary folder, so the final check sees anything the thread
        // creates, a folder included.
        caption.rootDir = folder.filePath(QStringLiteral("root/mcatpion/"));
        caption.folder = c.folderName;
        caption.video = c.video;
        caption.downloadUrl = c.address;
        auto* record = new MItemData;
        record->tag = &caption;
        MListViewItem tile(ItemTypeCaption);
        tile.setItemData(record);
        LogCapture log;
        const Outcome outcome = runThread(&tile);
        EXPECT_FALSE(outcome.success);
        EXPECT_TRUE(outcome.file.isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Download refused:")));
        // With no "Start download:" line the refusal came before any fetch.
        EXPECT_FALSE(log.contains(QStringLiteral("Start download:")));
        // The temporary folder stays completely empty, so not even the root folder was made.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{});
    }
}

TEST(DownloadThreadTest, ATileWithoutRecordOrDownloadableTagFails)
{
    LogCapture log;
    // A tile without a record fails and logs "imageData is null".
    MListViewItem bare(ItemTypeCaption);
    EXPECT_FALSE(runThread(&bare).success);
    EXPECT_TRUE(log.contains(QStringLiteral("imageData is null")));

    // A record whose tag is a transition is not downloadable and must also fail.
    MTransition transition;
    auto* record = new MItemData;
    record->tag = &transition;
    MListViewItem other(ItemTypeTransition);
    other.setItemData(record);
    EXPECT_FALSE(runThread(&other).success);
}

} // namespace
