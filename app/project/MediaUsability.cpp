/*
 * Decides whether a file can become a clip, with a translated clause naming the reason or an empty
 * string when it can. Empty, missing or refused paths fail at once, video and sound files are
 * probed for their streams, and any other file must be one QImageReader can read, with a size
 * within the engine's pixel limit.
 */
#include "project/MediaUsability.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

#include "project/MTimelineUtils.h"
#include "project/MediaInfo.h"
#include "readers/InputInterrupt.h"
#include "readers/LocalInput.h"
#include "readers/QtImageReader.h"
#include "shell/SharedUtils.h"

QString MediaUsability::problemOf(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path) || !refusedMediaPath(path).isEmpty())
        return openFailureOf(path);
    if (isVideoFile(path) || isAudioFile(path)) {
        // The stream probe runs inside this scope for its whole length, which the header ties to
        // the GUI thread's time limit on opens.
        const InputInterrupt::GuiWaitsScope waited;
        MediaInfo info;
        MTimelineUtils::getMediaInfo(path, info);
        // A file that opens but reports neither a video nor an audio stream is refused like one
        // that does not open.
        return info.valid && (info.hasVideo || info.hasAudio) ? QString() : openFailureOf(path);
    }
    // Every file that is neither video nor sound is treated as a picture, so an unknown format
    // ends in the canRead failure below.
    QImageReader reader(path);
    if (!reader.canRead())
        return openFailureOf(path);
    return pictureSizeProblem(reader.size());
}

QString MediaUsability::pictureSizeProblem(const QSize& size)
{
    if (!QtImageReader::exceedsPixelLimit(size.width(), size.height()))
        return QString();
    // The product is taken in 64 bits: 50000 × 50000 is 2.5 billion, past the int range, and is
    // reported as 2500 megapixels, the division truncating.
    const qint64 pixels = qint64(size.width()) * size.height();
    return QCoreApplication::translate("MediaUsability", "the picture has %1 × %2 pixels (%3 megapixels); pictures of at most %4 megapixels can be used")
        .arg(size.width())
        .arg(size.height())
        .arg(pixels / 1000000)
        .arg(QtImageReader::kMaxPixels / 1000000);
}
