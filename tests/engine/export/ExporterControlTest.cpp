/*
 * Drives an Exporter through an ExportRig over a pattern timeline whose frames have distinct
 * colours. The tests then check three things it produces: the reported positions, the scaled
 * preview pictures and the file the FFmpegWriter wrote, decoded back by ExportProbe. The tests
 * call pause, start, stop and stopThread in different orders, mid-export and with no thread
 * running. They read the private state (m_position, m_writer, m_reader, iRenderRate) directly to
 * check where the export thread stands when each call returns. The last test runs a
 * VideoPlaybackThread on its own, to check that it delivers only the latest picture and that rapid
 * start and stop calls do not leave it running.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "ExportProbe.h"
#include "ExportRig.h"
#include "LogCapture.h"
#include "export/ExporterPrivate.h"
#include "export/VideoPlaybackThread.h"

// Driving the Exporter as the export panel does: positions, previews, pause and resume, stop,
// and the threads' ends.

namespace {

class ExporterControl : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The frame a preview shows, from its colour.
    static long long previewedFrame(const QImage& preview, long long frames)
    {
        // Reads the centre pixel so that scaling blur at the edges does not matter, and maps it to
        // the nearest pattern frame between 1 and frames.
        return ExportProbe::nearestIndex(preview.pixelColor(preview.width() / 2, preview.height() / 2), 1, frames,
                                         TestPatternReader::colourOf);
    }

    static std::vector<QColor> decoded(const QString& file)
    {
        // Every test here writes the rig's 160x90 canvas, so this is the size the pictures are
        // decoded at.
        return ExportProbe::pictureColours(file, QSize(160, 90));
    }

    static void expectAllFrames(const std::vector<QColor>& colours, long long frames)
    {
        // Decoded picture k, counted from 0, must be pattern frame k + 1. Each picture is matched
        // only within a small window around that frame, which keeps the nearest-colour search from
        // drifting. For example, k = 0 searches frames 1 to 4 and expects 1, and k = 10 searches 8
        // to 14 and expects 11.
        ASSERT_EQ(static_cast<long long>(colours.size()), frames);
        for (long long k = 0; k < frames; ++k)
            EXPECT_EQ(ExportProbe::nearestIndex(colours[k], std::max(1LL, k - 2), k + 4, TestPatternReader::colourOf),
                      k + 1)
                << "picture " << k;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ExporterControl, PositionsCountEveryFrameAndEveryFifthIsPreviewed)
{
    ExportRig::Settings settings;
    settings.frames = 40;
    ExportRig rig(settings);
    qint64 duration = -1;
    QObject::connect(&rig.exporter, &Exporter::sigDurationChanged, [&](qint64 value) { duration = value; });
    std::unique_ptr<FFmpegWriter> writer = rig.openWriter(path("positions.mkv"), "libvpx", "libvorbis");
    ASSERT_TRUE(rig.exportAll(*writer));
    // The duration signal carries the frame count, which is 40 here.
    EXPECT_EQ(duration, 40);

    std::vector<qint64> expected(40);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<qint64>(i + 1);
    // Positions count from 1, each frame once and in order, so the last one equals the duration.
    EXPECT_EQ(rig.positions, expected);

    // Only the latest picture is delivered, so a slow receiver may miss some; those that
    // arrive are frames 1, 6, 11, ... in order, scaled into 64 x 64.
    ASSERT_TRUE(ExportRig::waitFor([&] { return !rig.previews.pictures.empty(); }));
    long long previous = 0;
    for (const QImage& preview : rig.previews.pictures) {
        // The 160x90 canvas is scaled to a width of 64 with its aspect ratio kept, which gives a
        // height of 36.
        EXPECT_EQ(preview.size(), QSize(64, 36));
        const long long frame = previewedFrame(preview, 40);
        EXPECT_EQ(frame % 5, 1) << frame;
        EXPECT_GT(frame, previous);
        previous = frame;
    }
    // For 40 frames, every fifth frame is 1, 6, ..., 36, which is 8 pictures at most.
    EXPECT_LE(rig.previews.pictures.size(), 8u);
    EXPECT_EQ(previewedFrame(rig.previews.pictures.front(), 40), 1);
}

TEST_F(ExporterControl, PauseAndResumeMidExportChangeNothingInTheFile)
{
    // Long enough that the export is still under way at the third pause, however long a
    // loaded machine keeps this thread from pausing it.
    ExportRig::Settings settings;
    // 300 frames, so that three pause and resume rounds cannot reach the end.
    settings.frames = 300;
    ExportRig rig(settings);
    const QString file = path("paused.mp4");
    std::unique_ptr<FFmpegWriter> writer = rig.openWriter(file, "libx264", "aac");
    rig.start(*writer);
    ASSERT_TRUE(ExportRig::waitFor([&] { return !rig.positions.empty() && rig.positions.back() >= 20; }));

    for (int round = 0; round < 3; ++round) {
        rig.exporter.pause();
        // The condition is never true, so this only runs the event loop for 100 ms. Positions
        // queued before the pause arrive before the count is taken.
        ExportRig::waitFor([] { return false; }, 100); // delivers the positions already sent
        const qint64 pausedAt = rig.exporter.m_private->m_position;
        EXPECT_LT(pausedAt, settings.frames) << "the pause held the export mid-way, not at its end";
        const size_t reported = rig.positions.size();
        ExportRig::waitFor([] { return false; }, 200);
        // While paused, no new positions may arrive and the private position must not move.
        EXPECT_EQ(rig.positions.size(), reported) << "positions after the pause";
        EXPECT_EQ(rig.exporter.m_private->m_position, pausedAt);
        rig.exporter.start();
        // Waits for five more frames before the next round, so each pause lands at a different
        // point of the export.
        ASSERT_TRUE(ExportRig::waitFor([&] { return rig.positions.back() >= pausedAt + 5; }));
    }
    ASSERT_TRUE(ExportRig::waitFor([&] { return rig.positions.back() == settings.frames; }));
    rig.exporter.stop();
    writer->Close();
    EXPECT_FALSE(writer->Failed());
    // The file must still hold all 300 frames in order, with none dropped or repeated across the
    // pauses.
    expectAllFrames(decoded(file), settings.frames);
}

TEST_F(ExporterControl, APauseReturnsWithEveryHandedOnFrameWrittenAndAStopCutsNoFrame)
{
    // Frames are encoded beside composing: when a pause returns, the writer may be swapped or
    // closed, so nothing may still be on its way to it; a stop writes exactly the frames whose
    // positions went out.
    ExportRig::Settings settings;
    settings.frames = 90;
    ExportRig rig(settings);
    const QString file = path("stopped.mp4");
    std::unique_ptr<FFmpegWriter> writer = rig.openWriter(file, "libx264", "aac");
    rig.start(*writer);
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(ExportRig::waitFor([&] { return !rig.positions.empty() && rig.positions.back() >= 20 * round; }));
        rig.exporter.pause();
        const qint64 handled = rig.exporter.m_private->m_position;
        // Read right after pause returns, with no wait: the number of video frames the writer has
        // taken must equal the exporter's position.
        EXPECT_EQ(writer->video_pts_counter, handled) << "frames still in flight after the pause";
        rig.exporter.start();
    }
    ASSERT_TRUE(ExportRig::waitFor([&] { return rig.positions.back() >= 50; }));
    rig.exporter.stop();
    // Taken after stop returns. The file must hold exactly this many frames, which checks the
    // claim that a stop cuts no frame.
    const qint64 last = rig.exporter.m_private->m_position;
    writer->Close();
    EXPECT_FALSE(writer->Failed());
    expectAllFrames(decoded(file), last);
}

TEST_F(ExporterControl, PauseReturnsAtOnceWithoutARunningThread)
{
    // A wait for a loop that never ran would not end: the calls return, within a limit that
    // only a hang reaches.
    Exporter exporter;
    QElapsedTimer timer;
    timer.start();
    exporter.pause();
    exporter.stop();
    exporter.stopThread();
    // Anything up to 30 s passes; only a hang, from waiting on a loop that never started, would
    // exceed it.
    EXPECT_LT(timer.elapsed(), 30000);
}

TEST_F(ExporterControl, WithoutAWriterTheThreadIdles)
{
    ExportRig rig;
    rig.exporter.open(rig.timeline.get());
    // With a timeline open but no writer attached, the thread must wait. It may not report
    // positions or ask the reader for pictures, yet it must stay alive.
    rig.exporter.restart();
    ExportRig::waitFor([] { return false; }, 300);
    EXPECT_TRUE(rig.positions.empty());
    EXPECT_TRUE(rig.reader->pictureRequests.empty());
    EXPECT_TRUE(rig.exporter.m_private->isRunning());
}

TEST_F(ExporterControl, BadPreviewSettingsAreLoggedAndReplaced)
{
    LogCapture log;
    ExportRig::Settings settings;
    settings.frames = 12;
    // A preview rate of 0 must be logged and replaced by 10, so the previews then show frames 1,
    // 11, ... (frame % 10 == 1).
    settings.previewRate = 0;
    ExportRig rig(settings);
    std::unique_ptr<FFmpegWriter> writer = rig.openWriter(path("rate.mkv"), "libvpx", "libvorbis");
    ASSERT_TRUE(rig.exportAll(*writer));
    EXPECT_TRUE(log.contains("ExporterPrivate::run error. iRenderRate: "));
    EXPECT_EQ(rig.exporter.m_private->iRenderRate, 10);
    ASSERT_TRUE(ExportRig::waitFor([&] { return rig.previews.pictures.size() >= 1; }));
    for (const QImage& preview : rig.previews.pictures)
        EXPECT_EQ(previewedFrame(preview, 12) % 10, 1);

    // With a zero among these settings, the second export must deliver no new previews, and the
    // log must name iPicScaleWidth.
    rig.exporter.setDisplayWidget(nullptr, 0, 36, 5);
    const size_t delivered = rig.previews.pictures.size();
    std::unique_ptr<FFmpegWriter> second = rig.openWriter(path("size.mkv"), "libvpx", "libvorbis");
    ASSERT_TRUE(rig.exportAll(*second));
    ExportRig::waitFor([] { return false; }, 200);
    EXPECT_EQ(rig.previews.pictures.size(), delivered);
    EXPECT_TRUE(log.contains("ExporterPrivate::run error. iPicScaleWidth: "));
}

TEST_F(ExporterControl, StopDetachesAndStopThreadEndsBothThreads)
{
    ExportRig::Settings settings;
    settings.frames = 15;
    ExportRig rig(settings);
    std::unique_ptr<FFmpegWriter> writer = rig.openWriter(path("stop.mkv"), "libvpx", "libvorbis");
    ASSERT_TRUE(rig.exportAll(*writer)); // ends with stop
    // After stop, the thread still runs but holds neither the writer nor the reader.
    EXPECT_TRUE(rig.exporter.m_private->isRunning());
    EXPECT_EQ(rig.exporter.m_private->m_writer.load(), nullptr);
    EXPECT_EQ(rig.exporter.m_private->m_reader.load(), nullptr);

    const int closes = rig.reader->closeCount;
    rig.exporter.stopThread();
    EXPECT_FALSE(rig.exporter.m_private->isRunning());
    EXPECT_FALSE(rig.exporter.m_private->m_previewThread->isRunning());
    // stopThread must not close the already detached reader a second time.
    EXPECT_EQ(rig.reader->closeCount, closes);
    EXPECT_EQ(rig.hidden->contextThread, QThread::currentThread());
}

TEST_F(ExporterControl, StopThreadMidExportJoinsBeforeClosing)
{
    ExportRig::Settings settings;
    settings.frames = 300;
    ExportRig rig(settings);
    const QString file = path("cancelled.mkv");
    std::unique_ptr<FFmpegWriter> writer = rig.openWriter(file, "libvpx", "libvorbis");
    rig.start(*writer);
    ASSERT_TRUE(ExportRig::waitFor([&] { return !rig.positions.empty() && rig.positions.back() >= 10; }));
    // Ending the thread mid-export must join it before closing, so the file is closed cleanly. It
    // holds at least the 10 frames already reported and fewer than all 300.
    rig.exporter.stopThread(); // closes the writer and the timeline still attached
    EXPECT_FALSE(writer->IsOpen());
    EXPECT_FALSE(writer->Failed());
    const long long written = static_cast<long long>(decoded(file).size());
    EXPECT_GE(written, 10);
    EXPECT_LT(written, 300);
}

TEST_F(ExporterControl, TheThreadStartsAgainAfterStopThread)
{
    ExportRig::Settings settings;
    settings.frames = 20;
    ExportRig rig(settings);
    std::unique_ptr<FFmpegWriter> first = rig.openWriter(path("first.mkv"), "libvpx", "libvorbis");
    ASSERT_TRUE(rig.exportAll(*first));
    rig.exporter.stopThread();

    // start after stopThread must bring the thread back, and a second export must then write all
    // 20 frames.
    rig.exporter.start();
    const QString file = path("second.mkv");
    std::unique_ptr<FFmpegWriter> second = rig.openWriter(file, "libvpx", "libvorbis");
    ASSERT_TRUE(rig.exportAll(*second));
    EXPECT_FALSE(second->Failed());
    expectAllFrames(decoded(file), 20);
}

TEST(PreviewThread, DeliversOnlyTheLatestPictureAndStopsWithoutHanging)
{
    VideoPlaybackThread thread(nullptr);
    std::vector<QColor> delivered;
    QObject receiver;
    QObject::connect(&thread, &VideoPlaybackThread::renderedImage, &receiver,
                     [&](const QImage& image) { delivered.push_back(image.pixelColor(0, 0)); });
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        auto picture = std::make_shared<QImage>(4, 4, QImage::Format_RGBA8888);
        picture->fill(colour);
        // Three pictures are queued before playback starts. Only the last, blue one may be
        // delivered, and only once.
        thread.render(picture);
    }
    thread.startPlayback();
    ASSERT_TRUE(ExportRig::waitFor([&] { return !delivered.empty(); }));
    // An extra 100 ms gives any late second delivery time to arrive, so that the size check can
    // catch it.
    ExportRig::waitFor([] { return false; }, 100);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered.front(), QColor(Qt::blue));
    thread.stopPlayback();
    EXPECT_FALSE(thread.isRunning());

    // A stop that arrives while the thread is starting up is not lost.
    for (int round = 0; round < 50; ++round) {
        // Fifty immediate start and stop pairs check that a stop arriving during start-up still
        // leaves the thread stopped.
        thread.startPlayback();
        thread.stopPlayback();
        ASSERT_FALSE(thread.isRunning()) << round;
    }
}
