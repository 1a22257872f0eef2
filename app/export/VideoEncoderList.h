#pragma once

#include <QList>
#include <QString>

// One video encoder entry of a profile: an encoder at one frame size with the rates it offers.
// Every value is the profile's text as read, units included ("5000 kbps", "23.97 fps").
struct VideoEncParam {
    QString encoder; // FFmpeg encoder name (the entry's code through fourCCToCodec)
    QString resolution; // "1280*720"
    QString defVideoBitrate;
    QString defFrameRate;
    QString frameRateList; // "12 fps;15 fps;23.97 fps"
    QString bitrateList; // "256 kbps;384 kbps;512 kbps;"
    QString lw; // bit rate of the low quality
    QString mi; // ... the middle quality
    QString hi; // ... the high quality
};

// The video side of a profile. Owns its entries.
class VideoEncoderList {
public:
    VideoEncoderList() = default;
    ~VideoEncoderList();
    VideoEncoderList(const VideoEncoderList&) = delete;
    VideoEncoderList& operator=(const VideoEncoderList&) = delete;

    /// The first entry whose encoder and resolution both equal the arguments, letter case
    /// ignored; the first entry when none does; null when there are no entries.
    VideoEncParam* find(const QString& encoder, const QString& resolution) const;
    /// The frame size to offer first for a project of `aspect` (169 or 43). A 4:3 project gets
    /// the default size when it is 4:3, otherwise the tallest 4:3 size of the default encoder's
    /// entries that is no taller than the default, or the default when there is none; any other
    /// project gets the default size.
    QString resolutionFor(int aspect) const;

    QString defEncoder; // FFmpeg name of the default encoder
    QString defResolution; // the default frame size; may have no entry of its own
    bool enabled = false; // false until the profile's video element has been read
    QList<VideoEncParam*> entries; // file order, owned
    VideoEncParam* current = nullptr; // the entry of the defaults, one of `entries`
};
