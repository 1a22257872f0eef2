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
    if (m_initState > 0)
        subtitles_uninit(&m_assContext);
    FreeDataBuffer();
}

int SubtitleReader::Initial(QString fontsDir, char* content, int len)
{
    m_fontsDir = fontsDir.toUtf8();
    if (!m_timeline) {
        qInfo() << "SubtitleReader::Initial error no timeline";
        return -1;
    }
    m_fps = m_timeline->info.fps;
    if (m_initState > 0) {
        Close(true);
        subtitles_uninit(&m_assContext);
        m_initState = 0;
    }
    if (!content || len <= 0) {
        qInfo() << "Subtitles::Initial error data is null. sub_content: " << content << " len: " << len;
        return -1;
    }
    const int result = subtitles_init_ass(&m_assContext, m_fontsDir.data(), content, len, 0, 0);
    if (result < 0)
        qInfo() << "Subtitles::Initial subtitles_init_ass error. ret: " << result;
    else
        m_initState = 1;
    Open();
    CheckDataBuffer(m_timeline->info.width, m_timeline->info.height);
    return result;
}

void SubtitleReader::CheckDataBuffer(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != m_bufferWidth || height != m_bufferHeight)
        FreeDataBuffer();
    if (!m_buffer) {
        m_buffer = new (std::nothrow) uint8_t[static_cast<size_t>(width) * height * 4]();
        if (!m_buffer)
            return;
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
    delete[] m_buffer;
    m_buffer = nullptr;
    m_bufferWidth = 0;
    m_bufferHeight = 0;
    m_blackImage.reset();
}

std::shared_ptr<Frame> SubtitleReader::GetFrame(long long number)
{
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
    av_image_fill_arrays(canvas->data, canvas->linesize, m_buffer, AV_PIX_FMT_RGBA, m_bufferWidth, m_bufferHeight, 1);
    std::memcpy(m_buffer, m_blackImage->constBits(), static_cast<size_t>(m_bufferWidth) * m_bufferHeight * 4);

    if (m_initState == 1) {
        subtitles_config_input(&m_assContext, AV_PIX_FMT_RGBA, m_bufferWidth, m_bufferHeight);
        m_initState = 2;
    }
    subtitles_filter_frame(&m_assContext, canvas, clampedFrameNumber(number), m_fps.num, m_fps.den);

    auto frame = std::make_shared<Frame>(number, m_displayWidget);
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "SubtitleReader::GetFrame error m_glhiddenwidget->makeCurrentOut";
    const unsigned int texture = m_glhiddenwidget->load2DTextureInOut(m_bufferWidth, m_bufferHeight, m_buffer);
    m_glhiddenwidget->doneCurrentOut();

    const int n = clampedFrameNumber(number);
    adaptClip(frame, texture, m_timeline->maxWidth, m_timeline->maxHeight, m_bufferWidth, m_bufferHeight, n, n);
    if (texture != 0)
        m_glhiddenwidget->deleteTextureOut(texture);
    av_frame_free(&canvas);
    return frame;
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
    if (timeline) {
        m_displayWidget = timeline->displayWidget;
        m_glhiddenwidget = timeline->hiddenWidget;
    }
    OvObject::SetGLWidget(timeline);
    ReaderBase::SetGLWidget(timeline);
}
