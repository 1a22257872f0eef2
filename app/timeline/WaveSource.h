#pragma once

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

/// Where a clip widget's waveform job reads the sound of its media: one source per job, made,
/// used and destroyed on the job's pool thread.
class WaveSource
{
public:
    virtual ~WaveSource() = default;
    /// Appends the magnitudes of timeline frame `frame` (1/20 s; 1 when 0 or less), one value
    /// per 1/20-second window of all channels. A frame that cannot be read adds nothing.
    virtual void readFrame(qint64 frame, QVector<double>& values) = 0;

    using Factory = std::function<std::unique_ptr<WaveSource>(const QString& path)>;
    /// Opens `path` with the current factory (by default a stand-alone audio reader).
    static std::unique_ptr<WaveSource> open(const QString& path);
    /// Replaces the factory (tests); an empty one restores the default. Not thread-safe: call
    /// it while no waveform job runs.
    static void setFactory(Factory factory);
};
