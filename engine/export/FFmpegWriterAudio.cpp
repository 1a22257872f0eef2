// The sound side of FFmpegWriter: the audio stream and its encoder, the resampling of the
// timeline's sound into the encoder's format and rate, and the encoder's fixed-size frames.
#include "export/FFmpegWriter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include "model/Frame.h"
#include "readers/ReaderBase.h"
#include "readers/SoundConversion.h"

namespace {

// Room of the sound buffer as first made; it grows when an encoder frame needs more.
constexpr size_t kSampleBufferBytes = 384000;

} // namespace

// Finds the encoder named in info.audio_codec_name and makes a stream and an encoder context for
// it. It then checks the sample rate and channel layout against the encoder's lists, picks a
// sample format and sets a one-sample time base. On any failure it records the failure and returns
// with audio_stream and audio_codec_ctx still unset, so audioReady stays false.
void FFmpegWriter::add_audio_stream()
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(info.audio_codec_name.c_str());
    if (!encoder) {
        qInfo() << "FFmpegWriter::add_audio_stream. error. A valid audio codec could not be found for this file. "
                   "path: "
                << pathText();
        fail(WriterFailure::Open, QStringLiteral("No audio encoder was chosen"));
        return;
    }
    AVStream* stream = avformat_new_stream(format_context, nullptr);
    // The context is allocated only when the stream was made, so one check covers both
    // allocations.
    AVCodecContext* codec = stream ? avcodec_alloc_context3(encoder) : nullptr;
    if (!codec) {
        qInfo() << "FFmpegWriter::add_audio_stream. error. Could not allocate memory for the audio stream. path: "
                << pathText();
        fail(WriterFailure::Open, QStringLiteral("Out of memory for the audio stream"));
        return;
    }
    codec->codec_id = encoder->id;
    codec->codec_type = AVMEDIA_TYPE_AUDIO;
    codec->bit_rate = info.audio_bit_rate;

    // The encoder's rate list ends with 0; an encoder that gives no list takes any rate. For
    // example, a list of 44100 and 48000 with info.sample_rate 22050 records a failure.
    if (encoder->supported_samplerates) {
        bool supported = false;
        for (const int* rate = encoder->supported_samplerates; *rate != 0; ++rate)
            supported = supported || *rate == info.sample_rate;
        if (!supported) {
            qInfo() << "FFmpegWriter::add_audio_stream. error. An invalid sample rate was detected for this codec. "
                       "path: "
                    << pathText();
            fail(WriterFailure::Open, QStringLiteral("The audio encoder %1 does not take %2 Hz")
                                          .arg(QString::fromUtf8(encoder->name))
                                          .arg(info.sample_rate));
            avcodec_free_context(&codec);
            return;
        }
    }
    codec->sample_rate = info.sample_rate;

    // The layout built here belongs to this method, so each path past this line uninitialises it,
    // whether it fails or copies it into the context.
    AVChannelLayout layout = layoutOf(info.channel_layout, info.channels);
    if (encoder->ch_layouts) {
        bool supported = false;
        // The encoder's layout list ends with an entry of zero channels; a layout matches only
        // when av_channel_layout_compare finds it equal.
        for (const AVChannelLayout* known = encoder->ch_layouts; known->nb_channels != 0; ++known)
            supported = supported || av_channel_layout_compare(known, &layout) == 0;
        if (!supported) {
            qInfo() << "FFmpegWriter::add_audio_stream. error. An invalid channel layout was detected (i.e. MONO / "
                       "STEREO). path: "
                    << pathText();
            fail(WriterFailure::Open, QStringLiteral("The audio encoder %1 does not take %2 channels")
                                          .arg(QString::fromUtf8(encoder->name))
                                          .arg(info.channels));
            av_channel_layout_uninit(&layout);
            avcodec_free_context(&codec);
            return;
        }
    }
    av_channel_layout_copy(&codec->ch_layout, &layout);
    av_channel_layout_uninit(&layout);

    // The encoder's first listed sample format is taken; S16 is used only when the encoder lists
    // none and the context has none yet.
    if (encoder->sample_fmts)
        codec->sample_fmt = encoder->sample_fmts[0];
    else if (codec->sample_fmt == AV_SAMPLE_FMT_NONE)
        codec->sample_fmt = AV_SAMPLE_FMT_S16;
    // One tick per sample, so time stamps count samples per channel; for example, 48000 Hz gives
    // 1/48000. The max keeps a zero rate from making a zero denominator.
    codec->time_base = AVRational{1, std::max(info.sample_rate, 1)};
    // Containers that want the codec's extradata in their header need the encoder to put it there
    // instead of in the packets.
    if (output_format->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    stream->time_base = codec->time_base;
    audio_stream = stream;
    audio_codec_ctx = codec;
}

