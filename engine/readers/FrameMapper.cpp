/*
 * Builds, per configuration, a table that maps each target frame to two source fields and an
 * inclusive window of source audio samples, then serves pictures and audio through it. Init
 * chooses field pulldown when both rates are 24, 25 or 30 frames per second, or an even linear
 * spread otherwise, and buildTable turns the field list into MappedFrame entries by walking source
 * sample counts. GetFrame fetches the fields' source frames and interlaces differing ones on the
 * GPU. GetAudioFrame copies the sample window and, when the format differs, feeds it through one
 * resampler kept in `avr` between calls. Configuration changes rebuild the table or mark it dirty,
 * and currentMapping rebuilds a dirty table before a lookup.
 */
#include "readers/FrameMapper.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "model/Frame.h"
#include "model/Keyframe.h"
#include "readers/SoundConversion.h"
#include "render/GLHiddenWidget.h"

namespace {

// Audio reaches the resampler this many samples late on its first frame, so that the
// resampler's own delay is covered and every target frame gets its full count.
constexpr int kResamplerLead = 20;

// Matches exact rates only, within 1e-7: 30000/1001 (about 29.97) is not a pulldown rate and takes
// the linear spread.
bool isPulldownRate(const Fraction& fps)
{
    const double rate = fps.ToFloat();
    return std::fabs(rate - 24.0) < 1e-7 || std::fabs(rate - 25.0) < 1e-7 || std::fabs(rate - 30.0) < 1e-7;
}

} // namespace

FrameMapper::FrameMapper(ReaderBase* source, Fraction target, PulldownType pulldownType, int sampleRate,
                         int channelCount, ChannelLayout layout)
    : target_fps(target)
    , pulldown(pulldownType)
    , reader(source)
{
    if (reader) {
        info = reader->info;
        source_fps = reader->info.fps;
    }
    // `info` starts as a copy of the source's, then its rate, timebase, length and audio format
    // are replaced by the target's; source_fps keeps its default when there is no source.
    info.fps = target;
    info.video_timebase = Fraction(target.den, target.num);
    // Target length in frames from the source duration, e.g. 10 seconds at 30 per second gives
    // 300.
    info.video_length = static_cast<long long>(std::round(info.duration * target.ToFloat()));
    info.sample_rate = sampleRate;
    info.channels = channelCount;
    info.channel_layout = layout;
    Init();
}

FrameMapper::~FrameMapper()
{
    freeResampler();
}

std::string FrameMapper::Name()
{
    return "FrameMapper";
}

ReaderBase* FrameMapper::Reader()
{
    return reader;
}

bool FrameMapper::IsOpen()
{
    return reader ? reader->IsOpen() : false;
}

void FrameMapper::Open()
{
    if (reader)
        reader->Open();
}

void FrameMapper::Close(bool)
{
    if (reader)
        reader->Close(true);
    // Passes true to the source whatever it was given, and drops the resampler so the next
    // converted frame starts a fresh one, with the fresh-resampler lead.
    freeResampler();
}

void FrameMapper::freeResampler()
{
    QMutexLocker lock(&m_resamplerMutex);
    // swr_free also resets avr to null, so the destructor after Close has nothing left to free.
    swr_free(&avr);
}

// ---------------------------------------------------------------------------------------------
// The mapping table

bool FrameMapper::isStill() const
{
    // A single image without audio gets no table; GetMappedFrame maps every target number to
    // itself.
    return info.has_video && !info.has_audio && info.has_single_image;
}

void FrameMapper::AddField(long long frame)
{
    AddField(Field(frame, field_toggle));
}

void FrameMapper::AddField(Field field)
{
    fields.push_back(field);
    // Every added field flips the parity, so fields alternate unless the pulldown code flips it
    // without adding one.
    field_toggle = !field_toggle;
}

void FrameMapper::Init()
{
    // Returns before clearing, so a still keeps whatever table it had and is_dirty is left as it
    // was.
    if (isStill())
        return;
    fields.clear();
    is_dirty = false;
    frames.clear();
    if (!reader)
        return;
    // A pair such as 24 to 24 also takes this path, with a difference of 0.
    if (isPulldownRate(source_fps) && isPulldownRate(target_fps))
        buildPulldownFields();
    else
        buildLinearFields();
    buildTable();
}

