#pragma once

#include <QMutex>
#include <QString>
#include <Qt>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "model/PictureOrientation.h"
#include "readers/AudioThread.h"
#include "readers/FrameCache.h"
#include "readers/InputInterrupt.h"
#include "readers/PlayerState.h"
#include "readers/ReaderBase.h"
#include "readers/VideoThread.h"
#include "render/OvObject.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class Frame;
class Timeline;
struct ObjectKey;

// The reader of media files (video, audio or both): frames by number from a file that FFmpeg
// decodes. A request runs on the caller's thread, which demuxes the packets itself, seeks when
// the request is far from what was decoded, and waits (with time limits) until the decode
// threads have put the frame into a cache. A timeline reader then uploads the picture and runs
// the picture attributes, its effects and the placement onto the canvas; a stand-alone reader
// (probe, thumbnail or waveform) returns the converted pixels or samples as they are.
//
// Only local regular files are opened: protocols other than "file", pipes, devices and sockets
// are refused. FFmpeg's blocking reads give up once Close begins, and an open on the GUI thread
// gives up after 30 s.
//
// Threads: any thread may request frames; only one demuxes at a time, and audio requests are
// serialised with Open and Close. The fields after the interface are shared with the decode
// threads and are not meant for callers.
class FFmpegReader : public ReaderBase, public OvObject
{
    Q_OBJECT
public:
    // Modes of a stand-alone reader.
    enum Mode { TimelineMode = 0, ThumbnailMode = 1, AudioMode = 2 };

    // The decode threads start no packet while their stream's cache holds more frames than this.
    static constexpr int kMaxCachedVideoFrames = 12;
    static constexpr int kMaxCachedAudioFrames = 15;

    // A registry reader: nothing is opened and both streams are disabled until setFileName.
    FFmpegReader();
    // A stand-alone reader that probes `path` at once (opens and closes it, filling `info`).
    // Mode 1 opens only the video stream and hands out pixels scaled into width x height by
    // `aspectMode`; mode 2 opens only the audio stream.
    FFmpegReader(const QString& path, int mode, int scaleFlags, int width, int height,
                 Qt::AspectRatioMode aspectMode);
    ~FFmpegReader() override;

    // The reader registered under the key's text in the key's timeline, made when missing; null
    // without a timeline or when the key names an object of another class.
    static FFmpegReader* NewObject(const ObjectKey& key, bool& existed);

    // The picture of frame `number` (from 1); requests past the end give the last frame. Null
    // at once while the reader's timeline interrupts requests. A reader of a timeline that a
    // player shows gives null when nothing arrives within 400 ms (1600 ms when the request had
    // to seek); every other reader waits for the picture, and gives null only on a real error
    // (the file cannot be read on, nothing decodes, the decoder stops delivering), which a
    // timeline's reader records on its timeline.
    std::shared_ptr<Frame> GetFrame(long long number) override;
    // The audio of frame `number`: every frame holds exactly Frame::GetSamplesPerFrame samples,
    // the last one padded with silence. Null past the end; for a player's timeline also after
    // 100 ms without samples, otherwise on a real error, as for pictures.
    std::shared_ptr<Frame> GetAudioFrame(long long number) override;
    bool IsOpen() override;
    // Opens the file, its streams and decoders and fills `info`; the decode threads start with
    // the first request. No effect while open or without a file name.
    void Open() override;
    // Stops the decode threads and closes the file; `info` stays. `lock` takes the open mutex.
    void Close(bool lock) override;
    std::string Name() override;
    // Positions the reader on picture `number` on a thread of its own, as a request would (the
    // decode threads start, the input seeks, the picture waits in the cache), so that the
    // request for it is served at once. Nothing happens while closed, while an earlier one still
    // runs, or once a picture was requested since opening; a request or Close ends it.
    void Prefetch(long long number) override;
    // Takes the timeline's display widget and rendering context (for both bases).
    void SetGLWidget(Timeline* timeline) override;

