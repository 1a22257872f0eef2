/*
 * Keeps the effects attached to one object and draws them onto its frames. AddEffect looks an id
 * up in the process catalogue, builds or references its program in the shared hidden widget and
 * records the effect under its guid; the remove methods give the program reference back and drop
 * the record. At draw time DealRealEffects sorts the effects, decides for each whether it covers
 * the frame number and runs its pass; each pass writes into a newly taken pool entry whose index
 * replaces the frame's picture, so the next effect reads the previous output. m_mutex guards
 * m_effects and m_mapeffects, which hold the same guids.
 */
#include "render/OvObject.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>

#include "model/Clip.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "readers/FrameMapper.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"
#include "render/OvGlobalContext.h"

namespace {

// Shared log text for a failed filter or transition pass.
const char* const kPassFailure = "Clip::GetFrame fragRenderForOtherThread error";

// Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundToInt(float value)
{
    return static_cast<int>(std::lround(value));
}

// Where an effect runs on its host's time axis and how far it has got at one frame.
struct EffectProgress {
    // The fields stay at 1 when the host has no duration, which makes the effect active on every
    // frame.
    bool active = false;
    int first = 1; // first active frame
    int last = 1; // last active frame
    int current = 1; // 1 on the first active frame
    int length = 1; // active frames
};

// Converts the effect's start and duration in seconds into 1-based frame numbers. Example:
// position 2.0 s, duration 1.0 s, 25 fps: first = lround(50) + 1 = 51, last = lround(75) = 75,
// length = 25, and frame 60 gives current 10.
EffectProgress progressAt(const STRunningEffectInfo& effect, int number, float hostDuration, float fps)
{
    EffectProgress progress;
    if (hostDuration <= 0.0f) {
        progress.active = true;
        return progress;
    }
    // The +1 makes frame numbers 1-based: an effect at position 0 starts on frame 1.
    progress.first = roundToInt(effect.m_position * fps) + 1;
    // A negative duration runs to the host's end, position + hostDuration. A zero duration gives
    // last = first - 1, so the effect is never active.
    progress.last = effect.m_duration < 0.0f ? roundToInt((effect.m_position + hostDuration) * fps)
                                             : roundToInt((effect.m_position + effect.m_duration) * fps);
    progress.active = progress.first <= number && number <= progress.last;
    // With no positive duration the length is the whole host's frame count, not the part left
    // after the effect's position.
    progress.length = effect.m_duration > 0.0f ? roundToInt(effect.m_duration * fps) : roundToInt(hostDuration * fps);
    progress.current = number - progress.first + 1;
    return progress;
}

} // namespace

OvObject::OvObject() = default;

// Gives every program reference back through the GL widgets, so those widgets must still be valid
// when the object is deleted.
OvObject::~OvObject()
{
    RemoveAllEffects();
}

// Drops references through RMEffectRef, which makes no GL call, so this works without a current
// context; programs that reach a count of zero stay built. m_inUse is cleared before the lock is
// taken.
void OvObject::Clean()
{
    m_inUse = false;
    QMutexLocker lock(&m_mutex);
    if (m_glhiddenwidget) {
        for (const STRunningEffectInfo& effect : qAsConst(m_effects))
            m_glhiddenwidget->RMEffectRef(effect.m_effectName);
    }
    m_effects.clear();
    m_mapeffects.clear();
}

