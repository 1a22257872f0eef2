#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include "FakeTool.h"
#include "shell/MConfig.h"
#include "shell/ProcessHelpers.h"
#include "videoeditor/GrabVideoFrame.h"

namespace {

// Signal 0 only probes the process, and ESRCH means the id no longer exists at all, so an unreaped
// zombie still counts as present.
bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

class GrabVideoFrame : public ::testing::Test
{
protected:
    // Restores the working directory that AwkwardNamesReachTheToolAsOneAbsoluteArgument changes.
    void TearDown() override { QDir::setCurrent(m_savedCurrent); }

    // A wait limit that no test reaches: only a cancel or a kill ends a hung tool's grab.
    static constexpr int kPastTheTest = 3600 * 1000;

    // Runs a grab on a thread of its own; true when it returns within a minute. A grab still
    // waiting then has its tool killed, so that the thread ends.
    template <typename Grab>
    bool returnsWhileTheToolHangs(Grab grab)
    {
        auto done = std::async(std::launch::async, grab);
        const bool returned = done.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
        if (!returned) {
            // Killing every logged tool lets the grab's own wait end, so the wait below cannot
            // block forever.
            for (qint64 pid : tool.pids())
                ::kill(pid_t(pid), SIGKILL);
        }
        done.wait();
        return returned;
    }

