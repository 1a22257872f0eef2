/*
 * Checks MExportAPI, its free functions and VideoPlayer as they are linked into these tests: the
 * constructors keep their arguments, the export thread ends without emitting anything, and the
 * free functions return zero or empty values.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "videoeditor/MExportAPI.h"
#include "videoeditor/VideoPlayer.h"

namespace {

TEST(RendererStubs, ConstructorsKeepTheirArgumentsInFieldOrder)
{
    // An unsigned last argument selects mode 0 and becomes count. texts() returns the four strings
    // in the order second, fourth, first, third.
    MExportAPI first(QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"), QStringLiteral("a4"), 7u);
    EXPECT_EQ(first.mode(), 0);
    EXPECT_EQ(first.texts(), (QStringList{"a2", "a4", "a1", "a3"}));
    EXPECT_EQ(first.count(), 7);
    EXPECT_TRUE(first.outputName().isEmpty());
    EXPECT_EQ(first.parent(), nullptr);

    // A QString last argument selects mode 1, sets the output name and fixes count at 1.
    MExportAPI second(QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3"), QStringLiteral("b4"),
                      QStringLiteral("out.mp4"));
    EXPECT_EQ(second.mode(), 1);
    EXPECT_EQ(second.texts(), (QStringList{"b2", "b4", "b1", "b3"}));
    EXPECT_EQ(second.count(), 1);
    EXPECT_EQ(second.outputName(), QStringLiteral("out.mp4"));
}

TEST(RendererStubs, RunningTheThreadEndsAtOnceAndReportsNothing)
{
    MExportAPI api(QString(), QString(), QString(), QString(), 1u);
    QSignalSpy finished(&api, &MExportAPI::finishedSign);
    QSignalSpy progress(&api, &MExportAPI::progressValueChanged);
    // wait(30000) must return true, which shows that run() ended, and neither spied signal may
    // have been emitted.
    api.start();
    ASSERT_TRUE(api.wait(30000));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(progress.count(), 0);
}

TEST(RendererStubs, FreeFunctionsAnswerWithFixedEmptyResults)
{
    for (const QString& project : {QString(), QStringLiteral("/any/project.xml")}) {
        const qint64 seconds = exportApiGetDuration(project);
        EXPECT_EQ(seconds, 0);
    }
    EXPECT_TRUE(exportApiGetAudioImage(QStringLiteral("/music.mp3"), -1, -1).isEmpty());
    EXPECT_TRUE(exportApiLastError().isEmpty());
    exportApiRelease();
    // A default-built VideoPlayer must exist and report its own class name through the
    // meta-object.
    VideoPlayer player;
    EXPECT_STREQ(player.metaObject()->className(), "VideoPlayer");
}

} // namespace
