#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

#include "model/ChannelLayout.h"
#include "model/ClipTiming.h"
#include "model/Fraction.h"
#include "model/PictureDeadline.h"
#include "model/ReaderFailure.h"
#include "readers/ReaderBase.h"
#include "render/OvObject.h"
#include "render/PreparedLayer.h"

class Clip;
class Frame;
class GLDisplayWidget;
class GLHiddenWidget;

// A project: a canvas, a frame rate, an audio format and the clips placed on it, composed on
// the GPU into timeline frames (numbered from 1) and mixed into their audio. Its transitions and
// filters are effects of its own OvObject part; they see only the main-track picture, and the
// other layers are drawn over the result in ascending order. Only the readers of clips near the
// frame being composed are kept open.
//
// The timeline also owns the registry of the engine objects built for it (its clips and their
// readers, by key): a rebuild marks them unused (Begin), asks again for those still needed
// through each class's static NewObject (see ObjectRegistry), and deletes the rest (End). The
// destructor leaves registered objects alone: call Begin and End first.
//
// Threads: GetFrame and GetAudioFrame run on the playback, audio and export threads. A picture
// is composed under m_pictureMutex and a sound frame mixed under m_soundMutex, each for the whole
// pass; clipsMutex is held only while a pass takes its sorted copy of the clip list, so the sound
// never waits for a slow picture. Rebuilds (Begin, AddClip, RemoveClip, End) and effect changes
// take no lock beyond clipsMutex: the GUI pauses playback or export before them.
class Timeline : public ReaderBase, public OvObject
{
    Q_OBJECT
public:
    // Whether a clip's reader is open for picture and for sound.
    struct OpenInfo {
        bool video = false;
        bool audio = false;
    };

    // `widget` must have a hidden widget: every GPU step renders through it (without one the
    // timeline gives no pictures, only sound).
    Timeline(GLDisplayWidget* widget, int width, int height, Fraction fps, int sampleRate, int channels,
             ChannelLayout layout);
    // 1280 x 720 at 25 fps, 48000 Hz stereo.
    explicit Timeline(GLDisplayWidget* widget);
    // Neither closes nor deletes clips or registered objects.
    ~Timeline() override;

    // --- Reader
    // The composed picture of timeline frame n (n below 1 composes frame 1); null past the end.
    std::shared_ptr<Frame> GetFrame(long long number) override;
    // The mixed audio of timeline frame n; null past the end.
    std::shared_ptr<Frame> GetAudioFrame(long long number) override;
    bool IsOpen() override;
    void Open() override;
    // Closes every clip whose reader is open.
    void Close(bool lock) override;
    std::string Name() override;

    // --- Format
    long long setOptions(Fraction fps, int sampleRate, int channels, ChannelLayout layout);
    void setFps(Fraction fps);
    // Canvas size; the pool follows at the render thread's next initialForBackThread. No signal:
    // the GUI emits sigSizeChanged itself.
    void setSize(int width, int height);
    void updateOpenGlSize(bool unused);
    // Takes the display widget and its hidden widget for the timeline and its own effects.
    virtual void SetGLWidget(GLDisplayWidget* widget);
    using OvObject::SetGLWidget;

    // --- Clips (the clip must have its reader)
    // Puts a FrameMapper in front of the clip's reader, appends the clip, updates the length
    // and emits sigDurationChanged (between Begin and End, End does so once for the rebuild).
    void AddClip(Clip* clip);
    void RemoveClip(Clip* clip);
    void apply_mapper_to_clip(Clip* clip);
    // Length in frames: the last frame any clip covers, 0 without clips.
    long long Duration();
    // Seconds to a frame number from 1: round(seconds x fps) + 1, single precision.
    static long long getFrameNumber(float seconds, float fps);
    static bool isEqual(double a, double b);
    // The first main-track clip in the clip list's current order that covers the frame; null
    // when none does. Takes no lock.
    Clip* FindTopClip(long long frame);
    // Sorts the clips (layer, then position), opens and closes readers for the frames
    // frame .. frame + count - 1 and, with `include`, returns the visible clips in that order.
    std::vector<Clip*> FindIntersectingClips(long long frame, int count, bool include, bool isVideo);
    void update_open_clips(Clip* clip, bool open, bool isVideo);
    // Clips whose readers failed to open when the timeline opened them, one entry per reader,
    // since the last Begin. Any thread.
    QVector<ReaderFailure> readerFailures() const;
    // While set, file readers give up waiting for the pictures of this timeline, so a player
    // that pauses or stops does not wait for a decoder slower than real time. Any thread.
    void interruptRequests(bool on);
    bool requestsInterrupted() const;
    // Set while a player shows this timeline: its file readers then give up on a picture or
    // sound that is late, so playback goes on in real time. Clear (the default: an export, a
    // single-frame render) they wait for it, and a request that cannot be served is recorded
    // as a reader failure. Any thread.
    void setPlayback(bool on);
    bool servesPlayback() const;
    // While a player plays by its clock: when the picture being composed must be on the screen.
    // A file reader that has not decoded its frame by then gives the latest picture it has from
    // before it (none while it has none) instead of waiting, and one far behind skips its
    // pictures ahead to a key frame (its sound reads on undisturbed), so the position keeps the
    // clock with a decoder slower than real time. Forever (the default) for a sought frame, any
    // other speed and outside playback: the frame asked for is waited for. The deadline counts
    // on the player's clock. Any thread.
    void setPictureDeadline(const PictureDeadline& deadline);
    // A deadline on the steady clock.
    void setPictureDeadline(QDeadlineTimer deadline);
    PictureDeadline pictureDeadline() const;
    // Records that `reader` could not serve a request of this timeline (what `message` says),
    // once per reader, as a reader that failed to open is recorded. Any thread.
    void recordRequestFailure(ReaderBase* reader, const QString& message);

