/*
 * Composes the clips placed on a timeline into one picture or one block of sound per frame, and
 * keeps the registry of keyed objects that a rebuild reuses or deletes. A frame request goes from
 * GetFrame or GetAudioFrame through GetRealFrame and intersecting to composePicture or mixAudio.
 * intersecting sorts the clip list by layer and position, opens the clips near the frame, closes
 * the rest and returns those on screen. These are then drawn over one another on the hidden GL
 * widget, or summed into silence. The clip list, the open-clip table and the failure records each
 * have their own mutex, and the picture and sound passes have two more. A rebuild runs Begin, then
 * the objects' NewObject and AddClip calls, then End, which deletes every registered object whose
 * m_inUse is still false and reports the new length once.
 */
#include "model/Timeline.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

#include "model/AudioSampleBuffer.h"
#include "model/Clip.h"
#include "model/Frame.h"
#include "readers/FrameMapper.h"
#include "readers/LocalInput.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

// How long before its start the next main-track clip's picture is prefetched: enough for a
// decode from a key frame on a slow machine, and for a transition that shows it earlier.
constexpr double kPrefetchSeconds = 4.0;

// Lower layers first, then earlier positions. Strict, so a stable sort keeps clips equal in
// both in the order they were added.
struct CompareClips {
    template <typename Placed>
    bool operator()(const Placed& a, const Placed& b) const
    {
        if (a.timing.layer != b.timing.layer)
            return a.timing.layer < b.timing.layer;
        return a.timing.position < b.timing.position;
    }
};

// False for a clip without a reader, so callers need no null check of their own.
bool readerHasVideo(Clip* clip)
{
    return clip->m_reader && clip->m_reader->info.has_video;
}

bool readerHasAudio(Clip* clip)
{
    return clip->m_reader && clip->m_reader->info.has_audio;
}

// The reader of the clip's file, behind the frame mapper the timeline usually puts in front.
ReaderBase* fileReaderOf(Clip* clip)
{
    // Unwraps a single mapper level; a reader of any other name, or a null one, is returned as it
    // is.
    ReaderBase* reader = clip->m_reader;
    if (reader && reader->Name() == "FrameMapper")
        reader = static_cast<FrameMapper*>(reader)->reader;
    return reader;
}

} // namespace

Timeline::Timeline(GLDisplayWidget* widget, int width, int height, Fraction fps, int sampleRate, int channels,
                   ChannelLayout layout)
{
    // Only logs: construction goes on, and composePicture later refuses while the hidden widget is
    // null.
    if (!widget || !widget->m_shareWidget)
        qInfo() << "Timeline::Timeline error glwidget: " << static_cast<void*>(widget)
                << " glhiddenwidget: " << static_cast<void*>(widget ? widget->m_shareWidget : nullptr);
    SetGLWidget(widget);
    open = true;
    setSize(width, height);
    // The OvObject timeline pointer of the timeline is the timeline itself, as enter sets it for
    // registered objects.
    m_timeline = this;
    setOptions(fps, sampleRate, channels, layout);
    // After setOptions, so the length in frames stays 0 until clips arrive.
    info.duration = 1800.0f;
}

Timeline::Timeline(GLDisplayWidget* widget)
    : Timeline(widget, 1280, 720, Fraction(25, 1), 48000, 2, CHANNEL_LAYOUT_STEREO)
{
}

Timeline::~Timeline() = default;

// ---------------------------------------------------------------------------------------------
// Reader

std::shared_ptr<Frame> Timeline::GetFrame(long long number)
{
    return GetRealFrame(number, true);
}

std::shared_ptr<Frame> Timeline::GetAudioFrame(long long number)
{
    return GetRealFrame(number, false);
}

bool Timeline::IsOpen()
{
    return open;
}

void Timeline::Open()
{
    open = true;
}

