#include "timeline/WaveSource.h"

#include "readers/FFmpegReader.h"
#include "project/MTimelineUtils.h"

namespace {

// A stand-alone FFmpegReader in audio mode; closed and freed with the source.
class ReaderWaveSource : public WaveSource
{
public:
    explicit ReaderWaveSource(const QString& path)
        : m_reader(new FFmpegReader(path, FFmpegReader::AudioMode, 16, 0, 0, Qt::KeepAspectRatio))
    {
        m_reader->Open();
    }

    // Deleted at once on the job's thread: a pool thread runs no event loop, so a deferred
    // deletion would wait for the thread to end.
    ~ReaderWaveSource() override
    {
        m_reader->Close(true);
        delete m_reader;
    }

    void readFrame(qint64 frame, QVector<double>& values) override
    {
        MTimelineUtils::getWaveData(m_reader, int(frame), -1, values);
    }

private:
    FFmpegReader* m_reader;
};

WaveSource::Factory& currentFactory()
{
    static WaveSource::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<WaveSource> WaveSource::open(const QString& path)
{
    if (currentFactory())
        return currentFactory()(path);
    return std::make_unique<ReaderWaveSource>(path);
}

void WaveSource::setFactory(Factory factory)
{
    currentFactory() = std::move(factory);
}
