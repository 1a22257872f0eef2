/*
 * Judges grabbed pictures of an X screen: whether a rectangle is all one colour, how many pixels
 * differ between two shots, which bars or a process's native child windows show only one colour,
 * which of its windows lie outside a screen rectangle, and where a picture appears. A
 * ScreenSession supplies shots, window lists and geometry, and the waiting functions poll it until
 * a condition holds or the time runs out. keep saves a shot only when VORLIN_SCREEN_SHOTS names a
 * folder.
 */
#include "ScreenChecks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>

#include <cstdlib>

#include "ScreenSession.h"

namespace ScreenChecks {

namespace {

// Longer than the program's dialogs take to fade in.
constexpr int kFadeInMs = 450;

// Id "bar", name "Play" and a 40 × 20 rect at (5, 6) give: bar "Play" 40x20+5+6.
QString describe(const QString& id, const QString& name, const QRect& r)
{
    return QStringLiteral("%1 \"%2\" %3x%4+%5+%6").arg(id, name).arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace

bool isUniform(const QImage& shot, const QRect& rect)
{
    // The rect is clipped to the shot; an empty result counts as uniform.
    const QRect r = rect & shot.rect();
    if (r.isEmpty())
        return true;
    const QRgb first = shot.pixel(r.topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // Rows are read as QRgb, so the shot must hold 32 bits a pixel.
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}

int changedPixels(const QImage& before, const QImage& after, const QRect& rect)
{
    // Only the area shared by both shots and the rect is compared; an empty overlap gives 0.
    const QRect r = rect & before.rect() & after.rect();
    int changed = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    }
    return changed;
}

QStringList unpaintedBars(const QImage& shot, const QList<Bar>& bars)
{
    if (shot.isNull())
        return {QStringLiteral("no picture of the screen")};
    QStringList found;
    for (const Bar& bar : bars) {
        const QRect shown = bar.rect & shot.rect();
        // A bar wholly off the screen is reported as such, since isUniform would call its empty
        // rect uniform.
        if (shown.isEmpty())
            found << describe(QStringLiteral("bar"), bar.name, bar.rect) + QStringLiteral(" not on the screen");
        else if (isUniform(shot, shown))
            found << describe(QStringLiteral("bar"), bar.name, bar.rect) + QStringLiteral(" one colour");
    }
    return found;
}

QStringList unpaintedBars(const ScreenSession& session, qint64 pid, const QList<Bar>& bars)
{
    const QImage shot = session.grab();
    QStringList found = unpaintedBars(shot, bars);
    if (shot.isNull())
        return found;
    for (const QString& window : session.windowsOf(pid)) {
        for (const ScreenSession::Window& child : session.childWindows(window)) {
            const QRect shown = child.rect & shot.rect();
            // Only viewable children 20 to 100 pixels high, with at least 20 pixels of width on
            // the screen, are checked.
            if (!child.viewable || child.rect.height() < 20 || child.rect.height() > 100 || shown.width() < 20)
                continue;
            if (isUniform(shot, shown))
                found << describe(child.id, child.name, child.rect) + QStringLiteral(" depth %1").arg(child.depth);
        }
    }
    return found;
}

bool waitForPaintedWindow(const ScreenSession& session, const QString& pattern, qint64 pid, int timeoutMs,
                          QRect* where)
{
    QElapsedTimer clock;
    clock.start();
    bool seen = false;
    while (clock.elapsed() < timeoutMs) {
        const QString id = session.findWindow(pattern, pid, 100);
        if (id.isEmpty())
            continue;
        // Dialogs fade in: under a compositor a box half faded in shows what lies beneath it.
        if (!seen)
            QTest::qWait(kFadeInMs);
        seen = true;
        *where = session.windowRect(id);
        // A window still one colour is grabbed again on the next round; *where keeps its last rect
        // even when false is returned.
        if (!isUniform(session.grab(), *where))
            return true;
    }
    return false;
}

void keep(const QImage& shot, const QString& name)
{
    const QString folder = qEnvironmentVariable("VORLIN_SCREEN_SHOTS");
    if (!folder.isEmpty())
        shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QStringList windowsOutside(const ScreenSession& session, qint64 pid, const QRect& screen)
{
    QStringList found;
    for (const QString& window : session.windowsOf(pid)) {
        const QRect r = session.windowRect(window);
        // A window must lie wholly inside the screen; an outside one is reported under its xdotool
        // name.
        if (!screen.contains(r))
            found << describe(window, session.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}), r);
    }
    return found;
}

QStringList windowsOutsideOnceShown(const ScreenSession& session, qint64 pid, const QRect& screen, int timeoutMs)
{
    QStringList found;
    int fittingReads = 0;
    // Two reads apart: a window still being laid out may fit for a moment and then grow.
    const auto fits = [&] {
        QTest::qWait(300);
        // No window at all counts as a misfit, with its own message.
        found = session.windowsOf(pid).isEmpty() ? QStringList{QStringLiteral("no window shown")}
                                                 : windowsOutside(session, pid, screen);
        // Any misfit resets the count, so two fitting reads in a row, 300 ms apart, are needed.
        fittingReads = found.isEmpty() ? fittingReads + 1 : 0;
        return fittingReads == 2;
    };
    // On timeout the list from the last read is returned.
    return QTest::qWaitFor(fits, timeoutMs) ? QStringList() : found;
}

QRect find(const QImage& shot, const QImage& picture, const QColor& background, int tolerance)
{
    // The picture is drawn over the background, so its transparent pixels are compared with the
    // colour behind it on the screen.
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(background);
    {
        QPainter painter(&shown);
        painter.drawImage(0, 0, picture);
    }
    const auto near = [tolerance](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
            && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
    };
    // Positions are tried row by row from the top left, and the first match is returned.
    const QImage screen = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + shown.height() <= screen.height(); ++y) {
        for (int x = 0; x + shown.width() <= screen.width(); ++x) {
            bool same = true;
            for (int py = 0; same && py < shown.height(); ++py) {
                const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y + py)) + x;
                const auto* want = reinterpret_cast<const QRgb*>(shown.constScanLine(py));
                for (int px = 0; same && px < shown.width(); ++px)
                    same = near(row[px], want[px]);
            }
            // With tolerance 8, a screen pixel (30,35,40) matches a wanted (25,30,34): the
            // differences 5, 5 and 6 all lie within 8.
            if (same)
                return QRect(QPoint(x, y), shown.size());
        }
    }
    // A null rect means the picture appears nowhere.
    return QRect();
}

} // namespace ScreenChecks