void Timeline::Close(bool)
{
    // Locks are taken in the order picture, sound, clips, open clips, the same order forgetDeleted
    // uses and a composition pass nests them in.
    QMutexLocker picture(&m_pictureMutex);
    QMutexLocker sound(&m_soundMutex);
    QMutexLocker lock(&clipsMutex);
    // Every open clip, also those a rebuild has taken out of the clip list since.
    QList<Clip*> opened;
    {
        QMutexLocker openLock(&openClipsMutex);
        // Copied and unlocked before the loop, since update_open_clips locks openClipsMutex itself
        // and erases entries.
        opened = openClips.keys();
    }
    for (Clip* clip : qAsConst(opened)) {
        // Only when both the picture and the sound flag are cleared is the entry erased and Close
        // called; one call alone would leave the clip open.
        update_open_clips(clip, false, true);
        update_open_clips(clip, false, false);
    }
    dropKeptPictures();
    open = false;
}

std::string Timeline::Name()
{
    return "Timeline";
}

// ---------------------------------------------------------------------------------------------
// Format

long long Timeline::setOptions(Fraction fps, int sampleRate, int channelCount, ChannelLayout layout)
{
    info.fps = fps;
    info.sample_rate = sampleRate;
    info.channels = channelCount;
    info.channel_layout = layout;
    info.video_timebase = fps.Reciprocal();
    info.has_audio = true;
    info.has_video = true;
    // For example, 25 fps with info.duration 1800 seconds gives 45000 frames; clip mappers are not
    // touched here.
    info.video_length = static_cast<long long>(fps.ToFloat() * info.duration);
    return info.video_length;
}

void Timeline::setFps(Fraction fps)
{
    // Changes only fps: video_timebase and the length stay as setOptions left them.
    info.fps = fps;
}

void Timeline::setSize(int width, int height)
{
    info.width = width;
    info.height = height;
    ReaderBase::SetMaxSize(width, height);
    if (displayWidget)
        displayWidget->setGLSize(width, height);
}

void Timeline::updateOpenGlSize(bool)
{
    if (displayWidget)
        displayWidget->setGLSize(info.width, info.height);
}

void Timeline::SetGLWidget(GLDisplayWidget* widget)
{
    displayWidget = widget;
    hiddenWidget = widget ? widget->m_shareWidget : nullptr;
    OvObject::SetGLWidget(this);
    ReaderBase::SetGLWidget(this);
}

float Timeline::frameRate() const
{
    return info.fps.ToFloat();
}

// ---------------------------------------------------------------------------------------------
// Clips

void Timeline::AddClip(Clip* clip)
{
    if (!clip || !clip->m_reader) {
        qInfo() << "Timeline::AddClip error clip or its reader is null. clip: " << static_cast<void*>(clip);
        return;
    }
    // Wraps or remaps the clip's reader to the timeline's rate and sound format before the clip
    // joins the list.
    if (autoMapClips)
        apply_mapper_to_clip(clip);
    {
        QMutexLocker lock(&clipsMutex);
        clips.append(clip);
    }
    // Recomputed from every clip's last frame rather than adjusted for this one.
    lengthInFrames = Duration();
    // Within a rebuild only the final length is news: End reports it once.
    if (!m_rebuilding)
        emit sigDurationChanged(lengthInFrames);
}

void Timeline::RemoveClip(Clip* clip)
{
    {
        QMutexLocker lock(&clipsMutex);
        // Takes out only the first occurrence and leaves openClips untouched, so an open clip
        // stays open until a pass or forgetDeleted closes it.
        clips.removeOne(clip);
    }
    lengthInFrames = Duration();
    if (!m_rebuilding)
        emit sigDurationChanged(lengthInFrames);
}

void Timeline::apply_mapper_to_clip(Clip* clip)
{
    FrameMapper* mapper = nullptr;
    // A clip already behind a mapper keeps it and is only remapped; any other reader gets a new
    // mapper in front of it.
    if (clip->m_reader->Name() == "FrameMapper") {
        mapper = static_cast<FrameMapper*>(clip->m_reader);
    } else {
        mapper = new FrameMapper(clip->m_reader, info.fps, PULLDOWN_FRAME, info.sample_rate, info.channels,
                                 info.channel_layout);
    }
    mapper->ChangeMapping(info.fps, PULLDOWN_FRAME, info.sample_rate, info.channels, info.channel_layout);
    const ClipTiming timing = clip->timing();
    // Example at 25 fps with start 2.0 s and position 10.0 s: round(25 × −8) is −200, so offset is
    // 200 and the mapper gets 201. When start equals position the offset is 0 and stays 0.
    const int offset = -static_cast<int>(std::round(frameRate() * (timing.start - timing.position)));
    mapper->SetTimelineFrameOffset(offset != 0 ? offset + 1 : 0);
    clip->Reader(mapper);
}