// A null timeline leaves both widgets as they were; a timeline without a display widget clears
// both, and later adds then fail.
void OvObject::SetGLWidget(Timeline* timeline)
{
    if (!timeline)
        return;
    m_glwidget = timeline->displayWidget;
    m_glhiddenwidget = m_glwidget ? m_glwidget->m_shareWidget : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Adding and removing

int OvObject::AddEffect(const QString& id, const QString& guid, int code, const QString& name, float position,
                        float duration, int placement)
{
    {
        // Checked before building the program so a duplicate guid costs no build; the lock is
        // dropped for the build so other callers are not held up by GL work.
        QMutexLocker lock(&m_mutex);
        if (m_mapeffects.contains(guid)) {
            qInfo() << "OvObject::AddEffect error. exist. id: " << id << " guid: " << guid << " name: " << name
                    << " pos: " << position << " duration: " << duration;
            return -1;
        }
    }
    // The catalogue never changes after construction, so it is read without a lock.
    const QMap<QString, STEffectsInfo>& catalogue = OvGlobalContext::instance()->m_mapeffectsinfo;
    const auto entry = catalogue.constFind(id);
    if (entry == catalogue.constEnd()) {
        qInfo() << "OvObject::AddEffect error. no such id. id: " << id << " name: " << name << " pos: " << position
                << " duration: " << duration;
        return -1;
    }
    const STEffectsInfo& info = entry.value();
    QString folder;
    // Filters and motions load their descriptions from the same folder; only transitions use their
    // own.
    if (info.type == STEffectsInfo::Filter || info.type == STEffectsInfo::Motion) {
        folder = QStringLiteral(":/Effects/Shader/");
    } else if (info.type == STEffectsInfo::Transition) {
        folder = QStringLiteral(":/Effects/Transitions/");
    } else {
        qInfo() << "OvObject::AddEffect error. type is wrong. info.type: " << info.type << " id: " << id
                << " name: " << name << " pos: " << position << " duration: " << duration;
        return -1;
    }

    // A failed makeCurrentOut is only logged; the build is still attempted and its result decides.
    if (!m_glwidget || m_glwidget->makeCurrentOut() != 0)
        qInfo() << "OvObject::AddEffect error m_glwidget->makeCurrentOut";
    // Without a hidden widget the build counts as failed (-1), so nothing is recorded.
    const int built = m_glhiddenwidget ? m_glhiddenwidget->ParseConfCreateProgram(folder, info.effectName) : -1;
    if (m_glwidget)
        m_glwidget->doneCurrentOut();
    if (built != 0) {
        qInfo() << "OvObject::AddEffect error. createProgram wrong. id: " << id << " guid: " << guid
                << " name: " << name << " type: " << info.type;
        return -1;
    }

    // Re-checked after retaking the lock, since the guid may have been added during the build; in
    // that case the reference the build counted is given back without a GL call.
    QMutexLocker lock(&m_mutex);
    if (m_mapeffects.contains(guid)) {
        // Another caller added the guid while the program was being built.
        m_glhiddenwidget->RMEffectRef(info.effectName);
        qInfo() << "OvObject::AddEffect error. exist. id: " << id << " guid: " << guid << " name: " << name
                << " pos: " << position << " duration: " << duration;
        return -1;
    }
    STRunningEffectInfo effect;
    effect.type = info.type;
    effect.id = id;
    effect.guid = guid;
    effect.m_effectName = info.effectName;
    effect.motionName = info.motionName;
    effect.code = code;
    effect.m_position = position;
    effect.m_duration = duration;
    effect.m_ttype = placement;
    // m_effects keeps the order of addition, and m_mapeffects maps guid to program name; both gain
    // one entry together so their sizes stay equal.
    m_effects.append(effect);
    m_mapeffects.insert(guid, info.effectName);
    return 0;
}

// The caller holds m_mutex. For each matching effect the context is made current (a failure is
// only logged), one program reference is dropped with RMEffectProgram, which deletes the program
// when its count reaches zero, and the effect leaves both containers. erase returns the next
// element, so no effect is skipped.
template <typename Match>
void OvObject::removeMatching(Match match, const char* contextFailure, const char* sizeFailure)
{
    for (auto it = m_effects.begin(); it != m_effects.end();) {
        if (!match(*it)) {
            ++it;
            continue;
        }
        if (!m_glwidget || m_glwidget->makeCurrentOut() != 0)
            qInfo() << contextFailure;
        if (m_glhiddenwidget)
            m_glhiddenwidget->RMEffectProgram(it->m_effectName);
        if (m_glwidget)
            m_glwidget->doneCurrentOut();
        m_mapeffects.remove(it->guid);
        it = m_effects.erase(it);
    }
    // Only logs a mismatch; it changes nothing.
    if (m_mapeffects.size() != m_effects.size())
        qInfo() << sizeFailure << m_mapeffects.size() << " m_effects.size: " << m_effects.size();
}

// The guid alone must be known, but both id and guid must match to remove: a known guid with
// another id removes nothing and returns -1.
int OvObject::RemoveEffect(const QString& id, const QString& guid)
{
    QMutexLocker lock(&m_mutex);
    if (!m_mapeffects.contains(guid)) {
        qInfo() << "OvObject::RemoveEffect error. no exist. id: " << id << " guid: " << guid;
        return -1;
    }
    const int before = m_effects.size();
    removeMatching([&](const STRunningEffectInfo& effect) { return effect.id == id && effect.guid == guid; },
                   "OvObject::RemoveEffect error m_glwidget->makeCurrentOut",
                   "OvObject::RemoveEffect error. m_mapeffects.size: ");
    if (m_effects.size() == before) {
        qInfo() << "OvObject::RemoveEffect error no such effectid: " << id << "guid: " << guid
                << " effectsize: " << m_effects.size();
        return -1;
    }
    return 0;
}

// Returns 0 even when no effect of that type was present.
int OvObject::RemoveEffects(int type)
{
    QMutexLocker lock(&m_mutex);
    removeMatching([type](const STRunningEffectInfo& effect) { return effect.type == type; },
                   "OvObject::RemoveEffects error m_glwidget->makeCurrentOut",
                   "OvObject::RemoveEffect error. m_mapeffects.size: ");
    return 0;
}

// Used by the destructor, so every program reference the object holds is given back.
int OvObject::RemoveAllEffects()
{
    QMutexLocker lock(&m_mutex);
    removeMatching([](const STRunningEffectInfo&) { return true; },
                   "OvObject::RemoveAllEffects error m_glwidget->makeCurrentOut",
                   "OvObject::RemoveAllEffects error. m_mapeffects.size: ");
    return 0;
}

// The timeline first removes the object and then forgets it as deleted, and only then is it
// deleted, whose destructor gives back its effects.
int OvObject::DelObject(OvObject* object)
{
    if (!object || !object->m_timeline) {
        qInfo() << "OvObject::DelObject error timeline or object is null. obj: " << static_cast<void*>(object);
        return -1;
    }
    object->m_timeline->RemoveObject(object);
    object->m_timeline->forgetDeleted(object);
    delete object;
    return 0;
}

// Always an empty pointer; both arguments are ignored.
std::shared_ptr<Frame> OvObject::nullFrame(Timeline*, int)
{
    return {};
}

// ---------------------------------------------------------------------------------------------
// Drawing

int OvObject::DealRealEffects(std::shared_ptr<Frame> frame, unsigned int texture, int number, float hostDuration,
                              float fps)
{
    // The lock is held for every pass, including transitions that fetch other clips' frames.
    if (!frame) {
        qInfo() << "OvObject::DealEffects error. frame is null";
        return -1;
    }
    QMutexLocker lock(&m_mutex);
    // No effects: the frame keeps its picture and 0 is returned even without a hidden widget.
    if (m_effects.isEmpty())
        return 0;
    if (!m_glhiddenwidget) {
        qInfo() << "OvObject::DealRealEffects error m_glhiddenwidget->makeCurrentOut";
        return -1;
    }
    // stable_sort keeps the order of addition among effects the comparator ranks equal, so
    // repeated calls draw them in the same order.
    std::stable_sort(m_effects.begin(), m_effects.end(), CompareEffects());

    int result = 0;
    // Each active effect chains onto the previous one: its pass sets the frame's fbo_idx, which
    // the next effect takes as its input.
    for (const STRunningEffectInfo& effect : qAsConst(m_effects)) {
        const EffectProgress progress = progressAt(effect, number, hostDuration, fps);
        if (!progress.active)
            continue;
        int applied = 0;
        if (effect.type == STEffectsInfo::Transition) {
            applied = applyTransition(effect, frame, texture, number, progress.first, progress.last, progress.current,
                                      progress.length, fps);
        } else {
            // Until the first pass succeeds the picture is still the uploaded texture.
            const unsigned int input = frame->fbo_idx >= 0 ? m_glhiddenwidget->GetTexture(frame->fbo_idx) : texture;
            applied = effect.type == STEffectsInfo::Motion
                          ? applyMotion(effect, *frame, input, progress.current, progress.length)
                          : applyFilter(effect, *frame, input, progress.current, progress.length);
        }
        // A failure does not stop later effects, and pictures already set by earlier passes stay
        // on the frame; only the return value reports it.
        if (applied < 0)
            result = -1;
    }
    return result;
}

// The same activity test DealRealEffects uses, without drawing, so a caller can tell whether any
// pass would run.
bool OvObject::hasActiveEffects(int number, float hostDuration, float fps)
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_effects.cbegin(), m_effects.cend(), [&](const STRunningEffectInfo& effect) {
        return progressAt(effect, number, hostDuration, fps).active;
    });
}

