/*
 * Walks a timeline's clip list and then its registry of named objects, and renders each clip,
 * reader and running effect as one text line. The helpers name a reader's class, look up registry
 * keys, and unwrap a frame-mapping wrapper so that a clip reports the reader beneath it. The clip
 * list is copied under its mutex, and the registry walk checks against that copy to find clips
 * that are registered but not listed. Effect lines are read under each owner's own mutex, and the
 * final sort makes the output independent of list and map order.
 */
#include "EngineState.h"

#include <QFileInfo>

#include "model/Clip.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/FrameMapper.h"
#include "readers/QtImageReader.h"
#include "readers/SubtitleReader.h"

namespace {

// Prints up to six significant digits with no trailing zeros, so 1.0f prints as "1" and 2.5f as
// "2.5", the form the tests' expected lines use.
QString number(float value)
{
    return QString::number(double(value), 'g', 6);
}

// Known reader types are named by their C++ class; any other reader falls back to its own Name(),
// and a null reader gives "none".
QString className(ReaderBase* reader)
{
    if (dynamic_cast<FFmpegReader*>(reader))
        return QStringLiteral("FFmpegReader");
    if (dynamic_cast<QtImageReader*>(reader))
        return QStringLiteral("QtImageReader");
    if (dynamic_cast<SubtitleReader*>(reader))
        return QStringLiteral("SubtitleReader");
    return reader ? QString::fromStdString(reader->Name()) : QStringLiteral("none");
}

// A clip whose reader reports the name "FrameMapper" is shown by the reader that the mapper wraps,
// one level down, so clip lines name the decoding reader and its registry key.
ReaderBase* sourceOf(Clip* clip)
{
    ReaderBase* reader = clip->m_reader;
    if (reader && reader->Name() == "FrameMapper")
        return static_cast<FrameMapper*>(reader)->reader;
    return reader;
}

QString keyOf(Timeline& timeline, ReaderBase* reader)
{
    // Gives "?" when the reader is not an OvObject or has no entry in the timeline's object-to-key
    // map.
    auto* object = dynamic_cast<OvObject*>(reader);
    return object ? timeline.objs.value(object, QStringLiteral("?")) : QStringLiteral("?");
}

void addEffects(QStringList& lines, OvObject& owner, const QString& ownerName)
{
    // The lock is held for the whole loop so that the effect list cannot change while its lines
    // are written.
    QMutexLocker lock(&owner.m_mutex);
    for (const STRunningEffectInfo& effect : qAsConst(owner.m_effects)) {
        lines << QStringLiteral("effect %1 %2 guid=%3 code=%4 pos=%5 dur=%6 place=%7")
                     .arg(ownerName, effect.id, effect.guid)
                     .arg(effect.code)
                     .arg(number(effect.m_position), number(effect.m_duration))
                     .arg(effect.m_ttype);
    }
}

} // namespace

QStringList engineState(Timeline& timeline)
{
    QStringList lines;
    QList<Clip*> listed;
    {
        QMutexLocker lock(&timeline.clipsMutex);
        // The copy is taken under the lock; the loops below read the copy without holding the
        // mutex.
        listed = timeline.clips;
    }
    for (Clip* clip : qAsConst(listed)) {
        ReaderBase* reader = sourceOf(clip);
        lines << QStringLiteral("clip %1 %2 %3 file=%4 pos=%5 layer=%6 start=%7 end=%8")
                     .arg(timeline.objs.value(clip, QStringLiteral("?")), className(reader), keyOf(timeline, reader),
                          reader ? QFileInfo(reader->mFileName).fileName() : QString(), number(clip->position))
                     .arg(clip->layer)
                     .arg(number(clip->start), number(clip->end));
    }
    // Registered clips get no clip line here, only an "unlisted" line when they are absent from
    // the copied list, plus their effects; readers get a reader line, and any other object is
    // skipped.
    for (auto entry = timeline.existObects.constBegin(); entry != timeline.existObects.constEnd(); ++entry) {
        if (auto* clip = dynamic_cast<Clip*>(entry.value())) {
            if (!listed.contains(clip))
                lines << QStringLiteral("unlisted %1").arg(entry.key());
            addEffects(lines, *clip, entry.key());
            continue;
        }
        auto* reader = dynamic_cast<ReaderBase*>(entry.value());
        if (!reader)
            continue;
        // audioOnly is 1 only for an FFmpegReader with video disabled and audio still enabled;
        // every other reader writes 0.
        auto* media = dynamic_cast<FFmpegReader*>(reader);
        lines << QStringLiteral("reader %1 %2 file=%3 flags=%4 scale=%5 audioOnly=%6")
                     .arg(entry.key(), className(reader), QFileInfo(reader->mFileName).fileName())
                     .arg(reader->scaleFlags)
                     .arg(reader->scaleSwitch ? 1 : 0)
                     .arg(media && media->videoDisabled && !media->audioDisabled ? 1 : 0);
    }
    addEffects(lines, timeline, QStringLiteral("timeline"));
    // After sorting, "clip" lines come first, then "effect", "reader" and "unlisted", and the
    // lines within each group are in key order.
    lines.sort();
    return lines;
}

QStringList linesStartingWith(const QStringList& lines, const QString& prefix)
{
    QStringList result;
    for (const QString& line : lines) {
        // Matching lines keep their input order, which is already sorted when the input comes from
        // engineState.
        if (line.startsWith(prefix))
            result << line;
    }
    return result;
}
