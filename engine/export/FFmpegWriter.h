#pragma once

#include <QMutex>
#include <QSize>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/ExportTimings.h"
#include "export/WriterBase.h"
#include "export/WriterFailure.h"
#include "model/ChannelLayout.h"
#include "model/Fraction.h"

class Frame;
class GLDisplayWidget;
class ReaderBase;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVOutputFormat;
struct AVStream;
struct SwrContext;
struct SwsContext;

// Selects a stream in FFmpegWriter::SetOption.
enum StreamType : int32_t {
    STREAM_VIDEO = 0,
    STREAM_AUDIO = 1,
};

// Encodes the frames of an export into one file through FFmpeg. The container comes from the
// file name; the caller sets the video and audio options, opens the writer, hands it one
// picture and its sound per frame (WriteFrame), and closes it, which drains the encoders and
// finishes the file.
//
// Pictures are the frames' RGBA images, converted to the encoder's pixel format and the output
// size, or pictures handed over in the encoder's form; the first picture carries a time stamp of one frame, and the sound starts with it. Sound
// is gathered across frames into encoder-sized chunks; the last chunk is padded with silence
// where the encoder needs whole frames.
//
// Failures are logged and recorded (Failures); the writer carries on with what it has, so the
// caller decides whether to stop an export. A closed writer is not opened again.
//
// Threads: the GUI thread sets the writer up and closes it; one thread at a time calls
// WriteFrame (the export thread). Failures and Timings may be read from any thread.
class FFmpegWriter : public WriterBase
{
    Q_OBJECT
public:
    // `path` is UTF-8. The output format is guessed from the extension of `formatName` when it
    // is given, else of `path`: a file written under a temporary name gets the container of
    // the name it is going to have, and failures name that file.
    FFmpegWriter(std::string path, GLDisplayWidget* widget, const std::string& formatName = {});
    // Frees what Close did not free; writes nothing.
    ~FFmpegWriter() override;

    bool IsOpen() override;
    void WriteFrame(std::shared_ptr<Frame> video, std::shared_ptr<Frame> audio) override;
    // The same with the picture already in the encoder's form (see PlanarPictureSize), which
    // the writer encodes as it is instead of converting the frame's image. A picture of
    // another form is a failure.
    void WriteFrame(std::shared_ptr<Frame> video, std::shared_ptr<Frame> audio, std::shared_ptr<const AVFrame> picture);
    // Writes the reader's frames start..last, reading each picture back from the pool of the
    // frame's rendering context; call it on a thread that may make that context current.
    void WriteFrame(ReaderBase* reader, qint64 start, qint64 last) override;
    // Marks the writer open (also when a step fails), prepares the streams and writes the
    // header unless done before.
    void Open() override;

    // Values that are out of range keep the previous setting (see the source for the rules).
    void SetVideoOptions(bool has_video, std::string codec, Fraction fps, int width, int height, Fraction pixel_ratio,
                         bool interlaced, bool top_field_first, int bit_rate);
    void SetAudioOptions(bool has_audio, std::string codec, int sample_rate, int channels,
                         ChannelLayout channel_layout, int bit_rate);
    // Sets one option of a created stream's encoder (after PrepareStreams).
    void SetOption(StreamType stream, std::string name, std::string value);
    // Creates the streams and opens their encoders.
    void PrepareStreams();
    // Creates the file and writes the container header.
    void WriteHeader();
    // Writes what is pending, the last sound, the encoders' delayed packets and the trailer.
    void WriteTrailer();
    // Finishes the file (unless done) and frees every FFmpeg object.
    void Close();
    // Prints FFmpeg's description of the output.
    void OutputStreamInfo();
    // Records the source audio format; nothing reads it.
    void ResampleAudio(int sample_rate, int channels);

    // The size of the pictures the video encoder takes as 4:2:0 planes as they are (BT.601,
    // limited range, as the writer's own conversion makes them); empty when it takes another
    // form. Fixed once the streams are prepared; any thread.
    QSize PlanarPictureSize() const;

    // Whether any failure has been recorded.
    bool Failed() const;
    // The failures met so far, each kind of failure once, in the order they happened.
    QVector<WriterFailure> Failures() const;
    // Time spent converting and encoding so far.
    ExportTimings Timings() const;

    // Encoder threads on a machine with `processors` processors: all of them, at most 16
    // (0, an unknown count, lets FFmpeg choose).
    static int EncoderThreadCount(unsigned processors);
    // Processors this process may run on (its affinity), not the machine's count.
    static unsigned AvailableProcessors();

