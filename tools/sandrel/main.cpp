// sandrel: the video editor's tools program; see CMakeLists.txt for its command line.
// Exits 0 only when the PNG is written; otherwise prints why, leaves no file and exits 1.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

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

// Written under a temporary name beside the output and renamed over it at the end, so a
// failed write leaves no file and a reader never sees half of one. Not synced to disk: the
// picture is a preview made again at will, and a sync per grab stalls a busy disk.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".sandrel-XXXXXX.png")));
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush())
        return false;
    // A temporary file is private to its owner; the picture is an ordinary one.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                             | QFileDevice::ReadOther);
    // POSIX rename replaces an existing output in one step.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return false;
    temporary.setAutoRemove(false); // it is the output now
    return true;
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

    if (!writeWhole(request.outputFile, png))
        return fail(QStringLiteral("cannot write \"%1\"").arg(request.outputFile), replaced);
    return 0;
}
