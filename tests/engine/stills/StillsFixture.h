#pragma once

#include <gtest/gtest.h>

#include <QGLFormat>
#include <QImage>
#include <QSize>
#include <QTemporaryDir>

#include <memory>

#include "RenderContext.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "render/GLDisplayWidget.h"

// A timeline at 25 fps over a rendering context on the test's thread, as a registry reader
// finds it, and a temporary folder for pictures. The timeline's End deletes the readers the
// test registered.
class StillsFixture : public ::testing::Test
{
protected:
    explicit StillsFixture(QSize canvas = QSize(64, 36))
        : m_context(canvas)
        , m_display(std::make_unique<GLDisplayWidget>(m_format, &m_context.widget()))
        , m_timeline(m_display.get(), canvas.width(), canvas.height(), Fraction(25, 1), 44100, 2,
                     CHANNEL_LAYOUT_STEREO)
    {
        m_context.widget().makeCurrent();
    }

    ~StillsFixture() override
    {
        m_timeline.Begin();
        m_timeline.End();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The frame's pool picture read back upright; null without one.
    QImage picture(const std::shared_ptr<Frame>& frame)
    {
        if (!frame || frame->fbo_idx < 0)
            return {};
        m_context.widget().makeCurrent();
        return m_context.readEntry(frame->fbo_idx);
    }

    QTemporaryDir m_dir;
    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context;
    std::unique_ptr<GLDisplayWidget> m_display;
    Timeline m_timeline;
};
