/*
 * Checks that FFmpegReader's decode threads end with the readers, and that a reader stays correct
 * while another thread requests frames during Close/Open cycles or while picture and sound are
 * requested at once. Every test uses one 150-frame video with a key frame every 30 frames, made
 * once through ReaderFixtures.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QThread>

#include <atomic>
#include <thread>

#include "ReaderFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

namespace {

int threadsOfThisProcess()
{
    // Counts this process's threads as the entries under /proc/self/task, so these tests need
    // Linux's /proc.
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QString avVideo()
{
    MediaFixtures::VideoSpec fixture;
    fixture.frames = 150;
    fixture.keyInterval = 30;
    return ReaderFixtures::instance().video("lifecycle.mp4", fixture);
}

TEST(ReaderLifecycle, DestroyingReadersStopsEveryThreadTheyStarted)
{
    const QString path = avVideo();
    const int before = threadsOfThisProcess();
    {
        FFmpegReader thumbnail(path, FFmpegReader::ThumbnailMode, 4, 160, 90, Qt::KeepAspectRatio);
        thumbnail.Open();
        FFmpegReader both(path, FFmpegReader::TimelineMode, 4, 0, 0, Qt::KeepAspectRatio);
        both.Open();
        ASSERT_TRUE(pictureOf(thumbnail, 40));
        ASSERT_TRUE(pictureOf(both, 3));
        ASSERT_TRUE(both.GetAudioFrame(3));
        EXPECT_TRUE(both.videoThread.isRunning());
        EXPECT_TRUE(both.audioThread.isRunning());
        EXPECT_GT(threadsOfThisProcess(), before);
    }
    // Both readers were destroyed at the end of the block, so the count must be back to its value
    // before they were made.
    EXPECT_EQ(threadsOfThisProcess(), before);
}

TEST(ReaderLifecycle, CloseAndOpenWhileAnotherThreadRequests)
{
    FFmpegReader reader(avVideo(), FFmpegReader::ThumbnailMode, 4, 160, 90, Qt::KeepAspectRatio);
    reader.Open();
    std::atomic<bool> done{false};
    std::thread requester([&] {
        // n runs 1, 2, ... 150 and then wraps: 150 % 150 + 1 = 1.
        for (long long n = 1; !done; n = n % 150 + 1)
            reader.GetFrame(n);
    });
    // Six Close/Open rounds run while the requester keeps calling GetFrame. Requests that reach
    // the reader while it is closed come back empty.
    for (int round = 0; round < 6; ++round) {
        QThread::msleep(80);
        reader.Close(true);
        QThread::msleep(5);
        reader.Open();
    }
    QThread::msleep(80);
    done = true;
    requester.join();
    EXPECT_TRUE(reader.IsOpen());
    // After the churn, the reopened reader still decodes the right picture for a mid-file frame.
    EXPECT_EQ(shownFrame(pictureOf(reader, 75), 150), 75);
}

TEST(ReaderLifecycle, PictureAndSoundRequestedFromTwoThreads)
{
    FFmpegReader reader(avVideo(), FFmpegReader::TimelineMode, 4, 0, 0, Qt::KeepAspectRatio);
    reader.Open();
    std::atomic<int> sounds{0};
    std::thread audio([&] {
        for (long long n = 1; n <= 150; ++n) {
            if (reader.GetAudioFrame(n))
                ++sounds;
        }
    });
    int wrong = 0;
    for (int n = 1; n <= 150; ++n)
        wrong += shownFrame(pictureOf(reader, n), 150) == n ? 0 : 1;
    audio.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(sounds.load(), 0);
}

} // namespace
