#include "project/SubtitleScript.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QSize>
#include <QVariant>

#include <algorithm>
#include <limits>

#include "model/Timeline.h"
#include "project/MAssInfo.h"
#include "project/MItemData.h"
#include "readers/SubtitleReader.h"

namespace SubtitleScript {

namespace {

// What the reader was last loaded with, kept on the reader itself so that it dies with it.
const char* const kLoadedScript = "vorlinLoadedScript";
const char* const kLoadedCanvas = "vorlinLoadedCanvas";
const char* const kLoadedFonts = "vorlinLoadedFonts";

int clampedMs(qint64 ms)
{
    return int(std::clamp<qint64>(ms, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QByteArray forItem(const MItemData& item)
{
    // Released at once rather than later: rebuilds may run where no event loop turns.
    MAssInfo script;
    script.fromAssText(item.assContent);
    // A video's own subtitle file times its lines against the video; a caption's lines span
    // the caption's trim window.
    const bool videoSubtitles = item.itemtype == ItemTypeVideo && !item.videoFile.isEmpty();
    if (!videoSubtitles)
        script.setTimes(clampedMs(item.getStartTime()), clampedMs(item.getEndTime()));
    return script.toAssText().toUtf8();
}

QString fontsFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
}

int load(SubtitleReader* reader, Timeline* timeline, const QByteArray& script)
{
    if (!reader || !timeline)
        return -1;
    const QSize canvas(timeline->info.width, timeline->info.height);
    const QString fonts = fontsFolder();
    if (reader->m_initState > 0 && reader->property(kLoadedScript).toByteArray() == script
        && reader->property(kLoadedCanvas).toSize() == canvas && reader->property(kLoadedFonts).toString() == fonts)
        return 0;

    QByteArray content = script;
    int result = 0;
    {
        // A live edit reloads while the player may compose: the reader keeps its frames off the
        // libass track that Initial replaces; the clip list stays put meanwhile.
        QMutexLocker lock(&timeline->clipsMutex);
        result = reader->Initial(fonts, content.data(), content.size());
    }
    reader->setProperty(kLoadedScript, script);
    reader->setProperty(kLoadedCanvas, canvas);
    reader->setProperty(kLoadedFonts, fonts);
    return result;
}

} // namespace SubtitleScript
