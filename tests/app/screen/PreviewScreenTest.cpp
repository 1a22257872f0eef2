// The editor's preview as a user sees it on a display of the test's own: the on-preview box over
// the picture it stands for when the window changes size and when the box is dragged, and the
// whole picture of a project opened from Open Recent. Judged in the server's frame buffer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QtMath>

#include <cmath>
#include <memory>

#include "ProgramOnScreen.h"
#include "ScreenChecks.h"
#include "ScreenHost.h"
#include "ScreenSession.h"
#include "shell/RecentProjects.h"

namespace {

using Desktop = ScreenSession::Desktop;

const QColor kBackdrop(40, 60, 160); // the main track's picture
const QColor kInset(230, 40, 220);   // the overlay picture the box stands for
const QColor kBoxFrame(255, 255, 0); // the box's frame and grips

bool nearColour(QRgb pixel, const QColor& colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The smallest rectangle holding every pixel of `area` in `shot` near `colour`; null if none.
QRect colourBounds(const QImage& shot, const QRect& area, const QColor& colour, int tolerance = 40)
{
    const QRect inside = area.intersected(shot.rect());
    QRect bounds;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (nearColour(row[x], colour, tolerance))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// How much of `area` in `shot` shows `colour`, from 0 to 1.
double colourShare(const QImage& shot, const QRect& area, const QColor& colour)
{
    const QRect inside = area.intersected(shot.rect());
    if (inside.isEmpty())
        return 0;
    int near = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            near += nearColour(row[x], colour, 24);
    }
    return double(near) / (inside.width() * inside.height());
}

bool sameEdges(const QRect& a, const QRect& b, int tolerance)
{
    return !a.isNull() && !b.isNull() && std::abs(a.left() - b.left()) <= tolerance
           && std::abs(a.top() - b.top()) <= tolerance && std::abs(a.right() - b.right()) <= tolerance
           && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

QString describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The editor shown by the test host, its start guide closed as a user closes it.
class PreviewHost : public ScreenHost
{
public:
    PreviewHost(ScreenSession& session)
        : ScreenHost(session, QStringLiteral(VORLIN_SCREEN_HOST), {QStringLiteral("editor")})
    {
        if (!isReady())
            return;
        // The X window of the editor: the top level of its play panel.
        const QStringList words = ask(QStringLiteral("where playPanel")).split(QLatin1Char(' '));
        m_window = words.size() >= 9 ? words.at(words.size() - 3) : QString();
        // The guide opens over the editor a moment after it and holds the input until closed.
        m_guideClosed = !m_window.isEmpty() && QTest::qWaitFor(
            [&] { return ProgramOnScreen::closeStartGuide(session, pid(), m_window); }, 30000);
    }

    bool isUsable() const { return isReady() && m_guideClosed; }
    QString window() const { return m_window; }

private:
    QString m_window;
    bool m_guideClosed = false;
};

class PreviewScreenTest : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        session = std::make_unique<ScreenSession>(GetParam());
        ASSERT_TRUE(session->isReady()) << session->error().toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    QString picture(const QString& name, QSize size, const QColor& colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = folder.filePath(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }

    // A 16:9 project of one 5 s picture on the main track and, unless `inset` is empty, a
    // picture on the overlay track at `inset` on the 640 x 360 reference canvas; listed in
    // Open Recent under its name.
    void writeProject(const QString& name, const QColor& backdrop, const QRect& inset = QRect())
    {
        const QString main = picture(name + QStringLiteral("-main.png"), QSize(1280, 720), backdrop);
        QString tracks = QStringLiteral("<Trace index='0' type='0' canBeRemoved='0' duration='5000' >"
                                        "<ItemData id='1' itemtype='0' timelinePostion='0' timelineLayer='0' "
                                        "starttime='0' endtime='5000' max_duration='5000' width='1280' height='720' "
                                        "filepath='%1' /></Trace>")
                             .arg(main);
        if (!inset.isNull()) {
            const QString overlay = picture(name + QStringLiteral("-inset.png"), QSize(320, 180), kInset);
            tracks += QStringLiteral("<Trace index='1' type='1' canBeRemoved='0' duration='5000' >"
                                     "<ItemData id='2' itemtype='0' timelinePostion='0' timelineLayer='10' "
                                     "starttime='0' endtime='5000' max_duration='5000' width='320' height='180' "
                                     "overlayPosX='%2' overlayPosY='%3' overlayMaxW='%4' overlayMaxH='%5' "
                                     "filepath='%1' /></Trace>")
                          .arg(overlay)
                          .arg(inset.x())
                          .arg(inset.y())
                          .arg(inset.width())
                          .arg(inset.height());
        }
        const QString file = folder.filePath(name + QStringLiteral(".mproj"));
        QFile project(file);
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write(QStringLiteral("<?xml version=\"1.0\"?>\n<Traces count='%1' aspect='169' totalframe='100' >%2"
                                     "</Traces>")
                          .arg(inset.isNull() ? 1 : 2)
                          .arg(tracks)
                          .toUtf8());
        project.close();
        // The list as the program keeps it: in its own data folder.
        const QString testName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Vorlin"));
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        const bool listed = addRecentProject(file);
        QCoreApplication::setApplicationName(testName);
        ASSERT_TRUE(listed);
    }

    std::unique_ptr<ScreenSession> session;
    QTemporaryDir folder;
};

TEST_P(PreviewScreenTest, TheBoxStaysOnItsPictureWhenTheWindowChangesSizeAndADragMovesThePicture)
{
    const QRect inset(160, 90, 240, 135); // the middle quarter of the canvas
    writeProject(QStringLiteral("Inset"), kBackdrop, inset);
    PreviewHost host(*session);
    ASSERT_TRUE(host.isUsable());
    ASSERT_EQ(host.ask(QStringLiteral("recent Inset"), 60000), QStringLiteral("opened"));
    // A click on the overlay clip shows the box; a click the window manager took to raise or
    // focus the window is made again, as a user would.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QRect clip = host.settledWhere(QStringLiteral("clip:1:0"));
            if (clip.isNull())
                return false;
            session->click(clip.center());
            return QTest::qWaitFor([&] { return !host.where(QStringLiteral("sizePanelContent")).isNull(); }, 3000);
        },
        30000))
        << "a click on the overlay clip shows no box";

