/*
 * Turns one output profile into encode records. toEncodeResult takes the default encoder of each
 * side and the rates of a matching entry, parsing the profile's unit-suffixed texts.
 * toUploadEncodeResult starts from that record at quality 1 and puts in the fixed frame size of an
 * upload quality. The two encoder lists are made in the constructor and deleted in the destructor.
 */
#include "export/MFormatInfo.h"

#include "export/ProfileValues.h"
#include "project/MEncodeResult.h"
#include "shell/MConfig.h"

namespace {

const QString kBitrateUnit = QStringLiteral("kbps");
const QString kFrameRateUnit = QStringLiteral("fps");
const QString kSampleRateUnit = QStringLiteral("Hz");

// Quality 0 gives the low text, 2 the high text, and any other value, such as 1 or -1, the default
// rate.
const QString& videoBitrateFor(const VideoEncParam& entry, int quality)
{
    if (quality == 0)
        return entry.lw;
    if (quality == 2)
        return entry.hi;
    return entry.defVideoBitrate;
}

} // namespace

MFormatInfo::MFormatInfo()
    : videoList(new VideoEncoderList)
    , audioList(new AudioEncoderList)
{
}

MFormatInfo::~MFormatInfo()
{
    delete videoList;
    delete audioList;
}

QString MFormatInfo::offeredResolution() const
{
    return videoList->resolutionFor(g_config.defaultAspect);
}

MEncodeResult* MFormatInfo::toEncodeResult(int quality) const
{
    auto* result = new MEncodeResult;
    if (videoList->enabled) {
        result->videoCodec = videoList->defEncoder;
        // The default size is the profile's even when no entry has it: the entry only lends
        // its rates.
        result->resolution = offeredResolution();
        // When the offered size equals defResolution, videoList->current lends the rates;
        // otherwise find looks up the default encoder at that size, and a null entry leaves
        // bitrate and frame rate at their initial values.
        const VideoEncParam* entry = result->resolution == videoList->defResolution
            ? videoList->current
            : videoList->find(videoList->defEncoder, result->resolution);
        if (entry) {
            result->videoBitrate = profileInt(videoBitrateFor(*entry, quality), kBitrateUnit);
            result->frameRate = profileDouble(entry->defFrameRate, kFrameRateUnit);
        }
    }
    if (audioList->enabled) {
        result->audioCodec = audioList->defEncoder;
        result->channels = audioList->defChannel;
        if (const AudioEncParam* entry = audioList->current) {
            result->sampleRate = profileInt(entry->defSampleRate, kSampleRateUnit);
            result->audioBitrate = profileInt(entry->defAudioBitrate, kBitrateUnit);
        }
    }
    // Adds a dot only when it is missing: "mp4" and ".mp4" both give ".mp4".
    result->extension = format.startsWith(QLatin1Char('.')) ? format : QLatin1Char('.') + format;
    result->muxer = fourCCMuxer;
    result->profileId = id;
    return result;
}

QString MFormatInfo::uploadResolution(int quality)
{
    // Every quality other than 1 or 2, negative ones included, falls to 640*480.
    switch (quality) {
    case 1:
        return QStringLiteral("1280*720");
    case 2:
        return QStringLiteral("1920*1080");
    default:
        return QStringLiteral("640*480");
    }
}

MEncodeResult* MFormatInfo::toUploadEncodeResult(int quality) const
{
    // When find returns null below, the record keeps the offered size and default rates of this
    // call.
    MEncodeResult* result = toEncodeResult(1);
    if (!videoList->enabled)
        return result;
    // The size line of the upload pages has always shown the high rate of the quality's entry:
    // the render now makes what that line promised.
    if (const VideoEncParam* entry = videoList->find(videoList->defEncoder, uploadResolution(quality))) {
        result->resolution = entry->resolution;
        result->videoBitrate = profileInt(entry->hi, kBitrateUnit);
        result->frameRate = profileDouble(entry->defFrameRate, kFrameRateUnit);
    }
    return result;
}
