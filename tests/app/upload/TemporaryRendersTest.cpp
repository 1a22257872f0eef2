// Renders for uploads: held while their upload runs, removed when it ends, and leftovers of
// processes that ended on the way removed at start-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QLockFile>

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
    // A process that ended on the way: no lock, or one naming a process that is gone.
    const QString unlocked = inFolder(QStringLiteral("yt_20260101000000002.mp4"));
    writeFile(unlocked);
    const QString orphaned = inFolder(QStringLiteral("yt_20260101000000003.mp4"));
    writeFile(orphaned);
    {
        QFile lock(orphaned + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("2147483000\nvorlin\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // Files of the user or of other kinds stay.
    const QString data = inFolder(QStringLiteral("exp_20260101000000004.data"));
    writeFile(data);
    const QString named = inFolder(QStringLiteral("yt_notes.txt.bak"));
    writeFile(named);

    EXPECT_EQ(TemporaryRenders::removeLeftovers(), 2);
    EXPECT_TRUE(QFile::exists(ours));
    EXPECT_TRUE(QFile::exists(anothers));
    EXPECT_FALSE(QFile::exists(unlocked));
    EXPECT_FALSE(QFile::exists(orphaned));
    EXPECT_FALSE(QFile::exists(orphaned + QStringLiteral(".lock")));
    EXPECT_TRUE(QFile::exists(data));
    EXPECT_TRUE(QFile::exists(named));
    TemporaryRenders::release(ours);
}

} // namespace
