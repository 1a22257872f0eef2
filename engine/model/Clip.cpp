#include "model/Clip.h"

#include <QDebug>

#include "model/Frame.h"
#include "readers/ReaderBase.h"
#include "render/GLHiddenWidget.h"

Clip::Clip() = default;

Clip::~Clip()
{
    if (m_reader && m_reader->Name() == "FrameMapper")
        delete m_reader;
    m_reader = nullptr;
}

void Clip::SetMaxSize(int width, int height)
{
    ClipBase::SetMaxSize(width, height);
    if (m_reader)
        m_reader->SetMaxSize(width, height);
}

ReaderBase* Clip::Reader()
{
    if (!m_reader)
        qInfo() << "Clip::Reader error. no reader";
    return m_reader;
}

std::shared_ptr<Frame> Clip::GetFrame(long long frameNumber)
{
    if (!m_reader)
        return nullptr;
    std::shared_ptr<Frame> frame = m_reader->GetFrame(frameNumber);
    if (!frame) {
        qInfo() << "Clip::GetFrame get null frame. request_frame: " << frameNumber;
        return frame;
    }
    const unsigned int texture = m_glhiddenwidget ? m_glhiddenwidget->GetTexture(frame->fbo_idx) : 0;
    const float duration = end > start ? end - start : 0.0f;
    DealRealEffects(frame, texture, static_cast<int>(frameNumber), duration, m_reader->info.fps.ToFloat());
    return frame;
}
