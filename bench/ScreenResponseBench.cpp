// How soon the screen answers a user: the built program on a display of its own (plain, and
// with openbox and xcompmgr), a 10 s 1280 x 720 clip imported through the real open dialog.
//   play_ms:   from the click on the preview's Play button to the first changed pixel of the
//              preview, read from the root window (goal: under 150 ms at 720p on 2 cores);
//   export_ms: from the click on the export window's Export button to the first painted
//              "Exporting..." box (goal: under 300 ms).
// Each figure is the median of 3 runs, each with a fresh display and program. The clicks are
// sent with xdotool, so each time includes starting it (a few milliseconds); the screen is read
// from Xvfb's frame buffer, a few milliseconds a look.
// Run: taskset -c 6,7 build/bench/bench_ScreenResponseBench
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "BenchApplication.h"
#include "ProgramOnScreen.h"
#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace {

using Desktop = ScreenSession::Desktop;

constexpr int kRuns = 3;
constexpr int kGiveUpMs = 10000;

bool makeClip(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
                 {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1280x720:rate=25:duration=10"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"), QStringLiteral("-c:v"), QStringLiteral("libx264"), path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

// Milliseconds from `act` until `rect` of the screen differs from what it showed before; -1
// when it never changes.
double untilChanged(const ScreenSession& session, const QRect& rect, const std::function<void()>& act)
{
    const QImage before = session.grab(rect);
    QElapsedTimer clock;
    clock.start();
    act();
    while (clock.elapsed() < kGiveUpMs) {
        const QImage now = session.grab(rect);
        if (!now.isNull() && now != before)
            return clock.nsecsElapsed() / 1e6;
    }
    return -1;
}

struct Run {
    double playMs = -1;
    double exportMs = -1;
};

Run measure(Desktop desktop, const QString& folder)
{
    Run run;
    ScreenSession session(desktop);
    if (!session.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(session.error()));
        return run;
    }
    ProgramOnScreen vorlin(session, QStringLiteral(VORLIN_PROGRAM));
    if (vorlin.waitForEditor(60000).isEmpty() || !vorlin.importMedia(folder, {QStringLiteral("clip.mp4")}))
        return run;
    const QRect play = vorlin.findPlayButton(30000);
    if (play.isNull())
        return run;
    // The import's last steps end, and the pointer leaves the button.
    QTest::qWait(3000);
    session.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")});
    QTest::qWait(500);
    // The picture above the bar.
    const QRect preview(play.left() - 80, play.top() - 200, 560, 170);
    run.playMs = untilChanged(session, preview, [&] { session.click(play.center()); });
    QTest::qWait(1000);
    session.click(play.center());

    // EXPORT > Create Video..., then the export window's Export button.
    session.xdotool({QStringLiteral("key"), QStringLiteral("alt+e"), QStringLiteral("c")});
    const QString exportWindow = session.findWindow(QStringLiteral("^Export $"), 0, 30000);
    if (exportWindow.isEmpty())
        return run;
    QTest::qWait(2000);
    const QRect window = session.windowRect(exportWindow);
    // The footer's last button: 120 x 40, 20 from the right edge and 10 more of margin.
    const QPoint exportButton(window.right() - 30 - 60, window.bottom() - 2 - 30);
    QElapsedTimer clock;
    clock.start();
    session.click(exportButton);
    QRect box;
    while (clock.elapsed() < kGiveUpMs && run.exportMs < 0) {
        const QString id = session.findWindow(QStringLiteral("^Exporting\\.\\.\\.$"), 0, 0);
        if (id.isEmpty())
            continue;
        box = session.windowRect(id);
        if (!ScreenChecks::isUniform(session.grab(box), QRect(QPoint(0, 0), box.size())))
            run.exportMs = clock.nsecsElapsed() / 1e6;
    }
    return run;
}

double median(std::vector<double> values)
{
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString listed(const std::vector<double>& values)
{
    QStringList words;
    for (double v : values)
        words << (v < 0 ? QStringLiteral("failed") : QString::number(v, 'f', 1));
    return words.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv, BenchApplication::Log::Quiet);
    if (!app.isValid())
        return 1;
    QTemporaryDir folder;
    if (!folder.isValid() || !makeClip(QDir(folder.path()).filePath(QStringLiteral("clip.mp4")))) {
        std::fprintf(stderr, "could not make the clip\n");
        return 1;
    }
    std::printf("%-12s %-28s %-28s\n", "desktop", "play_ms (goal < 150)", "export_ms (goal < 300)");
    for (Desktop desktop : {Desktop::Plain, Desktop::Composited}) {
        std::vector<double> play, exported;
        for (int i = 0; i < kRuns; ++i) {
            const Run run = measure(desktop, folder.path());
            play.push_back(run.playMs);
            exported.push_back(run.exportMs);
        }
        std::printf("%-12s %-28s %-28s\n", qPrintable(ScreenSession::desktopName(desktop)),
                    qPrintable(QStringLiteral("%1 (%2)").arg(median(play), 0, 'f', 1).arg(listed(play))),
                    qPrintable(QStringLiteral("%1 (%2)").arg(median(exported), 0, 'f', 1).arg(listed(exported))));
        std::fflush(stdout);
    }
    return 0;
}