void FrameMapper::buildPulldownFields()
{
    // Example 24 to 30: difference 6, fieldInterval round(24 / 6) = 4 and frameInterval 8. For 30
    // to 24: difference -6, fieldInterval 5, frameInterval 10.
    const float difference = static_cast<float>(target_fps.ToInt() - source_fps.ToInt());
    long long fieldInterval = 0;
    long long frameInterval = 0;
    if (difference != 0.0f) {
        fieldInterval = static_cast<long long>(std::round(std::fabs(source_fps.ToInt() / difference)));
        frameInterval = 2 * fieldInterval;
    }
    // Two fields per source frame; `source` advances after every even field number, so fields 1
    // and 2 come from frame 1, and 3 and 4 from frame 2.
    const long long fieldCount = 2 * reader->info.video_length;
    long long source = 1;
    for (long long f = 1; f <= fieldCount; ++f) {
        if (difference == 0.0f) {
            AddField(source);
        } else if (difference > 0.0f) {
            AddField(source);
            // One extra field every 4 turns 48 source fields (24 frames) into 60 (30 frames).
            // SPLIT and FRAME reach the same count by adding two fields every 8.
            if (pulldown == PULLDOWN_FIELD && f % fieldInterval == 0) {
                AddField(source);
            } else if (pulldown == PULLDOWN_SPLIT && f % fieldInterval == 0 && f % frameInterval != 0) {
                AddField(source);
                // The second added field belongs to the next source frame; the guard keeps it
                // within info.video_length.
                if (source < info.video_length)
                    AddField(source + 1);
            } else if (pulldown == PULLDOWN_FRAME && f % frameInterval == 0) {
                AddField(source);
                AddField(source);
            }
        } else if (pulldown == PULLDOWN_FIELD) {
            // The field is dropped but its parity is used up.
            if (f % fieldInterval == 0)
                field_toggle = !field_toggle;
            else
                AddField(source);
        } else if (pulldown == PULLDOWN_SPLIT) {
            // Skipping `f` here and again at the loop step drops this field and the next, two of
            // every 10. `source` still advances on the skipped even number.
            if (f % fieldInterval == 0 && f % frameInterval != 0)
                ++f;
            else
                AddField(source);
        } else if (pulldown == PULLDOWN_FRAME) {
            // Tests the source frame, not the field: at 30 to 24, both fields of every fifth
            // source frame are dropped, so 60 fields become 48.
            if (source % fieldInterval == 0)
                ++f;
            else
                AddField(source);
        } else {
            AddField(source);
        }
        if (f % 2 == 0)
            ++source;
    }
}

void FrameMapper::buildLinearFields()
{
    const long long sourceLength = reader->info.video_length;
    const double sourceRate = source_fps.ToDouble();
    // A source without a frame rate has no frames to spread.
    const long long count = sourceRate > 0.0
                                ? static_cast<long long>(sourceLength * (target_fps.ToDouble() / sourceRate))
                                : 0;
    // `count` is truncated: 100 frames at 25 to 30 per second gives 120, and a result below one
    // frame gives no fields at all.
    if (count < 1)
        return;
    Keyframe curve;
    curve.AddPoint(1.0, 1.0, LINEAR);
    // A straight line from target 1 to source 1 through target `count` to source sourceLength;
    // GetInt reads the source frame for each target position on it.
    curve.AddPoint(static_cast<double>(count), static_cast<double>(sourceLength), LINEAR);
    for (long long k = 1; k <= count; ++k) {
        const long long frame = curve.GetInt(k);
        AddField(frame);
        // Both fields come from the same frame, so GetFrame never interlaces in this mode.
        AddField(frame);
    }
}

int FrameMapper::sourceSamples(long long sourceFrame) const
{
    // Counted from the rates, not from decoded audio, so the table can be built before any audio
    // is read.
    return Frame::GetSamplesPerFrame(sourceFrame, source_fps, reader->info.sample_rate, reader->info.channels);
}