void FFmpegWriter::open_audio()
{
    AVCodecContext* codec = audio_codec_ctx;
    // The thread count is set before avcodec_open2, which reads it when the encoder opens.
    codec->thread_count = EncoderThreadCount(AvailableProcessors());
    const AVCodec* encoder = codec->codec;
    if (!encoder) {
        qInfo() << "FFmpegWriter::open_audio. error. Could not find codec. path: " << pathText();
        fail(WriterFailure::Open, QStringLiteral("The audio encoder is missing"));
        return;
    }
    // The stream's parameters are copied only from an opened encoder, so the muxer sees the final
    // format, frame size and extradata; a failure in either step leaves audioReady false.
    int result = avcodec_open2(codec, encoder, nullptr);
    if (result >= 0)
        result = avcodec_parameters_from_context(audio_stream->codecpar, codec);
    if (result < 0) {
        qInfo() << "FFmpegWriter::open_audio. error. Could not open codec. path: " << pathText();
        fail(WriterFailure::Open,
             QStringLiteral("The audio encoder %1 could not be opened").arg(QString::fromUtf8(encoder->name)), result);
        return;
    }
    const int channels = codec->ch_layout.nb_channels;
    // Encoders with a fixed frame size report it; for the others, a chunk size is derived. For
    // example, stereo gives 50000 / 2 = 25000 samples per channel, halved to 12500 for the 16-bit
    // PCM ids.
    if (codec->frame_size > 1) {
        audio_input_frame_size = codec->frame_size;
    } else {
        audio_input_frame_size = 50000 / channels;
        switch (codec->codec_id) {
        case AV_CODEC_ID_PCM_S16LE:
        case AV_CODEC_ID_PCM_S16BE:
        case AV_CODEC_ID_PCM_U16LE:
        case AV_CODEC_ID_PCM_U16BE:
            audio_input_frame_size >>= 1;
            break;
        default:
            break;
        }
    }
    // The buffer holds at least one whole encoder frame in the packed form. For example, 1024
    // samples, 2 channels and packed float (4 bytes) come to 8192 bytes, so the 384000-byte
    // default is used.
    const size_t frameBytes = static_cast<size_t>(audio_input_frame_size) * channels
                              * av_get_bytes_per_sample(av_get_packed_sample_fmt(codec->sample_fmt));
    samples.assign(std::max(kSampleBufferBytes, frameBytes), 0);
    // The first picture is shown one frame in; the sound of that frame starts with it.
    if (info.has_video && video_stream)
        m_audioStart = av_rescale_q(1, AVRational{info.fps.den, info.fps.num}, codec->time_base);
}

void FFmpegWriter::ResampleAudio(int sample_rate, int channels)
{
    source_sample_rate = sample_rate;
    source_channels = channels;
}

bool FFmpegWriter::audioReady() const
{
    // False after any failure in add_audio_stream or open_audio, and after Close frees the
    // context.
    return info.has_audio && audio_stream && audio_codec_ctx && avcodec_is_open(audio_codec_ctx);
}