    // The box (its yellow frame and grips) lies where the canvas rectangle falls on the shown
    // display, and the overlay picture (which the box draws too) shows nowhere else.
    QRect display;
    QRect frame;
    QRect insetShown;
    const auto aligned = [&] {
        display = host.where(QStringLiteral("previewDisplay"));
        if (display.isNull())
            return false;
        const QImage shot = session->grab();
        frame = colourBounds(shot, display, kBoxFrame);
        insetShown = colourBounds(shot, display, kInset);
        const double sx = display.width() / 640.0;
        const double sy = display.height() / 360.0;
        const QRect expected(display.x() + qRound(inset.x() * sx), display.y() + qRound(inset.y() * sy),
                             qRound(inset.width() * sx), qRound(inset.height() * sy));
        // The box keeps its canvas rectangle to a canvas pixel or so through each refit.
        const int tolerance = 3 + qCeil(2 * qMax(sx, sy));
        return sameEdges(frame, expected, tolerance) && sameEdges(insetShown, frame, 4);
    };
    const auto state = [&] {
        return QStringLiteral("display %1, box %2, picture %3")
            .arg(describe(display), describe(frame), describe(insetShown))
            .toStdString();
    };
    EXPECT_TRUE(QTest::qWaitFor(aligned, 30000)) << "shown: " << state();
    const QRect firstDisplay = display;

