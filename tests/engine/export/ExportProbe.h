#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// Reads an exported file back with the project's own ffmpeg and ffprobe.
namespace ExportProbe {

struct StreamInfo {
    QString codec; // decoder name, e.g. "h264"
    QString type; // "video" or "audio"
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    QString colourMatrix; // as ffprobe names it, e.g. "smpte170m"; empty when the file names none
};

// The streams of a file in order; empty when ffprobe cannot read it.
std::vector<StreamInfo> streams(const QString& path);

// The mean colour of the middle of every decoded picture of the first video stream, in
// decoding order, without dropping or repeating any.
std::vector<QColor> pictureColours(const QString& path, QSize size);

// The decoded pictures of the first video stream as YUV420P planes, one after the other, in
// decoding order.
QByteArray planarPictures(const QString& path);

// The decoded samples of the first audio stream, interleaved, at the stream's own rate.
std::vector<qint16> audioSamples(const QString& path, int channels);

// Presentation times (seconds) of the packets of the first stream of `type`, in file order.
std::vector<double> packetTimes(const QString& path, const QString& type);

// When the decoded pictures of the first video stream end (seconds): the earliest picture's
// time plus one frame of `frameSeconds` per picture.
double videoEnd(const QString& path, double frameSeconds);
// When the decoded sound of the first audio stream ends (seconds): the latest block's time
// plus its length at `sampleRate`.
double audioEnd(const QString& path, int sampleRate);

// Frequency of a sine in Hz from its rising zero crossings, over one channel of the middle
// half of the sound.
double sineFrequency(const std::vector<qint16>& interleaved, int channels, int channel, int sampleRate);

// The index in first..last whose colour is nearest to `colour` by `colourOf`.
template <typename ColourOf>
long long nearestIndex(const QColor& colour, long long first, long long last, ColourOf colourOf)
{
    long long best = first;
    int bestDistance = -1;
    for (long long k = first; k <= last; ++k) {
        const QColor c = colourOf(k);
        const int distance = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                             + std::abs(c.blue() - colour.blue());
        if (bestDistance < 0 || distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace ExportProbe
