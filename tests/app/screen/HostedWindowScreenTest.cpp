// The windows that the program's start-up cannot open (the video editor, the easy-mode
// wizard), shown by the test host on a display of the test's own and judged on the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <utility>

#include "PhotoProject.h"
#include "ProgramOnScreen.h"
#include "ScreenChecks.h"
#include "ScreenHost.h"
#include "ScreenSession.h"

namespace {

using Desktop = ScreenSession::Desktop;

// The test host on a session's display.
class Host : public ScreenHost
{
public:
    Host(ScreenSession& session, const QStringList& arguments, const QStringList& environment = {})
        : ScreenHost(session, QStringLiteral(VORLIN_SCREEN_HOST), arguments, environment)
    {
    }
};

// The video editor's bars where the host says they are: its page tabs, its footer and its
// preview's control bar.
QList<ScreenChecks::Bar> videoEditorBars(Host& host)
{
    QList<ScreenChecks::Bar> bars;
    for (const QString& name :
         {QStringLiteral("VideoEditor_NavPanel"), QStringLiteral("footerPanel_clip"), QStringLiteral("playControlPanel")})
        bars.append({name, host.where(name)});
    return bars;
}

class HostedWindowScreenTest : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        session = std::make_unique<ScreenSession>(GetParam());
        ASSERT_TRUE(session->isReady()) << session->error().toStdString();
    }

    std::unique_ptr<ScreenSession> session;
};

TEST_P(HostedWindowScreenTest, VideoEditorShowsItsFooterAndSwitchesToTheCropPage)
{
    Host host(*session, {QStringLiteral("videoeditor")});
    ASSERT_TRUE(host.isReady());

    // On a loaded machine the first paint can take seconds, and a window manager may move the
    // window after it is shown: its place is asked again while waiting.
    QRect exportButton;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            exportButton = host.where(QStringLiteral("btnExport"));
            return !exportButton.isNull() && !ScreenChecks::isUniform(session->grab(), exportButton);
        },
        ScreenChecks::kShowTimeoutMs))
        << "the footer's Export button is not painted";
    QStringList unpainted;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (unpainted = ScreenChecks::unpaintedBars(*session, host.pid(), videoEditorBars(host))).isEmpty(); },
        ScreenChecks::kShowTimeoutMs))
        << unpainted.join(QLatin1Char('\n')).toStdString();
    const QImage first = session->grab();
    ScreenChecks::keep(first, QStringLiteral("videoeditor-") + ScreenSession::desktopName(GetParam()));

    const QRect crop = host.settledWhere(QStringLiteral("nav:CROP & ROTATE"));
    ASSERT_FALSE(crop.isNull());
    session->click(crop.center());
    QRect rotate;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(rotate = host.where(QStringLiteral("BtnRotate90A"))).isNull(); },
                                ScreenChecks::kShowTimeoutMs));
    ASSERT_FALSE(rotate.isNull()) << "the crop page is not shown";
    // The page switch is shown whole once its rotate button is painted.
    QImage cropPage;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            cropPage = session->grab();
            return ScreenChecks::changedPixels(first, cropPage, rotate) > rotate.width() * rotate.height() / 10;
        },
        ScreenChecks::kShowTimeoutMs))
        << "the screen did not switch to the crop page";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ScreenChecks::isUniform(cropPage = session->grab(), rotate); },
                                ScreenChecks::kShowTimeoutMs))
        << "the rotate button is not painted";
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, host.pid(), videoEditorBars(host)), QStringList());

    // And on to the effect page: the crop controls go.
    const QRect effect = host.where(QStringLiteral("nav:EFFECT"));
    ASSERT_FALSE(effect.isNull());
    session->click(effect.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.where(QStringLiteral("BtnRotate90A")).isNull(); }, ScreenChecks::kShowTimeoutMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return ScreenChecks::changedPixels(cropPage, session->grab(), rotate) > rotate.width() * rotate.height() / 10;
        },
        ScreenChecks::kShowTimeoutMs))
        << "the screen did not switch to the effect page";
}

TEST_P(HostedWindowScreenTest, ALongImportShowsAPaintedProgressBox)
{
    // Enough large photos that the import runs for a few seconds.
    QTemporaryDir photos;
    QImage photo(1920, 1080, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    QStringList files;
    for (int n = 0; n < 60; ++n) {
        files << photos.filePath(QStringLiteral("photo%1.jpg").arg(n));
        ASSERT_TRUE(photo.save(files.last()));
    }
    Host host(*session, QStringList{QStringLiteral("wizard")} + files);
    ASSERT_TRUE(host.isReady());

    const QRect start = host.settledWhere(QStringLiteral("startImg"));
    ASSERT_FALSE(start.isNull()) << "the import page is not shown";
    session->click(start.center());
    QRect box;
    EXPECT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^Import file\\.\\.\\.$"), host.pid(), ScreenChecks::kShowTimeoutMs,
                                                   &box))
        << "the import progress box is not painted";
    ScreenChecks::keep(session->grab(), QStringLiteral("import-") + ScreenSession::desktopName(GetParam()));
}