void FrameMapper::buildTable()
{
    Field odd;
    Field even;
    long long startFrame = 1;
    int startSample = 0;
    for (size_t i = 1; i <= fields.size(); ++i) {
        const Field& field = fields[i - 1];
        // Each parity slot keeps its latest field. A pair whose two fields share a parity, as
        // after a dropped field in PULLDOWN_FIELD, keeps the other slot from an earlier pair.
        if (field.isOdd)
            odd = field;
        else
            even = field;
        if (i % 2 != 0)
            continue;

        // GetSamplesPerFrame takes a frame number, so the offset picks which timeline frame's
        // count applies.
        const long long target = timeline_frame_offset + static_cast<long long>(i / 2);
        const int total = Frame::GetSamplesPerFrame(target, target_fps, reader->info.sample_rate, reader->info.channels);
        long long endFrame = startFrame;
        int endSample = startSample;
        if (total > 0) {
            int remaining = total;
            // Example, 48000 Hz from 24 to 30 per second: source frames hold 2000 samples and
            // target frames 1600. Entry 1 runs 1:0 to 1:1599; entry 2 starts at 1:1600, takes the
            // 400 left, and ends at 2:1199.
            while (remaining > sourceSamples(endFrame) - endSample) {
                // A source rate that gives frames no samples can never fill the window.
                if (sourceSamples(endFrame) <= 0)
                    break;
                remaining -= sourceSamples(endFrame) - endSample;
                ++endFrame;
                endSample = 0;
            }
            endSample += remaining - 1;
        }

        MappedFrame entry;
        entry.Odd = odd;
        entry.Even = even;
        entry.frame_start = startFrame;
        entry.sample_start = startSample;
        entry.frame_end = endFrame;
        entry.sample_end = endSample;
        entry.total = total;
        frames.push_back(entry);

        startFrame = endFrame;
        startSample = endSample + 1;
        // A window that ended on a source frame's last sample starts the next entry at sample 0 of
        // the following frame, e.g. end 1999 of 2000.
        if (sourceSamples(endFrame) <= startSample) {
            startFrame = endFrame + 1;
            startSample = 0;
        }
    }
    // The field list is only an intermediate; lookups read `frames` alone.
    fields.clear();
}

MappedFrame FrameMapper::GetMappedFrame(long long targetFrameNumber)
{
    MappedFrame mapped;
    if (isStill()) {
        mapped.Odd = Field(targetFrameNumber, true);
        mapped.Even = Field(targetFrameNumber, true);
        return mapped;
    }
    if (targetFrameNumber < 1 || frames.empty()) {
        qInfo() << "FrameMapper::GetMappedFrame error TargetFrameNumber: " << targetFrameNumber
                << " frames.size(): " << frames.size();
        return mapped;
    }
    // Numbers past the end repeat the last entry, e.g. 130 in a 120-entry table gives entry 120.
    const long long index = std::min<long long>(targetFrameNumber, static_cast<long long>(frames.size())) - 1;
    return frames[static_cast<size_t>(index)];
}

void FrameMapper::ChangeMapping(Fraction target, PulldownType pulldownType, int sampleRate, int channelCount,
                                ChannelLayout layout)
{
    qInfo() << "FrameMapper::ChangeMapping target_fps.num: " << target.num << " target_fps.den: " << target.den
            << " target_pulldown: " << pulldownType << " target_sample_rate: " << sampleRate
            << " target_channels: " << channelCount << " target_channel_layout: " << layout;
    QMutexLocker lock(&mapping_mutex);
    info.fps = target;
    target_fps = target;
    pulldown = pulldownType;
    info.video_timebase = Fraction(target.den, target.num);
    info.sample_rate = sampleRate;
    info.channels = channelCount;
    info.channel_layout = layout;
    is_dirty = true;
    // Rebuilds at once under the lock. Init clears is_dirty again, except for a still, which keeps
    // it set.
    Init();
}

void FrameMapper::SetTimelineFrameOffset(long long offset)
{
    qInfo() << "FrameMapper::SetTimelineFrameOffset offset: " << offset;
    QMutexLocker lock(&mapping_mutex);
    timeline_frame_offset = offset;
    // Only marks the table; the rebuild waits for the next currentMapping or PrintMapping.
    is_dirty = true;
}