long long Timeline::Duration()
{
    // The latest last frame over all layers; with no clips it is 0, which also overwrites
    // info.video_length.
    const float fps = frameRate();
    long long length = 0;
    for (Clip* clip : qAsConst(clips))
        length = std::max(length, clip->timing().lastFrame(fps));
    info.video_length = length;
    return length;
}

long long Timeline::getFrameNumber(float seconds, float fps)
{
    // Frames count from 1: 0 s gives frame 1, 2.0 s at 25 fps gives 51.
    return static_cast<long long>(std::round(seconds * fps) + 1.0f);
}

bool Timeline::isEqual(double a, double b)
{
    // Absolute tolerance, so it suits values near the size of seconds or frames, not tiny ones.
    return std::fabs(a - b) < 0.000001;
}

// The first main-track clip covering the frame in list order, which is layer-then-position order
// once intersecting has sorted the list.
Clip* Timeline::FindTopClip(long long frame)
{
    const float fps = frameRate();
    for (Clip* clip : qAsConst(clips)) {
        const ClipTiming timing = clip->timing();
        if (timing.layer == 0 && timing.covers(frame, fps))
            return clip;
    }
    return nullptr;
}

std::vector<Clip*> Timeline::FindIntersectingClips(long long frame, int count, bool include, bool isVideo)
{
    std::vector<Clip*> result;
    for (const PlacedClip& placed : intersecting(frame, count, include, isVideo))
        result.push_back(placed.clip);
    return result;
}

std::vector<Timeline::PlacedClip> Timeline::intersecting(long long frame, int count, bool include, bool isVideo)
{
    std::vector<PlacedClip> sorted;
    {
        QMutexLocker lock(&clipsMutex);
        // Sorted under the lock and written back, so clips stays in layer-then-position order.
        // Each clip's timing is read once here and used for the whole pass.
        sorted.reserve(static_cast<size_t>(clips.size()));
        for (Clip* clip : qAsConst(clips))
            sorted.push_back({clip, clip->timing()});
        std::stable_sort(sorted.begin(), sorted.end(), CompareClips());
        for (int i = 0; i < clips.size(); ++i)
            clips[i] = sorted[static_cast<size_t>(i)].clip;
    }

    const float fps = frameRate();
    const float a = static_cast<float>(frame);
    const float b = static_cast<float>(frame + count - 1);
    // With count at least 1, b is not below a, so the test reduces to b >= first and a <= last:
    // the ranges overlap. For example, frame 10 with count 3 checks 10..12 and meets a clip
    // spanning 12..40.
    auto intersects = [&](const ClipTiming& timing) {
        const float first = static_cast<float>(timing.firstFrame(fps));
        const float last = static_cast<float>(timing.lastFrame(fps));
        return (a >= first || b >= first) && (a <= last || b <= last);
    };

    // The main-track clip on screen; its neighbours on the main track stay open for transitions.
    int hit = 0;
    if (isVideo) {
        int index = 0;
        for (const PlacedClip& placed : sorted) {
            if (placed.timing.layer != 0)
                continue;
            // Every main-track clip is numbered, also those skipped below, so indices are
            // positions along the main track.
            placed.clip->mainTrackIndex = ++index;
            if (!readerHasVideo(placed.clip) || !intersects(placed.timing))
                continue;
            // A second main-track video clip on the same frame is logged; the later one in
            // position order becomes the hit.
            if (hit != 0) {
                qInfo() << Qt::fixed << qSetRealNumberPrecision(6)
                        << "Timeline::FindIntersectingClips error request_frame: " << frame
                        << " Position: " << placed.timing.position << " Duration: " << placed.timing.length()
                        << " fps: " << fps << " clip_start_position: " << placed.timing.firstFrame(fps)
                        << " clip_end_position: " << placed.timing.lastFrame(fps) << " idx: " << index
                        << " hitidx: " << hit;
            }
            hit = index;
        }
    }

    std::vector<PlacedClip> visible;
    for (const PlacedClip& placed : sorted) {
        Clip* clip = placed.clip;
        const bool crossing = intersects(placed.timing);
        // A reader that knows neither picture nor sound never opened: try it where its clip is
        // due, so that a file that cannot be read is recorded instead of silently missing.
        if (crossing && clip->m_reader && !readerHasVideo(clip) && !readerHasAudio(clip) && !readerFailed(clip))
            update_open_clips(clip, true, isVideo);
        // Sound pass: a clip without audio has its sound flag cleared, and one with audio is open
        // exactly while it crosses the frame.
        if (!isVideo) {
            if (!readerHasAudio(clip)) {
                update_open_clips(clip, false, false);
                continue;
            }
            update_open_clips(clip, crossing, false);
            if (include && crossing)
                visible.push_back(placed);
            continue;
        }
        const bool shown = readerHasVideo(clip) && crossing;
        // Upper layers stay open only while shown. On the main track the hit clip and its two
        // neighbours stay open, e.g. hit 3 keeps 2, 3 and 4, so a transition can reach them.
        if (placed.timing.layer != 0) {
            update_open_clips(clip, shown, true);
        } else if (hit != 0) {
            const bool neighbour = clip->mainTrackIndex >= hit - 1 && clip->mainTrackIndex <= hit + 1;
            update_open_clips(clip, neighbour || shown, true);
            // The next clip is prefetched only while it is not yet shown.
            if (!shown && clip->mainTrackIndex == hit + 1)
                prefetchNext(placed, frame);
        } else {
            // With no hit this warning repeats for every main-track clip of the pass, and
            // main-track clips stay open only while shown.
            qWarning() << "Timeline::FindIntersectingClips no hit top frame";
            update_open_clips(clip, shown, true);
        }
        if (include && shown)
            visible.push_back(placed);
    }
    // In sorted order, so lower layers come first and are drawn first.
    return visible;
}

