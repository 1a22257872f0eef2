// Shows a window of the program that its own start-up cannot open (the video editor, the
// easy-mode wizard), or the editor where a test would otherwise have to find its way through
// menus, on the display it is given, for tests that judge that window on the screen. It says
// "ready" once the window is shown, then answers lines on its standard input:
//   where NAME   ->  NAME x y width height visible window dx dy   (screen pixels as Qt knows
//                    them, the X window of the widget's top level and the widget's place in it;
//                    "NAME none" if absent)
//   fits NAME    ->  NAME advance room   (the width the widget's "text" takes in its font, and
//                    the width of its contents)
//   recent NAME  ->  "opened" once the editor's Open Recent entry NAME has been chosen
//   scroll NAME  ->  NAME value maximum   (the vertical scroll bar of the scroll area NAME)
// NAME is a widget's object name, "nav:TEXT" for the video editor's tab labelled TEXT,
// "clip:T:I" for the editor's I-th clip on its timeline track T (both from 0), or "text:TEXT"
// for the first shown widget (label, button) whose text is TEXT.
// Open dialogs are answered with the files given after the window's name. The window "report"
// is the message box of a load report listing as many missing files as its argument says.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPoint>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>

#include "easymode/MainWindow.h"
#include "editor/MFullWnd.h"
#include "main/Startup.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MImageButton.h"
#include "shell/MMessageBox.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"
#include "videoeditor/MVideoEditor.h"

namespace {

QWidget* findWidget(QWidget* window, const QString& name)
{
    if (name.startsWith(QLatin1String("nav:"))) {
        auto* editor = qobject_cast<MVideoEditor*>(window);
        if (!editor)
            return nullptr;
        for (MImageButton* button : editor->navButtons()) {
            if (button->textLabel()->text() == name.mid(4))
                return button;
        }
        return nullptr;
    }
    if (name.startsWith(QLatin1String("clip:"))) {
        auto* editor = qobject_cast<MFullWnd*>(window);
        const int track = name.section(QLatin1Char(':'), 1, 1).toInt();
        const int index = name.section(QLatin1Char(':'), 2, 2).toInt();
        if (!editor || track < 0 || track >= editor->timelineView()->traceList()->size())
            return nullptr;
        return editor->timelineView()->traceList()->at(track)->itemList->value(index);
    }
    if (name.startsWith(QLatin1String("text:"))) {
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->property("text").toString() == name.mid(5))
                return widget;
        }
        return nullptr;
    }
    if (window->objectName() == name)
        return window;
    // The shown one first: pages of a stack share object names.
    QWidget* hidden = nullptr;
    for (QWidget* widget : window->findChildren<QWidget*>(name)) {
        if (widget->isVisible())
            return widget;
        if (!hidden)
            hidden = widget;
    }
    return hidden;
}

void answer(QWidget* window, const QString& line)
{
    if (line.startsWith(QLatin1String("recent "))) {
        auto* editor = qobject_cast<MFullWnd*>(window);
        QAction* entry = nullptr;
        for (QAction* action : editor ? editor->recentProjectsMenu()->actions() : QList<QAction*>()) {
            if (action->text() == line.mid(7).trimmed())
                entry = action;
        }
        if (entry)
            entry->trigger();
        std::cout << (entry ? "opened" : "recent none") << std::endl;
        return;
    }
    const QString name = line.section(QLatin1Char(' '), 1).trimmed();
    if (line.startsWith(QLatin1String("scroll "))) {
        auto* area = qobject_cast<QAbstractScrollArea*>(findWidget(window, name));
        const QScrollBar* bar = area ? area->verticalScrollBar() : nullptr;
        std::cout << (bar ? QStringLiteral("%1 %2 %3").arg(name).arg(bar->value()).arg(bar->maximum())
                          : name + QStringLiteral(" none"))
                             .toStdString()
                  << std::endl;
        return;
    }
    if (line.startsWith(QLatin1String("fits "))) {
        QWidget* widget = findWidget(window, name);
        if (widget)
            std::cout << QStringLiteral("%1 %2 %3")
                             .arg(name)
                             .arg(widget->fontMetrics().horizontalAdvance(widget->property("text").toString()))
                             .arg(widget->contentsRect().width())
                             .toStdString()
                      << std::endl;
        else
            std::cout << (name + QStringLiteral(" none")).toStdString() << std::endl;
        return;
    }
    QWidget* widget = line.startsWith(QLatin1String("where ")) ? findWidget(window, name) : nullptr;
    QString reply = name + QStringLiteral(" none");
    if (widget) {
        const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
        const QPoint inWindow = widget->mapTo(widget->window(), QPoint(0, 0));
        reply = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                    .arg(name)
                    .arg(origin.x())
                    .arg(origin.y())
                    .arg(widget->width())
                    .arg(widget->height())
                    .arg(widget->isVisible() ? 1 : 0)
                    .arg(widget->window()->winId())
                    .arg(inWindow.x())
                    .arg(inWindow.y());
    }
    std::cout << reply.toStdString() << std::endl;
}

// The box a project load shows when `missing` of its media files are gone.
QWidget* reportBox(int missing)
{
    QString text = QStringLiteral("These media files are missing or cannot be used; their items stay, but nothing can "
                                  "be exported until the files are back or replaced:\n");
    for (int n = 1; n <= missing; ++n)
        text += QStringLiteral("  /home/user/Videos/Holiday 2026/clip-%1.mp4 (the file is missing)\n").arg(n);
    auto* box = new MMessageBox(nullptr);
    box->setReportMessage(QStringLiteral("Project loaded with problems"), text.trimmed(), false);
    return box;
}

} // namespace

int main(int argc, char** argv)
{
    setEarlyAttributes();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vorlin"));
    const QStringList arguments = QCoreApplication::arguments();
    const QString which = arguments.value(1);
    const QStringList files = arguments.mid(2);
    loadResources(false);
    setFileListDialogAnswererForTest([files](const QString&, const QString&, bool) { return files; });
    setFileDialogAnswererForTest([files](FileDialogKind kind, const QString&, const QString&, const QString&) {
        return kind == FileDialogKind::OpenFiles ? files.join(QLatin1Char('\n')) : files.value(0);
    });

    QWidget* window = nullptr;
    if (which == QLatin1String("videoeditor"))
        window = new MVideoEditor(nullptr);
    else if (which == QLatin1String("wizard"))
        window = new MainWindow(nullptr);
    else if (which == QLatin1String("editor"))
        window = new MFullWnd(nullptr, nullptr);
    else if (which == QLatin1String("report"))
        window = reportBox(files.value(0).toInt());
    if (!window) {
        std::cerr << "screenhost: videoeditor, wizard, editor or report, then the files open dialogs choose" << std::endl;
        return 2;
    }
    window->show();
    QTimer::singleShot(0, [] { std::cout << "ready" << std::endl; });

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        // An answer may turn the event loop (a project load does): the notifier stays off
        // meanwhile, or it would read the next line inside this one, waiting for it with the
        // answer to this line unsent.
        input.setEnabled(false);
        answer(window, QString::fromStdString(line));
        input.setEnabled(true);
    });
    const int result = app.exec();
    delete window;
    return result;
}