void FrameMapper::PrintMapping()
{
    QMutexLocker lock(&mapping_mutex);
    if (is_dirty)
        Init();
    float target = 1.0f;
    for (const MappedFrame& entry : frames) {
        std::cout << "Target frame #: " << target << " mapped to original frame #:\t(" << entry.Odd.Frame << " odd, "
                  << entry.Even.Frame << " even)" << std::endl;
        std::cout << "  - Audio samples mapped to frame " << entry.frame_start << ":" << entry.sample_start
                  << " to frame " << entry.frame_end << ":" << entry.sample_end << std::endl;
        target += 1.0f;
    }
}

MappedFrame FrameMapper::currentMapping(long long number)
{
    // Picture and sound requests run on different threads: one of them may rebuild the mapping
    // while the other looks it up.
    QMutexLocker lock(&mapping_mutex);
    if (is_dirty)
        Init();
    return GetMappedFrame(number);
}

// ---------------------------------------------------------------------------------------------
// Pictures

std::shared_ptr<Frame> FrameMapper::GetFrame(long long number)
{
    if (!reader || !reader->info.has_video)
        return nullptr;
    const MappedFrame mapped = currentMapping(number);
    std::shared_ptr<Frame> odd = reader->GetFrame(mapped.Odd.Frame);
    if (!odd) {
        qInfo() << "FrameMapper::GetFrame error null. request_frame: " << number
                << " real framenumber: " << mapped.Odd.Frame;
        return nullptr;
    }
    // Compares numerator and denominator separately, so 60/2 and 30/1 count as different rates.
    const bool sameRate = reader->info.fps.num == info.fps.num && reader->info.fps.den == info.fps.den;
    // The source frame is returned unchanged when it already is the requested frame at the same
    // rate, or when both fields come from one source frame.
    if ((odd->number == number && sameRate) || mapped.Odd.Frame == mapped.Even.Frame)
        return odd;

    std::shared_ptr<Frame> even = reader->GetFrame(mapped.Even.Frame);
    // Without the even frame's picture in a framebuffer (negative fbo_idx), the odd frame is
    // returned alone.
    if (!even || even->fbo_idx < 0) {
        qInfo() << "FrameMapper::GetFrame error. even_frame is null. request_frame: " << number
                << " mapped.Odd.Frame: " << mapped.Odd.Frame << " mapped.Even.Frame: " << mapped.Even.Frame;
        return odd;
    }

    GLHiddenWidget* hidden = reader->m_glhiddenwidget;
    if (!hidden || hidden->makeCurrentOut() != 0)
        qInfo() << "FrameMapper::GetFrame error m_glhiddenwidget->makeCurrentOut";
    int result = -1;
    if (hidden) {
        result = hidden->fragRenderForOtherThreadAgain(QStringLiteral("FrameMap"), nullptr, 0,
                                                       hidden->GetTexture(odd->fbo_idx), static_cast<float>(number),
                                                       static_cast<float>(number), hidden->GetTexture(even->fbo_idx),
                                                       true, false);
        hidden->doneCurrentOut();
    }
    // The interlaced result replaces the framebuffer index on the odd frame object itself, the one
    // the source reader returned.
    if (result >= 0)
        odd->SetFboIdx(result);
    else
        qInfo() << "FrameMapper::GetFrame fragRenderForOtherThread error. request_frame: " << number
                << " mapped.Odd.Frame: " << mapped.Odd.Frame << " mapped.Even.Frame: " << mapped.Even.Frame;
    return odd;
}

void FrameMapper::Prefetch(long long number)
{
    // Only the odd field's source frame is prefetched.
    if (reader && reader->info.has_video)
        reader->Prefetch(currentMapping(number).Odd.Frame);
}

// ---------------------------------------------------------------------------------------------
// Audio