void Timeline::prefetchNext(const PlacedClip& next, long long frame)
{
    // A file reader's first picture of a clip that starts inside the file takes a decode from
    // the file's start and a seek: begun when the clip is near, it is ready when the clip (or a
    // transition into it) first shows.
    const float fps = frameRate();
    const long long first = next.timing.firstFrame(fps);
    // Example at 25 fps: the window is 100 frames, so at frame 500 a next clip starting at 560 is
    // prefetched, while one starting at 500 or earlier is not.
    if (first > frame && first - frame <= std::llround(kPrefetchSeconds * fps) && next.clip->m_reader)
        next.clip->m_reader->Prefetch(next.timing.frameAt(first, fps));
}

void Timeline::update_open_clips(Clip* clip, bool opening, bool isVideo)
{
    QMutexLocker lock(&openClipsMutex);
    // An existing entry only has one flag set; the clip is closed when both flags are off.
    auto entry = openClips.find(clip);
    if (entry != openClips.end()) {
        bool& flag = isVideo ? entry->video : entry->audio;
        flag = opening;
        if (!opening && !entry->video && !entry->audio) {
            openClips.erase(entry);
            clip->Close();
        }
        return;
    }
    // Closing a clip that is not open does nothing.
    if (!opening)
        return;
    // Open for picture counts as open for sound too until sound closes it, and the other way.
    openClips.insert(clip, OpenInfo{true, true});
    clip->Open();
    // IsOpen after Open tells whether the file could be opened. A failed clip still stays in
    // openClips, so a later close calls Close on it too.
    if (clip->m_reader && !clip->m_reader->IsOpen())
        recordReaderFailure(clip);
}

bool Timeline::readerFailed(Clip* clip) const
{
    QMutexLocker lock(&m_failuresMutex);
    // Keyed by the file reader, so clips sharing one reader share its failure.
    return m_failedReaders.contains(fileReaderOf(clip));
}

void Timeline::recordReaderFailure(Clip* clip)
{
    ReaderBase* reader = fileReaderOf(clip);
    // A clip without a reader records nothing.
    if (!reader)
        return;
    QMutexLocker lock(&m_failuresMutex);
    // Each reader is reported once; a second failed open adds no entry.
    if (m_failedReaders.contains(reader))
        return;
    m_failedReaders.insert(reader);
    const QString name = QString::fromStdString(reader->Name());
    qInfo() << "Timeline::update_open_clips error." << name << "could not open:" << reader->mFileName;
    m_readerFailures.append(ReaderFailure{reader->mFileName, openFailureOf(reader->mFileName)});
}