// On success the pass's new pool index becomes the frame's picture; a negative code is logged and
// the frame keeps its previous picture.
int OvObject::takeResult(Frame& frame, int result, const char* failure)
{
    if (result < 0) {
        qInfo() << failure;
        return -1;
    }
    frame.SetFboIdx(result);
    return 0;
}

// Time is current (1 on the first active frame) out of length. The mirror flag is set only while
// the input is still the uploaded texture, since pool pictures are drawn already upright.
int OvObject::applyFilter(const STRunningEffectInfo& effect, Frame& frame, unsigned int texture, int current,
                          int length)
{
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "OvObject::DealRealEffects error m_glhiddenwidget->makeCurrentOut";
    const int result = m_glhiddenwidget->fragRenderForOtherThreadAgain(effect.m_effectName, nullptr, 0, texture,
                                                                       static_cast<float>(current),
                                                                       static_cast<float>(length), 0, true,
                                                                       frame.fbo_idx < 0);
    m_glhiddenwidget->doneCurrentOut();
    return takeResult(frame, result, kPassFailure);
}

int OvObject::applyMotion(const STRunningEffectInfo& effect, Frame& frame, unsigned int texture, int current,
                          int length)
{
    // A copy of the table record, so the values set below change only this pass and leave the
    // shared record's defaults in place.
    STFragmentInfo program = m_glhiddenwidget->getFragmentInfo(QStringLiteral("Motion"));
    // The program takes its direction from the id's number: "Motion063" is direction 63.
    assignFragInfo(program, QStringLiteral("id"), effect.id.right(3), QStringLiteral("int"));
    // A motion pans over the clip's placement rectangle; elsewhere the description's defaults.
    Clip* clip = dynamic_cast<Clip*>(this);
    // Only a Clip has a reader; a FrameMapper wraps another reader, whose placement is the one
    // used.
    ReaderBase* reader = clip ? clip->m_reader : nullptr;
    if (reader && reader->Name() == "FrameMapper")
        reader = static_cast<FrameMapper*>(reader)->Reader();
    if (reader) {
        const QRect placement = reader->placement();
        assignFragInfo(program, QStringLiteral("pos_x"), QString::number(placement.x()), QStringLiteral("float"));
        assignFragInfo(program, QStringLiteral("pos_y"), QString::number(placement.y()), QStringLiteral("float"));
        assignFragInfo(program, QStringLiteral("width"), QString::number(placement.width()), QStringLiteral("float"));
        assignFragInfo(program, QStringLiteral("height"), QString::number(placement.height()),
                       QStringLiteral("float"));
    }
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "OvObject::DealRealEffects error m_glhiddenwidget->makeCurrentOut";
    // Time starts at 0 here (current - 1), unlike filters and transitions, which start at 1: with
    // length 25 the first frame passes 0 and the last 24.
    const int result = m_glhiddenwidget->fragRenderForOtherThreadAgain(effect.m_effectName, program, nullptr, 0,
                                                                       texture, static_cast<float>(current - 1),
                                                                       static_cast<float>(length), 0, true,
                                                                       frame.fbo_idx < 0);
    m_glhiddenwidget->doneCurrentOut();
    return takeResult(frame, result, "OvObject::DealEffects error. motion fragRenderForOtherThread");
}

