// The windows that the program's start-up cannot open (the video editor, the easy-mode
// wizard), shown by the test host on a display of the test's own and judged on the screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <utility>

#include "ScreenChecks.h"
#include "ScreenHost.h"
#include "ScreenSession.h"
#include "shell/RecentProjects.h"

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
        20000))
        << "the footer's Export button is not painted";
    ScreenChecks::keep(session->grab(), QStringLiteral("videoeditor-") + ScreenSession::desktopName(GetParam()));
    QTest::qWait(500);
    const QImage first = session->grab();
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, host.pid()), QStringList());

    const QRect crop = host.settledWhere(QStringLiteral("nav:CROP & ROTATE"));
    ASSERT_FALSE(crop.isNull());
    session->click(crop.center());
    QRect rotate;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(rotate = host.where(QStringLiteral("BtnRotate90A"))).isNull(); }, 10000));
    ASSERT_FALSE(rotate.isNull()) << "the crop page is not shown";
    QTest::qWait(500);
    const QImage cropPage = session->grab();
    EXPECT_GT(ScreenChecks::changedPixels(first, cropPage, rotate), rotate.width() * rotate.height() / 10)
        << "the screen did not switch to the crop page";
    EXPECT_FALSE(ScreenChecks::isUniform(cropPage, rotate));
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, host.pid()), QStringList());

    // And on to the effect page: the crop controls go.
    const QRect effect = host.where(QStringLiteral("nav:EFFECT"));
    ASSERT_FALSE(effect.isNull());
    session->click(effect.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.where(QStringLiteral("BtnRotate90A")).isNull(); }, 10000));
    QTest::qWait(500);
    EXPECT_GT(ScreenChecks::changedPixels(cropPage, session->grab(), rotate), rotate.width() * rotate.height() / 10)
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
    QTest::qWait(1500);

    const QRect start = host.settledWhere(QStringLiteral("startImg"));
    ASSERT_FALSE(start.isNull()) << "the import page is not shown";
    session->click(start.center());
    QRect box;
    EXPECT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^Import file\\.\\.\\.$"), host.pid(), 20000,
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
    // A 16:9 project whose one clip is a 16:9 photo of one colour: the preview shows that
    // colour over the whole picture area as soon as the project is open.
    QTemporaryDir folder;
    const QColor colour(200, 60, 40);
    QImage photo(1280, 720, QImage::Format_RGB32);
    photo.fill(colour);
    const QString photoPath = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoPath));
    const QString project = folder.filePath(QStringLiteral("One.mproj"));
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<Traces count='1' aspect='169' totalframe='100' >"
                                  "<Trace index='0' type='0' canBeRemoved='0' duration='5000' >"
                                  "<ItemData id='1' itemtype='0' timelinePostion='0' timelineLayer='0' starttime='0' "
                                  "endtime='5000' max_duration='5000' width='1280' height='720' "
                                  "filepath='%1' /></Trace></Traces>")
                       .arg(photoPath)
                       .toUtf8());
    }
    // The list as the program keeps it: in its own data folder.
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Vorlin"));
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const bool listed = addRecentProject(project);
    QCoreApplication::setApplicationName(testName);
    ASSERT_TRUE(listed);
    Host host(*session, {QStringLiteral("editor")});
    ASSERT_TRUE(host.isReady());
    QTest::qWait(1500);
    ASSERT_EQ(host.ask(QStringLiteral("recent One"), 60000), QStringLiteral("opened"));
    QTest::qWait(1500);
    const QRect panel = host.where(QStringLiteral("playPanel"));
    ASSERT_FALSE(panel.isNull());
    const QImage shot = session->grab();
    ScreenChecks::keep(shot, QStringLiteral("opened-") + ScreenSession::desktopName(GetParam()));
    EXPECT_GT(shareOf(shot, panel, colour), 0.5) << "the opened project's picture is not shown whole";
}

TEST_P(HostedWindowScreenTest, WindowsFitTheScreenAtDpi150)
{
    for (const QString& which : {QStringLiteral("videoeditor"), QStringLiteral("wizard")}) {
        Host host(*session, {which}, {QStringLiteral("QT_FONT_DPI=150")});
        ASSERT_TRUE(host.isReady()) << which.toStdString();
        QTest::qWait(1000);
        EXPECT_EQ(ScreenChecks::windowsOutside(*session, host.pid(), QRect(0, 0, 1920, 1080)), QStringList())
            << which.toStdString();
        ScreenChecks::keep(session->grab(), QStringLiteral("dpi150-%1-%2").arg(which, ScreenSession::desktopName(GetParam())));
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
