/*
 * Answers --help without a display; otherwise it sets the attributes Qt needs first, builds the
 * QApplication and hands the command line to runStartup.
 */
#include <QApplication>

#include <cstdio>
#include <cstring>

#include "main/Startup.h"
#include "readers/FFmpegStartup.h"

int main(int argc, char* argv[])
{
    // Before the application object, which needs a display.
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    setEarlyAttributes();
    QApplication app(argc, argv);
    useCNumericLocale();
    return runStartup(app, QCoreApplication::arguments());
}
