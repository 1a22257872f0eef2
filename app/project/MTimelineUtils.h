#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>
#include <Qt>

#include <functional>

#include "project/MediaInfo.h"

class Clip;
class MItemData;
class ReaderBase;
class Timeline;

// The GUI's way into the media engine. Used only through its static members. The probes make
// their own readers outside any timeline and release them before they return, so they may run
// on any thread; everything that builds or edits a timeline runs on the GUI thread while the
// timeline's player or exporter is paused (live property edits aside, which the engine's
// guarded setters accept while it renders).
class MTimelineUtils : public QObject
{
    Q_OBJECT
public:
    /// Fills `info` from a probe when the file exists; otherwise leaves it as it is. A file
    /// with an audio suffix is opened for its sound only.
    static void getMediaInfo(const QString& path, MediaInfo& info);
    /// Seconds; 0 when the file does not exist.
    static float getMediaDuration(const QString& path);
    /// Saves frame `frameNumber` (1 when 0 or less), scaled to width x height (0 x 0: as
    /// decoded), as "<time id>_px.png" in the frame-extract folder and returns its path; empty
    /// when no picture came.
    static QString getVideoThumbnail(const QString& path, qint64 frameNumber, int width, int height);
    /// Frame `frameNumber` (1 when 0 or less), decoded straight to fit in width x height with its
    /// aspect kept; null when no picture came. Nothing is written.
    static QImage getVideoPicture(const QString& path, qint64 frameNumber, int width, int height);
    /// Copies the clip's picture of `frameNumber` (1 when 0 or less) into `out`, opening the clip
    /// when needed. With `release` the clip is closed and deleted (unregistered from its
    /// timeline). Whether `out` holds a picture afterwards; it keeps its old one when none came.
    static bool grabFrame(Clip* clip, int frameNumber, QImage& out, bool release);
    /// Appends one peak value per 1/20 s of the audio of `frameNumber` (1 when 0 or less):
    /// of `channel` when above 0, of all channels otherwise. Opens the reader when needed.
    static bool getWaveData(ReaderBase* reader, int frameNumber, int channel, QVector<double>& out);
    /// Loads a picture fitted into width x height. Files up to 2,088,959 bytes are read by Qt
    /// (only shrunk, aspect kept); larger ones are decoded and scaled by the engine with `mode`,
    /// so only the scaled picture reaches the GUI.
    static bool scaleImage(QImage& out, const QString& path, int width, int height, Qt::AspectRatioMode mode);
    /// Nothing to release: every probe frees its reader itself.
    static void release();
    /// The engine's frame number of a time: seconds × fps rounded (halves away from zero) + 1.
    static qint64 getFrameNumber(float seconds, float fps);

    // Building timelines from item records. Engine objects are keyed by the item's id (its
    // clip) and id + "_reader"; a caption's template video by id + "_bg" and "_bg_reader", its
    // script by id + "_sub" and "_sub_reader"; the pieces of a looped audio item by
    // id + "_loop" + n. A rebuild therefore keeps the open decoders of unchanged items.

    /// Rebuilds `timeline` from `items` in list order (nothing for a null timeline).
    /// `durationMs` is the timeline's total length, used to place end-of-timeline transitions.
    static void buildTimeline(const QList<MItemData*>& items, Timeline* timeline, bool forExport, qint64 durationMs);
    /// The same, running `beforeEnd` after the items and before Timeline::End, so a caller can
    /// add objects of its own (subtitle clips, effects) to the same rebuild.
    static void buildTimeline(const QList<MItemData*>& items, Timeline* timeline, bool forExport, qint64 durationMs,
                              const std::function<void(Timeline*)>& beforeEnd);
    /// Adds one item's engine objects and connects its update handler; call it between
    /// Timeline::Begin and Timeline::End. Always true.
    static bool addItemToTimeline(MItemData* item, Timeline* timeline, bool forExport);
    /// A reader and clip for a file at 0 s, added to the timeline.
    static Clip* createClip(const QString& path, Timeline* timeline, bool emitSize);
    /// The subtitle clip showing the item's ASS script, above `background` when given, else at
    /// the item's own place; connects its update handler. One per item: called again, it
    /// places the same clip and reloads the script only when the script or the canvas changed.
    static Clip* createSubtitleClip(Clip* background, Timeline* timeline, MItemData* item);

    // Item properties on engine objects.

    /// Every clip and reader setting of the item; nothing unless the clip is still registered
    /// in the timeline. The reader may be null (then only clip settings apply).
    static void applyClipProperties(Timeline* timeline, Clip* clip, ReaderBase* reader, MItemData* item);
    static void applyClipTimes(Clip* clip, MItemData* item);
    /// Rotation, transparency and colour values; crop and overlay boxes too unless skipped.
    static void applyReaderProperties(Timeline* timeline, ReaderBase* reader, MItemData* item, bool skipGeometry);
    /// The crop box (crop) or the overlay box, converted from the 640 x 360 reference canvas.
    static void applyCropOrOverlay(Timeline* timeline, ReaderBase* reader, MItemData* item, bool crop);
    /// Replaces the clip's pan-and-zoom motion (at most the first 3 s of the clip).
    static void applyMotion(Clip* clip, MItemData* item);
    /// Attaches the reader when given; position, start and end (seconds) only when not negative.
    static void setClipPlacement(Clip* clip, ReaderBase* reader, float position, float start, float end, int layer);

    // Single-item previews.

    /// Replaces the whole content of the timeline with a preview of one library item.
    static void buildItemTimeline(MItemData* item, Timeline* timeline);
    /// Empties the timeline, deleting every registered object; `items` is not read.
    static void reloadTimeline(const QList<MItemData*>& items, Timeline* timeline);

    /// The largest picture file that scaleImage leaves to Qt's own loader.
    static constexpr qint64 kLargestQtLoadedPicture = 2'088'959;
    /// How long a still picture stays on a timeline when nothing else gives it a length.
    static constexpr float kPictureSeconds = 5.0f;
};
