#pragma once

#include <QMutex>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>
#include <string>

#include "readers/ReaderInfo.h"

class Frame;
class GLDisplayWidget;
class GLHiddenWidget;
class Timeline;
struct STFragmentInfo;

// The abstract base of every frame source (file readers, still pictures, captions, the frame
// mapper and the timeline): frames by number, the reader information the GUI reads after
// opening, and the picture attributes of one source with the two passes that apply them. The
// colour-and-orientation pass draws "LightRoom" with this reader's own copy of the program's
// parameters; the placement pass puts the picture onto the canvas with "Basic", or with
// "CropImg" while a crop is in force (crop origin and size in the decoded picture's pixels).
//
// Threads: the GUI calls the setters while a render thread runs the passes. Every attribute
// field and both program copies are written under one lock, and each pass reads them once
// under that lock, so a frame never mixes old and new values.
class ReaderBase : public QObject
{
    Q_OBJECT
public:
    ReaderBase();
    ~ReaderBase() override;

    ReaderBase(const ReaderBase&) = delete;
    ReaderBase& operator=(const ReaderBase&) = delete;

    virtual std::shared_ptr<Frame> GetFrame(long long number) = 0;
    virtual std::shared_ptr<Frame> GetAudioFrame(long long number) = 0;
    virtual bool IsOpen() = 0;
    virtual void Open() = 0;
    virtual void Close(bool lock) = 0;
    // The class name; callers compare it to recognise a FrameMapper.
    virtual std::string Name() = 0;
    // Gets frame `number` ready in the background, for a request expected soon (the next clip
    // of the main track); the request then need not wait for the decoder to get there. Readers
    // that serve every frame at once do nothing.
    virtual void Prefetch(long long number);
    // Top-left of the picture on the canvas, in canvas pixels.
    virtual void setParentPos(int x, int y);
    // Size of the picture on the canvas; ignored unless both are above 0.
    virtual void SetMaxSize(int width, int height);

    // Takes the timeline's display widget and rendering context.
    void SetGLWidget(Timeline* timeline);
    void DisplayInfo();

    // Opacity in percent, clamped to 0..100.
    void setTransparence(int value);
    void setBrightness(int value);
    void setContrast(int value);
    void setSaturation(int value);
    // -100..100 (clamped); 0 is neutral.
    void setTemperature(int value);
    void setStabilization(int value);
    void setTint(int value);
    // The item's complete orientation from scratch: 90 and -90 turn, -10 toggles the horizontal
    // mirror, -20 the vertical one; other steps are ignored.
    void setRotate(const QVector<int>& steps);
    // Crop origin and size in the decoded picture's pixels; a crop is in force while both sizes
    // are above 0. The first crop call builds the "CropImg" program, so the reader must have
    // its rendering context.
    void setCropPos(int x, int y);
    void setCropSize(int width, int height);
    // Whether a crop is in force (both crop sizes above 0).
    bool hasCrop();

    // Whether the colour pass has anything to do (the crop belongs to the placement pass).
    bool attributeChanged();
    void setFragParaValue(const char* name, float value);
    void setCropFragParaValue(const char* name, float value);
    // The colour pass: draws the texture with "LightRoom" into a new pool entry that becomes
    // the frame's picture. 0 (also when nothing is to be done) or -1.
    int dealImageAttributes(std::shared_ptr<Frame> frame, unsigned int texture, int time, int total);
    // The placement pass onto a canvas of canvasWidth x canvasHeight: the placed rectangle
    // (showing the cropped part when a crop is in force), the cropped part alone fitted into the
    // canvas and centred, or the picture centred (rotated by a quarter turn, it keeps its aspect
    // at its height). 0 or -1.
    int adaptClip(std::shared_ptr<Frame> frame, unsigned int texture, int canvasWidth, int canvasHeight,
                  int pictureWidth, int pictureHeight, int time, int total);
    // Placement position and size as one consistent pair (size 0 x 0 when not placed).
    QRect placement();
    // Every attribute the colour and placement passes read, as one consistent snapshot: a
    // picture prepared under one snapshot stays right while the snapshot stays the same.
    QVector<qint64> attributeSnapshot();

    ReaderInfo info;
    long long lengthInFrames = 0; // used by the timeline only
    GLDisplayWidget* m_glwidget = nullptr;
    GLHiddenWidget* m_glhiddenwidget = nullptr;
    QString mFileName;
    bool scaleSwitch = true;
    int scaleFlags = 2; // swscale bilinear
    STFragmentInfo* m_fraginfo = nullptr; // own copy of "LightRoom"
    STFragmentInfo* m_cropfraginfo = nullptr; // own copy of "CropImg"
    int angle = 0; // 0..359
    int hflip = 0; // 0 off, -10 on
    int vflip = 0; // 0 off, -20 on
    int parentX = 0;
    int parentY = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    int cropX = 0;
    int cropY = 0;
    int cropWidth = -1;
    int cropHeight = -1;
    int transparence = 100;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    int temperature = 0;
    int stabilization = 0;
    int tint = 0;

private:
    // The helpers below expect m_attributesMutex to be held.
    bool attributeChangedLocked() const;
    void setLightRoomValue(const char* name, float value);
    void setCropValue(const char* name, float value);
    // The program copies, made on first use. A copy taken before its program was built is taken
    // again once the program exists and gets the current attribute values, so attributes set
    // before the render thread built its programs still take effect.
    STFragmentInfo* lightRoomCopy();
    STFragmentInfo* cropCopy();
    void applyLightRoomValues(STFragmentInfo& info) const;
    void applyCropValues(STFragmentInfo& info) const;

    QMutex m_attributesMutex;
    // Counts changes of program values set by name, which the fields above do not show.
    qint64 m_valueRevision = 0;
};
