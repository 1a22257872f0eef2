#include <QApplication>

#include "main/Startup.h"
#include "readers/FFmpegStartup.h"

int main(int argc, char* argv[])
{
    setEarlyAttributes();
    QApplication app(argc, argv);
    useCNumericLocale();
    return runStartup(app, QCoreApplication::arguments());
}
