#pragma once

#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class Frame;
struct AVFrame;
struct AVPacket;
struct PlayerState;
struct SwrContext;

// Where the next samples of the stream belong: a frame number and the index of the first
// sample within that frame.
struct AudioLocation
{
    long long frame = -1;
    int sample_start = 0;

    // Whether `other` continues this location: the frames differ by at most 1 and the sample
    // positions by at most `amount`.
    bool is_near(AudioLocation other, int samplesPerFrame, long long amount) const;
};

// The audio decode thread of one FFmpegReader: takes packets from the audio queue, decodes and
// converts them to 16-bit samples, and spreads the samples over the per-frame Frames of the
// reader's audio cache by each frame's share of samples (Frame::GetSamplesPerFrame). A chunk
// that continues the previous one closely is placed right after it, so that timestamp jitter
// never leaves gaps or overlaps.
//
// Threads: run() holds the reader's audioDecodeMutex while it handles one packet.
class AudioThread : public QThread
{
    Q_OBJECT
public:
    AudioThread() = default;
    ~AudioThread() override;

    // Records the decode state and makes the sample-format converter for the opened decoder; 0,
    // or a negative FFmpeg code when the converter cannot be made.
    int initial(PlayerState* state);
    // Ends the thread (waking it from a blocked queue read) and frees the converter.
    void stopPlayback();
    void startPlayback();

    PlayerState* state = nullptr;
    std::atomic<bool> stop{false};
    // Added to every packet time; set from the first packet with samples of this object's
    // lifetime and kept across seeks and reopening.
    double audio_pts_offset = kUnsetOffset;
    AudioLocation location;
    std::vector<uint8_t> sampleBuffer; // interleaved 16-bit samples of the chunk just decoded
    SwrContext* resampler = nullptr; // only the sample format changes
    std::vector<float> channelBuffer; // one channel of the chunk, -1..1
    std::atomic<long long> audioProcessingNumber{0};
    long long maxFrameNumber = 0;
    // The highest frame that received samples once the stream was decoded to its end; 0 before.
    std::atomic<long long> endFrameNumber{0};

    static constexpr double kUnsetOffset = 99999.0;

protected:
    void run() override;

private:
    // Sends one packet (or the drain request) and places every chunk the decoder gives back.
    void decodePacket(AVPacket* packet, long long request);
    void placeChunk(const AVFrame* chunk, long long request);
    // Converts the chunk into sampleBuffer; the number of samples per channel, or -1.
    int convert(const AVFrame* chunk);
    // Writes the converted samples into the frames from `placement` on; frames whose end was
    // reached go into the reader's cache.
    void storeSamples(AudioLocation placement, int count);
    // The frame being filled, the cached one, or a new silent one.
    std::shared_ptr<Frame> frameFor(long long number, int samplesPerFrame);
    // Hands the unfinished frame to the cache as it is (the stream ended or jumped).
    void publishPending();

    // The frame the last chunk left unfinished; out of the cache until it is complete.
    std::shared_ptr<Frame> m_pending;

    // The converter's input format, to refuse chunks that no longer match it.
    int m_inFormat = -1;
    int m_inChannels = 0;
    int m_inRate = 0;
};