// How much of `rect` in `shot` shows `colour` (each channel within 24), from 0 to 1.
double shareOf(const QImage& shot, const QRect& rect, const QColor& colour)
{
    const QRect inside = rect.intersected(shot.rect());
    int near = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            near += std::abs(c.red() - colour.red()) <= 24 && std::abs(c.green() - colour.green()) <= 24
                && std::abs(c.blue() - colour.blue()) <= 24;
        }
    }
    return inside.isEmpty() ? 0 : double(near) / (inside.width() * inside.height());
}

TEST_P(HostedWindowScreenTest, AProjectFromOpenRecentShowsItsFirstPictureWholeWithoutASeek)
{
    // The preview shows the project's one colour over the whole picture area as soon as the
    // project is open.
    const QColor colour(200, 60, 40);
    const PhotoProject project(colour);
    ASSERT_TRUE(project.isReady());
    Host host(*session, {QStringLiteral("editor")});
    ASSERT_TRUE(host.isReady());
    // The start guide holds the window until it is closed, as a user closes it first.
    ASSERT_TRUE(ProgramOnScreen::closeStartGuide(*session, host.pid(), QString())) << "no start guide";
    ASSERT_EQ(host.ask(QStringLiteral("recent One"), 60000), QStringLiteral("opened"));
    // A loaded machine reads the clip and paints the first picture late.
    QRect panel;
    QImage shot;
    const bool whole = QTest::qWaitFor(
        [&] {
            panel = host.where(QStringLiteral("playPanel"));
            shot = session->grab();
            return !panel.isNull() && shareOf(shot, panel, colour) > 0.5;
        },
        ScreenChecks::kShowTimeoutMs);
    ScreenChecks::keep(shot, QStringLiteral("opened-") + ScreenSession::desktopName(GetParam()));
    ASSERT_FALSE(panel.isNull());
    EXPECT_TRUE(whole) << "the opened project's picture is not shown whole: " << shareOf(shot, panel, colour)
                       << " of the preview shows it";
}

TEST_P(HostedWindowScreenTest, WindowsFitTheScreenAtDpi150)
{
    for (const QString& which : {QStringLiteral("videoeditor"), QStringLiteral("wizard")}) {
        Host host(*session, {which}, {QStringLiteral("QT_FONT_DPI=150")});
        ASSERT_TRUE(host.isReady()) << which.toStdString();
        EXPECT_EQ(ScreenChecks::windowsOutsideOnceShown(*session, host.pid(), QRect(0, 0, 1920, 1080), ScreenChecks::kShowTimeoutMs),
                  QStringList())
            << which.toStdString();
        ScreenChecks::keep(session->grab(), QStringLiteral("dpi150-%1-%2").arg(which, ScreenSession::desktopName(GetParam())));
    }
}

// A load that found 60 files missing names every one of them: the box holds the whole list in
// a text that is painted, fits the screen and scrolls with the wheel, at 100 and 150 dpi.
TEST_P(HostedWindowScreenTest, ALongLoadReportScrollsInItsBoxAtDpi100And150)
{
    for (const int dpi : {100, 150}) {
        Host host(*session, {QStringLiteral("report"), QStringLiteral("60")}, {QStringLiteral("QT_FONT_DPI=%1").arg(dpi)});
        ASSERT_TRUE(host.isReady()) << dpi;
        QRect text;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                text = host.where(QStringLiteral("msgBoxReport"));
                return !text.isNull() && !ScreenChecks::isUniform(session->grab(), text);
            },
            20000))
            << "the report's text is not painted at dpi " << dpi;
        ASSERT_FALSE(text.isNull());
        text = host.settledWhere(QStringLiteral("msgBoxReport"));
        EXPECT_EQ(ScreenChecks::windowsOutside(*session, host.pid(), QRect(0, 0, 1920, 1080)), QStringList()) << dpi;
        // Room for a path per line and for several lines, whatever the dpi.
        EXPECT_GE(text.width(), 500 * dpi / 100) << dpi;
        EXPECT_GE(text.height(), 250 * dpi / 100) << dpi;
        const QStringList before = host.ask(QStringLiteral("scroll msgBoxReport")).split(QLatin1Char(' '));
        ASSERT_EQ(before.size(), 3) << before.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(before.at(1).toInt(), 0);
        EXPECT_GT(before.at(2).toInt(), 0) << "60 files do not fit: the text must scroll";
        QTest::qWait(500);
        const QImage top = session->grab();
        ScreenChecks::keep(top, QStringLiteral("report-dpi%1-%2").arg(dpi).arg(ScreenSession::desktopName(GetParam())));

        session->xdotool({QStringLiteral("mousemove"), QString::number(text.center().x()),
                          QString::number(text.center().y())});
        for (int n = 0; n < 3; ++n)
            session->xdotool({QStringLiteral("click"), QStringLiteral("5")});
        QStringList after;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                after = host.ask(QStringLiteral("scroll msgBoxReport")).split(QLatin1Char(' '));
                return after.size() == 3 && after.at(1).toInt() > 0;
            },
            20000))
            << "the wheel does not scroll the report at dpi " << dpi;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ScreenChecks::changedPixels(top, session->grab(), text) > text.width() * text.height() / 50; },
            20000))
            << "the screen does not show the scrolled text at dpi " << dpi;
        ScreenChecks::keep(session->grab(),
                           QStringLiteral("report-scrolled-dpi%1-%2").arg(dpi).arg(ScreenSession::desktopName(GetParam())));
    }
}

