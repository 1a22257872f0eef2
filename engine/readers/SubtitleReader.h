#pragma once

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

#include "model/Fraction.h"
#include "model/ObjectKey.h"
#include "readers/AssContext.h"
#include "readers/ReaderBase.h"
#include "render/OvObject.h"
#include "render/PreparedLayer.h"

class Frame;
class GLDisplayWidget;
class GLHiddenWidget;
class Timeline;

// The reader of captions: an ASS script in memory, laid out by libass at each frame's time and
// drawn onto a transparent RGBA canvas of the timeline's size, which is uploaded and fitted
// into the timeline canvas. The frame holds a pool framebuffer; no picture attributes or
// effects of the reader are applied.
//
// Work follows what libass reports: captions that did not change since the last frame are not
// drawn, uploaded or fitted again (the frame shows the picture prepared before), and a change
// clears, blends and uploads only the area the old and new captions cover.
//
// Threads: Initial runs on the GUI thread; GetFrame on the thread that renders the timeline, which
// makes the shared context current through the hidden widget. A live caption edit reloads while
// a paused player still composes a seek or a refresh: the two never overlap (m_scriptMutex), so
// a frame is drawn from one script only and a reload always makes the next frame draw anew.
// Each reader has its own libass library and renderer.
class SubtitleReader : public ReaderBase, public OvObject
{
    Q_OBJECT
public:
    SubtitleReader();
    ~SubtitleReader() override;

    // The reader registered under the key on its timeline, or a new one registered there;
    // marked in use either way, `existed` telling which. Null without a timeline or when the key
    // names an object of another class.
    static SubtitleReader* NewObject(const ObjectKey& key, bool& existed);

    // Loads a script of `len` bytes (UTF-8) with the fonts folder handed to libass unchanged,
    // after freeing the libass objects of an earlier call. Needs the reader to belong to a
    // timeline (its frame rate and size are taken). 0, -1 without a script or a timeline, or
    // the negative code of libass's set-up; on failure the reader gives no frames.
    int Initial(QString fontsDir, char* content, int len);

    // The captions of frame `number` over a transparent canvas; empty before a successful
    // Initial or without a timeline.
    std::shared_ptr<Frame> GetFrame(long long number) override;
    // Always empty: captions have no sound.
    std::shared_ptr<Frame> GetAudioFrame(long long number) override;
    bool IsOpen() override;
    // Marks the reader open as a single picture with video and without audio.
    void Open() override;
    // The argument is not used; the script and the canvas stay.
    void Close(bool lock) override;
    std::string Name() override;
    // Takes the timeline's display and hidden widgets.
    void SetGLWidget(Timeline* timeline) override;

    // Makes sure the canvas and its empty picture exist at width x height.
    void CheckDataBuffer(int width, int height);
    void FreeDataBuffer();

    bool is_open = false;
    AssContext m_assContext{};
    QByteArray m_fontsDir; // UTF-8; m_assContext.fontsdir points into it
    int m_initState = 0; // 0 no track, 1 track loaded, 2 renderer configured for the canvas
    Fraction m_fps{1, 1}; // the timeline's rate at the last Initial
    std::shared_ptr<QImage> m_blackImage; // the empty canvas: every pixel (0, 0, 0, 0)
    uint8_t* m_buffer = nullptr; // the drawing canvas, packed RGBA rows
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    GLDisplayWidget* m_displayWidget = nullptr;
    GLHiddenWidget* m_glhiddenwidget = nullptr;

private:
    // What the fitted picture depends on besides the captions themselves.
    PreparedLayer::Key layerKey();
    // Brings the canvas texture up to the canvas: made whole when missing, else only
    // `changed` is uploaded. The caller holds the context.
    void uploadCanvas(const CaptionArea& changed);

    CaptionArea m_drawnArea; // what the canvas's captions cover
    bool m_redraw = true; // the canvas does not show the last drawing (new canvas or script)
    unsigned int m_canvasTexture = 0; // the canvas as last uploaded
    PreparedLayer m_prepared; // the canvas fitted into the timeline canvas
    // Held by Initial and GetFrame throughout: a GetFrame that overlapped a reload could keep
    // the old script's picture as prepared and clear m_redraw after Initial had set it, and the
    // preview would show the old captions until the project was opened again.
    QMutex m_scriptMutex;
};