    // Sets the file and how it is read; swscale flags outside 1..2048 are refused with a log
    // line and the previous flags stay. With `probe` the file is opened and closed at once.
    // Always true.
    bool setFileName(const QString& path, bool scaleToFit, int swsFlags, bool probe, bool disableVideo,
                     bool disableAudio);
    // At most `threads` decoder threads for each stream opened from now on; 0 (the default)
    // lets the decoder take as many as the machine has. Every decoder thread holds a decoding
    // context of its own, so a timeline with a decoder open for each of its many clips keeps
    // them few.
    void setDecoderThreads(int threads);

    // One request's wait loop, shared by GetFrame, GetAudioFrame and a prefetch (which gives
    // up once abandoned and never reopens the input).
    std::shared_ptr<Frame> GetRealFrame(long long number, bool video, bool prefetching = false);
    // One demuxing step of at most 6 packets, seeking first when the request is far from the
    // decoders. 1 another thread is demuxing; -2 end of input (end-of-file packets queued); -3
    // queues full; -4 read error; -5 end of input, other read failure or closed; otherwise the
    // last av_read_frame result. `sought` is set when it sought. A picture request `byDeadline`
    // (a player keeping its clock) never seeks for being far ahead of the decoder: the pictures
    // skip ahead to the next key frame instead, and the sound stays where it is.
    int readFramePushQueue(long long number, bool video, bool& sought, bool byDeadline = false);
    // For a player's picture request: skips the pictures ahead to the key frame at or after
    // `number` when the decoder is too far behind it to catch up frame by frame.
    void skipWhenFarBehind(long long number);
    // Seeks to the time of the current video (or audio) request, backwards to a key frame, and
    // empties the caches.
    void DealSeek(bool forVideo);
    // Starts the decode threads that the open streams need and that are not running.
    void startThread();

    // Steps of Open; negative FFmpeg codes on failure.
    int stream_setup(PlayerState* st);
    int stream_component_open(PlayerState* st, int index);
    void UpdateVideoInfo(AVFormatContext* context, AVCodecContext* codec, AVStream* stream, int index);
    void UpdateAudioInfo(AVFormatContext* context, AVCodecContext* codec, AVStream* stream, int index);

    // The video thread decoded the stream to its end, the last picture being `number`: the
    // length is what can be delivered (less than the header says for a file cut off).
    void noteLastFrame(long long number);

    // How many seeks succeeded since construction (for tests and benchmarks).
    int seekCount() const { return m_seekCount; }

