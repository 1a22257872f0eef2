/*
 * Tests the background jobs a timeline clip starts when shown: waveform reading and thumbnail
 * loading on itemJobPool. The fixture installs a WaveSource factory that hands out FakeWaveSource
 * objects. Each of them records opens, read frames and an optional per-read delay in one shared
 * SourceLog, so a test can count what the pool threads did. TearDown destroys the items first,
 * then waits for the pool, and only then removes the factory. The last two tests remove the
 * factory so that real WAV files, made with ffmpeg or MediaFixtures, are read. waitFor keeps the
 * event loop running, so results queued from pool threads reach the items.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "TestEnvironment.h"
#include "project/MItemData.h"
#include "timeline/ItemJobState.h"
#include "timeline/MTimelineItem.h"
#include "timeline/WaveSource.h"

namespace {

// Polls done, processing events for up to 5 ms and then sleeping 1 ms each round. It returns false
// once more than ms milliseconds have passed, 30 s by default.
bool waitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        // Without this, signals queued from pool threads would never be delivered to the widgets,
        // and done could never become true.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// What the fake sources of one test did, from every pool thread.
struct SourceLog
{
    // These counters are atomics because pool threads increment them while the test thread reads
    // them.
    std::atomic<int> opens{0};
    std::atomic<int> reads{0};
    // Read before every frame; a test sets it to slow a job down so the job can be caught while it
    // is running.
    std::atomic<int> readDelayMs{0};
    // Guards frames, which several pool threads may append to at the same time.
    QMutex mutex;
    QVector<qint64> frames;
};

class FakeWaveSource : public WaveSource
{
public:
    explicit FakeWaveSource(SourceLog& log)
        : m_log(log)
    {
        // One open per source the factory builds, so opens counts the items that actually started
        // a waveform read.
        ++m_log.opens;
    }

    void readFrame(qint64 frame, QVector<double>& values) override
    {
        if (m_log.readDelayMs > 0)
            QThread::msleep(m_log.readDelayMs);
        {
            QMutexLocker lock(&m_log.mutex);
            m_log.frames.append(frame);
        }
        // The fake level depends on frame % 7 and runs from 0.25 to 0.85; for example, frame 3
        // gives 0.25 + 0.3 = 0.55.
        values.append(0.25 + (frame % 7) * 0.1);
        ++m_log.reads;
    }

private:
    SourceLog& m_log;
};

class MTimelineItemJobsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures this to reach log and ignores the path it is given.
        WaveSource::setFactory([this](const QString&) { return std::make_unique<FakeWaveSource>(log); });
    }

    void TearDown() override
    {
        // Items go first, so their jobs see the cancel flag. The pool is then drained, and only
        // after that is the factory cleared, so no running job calls a lambda that points at this
        // fixture after it is gone.
        items.clear();
        itemJobPool()->waitForDone();
        WaveSource::setFactory({});
    }

    // An audio clip whose source is `frames` timeline frames long.
    static MItemData* sound(qint64 frames, ItemType kind = ItemTypeAudio, bool hasSound = true)
    {
        auto* record = new MItemData;
        record->itemtype = kind;
        (kind == ItemTypeAudio ? record->audioFile : record->videoFile) = QStringLiteral("/nowhere/sound.wav");
        record->hasAudioStream = hasSound;
        // One frame is 50 ms, so 1234 frames make a clip of 61700 ms.
        record->max_duration = frames * 50;
        record->endtime = record->max_duration;
        return record;
    }

    MTimelineItem* show(MItemData* record)
    {
        // The item is 40 px high, has no parent and is owned by items; the item becomes the
        // record's parent.
        items.emplace_back(std::make_unique<MTimelineItem>(record, 40, nullptr));
        MTimelineItem* item = items.back().get();
        item->resize(300, 40);
        // Showing the item is what the tests rely on to start its jobs.
        item->show();
        return item;
    }

    SourceLog log;
    std::vector<std::unique_ptr<MTimelineItem>> items;
};

} // namespace

// 1234 frames in chunks of 500 give keys 0, 500 and 1000. Sampling every fifth frame gives 100
// values for each full chunk and 47 for frames 1000 to 1230, 247 reads in all. Index 100 of the
// read log is frame 500, which shows the chunks are read in order.
TEST_F(MTimelineItemJobsTest, ASourceIsReadInChunksOfFiveHundredFramesEveryFifthFrame)
{
    MTimelineItem* item = show(sound(1234));
    ASSERT_TRUE(waitFor([&] { return item->waveValues().size() == 3; }));
    const QMap<qint64, QVector<double>> chunks = item->waveValues();
    EXPECT_EQ(chunks.keys(), (QList<qint64>{0, 500, 1000}));
    EXPECT_EQ(chunks.value(0).size(), 100);
    EXPECT_EQ(chunks.value(500).size(), 100);
    EXPECT_EQ(chunks.value(1000).size(), 47);
    EXPECT_EQ(log.opens, 1);
    QMutexLocker lock(&log.mutex);
    ASSERT_EQ(log.frames.size(), 247);
    EXPECT_EQ(log.frames.first(), 0);
    EXPECT_EQ(log.frames.at(100), 500);
    EXPECT_EQ(log.frames.last(), 1230);
    lock.unlock();
    // Images are made after their values, so the test waits for them separately.
    ASSERT_TRUE(waitFor([&] { return item->waveImages().size() == 3; }));
    EXPECT_EQ(item->waveImages().keys(), chunks.keys());
}

// A silent video, a picture with no file, a caption with a file and an audio clip. Only the audio
// clip is expected to open a source. Its 600 frames give 100 + 20 = 120 reads.
TEST_F(MTimelineItemJobsTest, OnlyItemsWithSoundReadAndEachJobRunsOnce)
{
    MTimelineItem* silentVideo = show(sound(600, ItemTypeVideo, false));
    auto* pictureRecord = new MItemData;
    pictureRecord->itemtype = ItemTypeVideo;
    MTimelineItem* picture = show(pictureRecord);
    auto* captionRecord = sound(600, ItemTypeCaption);
    MTimelineItem* caption = show(captionRecord);
    MTimelineItem* audio = show(sound(600));
    // Also waits for pendingJobs to reach 0, so the thumbnail job has finished too and not only
    // the waveform.
    ASSERT_TRUE(waitFor([&] { return audio->waveValues().size() == 2 && audio->pendingJobs() == 0; }));
    itemJobPool()->waitForDone();
    QApplication::processEvents();

    EXPECT_EQ(log.opens, 1); // the audio clip only
    EXPECT_TRUE(silentVideo->waveValues().isEmpty());
    EXPECT_TRUE(caption->waveValues().isEmpty());
    EXPECT_FALSE(picture->waveJobStarted()); // no media file: nothing started
    EXPECT_TRUE(picture->thumbnailJobStarted());

    // Hiding and showing again must start nothing new: opens stays 1 and reads stay 120.
    for (MTimelineItem* item : {silentVideo, picture, caption, audio}) {
        item->hide();
        item->show();
    }
    itemJobPool()->waitForDone();
    EXPECT_EQ(log.opens, 1);
    EXPECT_EQ(log.reads, 120);
}

TEST_F(MTimelineItemJobsTest, AnItemDestroyedMidChunkStopsItsJobAndEmitsNothing)
{
    // 5000 frames sampled every fifth frame make 1000 reads at 5 ms each, at least 5 s, so
    // destroying the item lands in the middle of a job.
    log.readDelayMs = 5;
    MTimelineItem* item = show(sound(5000));
    // The key is registered in ItemJobCancelFlags while the item lives and must be gone once it is
    // destroyed.
    const QString key = item->jobKey;
    EXPECT_TRUE(ItemJobCancelFlags::contains(key));
    int chunks = 0;
    QObject context;
    // context is the receiver, so the connection lives only as long as this test body. Any chunk
    // signal emitted would be counted.
    QObject::connect(item, &MTimelineItem::signalGetWaveData, &context, [&] { ++chunks; });
    // At 10 reads the first chunk, which needs 100 reads, is still incomplete, so no chunk signal
    // should ever follow.
    ASSERT_TRUE(waitFor([&] { return log.reads >= 10; }));

    items.clear(); // waits for the running job, which sees the flag at its next read
    const int readsAtDestruction = log.reads;
    EXPECT_LT(readsAtDestruction, 1000) << "far short of the clip's 5000 frames";
    // If the job went on, 50 ms would be room for about ten more reads.
    QThread::msleep(50);
    QApplication::processEvents();
    EXPECT_EQ(log.reads, readsAtDestruction);
    EXPECT_EQ(chunks, 0);
    EXPECT_FALSE(ItemJobCancelFlags::contains(key));
}

TEST_F(MTimelineItemJobsTest, DestroyingItemsKeepsTheQueuedJobsOfOthers)
{
    // 300 frames give 60 reads at 2 ms each, about 120 ms per job.
    log.readDelayMs = 2;
    QList<MTimelineItem*> shown;
    for (int i = 0; i < 6; ++i)
        shown.append(show(sound(300)));
    // Two jobs run, the others wait in the pool; destroy every other item at once.
    std::vector<std::unique_ptr<MTimelineItem>> kept;
    // Odd indices move to kept, and the even-indexed items are destroyed together by the clear.
    for (size_t i = 0; i < items.size(); ++i) {
        if (i % 2 == 1)
            kept.push_back(std::move(items[i]));
    }
    items.clear();
    for (auto& item : kept) {
        MTimelineItem* survivor = item.get();
        // Each survivor needs its single chunk (300 frames fit in one) and its thumbnail.
        EXPECT_TRUE(waitFor([&] { return survivor->waveValues().size() == 1 && !survivor->thumbnail().isNull(); }))
            << "a surviving item lost its jobs";
    }
    kept.clear();
}

TEST_F(MTimelineItemJobsTest, MissingPicturesFallBackToTheDefaultPictures)
{
    auto* picture = new MItemData;
    picture->itemtype = ItemTypeVideo;
    picture->imageFiles = QStringList{QStringLiteral("/nowhere/missing.png")};
    MTimelineItem* pictureItem = show(picture);
    // sound(0) sets max_duration and endtime to 0.
    MTimelineItem* audioItem = show(sound(0));
    ASSERT_TRUE(waitFor([&] { return !pictureItem->thumbnail().isNull() && !audioItem->thumbnail().isNull(); }));
    EXPECT_EQ(pictureItem->thumbnail(), QImage(QStringLiteral(":/images/Skin/Main/image_default.png")));
    // A sound file's picture is the record's audio picture, fitted into the strip at once.
    EXPECT_LE(audioItem->thumbnail().width(), 80);
    EXPECT_EQ(pictureItem->secondThumbnail(), pictureItem->thumbnail()); // no video file
    // A source of length 0 is opened but gives no waveform.
    itemJobPool()->waitForDone();
    EXPECT_TRUE(audioItem->waveValues().isEmpty());
}

TEST_F(MTimelineItemJobsTest, AnItemShorterThanAFrameDrawsNoBars)
{
    auto* record = sound(1000);
    // endtime is 40 ms, short of one 50 ms frame.
    record->endtime = 40; // less than one 50 ms frame used
    MTimelineItem* item = show(record);
    itemJobPool()->waitForDone();
    QApplication::processEvents();
    QVector<double> loud(20, 1.0);
    // Emitting the signal directly, as a finished job would, gives chunk 0 twenty full-scale
    // values.
    emit item->signalGetWaveData(0, loud);
    const QImage image = item->waveImages().value(0);
    ASSERT_FALSE(image.isNull());
    int raised = 0;
    // Counts every pixel with any alpha, except in the bottom four rows.
    for (int y = 0; y < image.height() - 4; ++y)
        for (int x = 0; x < image.width(); ++x)
            raised += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_EQ(raised, 0);
}

TEST_F(MTimelineItemJobsTest, AGeneratedSineClipGivesVisibleChunks)
{
    // Clears the fake factory so the generated WAV below is what gets read.
    WaveSource::setFactory({});
    const QString path = TestEnvironment::home() + QStringLiteral("/tone.wav");
    // A loud tone (ffmpeg's sine is at an eighth of full scale), so the bars rise clearly.
    QString error;
    ASSERT_TRUE(MediaFixtures::runFfmpeg({"-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2",
                                          "-af", "volume=6", "-ac", "2", "-c:a", "pcm_s16le", path},
                                         &error))
        << error.toStdString();
    auto* record = new MItemData;
    record->itemtype = ItemTypeAudio;
    record->audioFile = path;
    record->hasAudioStream = true;
    // 2000 ms is 40 frames of 50 ms, and every fifth frame gives 8 values in a single chunk.
    record->max_duration = 2000;
    record->endtime = 2000;
    MTimelineItem* item = show(record);
    ASSERT_TRUE(waitFor([&] { return !item->waveImages().isEmpty(); }, 30000));
    const QImage image = item->waveImages().first();
    ASSERT_FALSE(image.isNull());
    int raised = 0;
    for (int y = 0; y < image.height() - 4; ++y)
        for (int x = 0; x < image.width(); ++x)
            raised += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(raised, 20);
    const QVector<double> values = item->waveValues().first();
    ASSERT_EQ(values.size(), 8); // 40 frames, every fifth
    for (double v : values)
        EXPECT_NEAR(v, 0.52, 0.1);
}

TEST_F(MTimelineItemJobsTest, ATruncatedSourceGivesWhatItHasAndLogsTheFramesThatFail)
{
    WaveSource::setFactory({});
    const QString path = TestEnvironment::home() + QStringLiteral("/cut.wav");
    MediaFixtures::ToneSpec tone;
    tone.seconds = 4.0;
    ASSERT_TRUE(MediaFixtures::makeTone(path, tone));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2)); // the header still promises four seconds
    file.close();

    LogCapture log;
    auto* record = new MItemData;
    record->itemtype = ItemTypeAudio;
    record->audioFile = path;
    record->hasAudioStream = true;
    // Four seconds are 80 frames, so an intact file would give 16 values. With half the data gone,
    // only the values from the first half are expected, between 6 and 15.
    record->max_duration = 4000;
    record->endtime = 4000;
    MTimelineItem* item = show(record);
    ASSERT_TRUE(waitFor([&] { return item->waveValues().size() == 1; }, 30000));
    const QVector<double> values = item->waveValues().value(0);
    EXPECT_GE(values.size(), 6);  // the first half is there
    EXPECT_LT(values.size(), 16); // the missing half adds nothing
    EXPECT_TRUE(log.contains(QStringLiteral("GetWaveData Frame Failed:")));
}
