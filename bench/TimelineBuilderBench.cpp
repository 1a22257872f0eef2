// Timeline builder figures, printed beside their goals:
//   - rebuild_ms: MTimelineUtils::buildTimeline of 50 media items (videos and pictures on five
//     tracks) whose engine objects already exist, as after an edit that changed nothing of the
//     media (goal under 30 ms); median and worst of 30 rebuilds;
//   - rebuild_captions_ms: the same list with 10 captions added (half with a template video);
//   - live_edit_ms: from the emission of a "transparence" edit through the item's update
//     handler and Player::update until the player's render thread has composed the frame again
//     (goal under one preview tick, 50 ms); median and worst of 30 edits, with the share the
//     composition of the five layers takes (software OpenGL makes that share large).
// Needs a display (xvfb-run, Mesa's software OpenGL).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "playback/Player.h"
#include "project/MCaption.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

// Fifty media items, ten captions, thirty timed rounds, 4000 ms per item and a 640 x 360 canvas.
constexpr int kMediaItems = 50;
constexpr int kCaptions = 10;
constexpr int kRounds = 30;
constexpr qint64 kItemMs = 4000;
const QSize kCanvas(640, 360);

// A timeline that tells when it finished composing a picture.
class SignallingTimeline : public Timeline
{
public:
    using Timeline::Timeline;

    // Wraps the base GetFrame to time each composition and count it; the fields are atomic because
    // the player's render thread writes them while main reads them in its wait loop.
    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        QElapsedTimer clock;
        clock.start();
        std::shared_ptr<Frame> frame = Timeline::GetFrame(number);
        lastComposeMs = clock.nsecsElapsed() / 1e6;
        ++composed;
        return frame;
    }

    std::atomic<int> composed{0};
    std::atomic<double> lastComposeMs{0.0};
};

