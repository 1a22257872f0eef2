#pragma once

#include <QColor>
#include <QSet>
#include <QSize>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "readers/ReaderBase.h"

// A frame source without files: frame n is a picture of one colour that encodes n, and the
// audio is a sine that runs on across frames, each channel with its own phase. Pictures go
// through the readers' usual passes (upload, colour attributes, placement on the canvas), so
// every picture has a pool entry unless `placePictures` is off.
class TestPatternReader : public ReaderBase
{
public:
    struct Options {
        Fraction fps{30, 1};
        long long frames = 30;
        int sampleRate = 44100;
        int channels = 2;
        ChannelLayout layout = CHANNEL_LAYOUT_STEREO;
        QSize picture{64, 32};
        bool hasVideo = true;
        bool hasAudio = true;
        bool placePictures = true;
        // Keeps the last picture of each number in lastPictures (with its pool entry); off for
        // sources that hand out many frames, such as a playing timeline's.
        bool keepPictures = true;
    };

    explicit TestPatternReader(const Options& options);

    std::shared_ptr<Frame> GetFrame(long long number) override;
    std::shared_ptr<Frame> GetAudioFrame(long long number) override;
    bool IsOpen() override { return m_open; }
    void Open() override { m_open = true; }
    void Close(bool) override
    {
        m_open = false;
        ++closeCount;
    }
    std::string Name() override { return "TestPatternReader"; }

    // The colour of frame n (opaque; red and green encode n).
    static QColor colourOf(long long number);
    // Sample `index` (counted from the first sample of frame 1) of a channel.
    float sampleValue(int channel, long long index) const;
    // Index of the first sample of frame n.
    long long firstSampleOf(long long number);

    QSet<long long> missingFrames; // GetFrame and GetAudioFrame give null for these
    std::vector<long long> pictureRequests;
    std::vector<long long> audioRequests;
    // The last number audioRequests got, for a test that waits while the sound is requested on
    // another thread (the vector may not be read then).
    std::atomic<long long> lastAudioRequest{0};
    std::map<long long, std::shared_ptr<Frame>> lastPictures; // the last frame handed out per number
    int closeCount = 0;
    float frequency = 441.0f;

private:
    Options m_options;
    bool m_open = true;
    std::vector<long long> m_sampleStarts; // first sample of frames 1, 2, ...
};