// Turns every queued frame's sound into interleaved 16-bit samples. Each run of frames that share
// a format goes through the resampler, and distribute cuts the result into encoder frames. With
// is_final set, it also drains the resampler and encodes the last partial frame. The time spent is
// added to the encode timing.
void FFmpegWriter::write_audio_packets(bool is_final)
{
    QElapsedTimer timer;
    timer.start();
    AudioInput input;
    size_t total = 0;
    for (const std::shared_ptr<Frame>& frame : queued_audio)
        total += static_cast<size_t>(frame->GetAudioSamplesCount()) * frame->GetAudioChannelsCount();
    std::vector<int16_t> gathered;
    gathered.reserve(total);
    for (const std::shared_ptr<Frame>& frame : queued_audio) {
        int count = 0;
        const int channels = frame->GetAudioChannelsCount();
        // A frame with no channels adds nothing and leaves the current run's format as it is.
        if (channels <= 0)
            continue;
        // The samples come back as an array this method owns and frees with delete[] once they are
        // copied.
        float* interleaved = frame->GetInterleavedAudioSamples(0, &count);
        // Frames of another format than the ones before them start a new resampler run.
        const AudioInput format{frame->SampleRate(), channels, frame->ChannelsLayout()};
        // The run gathered so far is resampled with its own format before a frame of a new format
        // joins. For example, 3200 stereo values are 1600 samples per channel.
        if (!gathered.empty() && format != input) {
            std::vector<uint8_t> converted;
            const int produced = resample(gathered.data(), static_cast<int>(gathered.size()) / input.channels, input,
                                          converted);
            // resample counts samples per channel in the output layout, while distribute takes
            // interleaved values, so the count is multiplied by the output channels.
            distribute(converted.data(), produced * info.channels);
            gathered.clear();
        }
        input = format;
        const size_t values = static_cast<size_t>(count) * channels;
        for (size_t i = 0; i < values; ++i)
            gathered.push_back(toSample16(interleaved[i]));
        delete[] interleaved;
    }
    queued_audio.clear();

    std::vector<uint8_t> converted;
    if (!gathered.empty()) {
        const int produced =
            resample(gathered.data(), static_cast<int>(gathered.size()) / input.channels, input, converted);
        distribute(converted.data(), produced * info.channels);
    }
    if (is_final) {
        // What the resampler still holds, then the last partial frame.
        if (resampler) {
            // A null input makes swr_convert give back what the resampler still buffers, using the
            // format it was last made for.
            const int produced = resample(nullptr, 0, m_resamplerInput, converted);
            distribute(converted.data(), produced * info.channels);
        }
        if (audio_input_position > 0)
            encode_audio_frame();
    }
    // Timings are read from other threads, so they are updated only under the status mutex.
    QMutexLocker lock(&m_statusMutex);
    m_timings.encode += secondsSince(timer);
}

