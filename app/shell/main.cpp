#include <QApplication>

#include "readers/FFmpegStartup.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlin"));
    QApplication::setApplicationVersion(QStringLiteral(VORLIN_VERSION));
    initFFmpeg();
    return 0;
}
