// sandrel: the video editor's tools program; see CMakeLists.txt for its command line.
// Exits 0 only when the PNG is written; otherwise prints why, leaves no file and exits 1.
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

#include "FrameGrabber.h"
#include "GrabRequest.h"

namespace {

int fail(const QString& why, const QString& staleOutput = QString())
{
    // With -y the old picture would have been replaced: it must not pass for the asked frame.
    if (!staleOutput.isEmpty())
        QFile::remove(staleOutput);

    std::fprintf(stderr, "sandrel: %s\n", why.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    GrabRequest request;
    QString error;
    if (!GrabRequest::parse(arguments, &request, &error))
        return fail(error);
    if (!request.overwrite && QFileInfo::exists(request.outputFile))
        return fail(QStringLiteral("\"%1\" exists and -y was not given").arg(request.outputFile));

    // Its own words say why; FFmpeg's would come first and in its terms.
    av_log_set_level(AV_LOG_QUIET);
    const QByteArray png = FrameGrabber::grab(request, &error);
    const QString replaced = request.overwrite ? request.outputFile : QString();
    if (png.isEmpty())
        return fail(error, replaced);

    // Written under a temporary name and renamed at the end: a failed write leaves no file.
    QSaveFile output(request.outputFile);
    if (!output.open(QIODevice::WriteOnly) || output.write(png) != png.size() || !output.commit())
        return fail(QStringLiteral("cannot write \"%1\": %2").arg(request.outputFile, output.errorString()), replaced);
    return 0;
}
