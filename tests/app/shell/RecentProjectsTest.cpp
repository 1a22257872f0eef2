/*
 * Tests the recent-project history, kept as a UTF-8 text file in the application data folder with
 * one path per line. Each test starts and ends with neither a file nor a folder at that path,
 * writes the file's lines directly, then compares what loadRecentProjects returns and what
 * addRecentProject leaves on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/RecentProjects.h"

namespace {

class RecentProjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The history file is history.log in AppDataLocation, whose folder is created because it
        // may not exist yet.
        m_path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history.log");
        QDir().mkpath(QFileInfo(m_path).path());
        QFile::remove(m_path);
        // A folder at the file's path, left by the unwritable-history test, is removed too.
        QDir(m_path).removeRecursively();
    }
    void TearDown() override
    {
        QFile::remove(m_path);
        QDir(m_path).removeRecursively();
    }

    void writeLines(const QStringList& lines)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        // Each line ends in a newline, as the history file's own lines do.
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }

    QStringList fileLines() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        // The newline after the last line leaves an empty last piece, which is dropped.
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QString m_path;
};

} // namespace

TEST_F(RecentProjectsTest, ReadsFiveNonEmptyLinesEachPathOnceNewestFirst)
{
    // Only the first five lines that are not empty count (a, a, b, c, d), and the repeated a is
    // kept once, giving a, b, c, d; e is beyond the five.
    writeLines({"/p/a.vpj", "", "/p/a.vpj", "/p/b.vpj", "/p/c.vpj", "/p/d.vpj", "/p/e.vpj"});
    EXPECT_EQ(loadRecentProjects(), (QStringList{"/p/a.vpj", "/p/b.vpj", "/p/c.vpj", "/p/d.vpj"}));

    // The added path goes first, giving five lines.
    ASSERT_TRUE(addRecentProject(QStringLiteral("/p/e.vpj")));
    EXPECT_EQ(fileLines(), (QStringList{"/p/e.vpj", "/p/a.vpj", "/p/b.vpj", "/p/c.vpj", "/p/d.vpj"}));
}

TEST_F(RecentProjectsTest, AddingAKnownPathMovesItFirst)
{
    writeLines({"/p/a.vpj", "/p/b.vpj", "/p/c.vpj"});
    ASSERT_TRUE(addRecentProject(QStringLiteral("/p/b.vpj")));
    EXPECT_EQ(fileLines(), (QStringList{"/p/b.vpj", "/p/a.vpj", "/p/c.vpj"}));
    EXPECT_EQ(loadRecentProjects(), fileLines());
}

TEST_F(RecentProjectsTest, MissingFileThenFirstProject)
{
    EXPECT_TRUE(loadRecentProjects().isEmpty());
    // A path with non-ASCII letters must survive the round trip through UTF-8.
    ASSERT_TRUE(addRecentProject(QStringLiteral("/home/user/Grüße.vpj")));
    EXPECT_EQ(loadRecentProjects(), (QStringList{"/home/user/Grüße.vpj"}));
}

TEST_F(RecentProjectsTest, AHugeHistoryIsCutToSixLines)
{
    QStringList many;
    // 5000 lines, far more than the five that are read.
    for (int i = 0; i < 5000; ++i)
        many << QStringLiteral("/p/%1.vpj").arg(i);
    writeLines(many);
    EXPECT_EQ(loadRecentProjects(), many.mid(0, 5));
    ASSERT_TRUE(addRecentProject(QStringLiteral("/p/new.vpj")));
    // After adding, the file holds the new path plus the five it read, six lines in all.
    EXPECT_EQ(fileLines(), QStringList{"/p/new.vpj"} + many.mid(0, 5));
}

TEST_F(RecentProjectsTest, UnwritableHistoryIsReported)
{
    // A folder at the file's path makes loading give an empty list and adding report failure.
    QDir().mkpath(m_path); // a folder where the file should be
    EXPECT_TRUE(loadRecentProjects().isEmpty());
    EXPECT_FALSE(addRecentProject(QStringLiteral("/p/a.vpj")));
}
