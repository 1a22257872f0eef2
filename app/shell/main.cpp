/*
 * Early setup precedes the QApplication, locale setup follows it, then runStartup runs.
 */
#include <QApplication>

#include "readers/FFmpegStartup.h"
#include "shell/Startup.h"

int main(int argc, char* argv[])
{
    setEarlyAttributes();
    QApplication app(argc, argv);
    useCNumericLocale();
    return runStartup(app, QCoreApplication::arguments());
}