    // --- Shared with the decode threads
    QMutex decodeMutex; // held by the video thread around one packet; taken by a seek
    QMutex audioDecodeMutex; // likewise for the audio thread
    std::atomic<bool> seeking{false};
    // Counts every packet read, picture or sound decoded and seek: a request outside playback
    // waits as long as this moves.
    std::atomic<long long> decodeProgress{0};
    FrameCache m_mapCacheVideoFrame;
    FrameCache m_mapCacheAudioFrame;
    QMutex readMutex; // the demuxing step; also held while the input is set up or closed
    std::atomic<long long> videoRequestFrame{1};
    std::atomic<long long> audioRequestFrame{1};
    QMutex openMutex; // serialises Open, Close(true) and GetAudioFrame
    std::atomic<bool> isOpen{false};
    PlayerState state;
    int wantedVideoStream = -1;
    int wantedAudioStream = -1;
    int wantedSubtitleStream = -1;
    int showStatus = 1; // print the input's description at every open
    int workaroundBugs = 1;
    int fastDecode = 0;
    int generatePts = 0;
    int idctAlgorithm = 0;
    int skipFrame = AVDISCARD_DEFAULT;
    int skipIdct = AVDISCARD_DEFAULT;
    int skipLoopFilter = AVDISCARD_DEFAULT;
    int errorConcealment = 3;
    std::atomic<bool> closing{false}; // requests return at once while set
    AVDictionary* formatOptions = nullptr; // demuxer options
    AVDictionary* codecOptions = nullptr; // decoder options, by stream specifier
    std::atomic<int> m_decoderThreads{0};
    bool videoDisabled = true;
    bool audioDisabled = true;
    VideoThread videoThread;
    AudioThread audioThread;
    AVPacket* flushPacket = nullptr; // known by its data pointer, its own address
    int op_type = TimelineMode;
    Qt::AspectRatioMode aspectMode = Qt::IgnoreAspectRatio;
    // How the pictures are turned upright (the stream's display matrix, or a still picture's
    // EXIF orientation); `info` holds the upright size. Set when the stream opens.
    PictureOrientation orientation;

private:
    // The passes of a timeline reader: upload, picture attributes, effects, placement.
    void renderTimelinePicture(const std::shared_ptr<Frame>& frame, long long number);
    // Microseconds of the start of frame `number` in the input's timeline.
    int64_t seekTargetOf(long long number, bool forVideo) const;
    // Whether a seek for frame `number` would land on a key frame after frame `decoded`, by the
    // input's index (true without one). When it would not, decoding on from where the decoder
    // is reaches the frame sooner than a seek back to that key frame.
    bool seekLandsAfter(long long number, long long decoded);
    void queueEndOfFilePackets();
    // Ends a request outside playback that cannot be served: logs why and records it on the
    // timeline (not for a prefetch, a stop or a cancel). Null.
    std::shared_ptr<Frame> failRequest(long long number, bool video, bool prefetching, const QString& why);
    // Ends a prefetch and waits for its thread; the caller holds m_prefetchMutex.
    void endPrefetch();
    // For a picture request whose deadline passed: a copy of the newest picture at or before
    // `number` among the cache and the last one handed out, numbered as that picture; null when
    // there is none.
    std::shared_ptr<Frame> olderPicture(long long number);
    void rememberPicture(const std::shared_ptr<Frame>& frame, long long number);
    // Whether picture `number`, not cached, may still come from the decoder as it goes on: not
    // when a skip under way drops it, the decoder went past it, or it lies so far ahead that
    // the request skips. The caller holds the video cache's mutex.
    bool pictureCanCome(long long number) const;

    AVPacket* m_readPacket = nullptr; // used under readMutex
    // Asked by FFmpeg for the input: stopped by Close, time-limited while the GUI thread opens.
    InputInterrupt m_interrupt;
    // The frame the last seek aimed at (0 once a request was served) and how far before its
    // time that seek went.
    std::atomic<long long> m_lastSeekFrame{0};
    int64_t m_seekBackoff = 0;
    // Taken by startThread, and by Open and Close while they set up or tear down the input, so
    // that threads start only on a complete input.
    QMutex m_startMutex;
    std::atomic<int> m_seekCount{0};
    // Taken by Prefetch and by Close for its whole run, so no prefetch starts on an input being
    // torn down.
    QMutex m_prefetchMutex;
    std::thread m_prefetchThread; // guarded by m_prefetchMutex
    std::atomic<bool> m_prefetchRunning{false};
    std::atomic<bool> m_prefetchAbandoned{false};
    // Orders a request's claim on videoRequestFrame against a prefetch's, so that a prefetch
    // that starts late never aims the decoder away from a request.
    QMutex m_claimMutex;
    // A picture was requested, or prefetched, since the input opened: the reader is in use and
    // a prefetch would only move it.
    std::atomic<bool> m_positioned{false};
    // The picture last handed out to a player, and its frame number (the frame's own number is
    // the timeline's once it was composed on), shown again while the player is ahead of the
    // decoder and nothing newer is decoded. Dropped by Close.
    QMutex m_lastPictureMutex;
    std::shared_ptr<Frame> m_lastPicture; // guarded by m_lastPictureMutex
    long long m_lastPictureNumber = 0; // guarded by m_lastPictureMutex
};