std::shared_ptr<Frame> FrameMapper::GetAudioFrame(long long number)
{
    if (!reader || !reader->info.has_audio)
        return nullptr;
    const MappedFrame mapped = currentMapping(number);
    long long frameStart = mapped.frame_start;
    int sampleStart = mapped.sample_start;
    long long frameEnd = mapped.frame_end;
    int sampleEnd = mapped.sample_end;
    int total = mapped.total;

    std::shared_ptr<Frame> source = reader->GetAudioFrame(mapped.Odd.Frame);
    if (!source) {
        qInfo() << "FrameMapper::GetAudioFrame: GetAudioFrame null number: " << mapped.Odd.Frame;
        return nullptr;
    }
    const int channelCount = source->GetAudioChannelsCount();
    // Pass-through needs the same format and a window that is exactly this source frame, from
    // sample 0, with the target's sample count.
    if (info.sample_rate == source->sample_rate && info.channels == channelCount
        && info.channel_layout == source->channel_layout && source->GetAudioSamplesCount() == total
        && frameStart == mapped.Odd.Frame && sampleStart == 0 && source->number == number)
        return source;

    // Sized for the target frame at the source's sample rate, since only the resampler changes the
    // rate.
    auto frame = std::make_shared<Frame>(
        number,
        Frame::GetSamplesPerFrame(timeline_frame_offset + number, target_fps, source->sample_rate, channelCount),
        channelCount);
    frame->sample_rate = source->sample_rate;
    frame->channel_layout = source->channel_layout;
    if (!info.has_audio)
        return frame;

    if (info.sample_rate == frame->sample_rate && info.channels == channelCount
        && info.channel_layout == frame->channel_layout) {
        if (total < 1)
            return frame;
        if (!copyWindow(*frame, frameStart, sampleStart, frameEnd, sampleEnd, total, channelCount))
            return nullptr;
        return frame;
    }

    // The resampler holds back the start of its input: a fresh one gets the window extended
    // by the lead, a running one the window moved on by it, so its output lines up.
    bool resamplerRunning = false;
    {
        QMutexLocker lock(&m_resamplerMutex);
        resamplerRunning = avr != nullptr;
    }
    // Example: a window ending at sample 1990 of a 2000-sample frame now ends at sample 10 of the
    // next one.
    sampleEnd += kResamplerLead;
    if (sampleEnd >= sourceSamples(frameEnd)) {
        sampleEnd -= sourceSamples(frameEnd);
        ++frameEnd;
    }
    if (!resamplerRunning) {
        // A fresh resampler gets the same start and 20 more samples; a running one gets the same
        // count, starting 20 samples later.
        total += kResamplerLead;
    } else {
        sampleStart += kResamplerLead;
        if (sampleStart >= sourceSamples(frameStart)) {
            sampleStart -= sourceSamples(frameStart);
            ++frameStart;
        }
    }
    if (total > 0 && !copyWindow(*frame, frameStart, sampleStart, frameEnd, sampleEnd, total, channelCount))
        return nullptr;
    ResampleMappedAudio(frame, mapped.Odd.Frame);
    return frame;
}

bool FrameMapper::copyWindow(Frame& target, long long frameStart, int sampleStart, long long frameEnd, int sampleEnd,
                             int total, int channelCount)
{
    int copied = 0;
    // Stops early once `total` samples are copied, even before frameEnd.
    for (long long j = frameStart; j <= frameEnd && copied < total; ++j) {
        std::shared_ptr<Frame> part = reader->GetAudioFrame(j);
        if (!part) {
            qInfo() << "FrameMapper::GetAudioFrame error GetAudioFrame null .number: " << j;
            return false;
        }
        const int available = part->GetAudioSamplesCount();
        const int remaining = total - copied;
        int first = 0;
        int count = 0;
        bool replace = true;
        // The first source frame is read from sampleStart and middle frames whole. The last is
        // read through sampleEnd and written with replace off.
        if (j == frameStart) {
            first = sampleStart;
            count = std::min(available - sampleStart, remaining);
        } else if (j < frameEnd) {
            count = std::min(available, remaining);
        } else {
            count = std::min(sampleEnd + 1, remaining);
            replace = false;
        }
        // A source frame shorter than its rate promises gives what it has.
        count = std::max(0, std::min(count, available - first));
        for (int channel = 0; channel < channelCount && count > 0; ++channel) {
            const float* samples = part->GetAudioSamples(channel);
            if (samples)
                target.AddAudio(replace, channel, copied, samples + first, count, 1.0f);
        }
        // `copied` is also the write position in the target, so each part lands right after the
        // previous one.
        copied += count;
    }
    // Returns true even when fewer than `total` samples were available; the rest of the frame
    // stays as it was created.
    return true;
}

