// Renders for uploads: held while their upload runs, removed when it ends, and leftovers of
// processes that ended on the way removed at start-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include "export/TemporaryRenders.h"
#include "shell/MConfig.h"

namespace {

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("video");
}

class TemporaryRendersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loadConfig();
        QDir().mkpath(g_config.videoTempDir);
    }

    QString inFolder(const QString& name) const { return QDir(g_config.videoTempDir).filePath(name); }
};

TEST_F(TemporaryRendersTest, ReleaseRemovesOnlyRendersThisProcessMade)
{
    const QString render = TemporaryRenders::newPath(QStringLiteral("yt"), QStringLiteral(".mp4"));
    EXPECT_TRUE(render.startsWith(QDir::cleanPath(g_config.videoTempDir) + QStringLiteral("/yt_")));
    EXPECT_TRUE(render.endsWith(QStringLiteral(".mp4")));
    writeFile(render);
    EXPECT_TRUE(TemporaryRenders::isHeld(render));

    const QString users = inFolder(QStringLiteral("holiday.mp4"));
    writeFile(users);
    TemporaryRenders::release(users);
    EXPECT_TRUE(QFile::exists(users));

    TemporaryRenders::release(render);
    EXPECT_FALSE(QFile::exists(render));
    EXPECT_FALSE(QFile::exists(render + QStringLiteral(".lock")));
    EXPECT_FALSE(TemporaryRenders::isHeld(render));
}

TEST_F(TemporaryRendersTest, StartUpRemovesRendersNoRunningProcessHolds)
{
    const QString ours = TemporaryRenders::newPath(QStringLiteral("fb"), QStringLiteral("mp4"));
    writeFile(ours);
    // Another running process's render: its lock is held.
    const QString anothers = inFolder(QStringLiteral("vi_20260101000000001.mp4"));
    writeFile(anothers);
    QLockFile anotherLock(anothers + QStringLiteral(".lock"));
    anotherLock.setStaleLockTime(0);
    ASSERT_TRUE(anotherLock.tryLock(0));
    // A process that ended on the way: its lock names a process that is gone, or it made the
    // lock and ended before the render was written.
    const QString orphaned = inFolder(QStringLiteral("yt_20260101000000003.mp4"));
    writeFile(orphaned);
    const QByteArray staleLock = "2147483000\nvorlin\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    {
        QFile lock(orphaned + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(staleLock);
    }
    const QString lockOnly = inFolder(QStringLiteral("fb_20260101000000005.mp4.lock"));
    {
        QFile lock(lockOnly);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(staleLock);
    }
    // Files of the user or of other kinds stay, a render's name without the program's lock
    // beside it too: nothing says the program made it.
    const QString data = inFolder(QStringLiteral("exp_20260101000000004.data"));
    writeFile(data);
    const QString named = inFolder(QStringLiteral("yt_notes.txt.bak"));
    writeFile(named);
    const QString unlocked = inFolder(QStringLiteral("yt_20260101000000002.mp4"));
    writeFile(unlocked);

    EXPECT_EQ(TemporaryRenders::removeLeftovers(), 1);
    EXPECT_TRUE(QFile::exists(ours));
    EXPECT_TRUE(QFile::exists(anothers));
    EXPECT_FALSE(QFile::exists(orphaned));
    EXPECT_FALSE(QFile::exists(orphaned + QStringLiteral(".lock")));
    EXPECT_FALSE(QFile::exists(lockOnly));
    EXPECT_TRUE(QFile::exists(data));
    EXPECT_TRUE(QFile::exists(named));
    EXPECT_TRUE(QFile::exists(unlocked));
    TemporaryRenders::release(ours);
}

// The captured files folder may be the user's own video folder: his files named like renders
// survive the export window's clean-up, the program's own leftover there does not.
TEST_F(TemporaryRendersTest, AUserFolderKeepsTheUsersFilesWithRenderNames)
{
    QTemporaryDir users;
    ASSERT_TRUE(users.isValid());
    const QString previous = g_config.videoTempDir;
    g_config.videoTempDir = users.path();
    const QStringList own{users.filePath(QStringLiteral("yt_holiday.mp4")), users.filePath(QStringLiteral("fb_2019.mov")),
                          users.filePath(QStringLiteral("vi_Wedding.mkv"))};
    for (const QString& file : own)
        writeFile(file);
    const QString leftover = users.filePath(QStringLiteral("yt_20260101000000009.mp4"));
    writeFile(leftover);
    {
        QFile lock(leftover + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\nvorlin\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }

    EXPECT_EQ(TemporaryRenders::removeLeftovers(), 1);
    for (const QString& file : own)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(QFile::exists(leftover + QStringLiteral(".lock")));
    g_config.videoTempDir = previous;
}

} // namespace
