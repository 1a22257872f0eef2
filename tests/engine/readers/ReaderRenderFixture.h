#pragma once

#include <gtest/gtest.h>

#include <QGLFormat>
#include <QImage>

#include <memory>

#include "RenderContext.h"
#include "model/Frame.h"
#include "readers/ReaderBase.h"
#include "render/GLDisplayWidget.h"

// A rendering context on the test's thread with a display widget sharing it, as a reader
// finds them once it has joined a timeline.
class ReaderRenderFixture : public ::testing::Test
{
protected:
    explicit ReaderRenderFixture(QSize canvas = QSize(64, 32))
        : m_context(canvas)
        , m_display(std::make_unique<GLDisplayWidget>(m_format, &m_context.widget()))
    {
        m_context.widget().makeCurrent();
    }

    void attach(ReaderBase& reader)
    {
        reader.m_glwidget = m_display.get();
        reader.m_glhiddenwidget = &m_context.widget();
    }

    std::shared_ptr<Frame> newFrame(long long number = 1) { return std::make_shared<Frame>(number, m_display.get()); }

    // Pool entry `idx` read back upright (passes leave no context current).
    QImage entry(int idx)
    {
        m_context.widget().makeCurrent();
        return m_context.readEntry(idx);
    }

    GLuint upload(const QImage& picture)
    {
        m_context.widget().makeCurrent();
        return m_context.upload(picture);
    }

    int usedEntries() const { return m_context.usedEntries(); }

    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context;
    std::unique_ptr<GLDisplayWidget> m_display;
};