// Asks ffmpeg for an 8 s, 20 fps, 640 x 360 test pattern; returns true only if it finished within
// 60 s with exit code 0.
bool makeVideo(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
                 {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=640x360:rate=20:duration=8"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// Discards every Qt message; it is installed after the media files exist and removed before the
// results are printed.
void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Takes a copy so the caller's order is kept; for 30 values it returns index 15, the upper middle
// one, and 0 for an empty list.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double worst(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// An ASS script played at 1280 x 720 with one Default dialogue line from 0 to 4 s.
QString captionScript()
{
    return QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: 720\r\n\r\n"
                          "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                          "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
                          "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
                          "Style: Default,DejaVu Sans,60,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,100,"
                          "100,0,0,1,2,0,2,10,10,10,1\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, "
                          "MarginL, MarginR, MarginV, Effect, Text\r\n"
                          "Dialogue: 0,0:00:00.00,0:00:04.00,Default,,0,0,0,,Bench caption\r\n");
}

// Times `rounds` rebuilds of the list after one that made the engine objects.
std::vector<double> rebuildTimes(const QList<MItemData*>& items, Timeline& timeline, qint64 durationMs)
{
    // The first, untimed build creates the engine objects, so the timed rounds measure rebuilds
    // where the objects already exist.
    MTimelineUtils::buildTimeline(items, &timeline, false, durationMs);
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        MTimelineUtils::buildTimeline(items, &timeline, false, durationMs);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;

    QTemporaryDir media;
    const QString video = media.filePath(QStringLiteral("video.mp4"));
    const QString picture = media.filePath(QStringLiteral("picture.png"));
    // The folder name is kept as spelled; the caption with a video points at it and at title.mp4,
    // which is made below.
    const QString captionFolder = media.filePath(QStringLiteral("mcatpion/title"));
    QDir().mkpath(captionFolder);
    QImage still(640, 360, QImage::Format_RGB32);
    still.fill(Qt::darkCyan);
    // If any of the three files cannot be made, the bench exits with 1.
    if (!makeVideo(video) || !makeVideo(captionFolder + QStringLiteral("/title.mp4")) || !still.save(picture)) {
        std::fprintf(stderr, "cannot make the media files\n");
        return 1;
    }
    qInstallMessageHandler(quietMessages);

    QGLFormat format = QGLFormat::defaultFormat();
    GLHiddenWidget hidden(format);
    GLDisplayWidget display(format, &hidden);
    display.resize(kCanvas);
    display.show();
    // A 640 x 360 timeline at 20 fps with 44100 Hz stereo audio, drawn through the display widget.
    auto timeline = std::make_unique<SignallingTimeline>(&display, kCanvas.width(), kCanvas.height(), Fraction(20, 1),
                                                         44100, 2, CHANNEL_LAYOUT_STEREO);

    QObject owner;
    MCaption withVideo;
    withVideo.rootDir = media.filePath(QStringLiteral("mcatpion/"));
    withVideo.folder = QStringLiteral("title");
    withVideo.video = QStringLiteral("title.mp4");
    MCaption withoutVideo;
    withoutVideo.rootDir = withVideo.rootDir;
    // This caption's folder and video are never created.
    withoutVideo.folder = QStringLiteral("none");
    withoutVideo.video = QStringLiteral("none.mp4");

    QList<MItemData*> items;
    for (int i = 0; i < kMediaItems; ++i) {
        auto* item = new MItemData(&owner);
        item->id = QStringLiteral("media%1").arg(i);
        item->itemtype = ItemTypeVideo;
        // Even items are 8 s videos and odd items are pictures; every item lasts 4000 ms on the
        // timeline.
        if (i % 2 == 0) {
            item->videoFile = video;
            item->max_duration = 8000;
        } else {
            item->imageFiles << picture;
            item->max_duration = kItemMs;
        }
        item->endtime = kItemMs;
        // Layers 0, 10, 20, 30 and 40 each get ten items back to back; for example, i = 7 goes to
        // layer 20 at 4000 ms.
        item->timelineLayer = (i % 5) * 10;
        item->timelinePostion = (i / 5) * kItemMs;
        items << item;
    }
    // Ten items per layer at 4000 ms each gives 40000 ms.
    const qint64 durationMs = (kMediaItems / 5) * kItemMs;

    const std::vector<double> plain = rebuildTimes(items, *timeline, durationMs);

    // Copies the pointer list; the captions are appended to the copy only and are owned by owner.
    QList<MItemData*> withCaptions = items;
    for (int i = 0; i < kCaptions; ++i) {
        auto* caption = new MItemData(&owner);
        caption->id = QStringLiteral("caption%1").arg(i);
        caption->itemtype = ItemTypeCaption;
        caption->tag = i % 2 == 0 ? &withVideo : &withoutVideo;
        caption->assContent = captionScript();
        caption->endtime = kItemMs;
        caption->max_duration = kItemMs;
        // Captions alternate between layers 60 and 61 at 0, 4000, ... 36000 ms, all inside the
        // 40000 ms timeline.
        caption->timelineLayer = 60 + i % 2;
        caption->timelinePostion = i * kItemMs;
        withCaptions << caption;
    }
    const std::vector<double> captioned = rebuildTimes(withCaptions, *timeline, durationMs);

    // Live edits while the player holds a frame.
    Player player;
    player.setGLWidget(&display);
    player.open(timeline.get());
    // The timeline is rebuilt from the media list without the captions before the live edits.
    MTimelineUtils::buildTimeline(items, timeline.get(), false, durationMs);
    MItemData* edited = items.first();
    // Both objects live on the main thread, so each emission calls Player::update directly, inside
    // the timed span.
    QObject::connect(edited, &MItemData::valuedChanged, &player, &Player::update);
    auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Playing for 500 ms starts the threads; after the pause and seek, one second lets the held
    // frame settle.
    player.play(); // starts the render and audio threads
    wait(500);
    player.pause();
    player.seek(20);
    wait(1000);

    std::vector<double> live;
    std::vector<double> compose;
    for (int i = 0; i < kRounds; ++i) {
        // Snapshot of the compose count; the wait below ends when the render thread finishes the
        // next frame.
        const int before = timeline->composed;
        QElapsedTimer clock;
        clock.start();
        // Alternates between 40 and 100, so every round really changes the value.
        edited->transparence = i % 2 == 0 ? 40 : 100;
        emit edited->valuedChanged(QStringLiteral("transparence"));
        // Capped at 2 s; a round that times out records about 2000 ms.
        while (timeline->composed == before && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        live.push_back(clock.nsecsElapsed() / 1e6);
        // Compose time of the most recent composition, read after the wait.
        compose.push_back(timeline->lastComposeMs);
    }
    // The render thread stops before the timeline is emptied with an empty list and a duration of
    // 0.
    player.stopThread();
    MTimelineUtils::buildTimeline({}, timeline.get(), false, 0);
    // Restores the default handler before the results are printed.
    qInstallMessageHandler(nullptr);

    std::printf("%-36s %10s %10s %10s\n", "figure", "median", "worst", "goal");
    std::printf("%-36s %10.2f %10.2f %10s\n", "rebuild_ms (50 items)", median(plain), worst(plain), "< 30");
    std::printf("%-36s %10.2f %10.2f %10s\n", "rebuild_captions_ms (50 + 10)", median(captioned), worst(captioned),
                "reported");
    std::printf("%-36s %10.2f %10.2f %10s\n", "live_edit_ms (handler to frame)", median(live), worst(live), "< 50");
    std::printf("%-36s %10.2f %10.2f %10s\n", "  of which compose_ms (5 layers)", median(compose), worst(compose), "");
    return 0;
}
