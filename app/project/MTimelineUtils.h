#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>
#include <Qt>

#include "project/MediaInfo.h"

class Clip;
class ReaderBase;

// The GUI's way into the media engine. Used only through its static members; the probes
// below make their own readers outside any timeline and release them before they return, so
// they may run on any thread.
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

    /// The largest picture file that scaleImage leaves to Qt's own loader.
    static constexpr qint64 kLargestQtLoadedPicture = 2'088'959;
};