void Timeline::recordRequestFailure(ReaderBase* reader, const QString& message)
{
    if (!reader)
        return;
    QMutexLocker lock(&m_failuresMutex);
    // Shares the set with open failures, so a reader already recorded for either kind keeps only
    // its first message.
    if (m_failedReaders.contains(reader))
        return;
    m_failedReaders.insert(reader);
    qInfo() << "Timeline::recordRequestFailure" << reader->mFileName << message;
    m_readerFailures.append(ReaderFailure{reader->mFileName, message});
}

void Timeline::interruptRequests(bool on)
{
    m_requestsInterrupted = on;
}

bool Timeline::requestsInterrupted() const
{
    return m_requestsInterrupted;
}

void Timeline::setPlayback(bool on)
{
    m_playback = on;
}

bool Timeline::servesPlayback() const
{
    return m_playback;
}

void Timeline::setPictureDeadline(const PictureDeadline& deadline)
{
    // Set and read whole under its own mutex. pictureDeadline returns a copy, so a caller keeps a
    // stable value while another set happens.
    QMutexLocker lock(&m_pictureDeadlineMutex);
    m_pictureDeadline = deadline;
}

void Timeline::setPictureDeadline(QDeadlineTimer deadline)
{
    setPictureDeadline(PictureDeadline(deadline));
}

PictureDeadline Timeline::pictureDeadline() const
{
    QMutexLocker lock(&m_pictureDeadlineMutex);
    return m_pictureDeadline;
}

QVector<ReaderFailure> Timeline::readerFailures() const
{
    QMutexLocker lock(&m_failuresMutex);
    return m_readerFailures;
}

// ---------------------------------------------------------------------------------------------
// Composition

std::shared_ptr<Frame> Timeline::GetRealFrame(long long number, bool isVideo)
{
    // Picture and sound passes have separate mutexes: one of each can run at once, but never two
    // of the same kind.
    QMutexLocker pass(isVideo ? &m_pictureMutex : &m_soundMutex);
    // Frame 0 or below is read as frame 1. A frame past lengthInFrames, the length last reported,
    // gives null: with 250 frames, 251 yields null.
    number = std::max(number, 1LL);
    if (lengthInFrames < number)
        return nullptr;
    const std::vector<PlacedClip> visible = intersecting(number, 1, true, isVideo);
    return isVideo ? composePicture(number, visible) : mixAudio(number, visible);
}

unsigned int Timeline::textureOf(const Frame& frame)
{
    // A frame in the hidden widget's pool is read through its entry; any other frame uses its own
    // texture.
    return frame.fbo_idx >= 0 ? hiddenWidget->GetTexture(frame.fbo_idx) : frame.texture_id;
}

