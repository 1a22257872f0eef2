#include <QApplication>

#include "shell/Startup.h"

int main(int argc, char* argv[])
{
    setEarlyAttributes();
    QApplication app(argc, argv);
    return runStartup(app, QCoreApplication::arguments());
}