// Finds the outgoing and incoming pictures for the placement in m_ttype and blends them with the
// transition's program into a new pool entry for this frame. Missing clips or pictures only log
// and return 0; an unknown placement returns 0 without a log line.
int OvObject::applyTransition(const STRunningEffectInfo& effect, std::shared_ptr<Frame> frame, unsigned int texture,
                              int number, int first, int last, int current, int length, float fps)
{
    Timeline* timeline = m_timeline;
    Clip* clipA = nullptr;
    Clip* clipB = nullptr;
    std::shared_ptr<Frame> picture1;
    std::shared_ptr<Frame> picture2;
    // A transition without its pair of pictures is left out of this frame; it fails nothing.
    auto skip = [&](bool withClipFrames, bool withPictures) {
        QDebug line = qInfo();
        line << "OvObject::DealRealEffects error requested_frame: " << number << "clip1: "
             << static_cast<void*>(clipA) << " clip2: " << static_cast<void*>(clipB)
             << " effect_start_position: " << first << " effect_end_position: " << last
             << " effect.m_position: " << effect.m_position << " effect.m_duration: " << effect.m_duration
             << " m_ttype: " << effect.m_ttype << " fps: " << fps;
        if (withClipFrames && clipA && clipB)
            line << "clip_start_position1: " << clipA->firstTimelineFrame(fps)
                 << "clip_end_position1: " << clipA->lastTimelineFrame(fps)
                 << " clip_start_position2: " << clipB->firstTimelineFrame(fps)
                 << " clip_end_position2: " << clipB->lastTimelineFrame(fps);
        if (withPictures)
            line << " frame1.number: " << (picture1 ? picture1->number : -1)
                 << " frame2.number: " << (picture2 ? picture2->number : -1);
        return 0;
    };
    if (!timeline)
        return skip(false, false);
    // The picture a clip shows at a timeline frame, as the timeline composes it.
    auto pictureAt = [fps](Clip* clip, long long timelineFrame) {
        return clip->GetFrame(clip->clipFrameAt(timelineFrame, fps));
    };

    switch (effect.m_ttype) {
    // clipA == clipB means the same clip still shows after the effect's last frame, so there is
    // nothing to transition into. No clip after the end gives black.
    case 2: // ends a clip: into the next clip, or into black after the last one
        clipA = timeline->FindTopClip(first);
        clipB = timeline->FindTopClip(last + 1);
        if (!clipA || clipA == clipB)
            return skip(false, false);
        picture1 = frame;
        // The incoming picture is the next clip's first timeline frame, as the timeline composes
        // it.
        picture2 = clipB ? pictureAt(clipB, clipB->firstTimelineFrame(fps)) : timeline->blackFrame(0);
        break;
    case 3: // begins a clip: out of the previous clip, or out of black at the very start
        // An effect that starts on frame 1 has no previous clip, so it fades in from black.
        if (first == 1) {
            picture1 = timeline->blackFrame(0);
        } else {
            clipA = timeline->FindTopClip(first - 1);
            clipB = timeline->FindTopClip(last);
            if (!clipA || !clipB || clipA == clipB)
                return skip(false, false);
            // The outgoing picture is the previous clip's last frame.
            picture1 = pictureAt(clipA, clipA->lastTimelineFrame(fps));
        }
        picture2 = frame;
        break;
    case 1: { // across the cut between two clips
        clipA = timeline->FindTopClip(first);
        clipB = timeline->FindTopClip(last);
        if (!clipA || !clipB || clipA == clipB)
            return skip(false, false);
        // The frame being drawn is whichever side of the cut it lies on; the other side is the
        // neighbouring clip's frame next to the cut.
        if (clipA->firstTimelineFrame(fps) <= number && number <= clipA->lastTimelineFrame(fps)) {
            picture1 = frame;
            picture2 = pictureAt(clipB, clipB->firstTimelineFrame(fps));
        } else if (clipB->firstTimelineFrame(fps) <= number && number <= clipB->lastTimelineFrame(fps)) {
            picture1 = pictureAt(clipA, clipA->lastTimelineFrame(fps));
            picture2 = frame;
        } else {
            // The frame lies in neither clip, so there is no side to take it from.
            return skip(true, false);
        }
        break;
    }
    default:
        return 0;
    }
    if (!picture1 || !picture2)
        return skip(effect.m_ttype == 1, true);

    // Only the frame being drawn can still be an uploaded texture; every other picture is read
    // from its pool entry.
    auto textureOf = [&](const std::shared_ptr<Frame>& picture) {
        return picture == frame && picture->fbo_idx < 0 ? texture : m_glhiddenwidget->GetTexture(picture->fbo_idx);
    };
    const unsigned int texture1 = textureOf(picture1);
    const unsigned int texture2 = textureOf(picture2);
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "OvObject::DealRealEffects error m_glhiddenwidget->makeCurrentOut";
    // The outgoing picture goes to unit 0 and the incoming one to unit 1; the result replaces this
    // frame's picture whichever side it was.
    const int result = m_glhiddenwidget->fragRenderForOtherThreadAgain(effect.m_effectName, nullptr, 0, texture1,
                                                                       static_cast<float>(current),
                                                                       static_cast<float>(length), texture2, true,
                                                                       frame->fbo_idx < 0);
    m_glhiddenwidget->doneCurrentOut();
    return takeResult(*frame, result, kPassFailure);
}