    // Until the hung tool has started and written its process id.
    void waitForTheTool() const
    {
        QElapsedTimer clock;
        clock.start();
        // Polls the pid list every 20 ms for up to a minute; past that the caller goes on
        // regardless.
        while (tool.pids().isEmpty() && clock.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    QString m_savedCurrent = QDir::currentPath();
    FakeTool tool;
};

TEST_F(GrabVideoFrame, PassesTheArgumentsInOrderAndReturnsTheWrittenPicture)
{
    // 83456 ms becomes the seek 00:01:23.456, and the 120 x 78 size becomes scale=120:78. The
    // output path comes last, after -y; it lies in the extract folder, ends in .png and holds a
    // picture of the requested size.
    const QString output = grabVideoFrame(QStringLiteral("/videos/clip.mp4"), 83456, 120, 78);

    ASSERT_EQ(tool.runs().size(), 1);
    EXPECT_EQ(tool.runs().at(0),
              (QStringList{"-type", "convert", "ffmpeg", "-ss", "00:01:23.456", "-i", "/videos/clip.mp4", "-f", "image2",
                           "-frames:v", "1", "-vf", "scale=120:78", "-y", output}));
    EXPECT_EQ(QFileInfo(output).absolutePath(), QDir(g_config.videExtractDir).absolutePath());
    EXPECT_TRUE(output.endsWith(QLatin1String(".png")));
    EXPECT_EQ(QImage(output).size(), QSize(120, 78));
}

TEST_F(GrabVideoFrame, SeekTimes)
{
    // Index 4 is the value after -ss. A time of -5 ms is sent as one second, zero as zero, and
    // 3600000 ms as one hour.
    const struct
    {
        qint64 ms;
        const char* seek;
    } cases[] = {{-5, "00:00:01.000"}, {0, "00:00:00.000"}, {83456, "00:01:23.456"}, {3600000, "01:00:00.000"}};
    for (const auto& c : cases)
        grabVideoFrame(QStringLiteral("/v.mp4"), c.ms, 10, 10);
    const QList<QStringList> runs = tool.runs();
    ASSERT_EQ(runs.size(), int(std::size(cases)));
    for (int i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs.at(i).at(4), QLatin1String(cases[i].seek)) << cases[i].ms;
}

TEST_F(GrabVideoFrame, LeavesTheScaleOutUnlessBothSizesArePositive)
{
    const QSize sizes[] = {{0, 78}, {120, 0}, {-1, 78}, {120, -3}};
    for (const QSize& size : sizes) {
        const QString output = grabVideoFrame(QStringLiteral("/v.mp4"), 0, size.width(), size.height());
        EXPECT_FALSE(tool.runs().constLast().contains(QStringLiteral("-vf"))) << size.width() << size.height();
        EXPECT_EQ(QImage(output).size(), QSize(64, 36)) << "the stand-in's own size";
    }
}

TEST_F(GrabVideoFrame, AwkwardNamesReachTheToolAsOneAbsoluteArgument)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    // Relative names are joined to the working directory. A name that starts with a dash or holds
    // a colon or quotes still arrives at index 6, after -i, as one path beginning with the folder.
    const QString names[] = {"my clip.mp4", "-y.mp4", "http:clip.mp4", "it's \"here\".mp4"};
    for (const QString& name : names) {
        grabVideoFrame(name, 0, 8, 8);
        EXPECT_EQ(tool.runs().constLast().at(6), QDir(folder.path()).filePath(name)) << qPrintable(name);
    }
    grabVideoFrame(QStringLiteral("/abs/with blank.mp4"), 0, 8, 8);
    EXPECT_EQ(tool.runs().constLast().at(6), QStringLiteral("/abs/with blank.mp4"));
}

TEST_F(GrabVideoFrame, EveryCallGetsItsOwnOutput)
{
    QSet<QString> outputs;
    for (int i = 0; i < 5; ++i)
        outputs << grabVideoFrame(QStringLiteral("/v.mp4"), 0, 8, 8);
    EXPECT_EQ(outputs.size(), 5);
}

TEST_F(GrabVideoFrame, AFailingOrMissingToolLeavesNoPicture)
{
    tool.setMode(QStringLiteral("fail"));
    const QString failed = grabVideoFrame(QStringLiteral("/v.mp4"), 0, 8, 8);
    // In both cases a path is still returned; a caller learns of the failure only because no file
    // exists there.
    EXPECT_FALSE(failed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(failed));

    g_config.toolsPath = QStringLiteral("/no/such/tool");
    const QString missing = grabVideoFrame(QStringLiteral("/v.mp4"), 0, 8, 8);
    EXPECT_FALSE(missing.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(GrabVideoFrame, AHungToolIsKilledAtTheLimit)
{
    // The limit is 2 s and the helper allows one minute, so a return in time shows the call gave
    // up at the limit.
    setGrabWaitLimitForTest(2000);
    tool.setMode(QStringLiteral("hang"));
    QString output;
    // The tool never ends by itself: the call returns only by giving up at the limit.
    EXPECT_TRUE(returnsWhileTheToolHangs([&output] { output = grabVideoFrame(QStringLiteral("/v.mp4"), 0, 8, 8); }))
        << "the call returns at the limit, not when the tool ends";
    EXPECT_FALSE(QFileInfo::exists(output));
    ASSERT_EQ(tool.pids().size(), 1);
    EXPECT_TRUE(processGone(tool.pids().at(0))) << "killed and reaped";
}

TEST_F(GrabVideoFrame, ACancelledGrabEndsItsTool)
{
    // The limit lies past the test, so only the flag can end the grab. The canceller sets it only
    // after the tool has logged its id, so the tool is running when it is cancelled.
    setGrabWaitLimitForTest(kPastTheTest);
    tool.setMode(QStringLiteral("hang"));
    std::atomic_bool cancelled{false};
    // Cancelled once the tool runs, as a closed selector cancels its running grab.
    std::thread canceller([this, &cancelled] {
        waitForTheTool();
        cancelled = true;
    });
    EXPECT_TRUE(returnsWhileTheToolHangs([&cancelled] { grabVideoFrame(QStringLiteral("/v.mp4"), 0, 8, 8, &cancelled); }));
    canceller.join();
    ASSERT_EQ(tool.pids().size(), 1);
    EXPECT_TRUE(processGone(tool.pids().at(0)));
}

TEST_F(GrabVideoFrame, TheExitCleanUpEndsARunningTool)
{
    setGrabWaitLimitForTest(kPastTheTest);
    tool.setMode(QStringLiteral("hang"));
    std::thread cleanUp([this] {
        waitForTheTool();
        // Registered as started by this program, so the clean-up by name may end it.
        EXPECT_TRUE(killProcessesByName(QFileInfo(QStringLiteral(VORLIN_FAKE_SANDREL_PROGRAM)).fileName()));
    });
    EXPECT_TRUE(returnsWhileTheToolHangs([] { grabVideoFrame(QStringLiteral("/v.mp4"), 0, 8, 8); }));
    cleanUp.join();
    ASSERT_EQ(tool.pids().size(), 1);
    EXPECT_TRUE(processGone(tool.pids().at(0)));
}

} // namespace