    std::string path;
    int cache_size = 1; // spooled frames that start a write pass
    std::atomic<bool> is_writing{false};
    bool is_open = false;
    int64_t video_pts_counter = 0; // in the video encoder's time base
    int64_t audio_pts_counter = 0; // samples per channel sent to the audio encoder
    bool streams_prepared = false;
    bool header_written = false;
    bool trailer_written = false;
    const AVOutputFormat* output_format = nullptr; // null when the extension named none
    AVFormatContext* format_context = nullptr; // null when unusable and after Close
    AVStream* audio_stream = nullptr;
    AVStream* video_stream = nullptr;
    AVCodecContext* video_codec_ctx = nullptr;
    AVCodecContext* audio_codec_ctx = nullptr;
    // Output sound waiting for a whole encoder frame, in the packed form of the encoder's
    // sample format.
    std::vector<uint8_t> samples;
    // One scaler: it converts with a thread per usable core itself, and the writer converts one
    // picture at a time, so a pool would only hold idle threads.
    int scaler_count = 1;
    int scaler_position = 0;
    std::vector<SwsContext*> scalers;
    int audio_input_frame_size = 0; // samples per channel of one encoder frame
    int audio_input_position = 0; // interleaved samples held in `samples`
    SwrContext* resampler = nullptr; // gathered 16-bit sound to the output rate and layout
    SwrContext* planar_resampler = nullptr; // packed to the encoder's planar format
    int source_sample_rate = 0;
    int source_channels = 0;
    std::shared_ptr<Frame> last_video_frame;
    std::shared_ptr<Frame> last_audio_frame;
    std::deque<std::shared_ptr<Frame>> spooled_audio;
    std::deque<std::shared_ptr<Frame>> spooled_video;
    std::deque<std::shared_ptr<Frame>> queued_audio;
    std::deque<std::shared_ptr<Frame>> queued_video;
    std::deque<std::shared_ptr<Frame>> processed_video;
    std::deque<std::shared_ptr<Frame>> finished_video;
    std::map<std::shared_ptr<Frame>, AVFrame*> converted_pictures; // owns the AVFrames
    GLDisplayWidget* display_widget = nullptr; // not owned

private:
    // Input format the resampler was made for.
    struct AudioInput {
        int sampleRate = 0;
        int channels = 0;
        ChannelLayout layout = CHANNEL_LAYOUT_MONO;
        bool operator!=(const AudioInput& other) const
        {
            return sampleRate != other.sampleRate || channels != other.channels || layout != other.layout;
        }
    };

    void auto_detect_format(const std::string& formatName);
    void initialize_streams();
    void add_video_stream();
    void add_audio_stream();
    void open_video();
    void open_audio();
    void close_audio();
    void write_queued_frames();
    void process_video_packet(std::shared_ptr<Frame> frame);
    void InitScalers(int width, int height);
    void RemoveScalers();
    AVFrame* allocate_avframe(int pixelFormat, int width, int height);
    void add_avframe(std::shared_ptr<Frame> frame, AVFrame* picture);
    bool write_video_packet(std::shared_ptr<Frame> frame, AVFrame* picture);
    void write_audio_packets(bool is_final);
    void flush_encoders();

    bool videoReady() const;
    bool audioReady() const;
    // Resamples `count` gathered samples per channel (null: drains the resampler) into
    // `converted`; returns the samples per channel produced.
    int resample(const int16_t* gathered, int count, const AudioInput& input, std::vector<uint8_t>& converted);
    // Copies produced sound into `samples`, encoding every frame that fills up.
    void distribute(const uint8_t* converted, int interleavedCount);
    // Encodes what `samples` holds as one frame (padded with silence for fixed-size encoders).
    void encode_audio_frame();
    // Sends one frame (null: drain) and muxes every packet that comes out, giving those
    // without a duration `packetDuration` (encoder time base). False when a packet could not be
    // muxed.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, int64_t packetDuration);
    // One frame in the video encoder's time base.
    int64_t videoFrameDuration() const;
    void freeConvertedPictures();
    // Frees every FFmpeg object without writing anything.
    void release();
    void fail(WriterFailure::Stage stage, const QString& message, int code = 0);
    QString pathText() const;

    int m_videoCodecId = 0; // the output's video codec (the format's default until set)
    int m_audioCodecId = 0;
    int64_t m_audioStart = 0; // time stamp of the first sound, in the audio encoder's time base
    int m_scalerWidth = 0; // source size the scaler pool was made for
    int m_scalerHeight = 0;
    AudioInput m_resamplerInput;
    bool m_closed = false;
    QString m_shownPath; // the file failures name
    std::atomic<int> m_planarWidth{0}; // see PlanarPictureSize; 0 for none
    std::atomic<int> m_planarHeight{0};

    mutable QMutex m_statusMutex; // guards the two fields below
    QVector<WriterFailure> m_failures;
    ExportTimings m_timings;
    std::atomic<bool> m_failed{false};
};