void FrameMapper::ResampleMappedAudio(std::shared_ptr<Frame> frame, long long)
{
    if (!frame)
        return;
    const int inChannels = frame->GetAudioChannelsCount();
    const int inRate = frame->sample_rate;
    const ChannelLayout inLayout = frame->channel_layout;
    int inSamples = 0;
    // The returned array is released below with delete[]; inSamples receives its count per
    // channel.
    float* interleaved = frame->GetInterleavedAudioSamples(0, &inSamples);
    // Holds at least one element, so data() points at storage even for an empty frame.
    std::vector<int16_t> input(std::max<size_t>(static_cast<size_t>(inChannels) * inSamples, 1));
    for (size_t i = 0; i < static_cast<size_t>(inChannels) * inSamples; ++i)
        input[i] = toSample16(interleaved[i]);
    delete[] interleaved;

    const int outChannels = info.channels;
    const int outSamples = std::max(
        Frame::GetSamplesPerFrame(timeline_frame_offset + frame->number, target_fps, info.sample_rate, outChannels), 0);
    std::vector<int16_t> output(std::max<size_t>(static_cast<size_t>(outChannels) * outSamples, 1));

    int converted = -1;
    {
        QMutexLocker lock(&m_resamplerMutex);
        int code = 0;
        if (!avr) {
            // Built with the first frame's input format and kept, so the filter state carries
            // over from frame to frame.
            AVChannelLayout in = layoutOf(inLayout, inChannels);
            AVChannelLayout out = layoutOf(info.channel_layout, outChannels);
            // The input rate and layout come from this frame, the output's from the mapper's info;
            // both sides are interleaved signed 16-bit, so each passes one plane.
            code = swr_alloc_set_opts2(&avr, &out, AV_SAMPLE_FMT_S16, info.sample_rate, &in, AV_SAMPLE_FMT_S16,
                                       inRate, 0, nullptr);
            if (code >= 0)
                code = swr_init(avr);
            av_channel_layout_uninit(&in);
            av_channel_layout_uninit(&out);
            if (code < 0) {
                qInfo() << "FrameMapper::ResampleMappedAudio error [Could not open the resampler] error_code: "
                        << code;
                swr_free(&avr);
            }
        }
        if (avr) {
            uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(output.data())};
            const uint8_t* inPlanes[1] = {reinterpret_cast<const uint8_t*>(input.data())};
            // swr_convert returns the samples written per channel, which can be fewer than
            // outSamples while the resampler holds input back.
            converted = swr_convert(avr, outPlanes, outSamples, inPlanes, inSamples);
            if (converted < 0) {
                qInfo() << "FrameMapper::ResampleMappedAudio error [Could not convert the audio] error_code: "
                        << converted;
                // Start afresh with the next frame rather than feed a resampler in an unknown state.
                swr_free(&avr);
            }
        }
    }

    if (converted < 0) {
        // The frame keeps its length in the target format, as silence.
        frame->ResizeAudio(outChannels, outSamples, info.sample_rate, info.channel_layout);
        QMutexLocker lock(&frame->audio_mutex);
        frame->audio->clear();
        return;
    }
    // The frame is resized to what came out, not to outSamples.
    frame->ResizeAudio(outChannels, converted, info.sample_rate, info.channel_layout);
    std::vector<float> channelSamples(static_cast<size_t>(converted));
    for (int channel = 0; channel < outChannels; ++channel) {
        for (int i = 0; i < converted; ++i)
            channelSamples[static_cast<size_t>(i)] =
                output[static_cast<size_t>(i) * outChannels + channel] * (1.0f / 32768.0f);
        frame->AddAudio(true, channel, 0, channelSamples.data(), converted, 1.0f);
    }
    frame->sample_rate = info.sample_rate;
    frame->channel_layout = info.channel_layout;
}
