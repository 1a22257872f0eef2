// captioncontent <source folder> <content folder>
// Builds the caption templates of the program's default content (see CaptionContentBuilder)
// from the authored sources in <source folder> into <content folder>, laid out as the
// application data folder. Renders with OpenGL: run it under a display (scripts/headless.sh).
// Ends with 1 for bad arguments, 2 when a template cannot be built. The engine's and FFmpeg's
// progress lines are left out of the build's output unless VORLIN_CONTENT_VERBOSE is set.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

#include "CaptionContentBuilder.h"
#include "readers/FFmpegStartup.h"

namespace {

void warningsOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("VORLIN_CONTENT_VERBOSE")) {
        qInstallMessageHandler(warningsOnly);
        av_log_set_level(AV_LOG_ERROR);
    }
    QApplication app(argc, argv);
    useCNumericLocale();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: captioncontent <source folder> <content folder>\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    QString error;
    if (!CaptionContentBuilder(arguments.at(1), arguments.at(2)).run(&error)) {
        std::fprintf(stderr, "captioncontent: %s\n", qPrintable(error));
        return 2;
    }
    std::printf("captioncontent: caption templates built in %.1f s\n", clock.elapsed() / 1000.0);
    return 0;
}
