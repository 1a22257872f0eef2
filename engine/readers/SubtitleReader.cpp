/*
 * Turns an in-memory ASS script into caption frames for the timeline. Initial loads the script
 * with libass and sizes the RGBA canvas. GetFrame configures the renderer on its first call after
 * a load and has libass draw the frame's captions. It then uploads the changed area to a texture
 * and places it with adaptClip. A report of no change under an unchanged key returns the prepared
 * frame instead. Both run under m_scriptMutex. FreeDataBuffer resets canvas, texture, drawn area
 * and prepared picture together, so any size change forces a full redraw.
 */
#include "readers/SubtitleReader.h"

#include <QColor>
#include <QDebug>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include "model/Frame.h"
#include "model/ObjectRegistry.h"
#include "model/Timeline.h"
#include "render/GLHiddenWidget.h"

namespace {

// libass counts frames in int; the timeline in long long.
int clampedFrameNumber(long long number)
{
    // Out-of-range numbers saturate instead of wrapping: 3000000000 becomes INT_MAX.
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

} // namespace

SubtitleReader::SubtitleReader() = default;

SubtitleReader* SubtitleReader::NewObject(const ObjectKey& key, bool& existed)
{
    return ObjectRegistry::NewObject<SubtitleReader>(key, existed, "SubtitleReader");
}

SubtitleReader::~SubtitleReader()
{
    is_open = false;
    // Only a loaded track has libass objects to free.
    if (m_initState > 0)
        subtitles_uninit(&m_assContext);
    FreeDataBuffer();
}

int SubtitleReader::Initial(QString fontsDir, char* content, int len)
{
    QMutexLocker lock(&m_scriptMutex);
    // Held in a member so the folder path handed to libass outlives this call.
    m_fontsDir = fontsDir.toUtf8();
    if (!m_timeline) {
        qInfo() << "SubtitleReader::Initial error no timeline";
        return -1;
    }
    // GetFrame times captions with this copy of the rate until the next Initial.
    m_fps = m_timeline->info.fps;
    if (m_initState > 0) {
        // Close only clears is_open; the old track is freed and the state reset before the new
        // script is parsed.
        Close(true);
        subtitles_uninit(&m_assContext);
        m_initState = 0;
    }
    if (!content || len <= 0) {
        qInfo() << "Subtitles::Initial error data is null. sub_content: " << content << " len: " << len;
        return -1;
    }
    const int result = subtitles_init_ass(&m_assContext, m_fontsDir.data(), content, len, 0, 0);
    // On failure m_initState stays 0, so GetFrame returns null, yet the reader is still marked
    // open and its canvas sized.
    if (result < 0)
        qInfo() << "Subtitles::Initial subtitles_init_ass error. ret: " << result;
    else
        m_initState = 1;
    m_redraw = true;
    m_prepared.clear();
    Open();
    CheckDataBuffer(m_timeline->info.width, m_timeline->info.height);
    return result;
}

void SubtitleReader::CheckDataBuffer(int width, int height)
{
    // Negative sizes become 0, so the allocation size never goes negative.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != m_bufferWidth || height != m_bufferHeight)
        FreeDataBuffer();
    if (!m_buffer) {
        // The () zero-fills the canvas, making a new canvas fully transparent. 1920 x 1080 takes
        // 8294400 bytes. With nothrow a failed allocation leaves m_buffer null for callers to
        // check.
        m_buffer = new (std::nothrow) uint8_t[static_cast<size_t>(width) * height * 4]();
        if (!m_buffer)
            return;
        // Recorded only after success, so a failed allocation is retried on the next call.
        m_bufferWidth = width;
        m_bufferHeight = height;
    }
    if (!m_blackImage) {
        m_blackImage = std::make_shared<QImage>(m_bufferWidth, m_bufferHeight, QImage::Format_RGBA8888);
        m_blackImage->fill(QColor(0, 0, 0, 0));
    }
}

void SubtitleReader::FreeDataBuffer()
{
    m_prepared.clear();
    if (m_canvasTexture != 0 && m_glhiddenwidget)
        m_glhiddenwidget->deleteTextureOut(m_canvasTexture);
    m_canvasTexture = 0;
    m_drawnArea = CaptionArea();
    m_redraw = true;
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferWidth = 0;
    m_bufferHeight = 0;
    m_blackImage.reset();
}

std::shared_ptr<Frame> SubtitleReader::GetFrame(long long number)
{
    QMutexLocker lock(&m_scriptMutex);
    if (m_initState == 0) {
        qInfo() << "SubtitleReader::GetFrame error no initial. request_frame: " << number;
        return nullptr;
    }
    if (!m_blackImage) {
        qInfo() << "SubtitleReader::GetFrame error m_blackImage is null. request_frame: " << number;
        return nullptr;
    }
    if (!m_timeline || !m_glhiddenwidget) {
        qInfo() << "SubtitleReader::GetFrame error no timeline. request_frame: " << number;
        return nullptr;
    }
    const int width = m_timeline->info.width;
    const int height = m_timeline->info.height;
    AVFrame* canvas = av_frame_alloc();
    if (!canvas) {
        qInfo() << "SubtitleReader::GetFrame error av_frame_alloc";
        return nullptr;
    }
    // Checked on every frame, so a timeline resize rebuilds the canvas.
    CheckDataBuffer(width, height);
    if (!m_buffer || !m_blackImage) {
        qInfo() << "SubtitleReader::GetFrame error m_blackImage is null. request_frame: " << number;
        av_frame_free(&canvas);
        return nullptr;
    }
    // The frame only describes the canvas buffer; freeing it leaves the buffer alone.
    canvas->format = AV_PIX_FMT_RGBA;
    canvas->width = m_bufferWidth;
    canvas->height = m_bufferHeight;
    // Alignment 1 packs rows at width * 4 bytes, the stride uploadCanvas assumes.
    av_image_fill_arrays(canvas->data, canvas->linesize, m_buffer, AV_PIX_FMT_RGBA, m_bufferWidth, m_bufferHeight, 1);

    // Configuration happens once per load; later frames keep state 2.
    if (m_initState == 1) {
        subtitles_config_input(&m_assContext, AV_PIX_FMT_RGBA, m_bufferWidth, m_bufferHeight);
        m_initState = 2;
    }
    const int n = clampedFrameNumber(number);
    CaptionArea changed;
    // m_redraw asks for the whole canvas; a result of 0 is taken below as no change since the last
    // frame.
    int drawn = subtitles_update_frame(&m_assContext, canvas, n, m_fps.num, m_fps.den, m_redraw, &m_drawnArea,
                                       &changed);
    av_frame_free(&canvas);
    if (drawn < 0) {
        // Nothing could be drawn: the frame shows an empty canvas, and the next one draws anew.
        std::memset(m_buffer, 0, static_cast<size_t>(m_bufferWidth) * m_bufferHeight * 4);
        changed = CaptionArea{0, 0, m_bufferWidth, m_bufferHeight};
        m_drawnArea = CaptionArea();
        m_redraw = true;
    } else {
        m_redraw = false;
    }

    const PreparedLayer::Key key = layerKey();
    if (drawn == 0) {
        // Reuse needs an unchanged key as well; otherwise the frame is built anew.
        if (std::shared_ptr<Frame> kept = m_prepared.frameFor(key, number, m_displayWidget))
            return kept;
    }

    auto frame = std::make_shared<Frame>(number, m_displayWidget);
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "SubtitleReader::GetFrame error m_glhiddenwidget->makeCurrentOut";
    uploadCanvas(changed);
    m_glhiddenwidget->doneCurrentOut();

    const int placed = adaptClip(frame, m_canvasTexture, m_timeline->maxWidth, m_timeline->maxHeight, m_bufferWidth,
                                 m_bufferHeight, n, n);
    if (placed == 0 && drawn >= 0)
        m_prepared.keep(m_glhiddenwidget, frame->fbo_idx, key);
    else
        m_prepared.clear();
    return frame;
}

PreparedLayer::Key SubtitleReader::layerKey()
{
    PreparedLayer::Key key = attributeSnapshot();
    // Besides the attributes, a change of timeline canvas or caption canvas size invalidates the
    // prepared picture.
    key << m_timeline->maxWidth << m_timeline->maxHeight << m_bufferWidth << m_bufferHeight;
    return key;
}

void SubtitleReader::uploadCanvas(const CaptionArea& changed)
{
    if (m_canvasTexture == 0) {
        // The first upload sends the whole canvas whatever `changed` says.
        m_canvasTexture = m_glhiddenwidget->load2DTextureInOut(m_bufferWidth, m_bufferHeight, m_buffer);
        return;
    }
    if (changed.empty())
        return;
    const int stride = m_bufferWidth * 4;
    // The source starts at the area's top-left. With a 1920-wide canvas, (10, 2) lies 2 * 7680 +
    // 40 = 15400 bytes in.
    m_glhiddenwidget->updateTextureArea(m_canvasTexture, changed.x0, changed.y0, changed.x1 - changed.x0,
                                        changed.y1 - changed.y0,
                                        m_buffer + static_cast<ptrdiff_t>(changed.y0) * stride + changed.x0 * 4,
                                        stride);
}

std::shared_ptr<Frame> SubtitleReader::GetAudioFrame(long long)
{
    return nullptr;
}

bool SubtitleReader::IsOpen()
{
    return is_open;
}

void SubtitleReader::Open()
{
    // Repeated calls leave the info untouched.
    if (is_open)
        return;
    info.has_video = true;
    info.has_audio = false;
    info.has_single_image = true;
    is_open = true;
}

void SubtitleReader::Close(bool)
{
    is_open = false;
}

std::string SubtitleReader::Name()
{
    return "SubtitleReader";
}

void SubtitleReader::SetGLWidget(Timeline* timeline)
{
    // A null timeline keeps the widgets already held.
    if (timeline) {
        m_displayWidget = timeline->displayWidget;
        m_glhiddenwidget = timeline->hiddenWidget;
    }
    // Each base class keeps its own reference to the timeline.
    OvObject::SetGLWidget(timeline);
    ReaderBase::SetGLWidget(timeline);
}