    // Another window size (1300 x 800, or larger if it was that small): the display changes
    // size and the box with it, over the same part of the picture.
    const QSize size = session->windowRect(host.window()).width() > 1400 ? QSize(1300, 800) : QSize(1800, 1000);
    session->xdotool({QStringLiteral("windowsize"), host.window(), QString::number(size.width()),
                      QString::number(size.height())});
    const auto displayChanged = [&] {
        const QRect now = host.where(QStringLiteral("previewDisplay"));
        return !now.isNull() && now.size() != firstDisplay.size();
    };
    if (!QTest::qWaitFor(displayChanged, 5000)) {
        // A window manager keeps a maximised window as it is: a double click on its title bar
        // restores it, as a user does.
        const QRect frameRect = session->windowRect(host.window());
        session->xdotool({QStringLiteral("mousemove"), QString::number(frameRect.center().x()),
                          QString::number(frameRect.top() + 12), QStringLiteral("click"), QStringLiteral("--repeat"),
                          QStringLiteral("2"), QStringLiteral("1")});
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return aligned() && display.size() != firstDisplay.size(); }, 30000))
        << "after the resize to " << size.width() << "x" << size.height() << " from a display of "
        << describe(firstDisplay).toStdString() << ": " << state();
    ScreenChecks::keep(session->grab(), QStringLiteral("box-resized-") + ScreenSession::desktopName(GetParam()));

    // A drag of the box moves the picture by as much, from where the box was.
    const QRect before = frame;
    const QPoint from = before.center() + QPoint(before.width() / 4, 0); // off the centre marker
    const QPoint by(-50, 30);
    session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()),
                      QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 5; ++step) {
        const QPoint at = from + by * step / 5;
        session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                          QString::number(at.y())});
    }
    session->xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const auto moved = [&] {
        display = host.where(QStringLiteral("previewDisplay"));
        const QImage shot = session->grab();
        frame = colourBounds(shot, display, kBoxFrame);
        insetShown = colourBounds(shot, display, kInset);
        return sameEdges(frame, before.translated(by), 4) && sameEdges(insetShown, frame, 4);
    };
    EXPECT_TRUE(QTest::qWaitFor(moved, 30000)) << "after the drag from " << describe(before).toStdString() << ": "
                                               << state();
    ScreenChecks::keep(session->grab(), QStringLiteral("box-dragged-") + ScreenSession::desktopName(GetParam()));
}

TEST_P(PreviewScreenTest, ProjectsFromOpenRecentShowTheirWholePictureWithoutASeek)
{
    // Two projects of one colour each, opened in turn: each shows its colour over the whole
    // display as it opens, with nobody seeking.
    const QColor colours[] = {QColor(200, 60, 40), QColor(40, 170, 70)};
    writeProject(QStringLiteral("Red"), colours[0]);
    writeProject(QStringLiteral("Green"), colours[1]);
    PreviewHost host(*session);
    ASSERT_TRUE(host.isUsable());
    for (int open = 0; open < 4; ++open) {
        SCOPED_TRACE(open);
        const QColor colour = colours[open % 2];
        const QString name = open % 2 == 0 ? QStringLiteral("Red") : QStringLiteral("Green");
        ASSERT_EQ(host.ask(QStringLiteral("recent ") + name, 60000), QStringLiteral("opened"));
        double share = 0;
        QRect display;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                display = host.where(QStringLiteral("previewDisplay"));
                share = colourShare(session->grab(), display, colour);
                return share > 0.95;
            },
            30000))
            << name.toStdString() << " covers " << share << " of the display " << describe(display).toStdString();
        ScreenChecks::keep(session->grab(),
                           QStringLiteral("recent-%1-%2").arg(open).arg(ScreenSession::desktopName(GetParam())));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, PreviewScreenTest, ::testing::Values(Desktop::Plain, Desktop::Composited),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return ScreenSession::desktopName(info.param).toStdString();
                         });

} // namespace