    // --- Composition
    std::shared_ptr<Frame> GetRealFrame(long long number, bool isVideo);
    // A new all-zero (transparent black) picture numbered n, in a pool entry of its own.
    std::shared_ptr<Frame> blackFrame(int n);
    // Mixes the source's audio into the target at the clip's volume (`timelineFrame` and
    // `isTopClip` are not used).
    void add_layer(std::shared_ptr<Frame> target, Clip* clip, std::shared_ptr<Frame> source, long long clipFrame,
                   long long timelineFrame, bool isTopClip, bool skipAudio);

    // --- Registry
    void AddObject(const QString& key, OvObject* object);
    OvObject* Find(const QString& key);
    // Whether the pointer is registered (the object is not touched).
    bool JudgeObjectIsExist(OvObject* object);
    // Unregisters an object without deleting it.
    void RemoveObject(OvObject* object);
    // Takes an object that is about to be deleted out of the clip list and the open clips,
    // closing its reader when it is open.
    void forgetDeleted(OvObject* object);
    // Marks every registered object unused and drops its effects; empties the clip list and
    // drops the timeline's own effects.
    void Begin();
    // Deletes every registered object not asked for since Begin, updates the length (0
    // without clips) and emits sigDurationChanged with it.
    void End();
    void Clean() override;

    QMap<QString, OvObject*> existObects; // registry: key -> object (owned)
    QMap<OvObject*, QString> objs; // registry: object -> key
    bool open = true;
    bool autoMapClips = true;
    QMutex clipsMutex; // guards clips; held briefly by each pass and by Clean
    QList<Clip*> clips; // not owned
    QMutex openClipsMutex;
    QMap<Clip*, OpenInfo> openClips; // clips whose readers are open
    GLDisplayWidget* displayWidget = nullptr;
    GLHiddenWidget* hiddenWidget = nullptr;

signals:
    void sigDurationChanged(qint64 duration);
    // Declared for the GUI, which emits it when it learns a clip's picture size.
    void sigSizeChanged(int width, int height);

private:
    // A clip with the timing it has for one composition.
    struct PlacedClip {
        Clip* clip = nullptr;
        ClipTiming timing;
    };

    // Records a clip whose reader stayed closed after opening it.
    void recordReaderFailure(Clip* clip);
    bool readerFailed(Clip* clip) const;

    std::vector<PlacedClip> intersecting(long long frame, int count, bool include, bool isVideo);
    // Asks the reader of the next main-track clip for its first picture ahead of time, once the
    // clip is due within a few seconds of `frame`.
    void prefetchNext(const PlacedClip& next, long long frame);
    std::shared_ptr<Frame> composePicture(long long number, const std::vector<PlacedClip>& visible);
    std::shared_ptr<Frame> mixAudio(long long number, const std::vector<PlacedClip>& visible);
    // Texture of a frame's picture: its pool entry's, or its uploaded texture.
    unsigned int textureOf(const Frame& frame);
    // The black base, one kept pool entry for every frame without a main-track picture.
    std::shared_ptr<Frame> keptBlackFrame(long long number);
    // The pool entries a composition is made of (base first, then the layers in drawing order),
    // or empty when the result may differ for equal entries (an effect of the timeline runs,
    // a picture is not in the pool).
    PreparedLayer::Key compositionInputs(long long number, const std::shared_ptr<Frame>& base,
                                         const std::vector<std::shared_ptr<Frame>>& layers);
    // Holds the entries of `inputs` (dropping those held before): an entry that stays held
    // cannot be given another picture, so equal inputs mean equal pictures.
    void holdInputs(const PreparedLayer::Key& inputs);
    // Forgets the kept composition and black base.
    void dropKeptPictures();

    // A frame composed from the same entries as the one before shows the same picture: the
    // last composition is kept with the entries it was made of.
    // Used under m_pictureMutex; a rebuild (which takes only clipsMutex) asks for them to go
    // through m_dropKept, and the next composition lets go of them.
    PreparedLayer m_composed;
    PreparedLayer::Key m_heldInputs;
    PreparedLayer m_black;
    std::atomic<bool> m_dropKept{false};
    // Between Begin and End (GUI thread): clip changes leave the length report to End.
    bool m_rebuilding = false;

    // Taken in this order, before clipsMutex, by anything that must wait for both passes.
    QMutex m_pictureMutex;
    QMutex m_soundMutex;
    std::atomic<bool> m_requestsInterrupted{false};
    std::atomic<bool> m_playback{false};
    mutable QMutex m_pictureDeadlineMutex;
    PictureDeadline m_pictureDeadline; // guarded by m_pictureDeadlineMutex
    mutable QMutex m_failuresMutex;
    QVector<ReaderFailure> m_readerFailures;
    QSet<ReaderBase*> m_failedReaders;
    float frameRate() const;
};