std::shared_ptr<Frame> Timeline::composePicture(long long number, const std::vector<PlacedClip>& visible)
{
    if (!hiddenWidget) {
        qInfo() << "Timeline::GetRealFrame error no m_glhiddenwidget";
        return nullptr;
    }
    // Clean only raises the flag; the kept pictures are dropped here, inside a picture pass, and
    // exchange makes it happen once.
    if (m_dropKept.exchange(false))
        dropKeptPictures();
    const float fps = frameRate();
    std::shared_ptr<Frame> base;
    std::map<Clip*, std::shared_ptr<Frame>> hitFrame;
    // base ends as the last covering main-track frame in visible order; each upper-layer frame is
    // stored under its clip.
    for (const PlacedClip& placed : visible) {
        if (!placed.timing.covers(number, fps))
            continue;
        std::shared_ptr<Frame> frame = placed.clip->GetFrame(placed.timing.frameAt(number, fps));
        if (placed.timing.layer == 0)
            base = frame;
        else
            hitFrame[placed.clip] = frame;
    }
    // A frame with no main-track picture is composed over black.
    if (!base)
        base = keptBlackFrame(number);

    std::vector<std::shared_ptr<Frame>> layers;
    for (const PlacedClip& placed : visible) {
        const auto entry = hitFrame.find(placed.clip);
        if (entry != hitFrame.end())
            layers.push_back(entry->second);
    }
    const PreparedLayer::Key inputs = compositionInputs(number, base, layers);
    // When the pool entries are the same ones held from the last pass, the kept composition for
    // this number is returned without drawing. Empty inputs always redraw.
    if (!inputs.isEmpty() && inputs == m_heldInputs) {
        if (std::shared_ptr<Frame> kept = m_composed.frameFor(inputs, number, displayWidget))
            return kept;
    }
    // Held before the passes give the inputs' entries back.
    holdInputs(inputs);
    m_composed.clear();

    long long length = 0;
    {
        // Also brings the length up to date after a clip was trimmed in place.
        QMutexLocker lock(&clipsMutex);
        // The length passed to the effects is in seconds: 250 frames at 25 fps gives 10.0.
        length = Duration();
    }
    OvObject::DealRealEffects(base, textureOf(*base), static_cast<int>(number), static_cast<float>(length) / fps,
                              fps);

    // Each pass draws one layer over the base texture, and base then points at the result, so the
    // next layer lands on what is already composed.
    for (size_t index = 0; index < visible.size(); ++index) {
        Clip* clip = visible[index].clip;
        const auto entry = hitFrame.find(clip);
        if (entry == hitFrame.end()) {
            // Main-track clips are never in hitFrame and are skipped silently; only a missing
            // upper-layer clip is logged.
            if (visible[index].timing.layer != 0)
                qInfo() << "Timeline::GetRealFrame error hitFrame no clip. hitFrame.count: " << hitFrame.size()
                        << " clip_index: " << index;
            continue;
        }
        if (!entry->second) {
            qInfo() << "Timeline::GetRealFrame error frame is null. hitFrame.count: " << hitFrame.size()
                    << " clip_index: " << index;
            continue;
        }
        // A failed makeCurrentOut is logged and the pass is still tried.
        if (hiddenWidget->makeCurrentOut() != 0)
            qInfo() << "Timeline::GetRealFrame error m_glhiddenwidget->makeCurrentOut";
        const int result = hiddenWidget->fragRenderForOtherThreadAgain(
            QStringLiteral("Overlay"), nullptr, 0, textureOf(*base), static_cast<float>(number),
            static_cast<float>(number), textureOf(*entry->second), true, false);
        hiddenWidget->doneCurrentOut();
        // On failure base keeps its previous entry, so that layer is absent from the picture.
        if (result < 0)
            qInfo() << "Timeline::GetFrame fragRenderForOtherThread error";
        else
            base->SetFboIdx(result);
    }
    base->number = number;
    // Kept only when the inputs are all pool entries and no effect is active.
    if (!inputs.isEmpty())
        m_composed.keep(hiddenWidget, base->fbo_idx, inputs);
    return base;
}

std::shared_ptr<Frame> Timeline::keptBlackFrame(long long number)
{
    // Keyed by the hidden widget's size, so after a resize a new black picture is made instead of
    // one of the old size being reused.
    const PreparedLayer::Key key{hiddenWidget->glw, hiddenWidget->glh};
    if (std::shared_ptr<Frame> kept = m_black.frameFor(key, number, displayWidget))
        return kept;
    std::shared_ptr<Frame> frame = blackFrame(static_cast<int>(number));
    // A black frame without a pool entry is not kept and is made again on the next call.
    if (frame->fbo_idx >= 0)
        m_black.keep(hiddenWidget, frame->fbo_idx, key);
    return frame;
}

PreparedLayer::Key Timeline::compositionInputs(long long number, const std::shared_ptr<Frame>& base,
                                               const std::vector<std::shared_ptr<Frame>>& layers)
{
    const float fps = frameRate();
    // No reuse key when the base is not a pool entry or an effect is active at this time. Any
    // layer outside the pool also clears the key. Example: base 4 with layers 7 and 9 gives {4, 7,
    // 9}.
    if (base->fbo_idx < 0 || OvObject::hasActiveEffects(static_cast<int>(number), static_cast<float>(Duration()) / fps, fps))
        return {};
    PreparedLayer::Key inputs{base->fbo_idx};
    for (const std::shared_ptr<Frame>& layer : layers) {
        if (!layer || layer->fbo_idx < 0)
            return {};
        inputs << layer->fbo_idx;
    }
    return inputs;
}

