#pragma once

#include <QList>
#include <QString>

// One audio encoder entry of a profile: an encoder at one channel count with the rates it
// offers. Texts as read, units included ("44100 Hz", "128 kbps").
struct AudioEncParam {
    QString encoder; // FFmpeg encoder name (the entry's code through fourCCToCodec)
    int channel = 0;
    QString defSampleRate;
    QString defAudioBitrate;
    QString sampleRateList; // "44100 Hz;48000 Hz"
    QString bitrateList; // "96 kbps;128 kbps;"
    QString hi; // bit rates of the high, middle and low quality; most profiles leave them empty
    QString mi;
    QString lw;
};

// The audio side of a profile. Owns its entries.
class AudioEncoderList {
public:
    AudioEncoderList() = default;
    ~AudioEncoderList();
    AudioEncoderList(const AudioEncoderList&) = delete;
    AudioEncoderList& operator=(const AudioEncoderList&) = delete;

    /// The first entry whose encoder equals `encoder` (letter case ignored) and whose channel
    /// count is `channel`; the first entry when none does; null when there are no entries.
    AudioEncParam* find(const QString& encoder, int channel) const;

    QString defEncoder; // FFmpeg name of the default encoder
    int defChannel = 2;
    bool enabled = false; // false until the profile's audio element has been read
    QList<AudioEncParam*> entries; // file order, owned
    AudioEncParam* current = nullptr; // the entry of the defaults, one of `entries`
};
