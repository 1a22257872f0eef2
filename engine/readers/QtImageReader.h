#pragma once

#include <QSize>
#include <QString>
#include <Qt>

#include <cstdint>
#include <memory>
#include <string>

#include "model/ObjectKey.h"
#include "readers/ReaderBase.h"
#include "render/OvObject.h"
#include "render/PreparedLayer.h"

class Frame;
class GLDisplayWidget;
class GLHiddenWidget;
class Timeline;

// The reader of still pictures: decodes one picture file once (through FFmpeg, into packed
// RGBA, possibly resized) and delivers that same picture for every frame number.
//
// Two modes, chosen by the constructor:
// - GPU mode (op_type 0, registry constructor): the reader belongs to a timeline. The first
//   frame request uploads the picture once as a texture of the timeline's context; every
//   request then runs the picture attributes, the reader's effects and the fit into the
//   timeline canvas, and the frame holds a pool framebuffer.
// - Pixel mode (op_type 1, stand-alone constructor): each frame carries a copy of the RGBA
//   pixels in memory.
//
// Threads: no lock of its own. GPU frames are requested by the thread that renders the
// timeline; GL work goes through the hidden widget's makeCurrentOut/doneCurrentOut, and the
// texture is deleted through deleteTextureOut, so Close and the destructor may run anywhere.
class QtImageReader : public ReaderBase, public OvObject
{
    Q_OBJECT
public:
    // Pictures with more pixels than this are refused: decoded and converted, they would take
    // several hundred megabytes.
    static constexpr int64_t kMaxPixels = 100'000'000;

    // The inputs of the target-size choice of a decoded picture.
    struct SizeRules {
        bool scale = true; // the scale switch
        int opType = 0;
        QSize maximum; // the reader's maximum size
        QSize crop; // the reader's crop size
        QSize canvas; // the timeline's canvas; empty without a timeline
        Qt::AspectRatioMode mode = Qt::IgnoreAspectRatio; // pixel mode's fit into the maximum
    };

    // Registry reader (GPU mode), closed, without picture.
    QtImageReader();
    // Stand-alone reader (pixel mode): the picture at `path` is decoded before the constructor
    // returns, fitted into width x height with `mode` when both are above 0.
    QtImageReader(const QString& path, int scaleFlags, int width, int height, Qt::AspectRatioMode mode);
    ~QtImageReader() override;

    // The reader registered under the key on its timeline, or a new one registered there;
    // marked in use either way, `existed` telling which. Null without a timeline or when the key
    // names an object of another class.
    static QtImageReader* NewObject(const ObjectKey& key, bool& existed);

    // Sets the picture path and the scale switch; scaleFlags (swscale flags) are taken when
    // within 1..2048. With `open`, opens the reader (a reader already open keeps its picture
    // until it is closed).
    void setFileName(const QString& path, bool scale, int scaleFlags, bool open);
    // Decodes the picture of a UTF-8 path into dst_data. A negative code on failure: -1 cannot
    // open, -2 no stream information, -3 no usable video stream or decoder, a picture that
    // changed size or format, or a picture above kMaxPixels; -12 no frame; -22 no conversion;
    // otherwise the decoder's or the allocator's code. On success the byte size of a newly
    // allocated buffer, or 0 when the buffer was reused or no picture came out of the file.
    int getImageData(const char* path);
    // Frees the picture buffer (not the texture).
    void FreeDataBuffer();

    // The picture for any frame number `number`; empty when closed.
    std::shared_ptr<Frame> GetFrame(long long number) override;
    // Always empty: a picture has no sound.
    std::shared_ptr<Frame> GetAudioFrame(long long number) override;
    bool IsOpen() override;
    // Decodes the picture and fills the reader information (one day at 30 frames per second, a
    // single image). Does nothing when open; stays closed when decoding fails.
    void Open() override;
    // Frees the picture and the texture; the argument is not used.
    void Close(bool lock) override;
    std::string Name() override;
    // Takes the timeline's display and hidden widgets.
    void SetGLWidget(Timeline* timeline) override;

    // The size a decoded picture of `source` is converted to, by the first rule that applies:
    // scale switch off: unchanged; pixel mode with a maximum: fitted into it with the mode;
    // GPU mode with a maximum that both sides exceed: exactly the maximum; a crop: unchanged;
    // a canvas: fitted inside it keeping the aspect (smaller pictures are enlarged); else
    // unchanged.
    static QSize targetSize(QSize source, const SizeRules& rules);
    // Whether a picture of width x height is above kMaxPixels.
    static bool exceedsPixelLimit(int width, int height);

    bool is_open = false;
    uint8_t* dst_data[4] = {nullptr, nullptr, nullptr, nullptr}; // packed RGBA in the first plane
    int dst_linesize[4] = {0, 0, 0, 0};
    int mwidth = 0;
    int mheight = 0;
    int dst_bufsize = 0;
    int dst_pix_fmt; // AV_PIX_FMT_RGBA
    unsigned int m_texture = 0; // GPU mode: the uploaded picture
    int op_type = 0; // 0 GPU mode, 1 pixel mode
    Qt::AspectRatioMode m_aspectRatioMode = Qt::IgnoreAspectRatio;
    GLDisplayWidget* m_displayWidget = nullptr;
    GLHiddenWidget* m_glhiddenwidget = nullptr;

private:
    SizeRules currentSizeRules();
    // The file's own picture size, whatever size it was decoded at.
    QSize m_sourceSize;
    // Uploads the picture as m_texture; false when there is none to upload.
    bool uploadTexture();
    // What the prepared picture depends on; empty when it cannot be kept (the reader runs
    // effects of its own, which may change from frame to frame).
    PreparedLayer::Key layerKey(const QSize& canvas);

    // The picture as the last frame showed it: a still looks the same on every frame until
    // an attribute, the canvas or the file changes.
    PreparedLayer m_prepared;
};