void Timeline::holdInputs(const PreparedLayer::Key& inputs)
{
    if (inputs == m_heldInputs)
        return;
    // Releases the old entries before sharing the new ones; only pool indices are reset.
    for (qint64 idx : qAsConst(m_heldInputs)) {
        if (hiddenWidget && hiddenWidget->isPoolIndex(static_cast<int>(idx)))
            hiddenWidget->resetFboUsed(static_cast<int>(idx));
    }
    m_heldInputs.clear();
    for (qint64 idx : inputs) {
        if (!hiddenWidget || hiddenWidget->shareFbo(static_cast<int>(idx)) < 0) {
            // Not held, so not safe to compare later: hold nothing.
            holdInputs({});
            return;
        }
        m_heldInputs << idx;
    }
}

void Timeline::dropKeptPictures()
{
    // Same order as composePicture: the composition is forgotten before its inputs are given back.
    m_composed.clear();
    holdInputs({});
    m_black.clear();
}

std::shared_ptr<Frame> Timeline::mixAudio(long long number, const std::vector<PlacedClip>& visible)
{
    const float fps = frameRate();
    // At 48000 Hz and 25 fps this is 1920 samples per channel.
    const int samples = Frame::GetSamplesPerFrame(number, info.fps, info.sample_rate, info.channels);
    auto mixed = std::make_shared<Frame>(number, samples, info.channels);
    // Starts silent, so a frame with no sounding clip still returns silence of the full length.
    mixed->AddAudioSilence(samples);
    mixed->sample_rate = info.sample_rate;
    mixed->channel_layout = info.channel_layout;
    for (const PlacedClip& placed : visible) {
        if (!placed.timing.covers(number, fps))
            continue;
        const long long clipFrame = placed.timing.frameAt(number, fps);
        add_layer(mixed, placed.clip, placed.clip->GetAudioFrame(clipFrame), clipFrame, number,
                  placed.timing.layer == 0, false);
    }
    mixed->number = number;
    return mixed;
}

std::shared_ptr<Frame> Timeline::blackFrame(int n)
{
    auto frame = std::make_shared<Frame>(n, displayWidget);
    if (!hiddenWidget) {
        qInfo() << "Timeline::blackFrame error m_glhiddenwidget is null";
        return frame;
    }
    if (hiddenWidget->makeCurrentOut() != 0)
        qInfo() << "Timeline::blackFrame error m_glhiddenwidget->makeCurrentOut";
    // A cleared entry is the black picture: no pass needs to draw it.
    const int result = hiddenWidget->newClearedFbo();
    hiddenWidget->doneCurrentOut();
    if (result < 0)
        qInfo() << "Timeline::blackFrame fragRenderForOtherThread error";
    else
        frame->SetFboIdx(result);
    return frame;
}

