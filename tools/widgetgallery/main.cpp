// widgetgallery [--shots DIR] [--screen] [--only NAME]
// Without --shots: a list of the exhibits; choosing one opens it. With --shots: every
// exhibit (or the one named) is shown, saved as DIR/<name>.png, and the program exits.
// With --screen as well, each shot is read from the X root window, so it holds what the
// display server really shows (window manager frame, compositor, native child windows)
// rather than what the widget paints into an off-screen pixmap.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>

#include "GalleryExhibits.h"
#include "main/Startup.h"
#include "readers/FFmpegStartup.h"
#include "shell/MConfig.h"
#include "shell/QBalloonTip.h"

namespace {

// A balloon tip is a window of its own above the exhibit, which a grab of the exhibit leaves
// out: then the screen under the exhibit is taken instead.
QPixmap shotOf(QWidget* widget)
{
    QWidget* tip = vorlin::QBalloonTip::current();
    if (!tip || tip == widget || !tip->isVisible())
        return widget->grab();
    const QRect area = widget->frameGeometry();
    return widget->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// The settled window as the screen shows it: the root window's pixels under the window's
// frame, cut to the screen. A part lying off the screen is missing from the shot, and said so.
QPixmap screenShotOf(const QString& name, QWidget* widget)
{
    QScreen* screen = widget->screen();
    const QRect frame = widget->frameGeometry();
    const QRect visible = frame.intersected(screen->geometry());
    if (!screen->availableGeometry().contains(frame))
        std::fprintf(stderr, "widgetgallery: %s lies outside the available screen: %dx%d at %d,%d\n",
                     qPrintable(name), frame.width(), frame.height(), frame.x(), frame.y());
    return screen->grabWindow(0, visible.x(), visible.y(), visible.width(), visible.height());
}

// Waits until the exhibit's window is on the screen: shown, exposed, and at one place and size
// for a moment (a window manager may still move or resize a window it has just mapped).
bool waitUntilShown(const QPointer<QWidget>& widget)
{
    constexpr int kShowTimeoutMs = 60000;
    QRect last;
    int steady = 0;
    return QTest::qWaitFor(
        [&] {
            QWindow* handle = widget ? widget->window()->windowHandle() : nullptr;
            if (!widget || !widget->isVisible() || !handle || !handle->isExposed())
                return false;
            const QRect frame = widget->frameGeometry();
            steady = frame == last && frame.width() > 1 && frame.height() > 1 ? steady + 1 : 0;
            last = frame;
            return steady >= 5;
        },
        kShowTimeoutMs);
}

// Why `shot` of the exhibit is no picture of it; empty when it is one.
QString shotFault(const QPointer<QWidget>& widget, const QPixmap& shot, bool fromScreen)
{
    if (!widget)
        return QStringLiteral("its window went away before the shot");
    if (shot.isNull() || shot.width() <= 1 || shot.height() <= 1)
        return QStringLiteral("the shot is %1x%2").arg(shot.width()).arg(shot.height());
    if (!fromScreen)
        return QString();
    const QSize expected = widget->frameGeometry().intersected(widget->screen()->geometry()).size();
    if (shot.size() != expected)
        return QStringLiteral("the shot is %1x%2, the window %3x%4")
            .arg(shot.width())
            .arg(shot.height())
            .arg(expected.width())
            .arg(expected.height());
    return QString();
}

// Every exhibit that could not be shown or grabbed is named on standard error, and the run
// then ends with 1: a picture that is not the exhibit must never pass for one.
int saveShots(const QString& folder, const QString& only, bool fromScreen)
{
    QDir().mkpath(folder);
    int saved = 0;
    QStringList failed;
    const auto fail = [&failed](const QString& name, const QString& why) {
        std::fprintf(stderr, "widgetgallery: %s could not be grabbed: %s\n", qPrintable(name), qPrintable(why));
        failed << name;
    };
    for (const GalleryExhibit& exhibit : galleryExhibits()) {
        if (!only.isEmpty() && exhibit.name != only)
            continue;
        QPointer<QWidget> widget = exhibit.build();
        if (!widget) {
            fail(exhibit.name, QStringLiteral("it built nothing"));
            continue;
        }
        if (fromScreen) {
            widget->raise();
            widget->activateWindow();
        }
        if (!waitUntilShown(widget)) {
            fail(exhibit.name, QStringLiteral("its window was not shown on the screen"));
            delete widget;
            continue;
        }
        // A window manager and a compositor need longer than the widget to show the window.
        QTest::qWait(fromScreen ? 600 : 100);
        const QString path = QDir(folder).filePath(exhibit.name + QStringLiteral(".png"));
        const QPixmap shot = !widget ? QPixmap() : fromScreen ? screenShotOf(exhibit.name, widget) : shotOf(widget);
        const QString fault = shotFault(widget, shot, fromScreen);
        if (!fault.isEmpty()) {
            fail(exhibit.name, fault);
        } else if (!shot.save(path)) {
            fail(exhibit.name, QStringLiteral("%1 cannot be written").arg(path));
        } else {
            std::printf("%s\n", qPrintable(path));
            ++saved;
        }
        if (widget && widget == vorlin::QBalloonTip::current())
            vorlin::QBalloonTip::hideTip();
        else
            delete widget;
    }
    if (!only.isEmpty() && saved == 0 && failed.isEmpty())
        fail(only, QStringLiteral("there is no exhibit of that name"));
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "widgetgallery: %d exhibit(s) not saved: %s\n", int(failed.size()),
                     qPrintable(failed.join(QStringLiteral(", "))));
        return 1;
    }
    return saved > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    setEarlyAttributes(); // as the program: the web view of the sign-in exhibit needs them
    QApplication app(argc, argv);
    useCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("Vorlin"));
    // The windows read names, addresses and sizes from the settings, as in the program.
    loadConfig();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the widget kit of the program."));
    parser.addHelpOption();
    QCommandLineOption shots(QStringLiteral("shots"), QStringLiteral("Save screenshots into <dir> and exit."),
                             QStringLiteral("dir"));
    QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Only the exhibit <name>."), QStringLiteral("name"));
    QCommandLineOption screen(QStringLiteral("screen"),
                              QStringLiteral("Take the shots from the screen (the X root window)."));
    parser.addOption(shots);
    parser.addOption(only);
    parser.addOption(screen);
    parser.process(app);

    if (parser.isSet(shots))
        return saveShots(parser.value(shots), parser.value(only), parser.isSet(screen));

    const QVector<GalleryExhibit> exhibits = galleryExhibits();
    QListWidget list;
    list.setWindowTitle(QStringLiteral("Widget gallery"));
    for (const GalleryExhibit& exhibit : exhibits)
        list.addItem(exhibit.description);
    QObject::connect(&list, &QListWidget::itemActivated, [&list, exhibits](QListWidgetItem* item) {
        exhibits.at(list.row(item)).build();
    });
    list.resize(360, 420);
    list.show();
    return app.exec();
}