// The width a widget's text takes in its font and the width of its contents, as the host
// measures them; both -1 when the widget is missing.
std::pair<int, int> textAndRoom(Host& host, const QString& name)
{
    const QStringList parts = host.ask(QStringLiteral("fits ") + name).split(QLatin1Char(' '));
    if (parts.size() < 3 || parts.last() == QLatin1String("none"))
        return {-1, -1};
    return {parts.at(parts.size() - 2).toInt(), parts.last().toInt()};
}

// A large font on a small screen: the editor's tabs, the library's import bar and the big time
// share the width without running into each other or cutting the time.
TEST(EditorOnADenseScreen, TabsImportBarAndTimeNeitherOverlapNorCut)
{
    ScreenSession session(Desktop::Plain, QSize(1280, 720));
    ASSERT_TRUE(session.isReady()) << session.error().toStdString();
    Host host(session, {QStringLiteral("editor")}, {QStringLiteral("QT_FONT_DPI=200")});
    ASSERT_TRUE(host.isReady());

    const QStringList tabs = {"text:VIDEO/IMAGE", "text:MUSIC", "text:TEXT/CREDIT", "text:TRANSITIONS",
                              "text:FILTERS",     "text:OVERLAYS", "text:ELEMENTS", "text:EXPORT"};
    const QStringList bar = {"text:Import Files", "text:Import Folder", "text:Add to Timeline", "ckbImportAftTL"};
    const QString time = QStringLiteral("BigDurationLabel");

    // Laid out once every part is shown and the time has the width its text needs; a loaded
    // machine may take a while to lay the window out at its final size.
    QMap<QString, QRect> places;
    const bool settled = QTest::qWaitFor(
        [&] {
            for (const QString& name : tabs + bar + QStringList{time}) {
                places[name] = host.where(name);
                if (places[name].isNull())
                    return false;
            }
            const auto timeText = textAndRoom(host, time);
            return timeText.first > 0 && timeText.first <= timeText.second;
        },
        30000);
    const auto timeText = textAndRoom(host, time);
    EXPECT_TRUE(settled) << "the time takes " << timeText.first << " px in " << timeText.second << " px";
    ScreenChecks::keep(session.grab(), QStringLiteral("dense-editor-dpi200"));

    for (const QStringList& row : {tabs, bar}) {
        for (int i = 0; i < row.size(); ++i) {
            const QRect place = places.value(row.at(i));
            EXPECT_FALSE(place.isNull()) << row.at(i).toStdString();
            for (int j = i + 1; j < row.size(); ++j)
                EXPECT_FALSE(place.intersects(places.value(row.at(j))))
                    << row.at(i).toStdString() << " overlaps " << row.at(j).toStdString();
        }
    }
    const QRect timePlace = places.value(time);
    EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(timePlace)) << "the time lies off the screen";
    for (const QString& tab : tabs) {
        EXPECT_FALSE(places.value(tab).intersects(timePlace)) << tab.toStdString() << " overlaps the time";
        const auto text = textAndRoom(host, tab);
        EXPECT_LE(text.first, text.second) << tab.toStdString() << " is cut";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, HostedWindowScreenTest, ::testing::Values(Desktop::Plain, Desktop::Composited),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return ScreenSession::desktopName(info.param).toStdString();
                         });

} // namespace