int FFmpegWriter::resample(const int16_t* gathered, int count, const AudioInput& input,
                           std::vector<uint8_t>& converted)
{
    const AVSampleFormat outputFormat = av_get_packed_sample_fmt(audio_codec_ctx->sample_fmt);
    // The resampler is remade only for real input in a new format, from 16-bit sound to the packed
    // form of the encoder's format at the output rate and layout. A drain never remakes it.
    if (gathered && (!resampler || input != m_resamplerInput)) {
        swr_free(&resampler);
        AVChannelLayout inLayout = layoutOf(input.layout, input.channels);
        int result = swr_alloc_set_opts2(&resampler, &audio_codec_ctx->ch_layout, outputFormat, info.sample_rate,
                                         &inLayout, AV_SAMPLE_FMT_S16, input.sampleRate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        if (result >= 0)
            result = swr_init(resampler);
        if (result < 0) {
            swr_free(&resampler);
            fail(WriterFailure::Encode,
                 QStringLiteral("Sound of %1 Hz cannot be converted").arg(input.sampleRate), result);
            return 0;
        }
        m_resamplerInput = input;
    }
    if (!resampler)
        return 0;
    // The upper bound of output for `count` input samples plus whatever the resampler holds;
    // nothing is converted when it is 0.
    const int room = swr_get_out_samples(resampler, count);
    if (room <= 0)
        return 0;
    converted.assign(static_cast<size_t>(room) * info.channels * av_get_bytes_per_sample(outputFormat), 0);
    uint8_t* out = converted.data();
    const uint8_t* in = reinterpret_cast<const uint8_t*>(gathered);
    const int produced = swr_convert(resampler, &out, room, gathered ? &in : nullptr, count);
    if (produced < 0) {
        fail(WriterFailure::Encode, QStringLiteral("Sound could not be converted"), produced);
        return 0;
    }
    return produced;
}

// Copies interleaved values into `samples` at audio_input_position. Whenever a frame's worth is
// reached, it encodes that frame, which resets the position to 0. For example, with 2048 values
// per frame, position 1500 and 1000 incoming: 548 fill the frame, it is encoded, and 452 start the
// next one.
void FFmpegWriter::distribute(const uint8_t* converted, int interleavedCount)
{
    const int bytesPerSample = av_get_bytes_per_sample(av_get_packed_sample_fmt(audio_codec_ctx->sample_fmt));
    const int frameSamples = audio_input_frame_size * info.channels;
    int remaining = interleavedCount;
    while (remaining > 0) {
        const int taken = std::min(frameSamples - audio_input_position, remaining);
        std::memcpy(samples.data() + static_cast<size_t>(audio_input_position) * bytesPerSample, converted,
                    static_cast<size_t>(taken) * bytesPerSample);
        converted += static_cast<size_t>(taken) * bytesPerSample;
        audio_input_position += taken;
        remaining -= taken;
        if (audio_input_position == frameSamples)
            encode_audio_frame();
    }
}

void FFmpegWriter::encode_audio_frame()
{
    AVCodecContext* codec = audio_codec_ctx;
    const int channels = info.channels;
    // held is samples per channel, because the position counts interleaved values.
    const int held = audio_input_position / channels;
    const bool variable = codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        fail(WriterFailure::Encode, QStringLiteral("Out of memory for sound"));
        audio_input_position = 0;
        return;
    }
    // Variable-size encoders get exactly the held samples, while fixed-size ones always get a full
    // frame, padded with the silence set below.
    frame->nb_samples = variable ? held : audio_input_frame_size;
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout);
    if (av_frame_get_buffer(frame, 0) < 0) {
        qInfo() << "FFmpegWriter::write_audio_packets frame_final->data[0] is null";
        fail(WriterFailure::Encode, QStringLiteral("Out of memory for sound"));
        av_frame_free(&frame);
        audio_input_position = 0;
        return;
    }
    // Whatever the held samples do not cover stays silent.
    av_samples_set_silence(frame->data, 0, frame->nb_samples, channels, codec->sample_fmt);
    const uint8_t* held_data = samples.data();
    if (av_sample_fmt_is_planar(codec->sample_fmt)) {
        // The planar converter changes only the layout in memory, packed to planar at the same
        // rate and layout. It is made on first use; when it cannot be made, the frame is sent with
        // its silence.
        if (!planar_resampler) {
            const AVSampleFormat packed = av_get_packed_sample_fmt(codec->sample_fmt);
            int result = swr_alloc_set_opts2(&planar_resampler, &codec->ch_layout, codec->sample_fmt,
                                             codec->sample_rate, &codec->ch_layout, packed, codec->sample_rate, 0,
                                             nullptr);
            if (result >= 0)
                result = swr_init(planar_resampler);
            if (result < 0) {
                swr_free(&planar_resampler);
                fail(WriterFailure::Encode, QStringLiteral("Sound cannot be converted for the encoder"), result);
            }
        }
        if (planar_resampler)
            swr_convert(planar_resampler, frame->data, frame->nb_samples, &held_data, held);
    } else {
        // Packed formats take the held bytes as they are into the single plane.
        std::memcpy(frame->data[0], held_data,
                    static_cast<size_t>(audio_input_position) * av_get_bytes_per_sample(codec->sample_fmt));
    }
    // The counter grows by nb_samples, padding included, so stamps stay contiguous. For example,
    // with 1024-sample frames and a start of 1600, the stamps run 1600, 2624, and so on.
    frame->pts = audio_pts_counter + m_audioStart;
    audio_pts_counter += frame->nb_samples;
    encode(codec, audio_stream, frame, 0);
    av_frame_free(&frame);
    // Reset on every path, so the next frame starts from an empty buffer.
    audio_input_position = 0;
}

// Frees the encoder context and both resamplers (these calls set the pointers null) and gives back
// the buffer's memory; sound still held in `samples` is dropped.
void FFmpegWriter::close_audio()
{
    avcodec_free_context(&audio_codec_ctx);
    samples.clear();
    samples.shrink_to_fit();
    audio_input_position = 0;
    swr_free(&resampler);
    swr_free(&planar_resampler);
}
