#pragma once

#include <QColor>
#include <QMutex>
#include <QString>

#include <memory>

#include "model/ClipBase.h"
#include "model/ClipTiming.h"
#include "model/Keyframe.h"
#include "model/ObjectKey.h"
#include "render/OvObject.h"

class Frame;
class ReaderBase;

// One reader placed on the timeline: where it begins, on which layer, which part of the source
// it shows and how loud it is, plus audio and subtitle settings the GUI keeps here for itself
// (speed, reverse play, fades, pitch, noise removal, captions and fonts change nothing the
// engine produces). Its own effects (the GUI's pan-and-zoom motions) run on every picture it
// hands out. Clips are made, found and deleted by their timeline's registry.
//
// Threads: the GUI may call the setters while the render and audio threads compose; the trim
// times and the audio curves are guarded by m_settingsMutex and read once per frame through
// timing() and audioMix(). `position` and `layer` are written directly by the GUI.
class Clip : public ClipBase, public OvObject
{
public:
    // The audio settings one frame is mixed with.
    struct AudioMix {
        float previousGain = 1.0f; // volume at the frame before
        float gain = 1.0f; // volume at the frame
        int channelFilter = -1; // the only source channel mixed, -1 for all
        int channelMapping = -1; // target channel, -1 for the source channel's own
    };

    Clip();
    // Deletes the reader when it is the FrameMapper the timeline put in front of the reader
    // first given; that reader belongs to the registry.
    ~Clip() override;

    // The clip registered under the key, or a new one. Null without a timeline, or when the
    // key names an object of another class (a reader, say): the caller then deletes the old
    // clip and its reader with OvObject::DelObject and makes both anew, since a clip's reader
    // cannot be swapped. See ObjectRegistry.
    static Clip* NewObject(const ObjectKey& key, bool& existed);

    // Position, layer and trim back to 0, the curves to their constant defaults.
    void init_settings();

    // --- Reader
    // A clip takes any reader once; afterwards only a FrameMapper (the timeline's) may replace
    // it. The new reader gets the maximum size and is opened.
    void Reader(ReaderBase* reader);
    ReaderBase* Reader();
    void SetMaxSize(int width, int height) override;
    // Opens the reader; a trim end of exactly 0 becomes the reader's duration.
    void Open();
    void Close();

    // --- Frames
    // Picture of clip frame `frameNumber` (a frame of the reader, which after AddClip is the
    // timeline's mapper, so at the timeline's rate) with the clip's effects drawn. Null without
    // a reader or when the reader has no picture.
    std::shared_ptr<Frame> GetFrame(long long frameNumber);
    // Audio of clip frame `frameNumber`, no effects; null without a reader.
    std::shared_ptr<Frame> GetAudioFrame(long long frameNumber);

    // One consistent copy of where the clip sits.
    ClipTiming timing() const;
    // The audio settings at clip frame `clipFrame`.
    AudioMix audioMix(long long clipFrame);

    // --- Setters (stored for the GUI unless said otherwise)
    // Trim times in milliseconds; they set `start` and `end` (seconds) and return them.
    float setStartTime(long long ms);
    float setEndTime(long long ms);
    // Percent, clamped to 0..100 into a constant volume curve; volumePercent keeps the value
    // as given.
    void setVol(int percent);
    void setSpeed(int value);
    void setReversPlayer(bool on);
    void setFadein(bool on);
    void setFadeout(bool on);
    void setFade();
    void setPitch(bool on);
    void setRemoveNoise(bool on);
    void setCaptionId(const QString& first, const QString& second);
    void setAssContent(const QString& script);
    void setSrtContent(const QString& text, int value);
    void setSrtFontInfo(const QString& name, int size, const QColor& color, bool flag);

    ReaderBase* m_reader = nullptr; // after Timeline::AddClip, the mapper in front of the first reader
    Keyframe volume{1.0}; // gain per clip frame
    Keyframe channelFilter{-1.0}; // the only channel mixed, -1 for every channel
    Keyframe channelMapping{-1.0}; // target channel of the mix, -1 for the same index
    long long startMs = -1;
    long long endMs = -1;
    int volumePercent = 100;
    double volumeValue = 1.0;
    int speed = 1;
    bool reversPlayer = false;
    bool fadein = false;
    bool fadeout = false;
    bool pitch = false;
    bool removeNoise = false;
    QString captionId1;
    QString captionId2;
    QString assContent;
    QString srtContent;
    int srtValue = 0;
    int fontSize = 12;
    QString fontName = QStringLiteral("Microsoft YaHei");
    QColor fontColor = Qt::white;
    bool fontFlag = false;
    long long fadeInTime = 0; // milliseconds; written directly by the GUI
    long long fadeOutTime = 0; // milliseconds; written directly by the GUI
    int pitchValue = 0; // written directly by the GUI
    int mainTrackIndex = 0; // 1-based rank among the main-track clips; written by the timeline

private:
    mutable QMutex m_settingsMutex;
};
