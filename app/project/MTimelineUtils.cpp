/*
 * Probes media files and pulls frames, pictures and wave data out of the media engine.
 * getMediaInfo, the video frame helpers and scaleImage each make a stand-alone reader and close
 * and free it through OwnedReader on every return path. grabFrame and getWaveData instead work on
 * a clip or reader the caller holds, opening it when needed. Engine frame numbers count from 1, so
 * any number of 0 or less becomes frame 1.
 */
#include "project/MTimelineUtils.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <memory>

#include "model/Clip.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/QtImageReader.h"
#include "readers/ScalingFlags.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

namespace {

// Stand-alone readers belong to no registry and are closed and freed by the probe itself. They
// are deleted at once rather than later: a probe may run on a thread without an event loop.
template <typename Reader>
struct ReaderCloser {
    // Close runs before delete, so a reader is never freed while still open.
    void operator()(Reader* reader) const
    {
        reader->Close(true);
        delete reader;
    }
};

template <typename Reader>
using OwnedReader = std::unique_ptr<Reader, ReaderCloser<Reader>>;

// For example -5 and 0 both give 1, while 7 stays 7.
long long firstFrameWhenNone(long long frameNumber)
{
    return frameNumber <= 0 ? 1 : frameNumber;
}

// Passed in the scaling-flag position where decodeVideoFrame passes ScalingFlags::kBicubic.
constexpr int kFastBilinear = 1;

} // namespace

void MTimelineUtils::getMediaInfo(const QString& path, MediaInfo& info)
{
    const QFileInfo file(path);
    // A missing file leaves every field untouched, valid included, so the caller's initial values
    // remain.
    if (!file.exists())
        return;

    // Files with an audio suffix use audio mode; all others use timeline mode.
    const int mode = isAudioFile(path) ? FFmpegReader::AudioMode : FFmpegReader::TimelineMode;
    // The stand-alone reader fills its information while it is made; opening it again would
    // read the file a second time for the same values.
    OwnedReader<FFmpegReader> reader(new FFmpegReader(path, mode, kFastBilinear, 0, 0, Qt::KeepAspectRatio));

    const ReaderInfo& probed = reader->info;
    // valid is set whenever the file exists, even when the probe reports neither video nor audio.
    info.valid = true;
    info.duration = probed.duration;
    info.channelLayout = probed.channel_layout;
    info.hasVideo = probed.has_video;
    info.hasAudio = probed.has_audio;
    info.hasSingleImage = probed.has_single_image;
    info.fileSize = file.size();
    // Stream fields are copied only for the streams present; the other stream's fields keep what
    // the caller put there.
    if (probed.has_video) {
        info.height = probed.height;
        info.width = probed.width;
        info.fps = probed.fps.ToFloat();
        info.videoBitRate = probed.video_bit_rate;
        info.videoCodec = QString::fromStdString(probed.video_codec_name);
        info.videoLength = probed.video_length;
        info.videoTimeBase = probed.video_timebase.ToFloat();
    }
    if (probed.has_audio) {
        info.audioCodec = QString::fromStdString(probed.audio_codec_name);
        info.audioBitRate = probed.audio_bit_rate;
        info.sampleRate = probed.sample_rate;
        info.channels = probed.channels;
        info.audioTimeBase = probed.audio_timebase.ToFloat();
    }
}

float MTimelineUtils::getMediaDuration(const QString& path)
{
    // info starts default-constructed, so a missing file returns that default duration.
    MediaInfo info;
    getMediaInfo(path, info);
    return info.duration;
}

namespace {

QImage decodeVideoFrame(const QString& path, qint64 frameNumber, int width, int height, Qt::AspectRatioMode mode)
{
    OwnedReader<FFmpegReader> reader(
        new FFmpegReader(path, FFmpegReader::ThumbnailMode, ScalingFlags::kBicubic, width, height, mode));
    // Opened explicitly before GetFrame, whereas getMediaInfo reads only what the constructor
    // filled.
    reader->Open();

    const long long number = firstFrameWhenNone(frameNumber);
    const std::shared_ptr<Frame> frame = reader->GetFrame(number);
    if (!frame) {
        qInfo() << "Get Video Thumnimage failed,frame is null:" << path << number;
        return QImage();
    }
    const std::shared_ptr<QImage> picture = frame->GetImage();
    if (!picture || picture->isNull()) {
        qInfo() << "Get Video Thumnimage failed:" << path << number;
        return QImage();
    }
    // copy() detaches the picture from the frame's buffer before the reader is closed and freed on
    // return.
    return picture->copy();
}

} // namespace