void Timeline::add_layer(std::shared_ptr<Frame> target, Clip* clip, std::shared_ptr<Frame> source,
                         long long clipFrame, long long, bool, bool skipAudio)
{
    // A clip whose frame has another channel count than the timeline adds nothing.
    if (!source || skipAudio || !readerHasAudio(clip) || source->GetAudioChannelsCount() != info.channels)
        return;
    const int count = source->GetAudioSamplesCount();
    // The target follows the source's sample count.
    if (target->GetAudioSamplesCount() != count)
        target->ResizeAudio(info.channels, count, info.sample_rate, info.channel_layout);
    const Clip::AudioMix mix = clip->audioMix(clipFrame);
    // A gain that changed since the previous frame is ramped across this frame, e.g. from 0.5 up
    // to 1.0 over 1920 samples; a steady gain is applied directly.
    const bool ramp = std::fabs(mix.previousGain - mix.gain) >= 0.000001f;
    for (int channel = 0; channel < source->GetAudioChannelsCount(); ++channel) {
        // channelFilter −1 takes every channel, any other value only that one. channelMapping −1
        // keeps each channel in place; any other value sends all taken channels to that target
        // channel.
        if (mix.channelFilter != -1 && mix.channelFilter != channel)
            continue;
        const int targetChannel = mix.channelMapping == -1 ? channel : mix.channelMapping;
        const float* samples = source->GetAudioSamples(channel);
        if (!ramp) {
            target->AddAudio(false, targetChannel, 0, samples, count, mix.gain);
            continue;
        }
        // The source may be a reader's cached frame: the ramp goes onto a copy.
        AudioSampleBuffer ramped(1, count);
        ramped.clear();
        ramped.addFrom(0, 0, samples, count, 1.0f);
        ramped.applyGainRamp(0, 0, count, mix.previousGain, mix.gain);
        target->AddAudio(false, targetChannel, 0, ramped.getReadPointer(0), count, 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Registry

void Timeline::AddObject(const QString& key, OvObject* object)
{
    // Two maps, key to object and object to key. Entering one object under a second key replaces
    // its reverse entry, so objs keeps only the last key.
    existObects.insert(key, object);
    objs.insert(object, key);
}

OvObject* Timeline::Find(const QString& key)
{
    // Null when nothing is registered under the key.
    return existObects.value(key, nullptr);
}

bool Timeline::JudgeObjectIsExist(OvObject* object)
{
    return objs.contains(object);
}

void Timeline::RemoveObject(OvObject* object)
{
    const auto entry = objs.find(object);
    if (entry == objs.end()) {
        qInfo() << "Timeline::RemoveObject error. objs no such object: " << static_cast<void*>(object);
        return;
    }
    // Removes only the key stored for the object in objs and never deletes the object.
    const QString key = entry.value();
    if (existObects.contains(key))
        existObects.remove(key);
    else
        qInfo() << "Timeline::RemoveObject error. existObects no such id: " << key;
    objs.erase(entry);
}

void Timeline::forgetDeleted(OvObject* object)
{
    // Objects other than clips have no state here.
    Clip* clip = dynamic_cast<Clip*>(object);
    if (!clip)
        return;
    // A pass in progress may still use the clip.
    QMutexLocker picture(&m_pictureMutex);
    QMutexLocker sound(&m_soundMutex);
    QMutexLocker lock(&clipsMutex);
    // removeAll, so a clip added twice leaves no copy behind.
    clips.removeAll(clip);
    QMutexLocker openLock(&openClipsMutex);
    // Close is called only if the clip was open.
    if (openClips.remove(clip) > 0)
        clip->Close();
}

void Timeline::Begin()
{
    // Suppresses the per-clip length signals until End.
    m_rebuilding = true;
    // Every registered object is cleaned, then the timeline's own Clean empties the clip list and
    // flags the kept pictures.
    for (OvObject* object : qAsConst(existObects))
        object->Clean();
    Clean();
    // A rebuild opens its clips afresh; a reader pointer of the old build may even be reused.
    QMutexLocker lock(&m_failuresMutex);
    // Cleared so that the rebuild's clips record their failures afresh.
    m_readerFailures.clear();
    m_failedReaders.clear();
}

void Timeline::Clean()
{
    QMutexLocker lock(&clipsMutex);
    clips.clear();
    // Only flags the kept pictures; composePicture drops them in its own pass.
    m_dropKept = true;
    OvObject::Clean();
}

void Timeline::End()
{
    // Collected first and deleted afterwards, so every clip is closed while its reader still
    // lives, and an object entered under two keys is deleted once.
    QList<OvObject*> unused;
    QSet<OvObject*> seen;
    // Entries of objects still in use stay. Each unused object's entries are erased, and its
    // reverse entry is removed once.
    for (auto entry = existObects.begin(); entry != existObects.end();) {
        OvObject* object = entry.value();
        if (object->m_inUse) {
            ++entry;
            continue;
        }
        if (!seen.contains(object)) {
            if (!objs.remove(object))
                qInfo() << "Timeline::End error objs no such object: " << static_cast<void*>(object);
            seen.insert(object);
            unused.append(object);
        }
        entry = existObects.erase(entry);
    }
    // Every unused clip is closed and taken out of the lists before any object is deleted.
    for (OvObject* object : qAsConst(unused))
        forgetDeleted(object);
    for (OvObject* object : qAsConst(unused))
        delete object;

    // Each receiver relays the length to the GUI (slider, labels, the timeline's ruler): one
    // report per rebuild instead of one per clip.
    m_rebuilding = false;
    // Reported even when the length did not change.
    lengthInFrames = Duration();
    emit sigDurationChanged(lengthInFrames);
}
