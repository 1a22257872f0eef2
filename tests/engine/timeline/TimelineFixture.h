#pragma once

#include <gtest/gtest.h>

#include <QGLFormat>
#include <QImage>

#include <memory>
#include <vector>

#include "RenderContext.h"
#include "TestPatternReader.h"
#include "model/Clip.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "render/GLDisplayWidget.h"
#include "render/OvGlobalContext.h"

// A 64 x 32 timeline at 20 fps, 44100 Hz stereo, over a rendering context on the test's thread,
// with pattern readers that the test owns (one per clip, as the GUI gives them).
class TimelineFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 32;

    TimelineFixture()
        : m_context(QSize(kWidth, kHeight))
        , m_display(std::make_unique<GLDisplayWidget>(m_format, &m_context.widget()))
        , m_timeline(m_display.get(), kWidth, kHeight, Fraction(20, 1), 44100, 2, CHANNEL_LAYOUT_STEREO)
    {
        m_context.widget().makeCurrent();
    }

    ~TimelineFixture() override
    {
        m_timeline.Begin();
        m_timeline.End();
    }

    // Pictures of the canvas's size at the timeline's rate.
    static TestPatternReader::Options pattern(long long frames = 200)
    {
        TestPatternReader::Options options;
        options.fps = Fraction(20, 1);
        options.frames = frames;
        options.picture = QSize(kWidth, kHeight);
        return options;
    }

    // A clip under `key` over a new pattern reader, added to the timeline.
    Clip* place(const QString& key, float position, float start, float end, int layer = 0,
                const TestPatternReader::Options& options = pattern())
    {
        return placeReader(std::make_unique<TestPatternReader>(options), key, position, start, end, layer);
    }

    // A clip under `key` over `made`, which the fixture keeps, added to the timeline.
    Clip* placeReader(std::unique_ptr<TestPatternReader> made, const QString& key, float position, float start,
                      float end, int layer)
    {
        m_readers.push_back(std::move(made));
        TestPatternReader* reader = m_readers.back().get();
        reader->SetGLWidget(&m_timeline);
        bool existed = true;
        Clip* clip = Clip::NewObject(ObjectKey{&m_timeline, key}, existed);
        EXPECT_FALSE(existed) << key.toStdString();
        clip->position = position;
        clip->start = start;
        clip->end = end;
        clip->layer = layer;
        clip->Reader(reader);
        m_timeline.AddClip(clip);
        return clip;
    }

    TestPatternReader& readerOf(size_t index) { return *m_readers.at(index); }

    // Builds program `name` from `source` as the catalogue's effects find it (one reference
    // held by the test); replaces a program of that name an earlier test may have left.
    // `params` are the description's parameter entries.
    void installProgram(const QString& name, const QString& source, const QString& params = QString())
    {
        {
            OvGlobalContext* global = OvGlobalContext::instance();
            QMutexLocker lock(&global->m_fragMutex);
            global->m_mapfraginfo.remove(name);
        }
        const QString description = QStringLiteral("{\"SHADER\":\"%1.frag\",\"PARAMS\":[%2]}").arg(name, params);
        m_context.widget().makeCurrent();
        ASSERT_EQ(m_context.widget().ParseConfCreateProgram(m_context.writeProgram(name, description, source), name),
                  0);
    }

    // The composed picture, read back upright.
    QImage picture(const std::shared_ptr<Frame>& frame)
    {
        if (!frame)
            return {};
        m_context.widget().makeCurrent();
        return m_context.readEntry(frame->fbo_idx);
    }

    QColor pixel(const std::shared_ptr<Frame>& frame, int x = kWidth / 2, int y = kHeight / 2)
    {
        const QImage image = picture(frame);
        return image.isNull() ? QColor() : image.pixelColor(x, y);
    }

    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context;
    std::unique_ptr<GLDisplayWidget> m_display;
    std::vector<std::unique_ptr<TestPatternReader>> m_readers; // outlive the timeline's clips
    Timeline m_timeline;
};