QString MTimelineUtils::getVideoThumbnail(const QString& path, qint64 frameNumber, int width, int height)
{
    // IgnoreAspectRatio stretches the frame to exactly width x height; getVideoPicture keeps the
    // aspect instead.
    const QImage picture = decodeVideoFrame(path, frameNumber, width, height, Qt::IgnoreAspectRatio);
    if (picture.isNull())
        return QString();
    // Before the settings are loaded the extract folder is unset; the picture then goes to the
    // temporary folder, never into whatever the working directory is.
    const QString folder = g_config.videExtractDir.isEmpty() ? QDir::tempPath() : g_config.videExtractDir;
    const QString thumbnail = QDir(folder).filePath(makeUniqueId(false) + QStringLiteral("_px.png"));
    // The caller only needs a path; a picture that could not be written shows as missing there.
    picture.save(thumbnail);
    return thumbnail;
}

QImage MTimelineUtils::getVideoPicture(const QString& path, qint64 frameNumber, int width, int height)
{
    return decodeVideoFrame(path, frameNumber, width, height, Qt::KeepAspectRatio);
}

bool MTimelineUtils::grabFrame(Clip* clip, int frameNumber, QImage& out, bool release)
{
    // A clip whose reader is missing or closed is opened; an already open one is used as it is.
    if (!clip->Reader() || !clip->Reader()->IsOpen())
        clip->Open();
    // out is replaced only by a non-null picture, so after a failed grab it keeps its old one and
    // the result still reports true when it held one.
    if (const std::shared_ptr<Frame> frame = clip->GetFrame(firstFrameWhenNone(frameNumber))) {
        const std::shared_ptr<QImage> picture = frame->GetImage();
        if (picture && !picture->isNull())
            out = picture->copy();
    }
    // The clip is closed only when open and then passed to OvObject::DelObject, so the caller must
    // not use the pointer afterwards.
    if (release) {
        if (clip->Reader() && clip->Reader()->IsOpen())
            clip->Close();
        OvObject::DelObject(clip);
    }
    return !out.isNull();
}

bool MTimelineUtils::getWaveData(ReaderBase* reader, int frameNumber, int channel, QVector<double>& out)
{
    if (!reader->IsOpen())
        reader->Open();
    const long long number = firstFrameWhenNone(frameNumber);
    const std::shared_ptr<Frame> frame = reader->GetAudioFrame(number);
    if (!frame) {
        qInfo() << "GetWaveData Frame Failed:" << number;
        return false;
    }
    // Values are appended to out, so entries already there stay in front.
    frame->GetWaveDataExt(out, channel);
    return true;
}

bool MTimelineUtils::scaleImage(QImage& out, const QString& path, int width, int height,
                                Qt::AspectRatioMode mode)
{
    // For example, a 2,000,000-byte file goes to loadImageFit while a 3,000,000-byte one goes to
    // the engine reader; a missing file has size 0 and also takes the Qt path, where mode is not
    // passed.
    if (QFileInfo(path).size() <= kLargestQtLoadedPicture)
        return loadImageFit(out, path, width, height, 0);

    OwnedReader<QtImageReader> reader(new QtImageReader(path, kFastBilinear, width, height, mode));
    reader->Open();
    // A still-picture reader yields its picture as frame 1.
    const std::shared_ptr<Frame> frame = reader->GetFrame(1);
    if (!frame) {
        qInfo() << "MTimelineUtils::scaleImage. frame is null";
        return false;
    }
    const std::shared_ptr<QImage> picture = frame->GetImage();
    if (!picture || picture->isNull()) {
        qInfo() << "MTimelineUtils::scaleImage. image is null or unvalid" << path;
        return false;
    }
    out = picture->copy();
    return true;
}

void MTimelineUtils::release() {}

qint64 MTimelineUtils::getFrameNumber(float seconds, float fps)
{
    // For example, 2 s at 25 fps gives 2 × 25 + 1 = 51.
    return Timeline::getFrameNumber(seconds, fps);
}
