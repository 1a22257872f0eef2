// A second process of the program for the shell tests. It speaks a line protocol on its
// standard streams: it prints what it did, and commands that wait read one line from
// standard input; closing standard input ends it.
//
//   window <title> [maximized]  shows a window with that title and serves activation
//                                requests; prints "ready", then "activated <state>" per
//                                activation (state "normal", "maximized" or "minimized");
//                                the input line "block <seconds>" keeps its GUI thread busy
//                                that long, after printing "blocking"
//   sleep                        prints "ready" and waits
//   fork                         forks a child that runs on without starting a program,
//                                prints "ready <child id>" and waits
//   save <field> <value>         loads the settings, prints "loaded", waits for a line,
//                                sets the field (volNumer or lastFormatId), saves, prints
//                                "saved"
//   clear                        loads the settings, clears the working folders, prints
//                                "cleared 1" or "cleared 0"
//   log-export <text>            logs like the export process: an Info line with the text
//                                and a Debug line; prints the day-log path

#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "readers/FFmpegStartup.h"
#include "shell/Logging.h"
#include "shell/MActivationServer.h"
#include "shell/MConfig.h"

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Reads standard input on its own thread and hands each line to the GUI thread; the end
// of input quits the application.
void watchInput(std::function<void(const QString&)> onLine)
{
    std::thread([onLine] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString text = QString::fromStdString(line);
            QMetaObject::invokeMethod(qApp, [onLine, text] { onLine(text); }, Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
}

QString stateWord(const QWidget* window)
{
    if (window->isMinimized())
        return QStringLiteral("minimized");
    return window->isMaximized() ? QStringLiteral("maximized") : QStringLiteral("normal");
}

int showWindow(QApplication& app, const QStringList& arguments)
{
    MActivationServer server;
    if (!server.start())
        return 2;
    QWidget window;
    window.setWindowTitle(arguments.value(0));
    window.resize(320, 200);
    if (arguments.value(1) == QLatin1String("maximized"))
        window.showMaximized();
    else
        window.show();
    QObject::connect(&server, &MActivationServer::windowActivated, &window,
                     [](QWidget* activated) { say(QStringLiteral("activated ") + stateWord(activated)); });
    watchInput([](const QString& line) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.value(0) == QLatin1String("block")) {
            say(QStringLiteral("blocking"));
            ::sleep(words.value(1).toUInt());
        }
    });
    say(QStringLiteral("ready"));
    return app.exec();
}

int waitForInput(QApplication& app)
{
    watchInput([](const QString&) {});
    say(QStringLiteral("ready"));
    return app.exec();
}

int forkAndWait(QApplication& app)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::sleep(60);
        ::_exit(0);
    }
    watchInput([](const QString&) {});
    say(QStringLiteral("ready %1").arg(child));
    const int result = app.exec();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return result;
}

int saveField(QApplication& app, const QStringList& arguments)
{
    loadConfig();
    say(QStringLiteral("loaded"));
    const QString field = arguments.value(0);
    const QString value = arguments.value(1);
    watchInput([field, value](const QString&) {
        if (field == QLatin1String("volNumer"))
            g_config.volNumer = value.toInt();
        else if (field == QLatin1String("lastFormatId"))
            g_config.lastFormatId = value;
        saveConfig();
        say(QStringLiteral("saved"));
        QCoreApplication::quit();
    });
    return app.exec();
}

int clearFolders()
{
    loadConfig();
    say(QStringLiteral("cleared ") + QString::number(clearWorkFolders() ? 1 : 0));
    return 0;
}

int logLikeExport(const QStringList& arguments)
{
    const QString path = logFilePath(QStringLiteral("_export"));
    qInstallMessageHandler(logMessageHandler);
    qInfo("%s", qPrintable(arguments.value(0)));
    qDebug("a debug line of the export process");
    closeLogFile();
    qInstallMessageHandler(nullptr);
    say(path);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    useCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("Vorlin"));
    QStringList arguments = QApplication::arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    if (command == QLatin1String("window"))
        return showWindow(app, arguments);
    if (command == QLatin1String("sleep"))
        return waitForInput(app);
    if (command == QLatin1String("fork"))
        return forkAndWait(app);
    if (command == QLatin1String("save"))
        return saveField(app, arguments);
    if (command == QLatin1String("clear"))
        return clearFolders();
    if (command == QLatin1String("log-export"))
        return logLikeExport(arguments);
    std::fputs("vorlin_shellpeer: unknown command\n", stderr);
    return 1;
}
