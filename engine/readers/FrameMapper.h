#pragma once

#include <QMutex>

#include <memory>
#include <string>
#include <vector>

#include "model/ChannelLayout.h"
#include "model/Fraction.h"
#include "readers/ReaderBase.h"

struct SwrContext;

// How fields are repeated or dropped between 24, 25 and 30 frames per second.
enum PulldownType {
    PULLDOWN_FIELD = 0, // one field at a time
    PULLDOWN_SPLIT = 1, // a repeated pair split over two source frames, or a pair dropped
    PULLDOWN_FRAME = 2, // whole frames repeated or dropped
};

// One field (half frame) of a source frame.
struct Field {
    Field() = default;
    Field(long long frame, bool odd)
        : Frame(frame)
        , isOdd(odd)
    {
    }

    long long Frame = 0;
    bool isOdd = true;
};

// What one target frame is made of: the source frames of its two fields and the window of
// source samples (inclusive, per channel) that make its audio.
struct MappedFrame {
    Field Odd;
    Field Even;
    long long frame_start = 0;
    int sample_start = 0;
    long long frame_end = 0;
    int sample_end = 0;
    int total = 0; // samples of the target frame
};

// A reader that presents another reader (the source) at the timeline's frame rate and audio
// format. A table built once per configuration maps each target frame to one or two source
// frames (two are interlaced on the GPU with "FrameMap") and to exactly the source samples
// that fall into it; audio in another format is resampled by one persistent resampler, so its
// state runs on from frame to frame.
//
// Threads: the table is rebuilt lazily under mapping_mutex and read without it, so changes of
// the configuration happen while playback is paused. Pictures are asked for on the render
// thread, audio on the audio thread.
class FrameMapper : public ReaderBase
{
public:
    FrameMapper(ReaderBase* reader, Fraction target, PulldownType pulldown, int sampleRate, int channels,
                ChannelLayout layout);
    // Frees the resampler; the source is neither closed nor deleted.
    ~FrameMapper() override;

    // Rebuilds the table (stills are not mapped: the table stays as it was).
    void Init();
    // Appends a field with the current parity, or the given field, and flips the parity.
    void AddField(long long frame);
    void AddField(Field field);
    // The table entry of a target frame; numbers past the end give the last entry, numbers
    // below 1 (or an empty table) the zero entry.
    MappedFrame GetMappedFrame(long long targetFrameNumber);

    std::shared_ptr<Frame> GetFrame(long long number) override;
    // Prefetches the source frame that frame `number` starts from.
    void Prefetch(long long number) override;
    std::shared_ptr<Frame> GetAudioFrame(long long number) override;
    bool IsOpen() override;
    void Open() override;
    // Closes the source and drops the resampler (the argument is not used).
    void Close(bool lock) override;
    std::string Name() override;

    // Converts the frame's audio in place into the mapper's rate, channels and layout.
    void ResampleMappedAudio(std::shared_ptr<Frame> frame, long long originalFrameNumber);
    void ChangeMapping(Fraction target, PulldownType pulldown, int sampleRate, int channels, ChannelLayout layout);
    // Added to target frame numbers when samples per frame are counted.
    void SetTimelineFrameOffset(long long offset);
    void PrintMapping();
    ReaderBase* Reader();

    std::vector<Field> fields;
    std::vector<MappedFrame> frames; // entry k - 1 describes target frame k
    bool field_toggle = true;
    Fraction source_fps;
    Fraction target_fps;
    PulldownType pulldown;
    ReaderBase* reader; // not owned
    QMutex mapping_mutex;
    bool is_dirty = true;
    SwrContext* avr = nullptr;
    long long timeline_frame_offset = 0;

private:
    // The table entry of a target frame, the table rebuilt first when it is out of date.
    MappedFrame currentMapping(long long number);
    bool isStill() const;
    void buildPulldownFields();
    void buildLinearFields();
    void buildTable();
    // Samples per channel of a source frame.
    int sourceSamples(long long sourceFrame) const;
    // Copies the window of source samples into `target`; false when a source frame is missing.
    bool copyWindow(Frame& target, long long frameStart, int sampleStart, long long frameEnd, int sampleEnd,
                    int total, int channels);
    void freeResampler();

    // Guards avr: Close may come from another thread than the audio requests.
    QMutex m_resamplerMutex;
};
