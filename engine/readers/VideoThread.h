#pragma once

#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "readers/FrameRecycler.h"

class Frame;
struct AVFrame;
struct AVPacket;
struct PlayerState;

// Converts a decoded picture into the frame's RGBA pixel buffer with the owning reader's size
// rules (scale switch, maximum and crop sizes, aspect mode, mode and swscale flags). The result
// of Frame::AddImage.
int avframe2Frame(const AVFrame* picture, const PlayerState* state, std::shared_ptr<Frame> frame);

// The video decode thread of one FFmpegReader: takes packets from the video queue, decodes them,
// numbers each picture by its time (frame 1 is the first picture the reader ever decoded) and
// stores the pictures near the current request in the reader's video cache as Frames. Frame
// numbers that no picture covers get a copy of the picture before them. Pictures more than five
// frames before the request are decoded but not converted, so a seek far back costs decoding only.
//
// Threads: run() holds the reader's decodeMutex while it handles one packet; a seek takes that
// mutex to find the thread between packets. The numbers below are read by the requesting thread.
class VideoThread : public QThread
{
    Q_OBJECT
public:
    VideoThread();
    ~VideoThread() override;

    // Records the decode state and makes the decode buffers; 0. Called when the stream opens.
    int initial(PlayerState* state);
    // Ends the thread (waking it from a blocked queue read) and frees the decode buffers.
    void stopPlayback();
    void startPlayback();
    // Skips the pictures up to the first key frame at or after frame `number`: the packets
    // before it are dropped undecoded and the decoder starts afresh on it. The input is not
    // sought, so the sound reads on from where it was; the key frame's picture is kept however
    // far the request has moved on meanwhile. Ignored while a skip is under way; a seek (its
    // flush packet) ends one. Any thread.
    void skipToKeyFrame(long long number);
    // The frame a skip aims at until its key frame's picture is stored; 0 when none is under way.
    long long skipTarget() const { return m_skipTarget; }

    PlayerState* state = nullptr;
    AVFrame* decodeFrame = nullptr;
    // The last picture skipped as too early since the last seek: what the frames of a gap after
    // the seek point show.
    AVFrame* lastFrame = nullptr;
    std::atomic<bool> stop{false};
    // Seconds added to every picture time so that the first picture of this object's lifetime
    // is at time 0; kept across seeks and reopening.
    double video_pts_offset = 0.0;
    bool firstFrame = true;
    // The highest frame number stored or skipped over so far.
    long long lastframenumber = 0;
    // The number of the picture just decoded.
    std::atomic<long long> videoProcessingNumber{0};
    long long maxFrameNumber = 0;
    // The number of the last picture of the stream, known once the end of the input was
    // decoded after pictures came; 0 before. Of a file cut off in the middle, the last picture
    // that could be decoded.
    std::atomic<long long> endFrameNumber{0};
    // Set when the whole input was decoded without a single picture coming out (a broken
    // picture file): no request can be served.
    std::atomic<bool> nothingDecodes{false};
    // Set once the decoder has given back everything the input held since the last seek: until
    // then an empty cache at the end of the input only means the pictures are still coming.
    std::atomic<bool> drained{false};

protected:
    void run() override;

private:
    // Sends one packet (or, for an end-of-file packet, the drain request) and handles every
    // picture the decoder gives back.
    void decodePacket(AVPacket* packet, long long request, bool& seekPending, std::shared_ptr<Frame>& current);
    // Hands the held damaged pictures on in decoding order: a sound picture came after them,
    // so they are the file's own frames, however garbled.
    void releaseDamaged(long long request, bool& seekPending, std::shared_ptr<Frame>& current);
    void dropDamaged();
    // Numbers, converts and stores one picture.
    void handlePicture(AVFrame* picture, long long request, bool& seekPending, std::shared_ptr<Frame>& current);
    // Presentation time of a picture in stream time-base units, by the state's timestamp source.
    int64_t pictureTimestamp(const AVFrame* picture);
    long long frameNumberOf(int64_t pts);
    // Fills the numbers between lastframenumber and `number` with copies of the picture before
    // them, while the cache has room and no seek begins.
    void fillGap(long long number);
    // After a seek (or at the end of the stream): settles lastframenumber and clears the pending
    // mark.
    void settle(long long request, bool& seekPending);
    // Forgets what the decoder holds and the picture times, as a seek's flush packet does.
    void flushDecoder();
    // While a skip drops packets: whether `packet` is where it ends (a key frame at or after the
    // target, or the end of the data).
    bool endsSkip(const AVPacket* packet, long long target);
    // The frame number of a packet by its time; 0 when it has none.
    long long packetNumber(const AVPacket* packet);

    // Frames for the pictures and the gap copies; room for the five frames one trim of the
    // cache gives back at once, and the one the requester lets go.
    FrameRecycler m_frames{6};
    // The time of the picture before (stream time base), for a picture that comes without one;
    // unknown after a seek.
    int64_t m_previousPts;
    // The highest picture number since the last seek; 0 while none came.
    long long m_maxSinceSeek = 0;
    // Pictures the decoder reported damaged (errors concealed, as a packet cut off by the end of
    // the data gives), waiting for a sound picture after them. A damaged run that reaches the end
    // of the data is no decodable frame: it is dropped, and neither delivered nor counted.
    std::vector<AVFrame*> m_damaged;
    // The frame a skip aims at, 0 without one. Set by requesters, cleared by run().
    std::atomic<long long> m_skipTarget{0};
    // run() only: the reader serves a player.
    bool m_playback = false;
    // run() only: where the skip under way stands.
    enum class Skip { None, Dropping, AwaitingPicture };
    Skip m_skip = Skip::None;
};
