// What a user waits for, read from the screen's own pixels on a display of the bench's own
// (no window manager): the time from a click on the preview's Play button to the first changed
// pixel of a 720p clip's picture (goal under 150 ms), and from a click on the export window's
// Export button to its first painted progress box (goal under 300 ms). Medians of 5, printed
// beside the goals. Timed from the end of the click, when the button is released and acts
// (xdotool takes tens of milliseconds to start before it presses); a reading of the screen (a
// few milliseconds, printed) stays in the figures. Every frame of the clip has its own colour,
// so the first frame shown after Play changes the whole picture.
// For the 2-core figure: taskset -c 6,7 xvfb-run -a build/bench/bench_ScreenResponseBench
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ProgramOnScreen.h"
#include "ScreenChecks.h"
#include "ScreenHost.h"
#include "ScreenSession.h"
#include "export/MExportWnd.h"
#include "shell/RecentProjects.h"

namespace {

constexpr int kRuns = 5;

QString besideBench(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

QString itemXml(const QString& path, int lengthMs, int width, int height)
{
    return QStringLiteral("<ItemData id='1' itemtype='0' timelinePostion='0' timelineLayer='0' starttime='0' "
                          "endtime='%2' max_duration='%2' width='%3' height='%4' filepath='%1' />")
        .arg(path)
        .arg(lengthMs)
        .arg(width)
        .arg(height);
}

// Click on Play to the first picture that differs from the paused one, in milliseconds; -1
// when the picture never changed within 5 s.
double playToChangedPixel(const QString& clip, const QString& folder)
{
    ScreenSession session(ScreenSession::Desktop::Plain);
    if (!session.isReady())
        return -1;
    const QString project = QDir(folder).filePath(QStringLiteral("Clip.mproj"));
    writeFile(project, QStringLiteral("<?xml version=\"1.0\"?>\n<Traces count='1' aspect='169' totalframe='300' >"
                                      "<Trace index='0' type='0' canBeRemoved='0' duration='10000' >%1</Trace></Traces>")
                           .arg(itemXml(clip, 10000, 1280, 720)));
    addRecentProject(project);
    ScreenHost host(session, besideBench(QStringLiteral("../tests/support/vorlin_screen_host")), {QStringLiteral("editor")});
    if (!host.isReady())
        return -1;
    const QString editor = session.findWindow(QStringLiteral("FULL FUNCTION"), host.pid(), 10000);
    ProgramOnScreen::closeStartGuide(session, host.pid(), editor);
    if (host.ask(QStringLiteral("recent Clip"), 60000) != QLatin1String("opened")) {
        std::fprintf(stderr, "the host did not open the project\n");
        return -1;
    }
    QTest::qWait(2000);
    // The picture is the player's panel above its control bar (where Play turns into Pause).
    const QRect panel = host.where(QStringLiteral("playPanel"));
    const QRect bar = host.where(QStringLiteral("playControlPanel"));
    const QRect picture(panel.topLeft(), QPoint(panel.right(), bar.top() - 1));
    const QRect play = host.where(QStringLiteral("btnPlayTool"));
    if (panel.isNull() || bar.isNull() || picture.height() < 100 || play.isNull()) {
        std::fprintf(stderr, "no preview or Play button on the screen\n");
        return -1;
    }
    session.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(play.center().x()),
                     QString::number(play.center().y())});
    QTest::qWait(300);
    const QImage paused = session.grab(picture);
    const QRect whole(QPoint(0, 0), picture.size());
    session.xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        if (ScreenChecks::changedPixels(paused, session.grab(picture), whole) > picture.width() * picture.height() / 100)
            return clock.elapsed();
    }
    std::fprintf(stderr, "the picture did not change\n");
    return -1;
}

// Click on Export to the first painted progress box, in milliseconds; -1 when none came.
double exportToPaintedBox(const QString& clip, const QString& folder)
{
    ScreenSession session(ScreenSession::Desktop::Plain);
    if (!session.isReady())
        return -1;
    const QString data = QDir(folder).filePath(QStringLiteral("exp_bench.data"));
    writeFile(data, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project count='1' aspect='169' "
                                   "totalframe='300' name='Bench' >%1</Project>")
                        .arg(itemXml(clip, 10000, 1280, 720)));
    QProcess* program = session.start(besideBench(QStringLiteral("../app/vorlin")),
                                      {QStringLiteral("--export"), QStringLiteral("-1"), data});
    const QString window = session.findWindow(QStringLiteral("^Export $"), program->processId(), 30000);
    if (window.isEmpty())
        return -1;
    QTest::qWait(1000);
    // Where the button lies, from the same window in this process.
    QPoint exportButton;
    {
        MExportWnd layout(data, -1);
        layout.show();
        exportButton = session.windowRect(window).topLeft()
            + layout.btnExport->mapTo(&layout, layout.btnExport->rect().center());
    }
    session.click(exportButton);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        const QString box = session.findWindow(QStringLiteral("^Exporting\\.\\.\\.$"), program->processId(), 0);
        if (box.isEmpty())
            continue;
        const QRect where = session.windowRect(box);
        if (!ScreenChecks::isUniform(session.grab(where), QRect(QPoint(0, 0), where.size())))
            return clock.elapsed();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vorlin"));
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    const QString clip = home.filePath(QStringLiteral("clip720.mp4"));
    const int made = QProcess::execute(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
                                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("color=c=gray:size=1280x720:rate=30,geq=r='mod(N*40\\,256)':g=128:b=128"),
                                        QStringLiteral("-t"),
                                        QStringLiteral("10"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip});
    if (made != 0) {
        std::fprintf(stderr, "bench_ScreenResponseBench: ffmpeg could not make the clip\n");
        return 1;
    }
    std::vector<double> play;
    std::vector<double> exporting;
    for (int run = 0; run < kRuns; ++run) {
        const double toPlay = playToChangedPixel(clip, home.path());
        const double toBox = exportToPaintedBox(clip, home.path());
        std::printf("run %d: Play to changed picture %.0f ms, Export to painted box %.0f ms\n", run + 1, toPlay, toBox);
        if (toPlay >= 0)
            play.push_back(toPlay);
        if (toBox >= 0)
            exporting.push_back(toBox);
    }
    {
        ScreenSession session(ScreenSession::Desktop::Plain);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 10; ++i)
            session.grab(QRect(0, 0, 640, 360));
        std::printf("one reading of a 640x360 part of the screen: %.1f ms\n", clock.elapsed() / 10.0);
    }
    std::printf("Play click to first changed pixel of a 720p clip: median %.0f ms of %zu runs (goal under 150 ms)\n",
                median(play), play.size());
    std::printf("Export click to first painted progress box:       median %.0f ms of %zu runs (goal under 300 ms)\n",
                median(exporting), exporting.size());
    return play.size() == size_t(kRuns) && exporting.size() == size_t(kRuns) ? 0 : 1;
}
