#pragma once

#include <QObject>
#include <QString>

#include "export/AudioEncoderList.h"
#include "export/VideoEncoderList.h"

class MEncodeResult;

// One output profile: a container format, a device or a web site, with the encoders it
// allows and the defaults of each choice. Read from the program's profile resources at
// start-up (FormatProfiles.h) and never changed afterwards. Created without a parent.
class MFormatInfo : public QObject {
    Q_OBJECT
public:
    MFormatInfo();
    ~MFormatInfo() override;

    /// A new record of the profile's defaults for `quality` (0 low, 2 high, anything else the
    /// default); the caller owns it. A side without an encoder element keeps its initial values.
    MEncodeResult* toEncodeResult(int quality) const;
    /// A new record for an upload page's quality (0 "480P", 1 "720P", 2 "1080P"; others count
    /// as 480P): the frame size of that quality, with the high bit rate and the default frame
    /// rate of the default encoder's entry at that size (the first entry when none has it).
    /// Audio, extension, muxer and id as toEncodeResult. The caller owns it.
    MEncodeResult* toUploadEncodeResult(int quality) const;
    /// The frame size of an upload quality: "640*480", "1280*720" or "1920*1080".
    static QString uploadResolution(int quality);
    /// The frame size offered first: the profile's default size, or the size of the project's
    /// shape (the configured aspect) that VideoEncoderList::resolutionFor picks.
    QString offeredResolution() const;

    QString id; // "1003", "youtube"
    QString icon; // picture name without folder and extension
    QString fourCCCodec; // the profile's code through fourCCToCodec
    QString format; // file extension, normally with its dot
    QString name;
    QString description;
    QString fourCCMuxer; // the profile's code through fourCCToMuxer
    QString enabled; // "True" or "False" as written
    VideoEncoderList* videoList; // owned, never null
    AudioEncoderList* audioList; // owned, never null
};
