/*
 * Screens and opens users' media paths. refusedMediaPath rejects existing non-regular files by
 * stat. openLocalInput applies that check, attaches the interrupt callback to a context it
 * allocates itself, and opens with only the file protocol allowed. openFailureOf explains a failed
 * open by checking, in order, emptiness, existence, file type and readability.
 */
#include "readers/LocalInput.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

// stat() follows links, so a link to a regular file is judged by its target.
bool statOf(const QString& path, struct stat* status)
{
    return ::stat(QFile::encodeName(path).constData(), status) == 0;
}

} // namespace

QString refusedMediaPath(const QString& path)
{
    struct stat status;
    // A stat failure returns empty, so a missing or unreachable path is left for the open itself
    // to report.
    if (path.isEmpty() || !statOf(path, &status) || S_ISREG(status.st_mode))
        return QString();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is a folder, not a media file").arg(path);
    return QStringLiteral("%1 is not a regular file (a pipe, device or socket)").arg(path);
}

QString openFailureOf(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("the item has no media file");
    struct stat status;
    if (!statOf(path, &status))
        return QFileInfo(path).dir().exists() ? QStringLiteral("the file is missing")
                                              : QStringLiteral("the file's folder is missing or cannot be entered");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("it is a folder, not a media file");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file (a pipe, device or socket)");
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be opened (%1)").arg(probe.errorString());
    return QStringLiteral("it is not a picture, video or sound the program can read");
}

int openLocalInput(AVFormatContext** context, const char* path, const AVIOInterruptCB* interrupt)
{
    const QString refused = refusedMediaPath(QString::fromUtf8(path));
    if (!refused.isEmpty()) {
        qInfo().noquote() << "openLocalInput: refused," << refused;
        if (*context)
            avformat_free_context(*context);
        *context = nullptr;
        return AVERROR(EINVAL);
    }
    // A context the caller allocated keeps its own callback; the interrupt is installed only into
    // a context allocated here.
    if (!*context && interrupt) {
        *context = avformat_alloc_context();
        if (!*context)
            return AVERROR(ENOMEM);
        (*context)->interrupt_callback = *interrupt;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int result = avformat_open_input(context, path, nullptr, &options);
    // The dictionary is freed here whether or not the open consumed the option.
    av_dict_free(&options);
    return result;
}
