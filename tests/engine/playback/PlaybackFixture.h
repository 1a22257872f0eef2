#pragma once

#include <gtest/gtest.h>

#include <QGLFormat>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "RenderContext.h"
#include "TestPatternReader.h"
#include "model/Clip.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "playback/Player.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

// A player over a shown display widget and a 64 x 36 timeline at 20 fps, 44100 Hz stereo, as
// the GUI's preview player sets them up, with pattern readers that the test owns. Tests that
// judge which frames are shown pace the player by a clock of their own (holdTime, advance): on a
// loaded machine a real clock runs on while the player's threads wait for a core, and the
// player rightly skips the frames it is late for.
inline bool strictlyRising(const std::vector<qint64>& values)
{
    return std::adjacent_find(values.begin(), values.end(), std::greater_equal<qint64>()) == values.end();
}

class PlaybackFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 36;
    static constexpr int kFps = 20;
    static constexpr qint64 kPeriodNanos = 1'000'000'000 / kFps;
    // A generous limit for anything the player does on its own: threads starved of a core for
    // seconds on a loaded machine still get there.
    static constexpr int kWaitMs = 30000;

    // A time source held still until advance() moves it on; shared with the player's threads,
    // so it lives as long as they may read it.
    using ManualTime = std::shared_ptr<std::atomic<qint64>>;

    PlaybackFixture()
        : m_hidden(std::make_unique<GLHiddenWidget>(m_format))
        , m_display(std::make_unique<GLDisplayWidget>(m_format, m_hidden.get()))
    {
        // Away from the corner where most test windows open.
        m_display->setGeometry(1700, 900, 160, 90);
        m_display->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_display.get(), kWaitMs));
        m_timeline = std::make_unique<Timeline>(m_display.get(), kWidth, kHeight, Fraction(kFps, 1), 44100, 2,
                                                CHANNEL_LAYOUT_STEREO);
        m_player = std::make_unique<Player>();
    }

    ~PlaybackFixture() override
    {
        // The threads end (and hand the context back) before the timeline and widgets go.
        m_player.reset();
        m_timeline->Begin();
        m_timeline->End();
        m_timeline.reset();
        m_readers.clear();
        m_display.reset();
        m_hidden.reset();
    }

    static TestPatternReader::Options pattern(long long frames)
    {
        TestPatternReader::Options options;
        options.fps = Fraction(kFps, 1);
        options.frames = frames;
        options.picture = QSize(kWidth, kHeight);
        options.keepPictures = false; // a playing timeline asks for many frames
        return options;
    }

    // A main-track clip under `key` showing source frames from `start` seconds on, placed at
    // `position` for `seconds`.
    template <typename Reader = TestPatternReader>
    Reader* place(const QString& key, float position, float start, float seconds, long long sourceFrames = 400)
    {
        auto reader = std::make_unique<Reader>(pattern(sourceFrames));
        Reader* raw = reader.get();
        raw->SetGLWidget(m_timeline.get());
        m_readers.push_back(std::move(reader));
        bool existed = true;
        Clip* clip = Clip::NewObject(ObjectKey{m_timeline.get(), key}, existed);
        EXPECT_FALSE(existed) << key.toStdString();
        clip->position = position;
        clip->start = start;
        clip->end = start + seconds;
        clip->Reader(raw);
        m_timeline->AddClip(clip);
        return raw;
    }

    // setGLWidget and open, as the preview player does before its first play.
    void openPlayer()
    {
        m_player->setGLWidget(m_display.get());
        ASSERT_TRUE(m_player->open(m_timeline.get()));
    }

    // Paces the player by m_time, which moves only with advance(). Call before play.
    void holdTime()
    {
        ManualTime time = m_time;
        m_player->setTimeSource([time] { return time->load(); });
    }

    void advance(int frames) { *m_time += frames * kPeriodNanos; }

    // Waits until the player has reported `position` last (a sought frame, or where playing
    // rests).
    bool waitForPosition(QSignalSpy& positions, qint64 position, int timeout = kWaitMs)
    {
        return QTest::qWaitFor([&] { return lastPosition(positions) == position; }, timeout);
    }

    // Waits until playing has reached `position` (several positions may arrive at once).
    bool waitUntilPlayed(QSignalSpy& positions, qint64 position, int timeout = kWaitMs)
    {
        return QTest::qWaitFor([&] { return lastPosition(positions) >= position; }, timeout);
    }

    static qint64 lastPosition(const QSignalSpy& positions)
    {
        return positions.isEmpty() ? 0 : positions.last().at(0).toLongLong();
    }

    static std::vector<qint64> reported(const QSignalSpy& positions)
    {
        std::vector<qint64> values;
        for (const QList<QVariant>& arguments : positions)
            values.push_back(arguments.at(0).toLongLong());
        return values;
    }

    // The number of the frame the display widget holds (0 for none).
    long long heldFrame() const
    {
        const std::shared_ptr<Frame> frame = m_display->m_currentFrame.load();
        return frame ? frame->number : 0;
    }

    // Whether the display widget shows `colour` on screen, read back from the screen: repainted
    // until it shows the colour or time runs out. A test that asks this runs on a display of its
    // own (OwnDisplay), where no other program's window covers this one.
    bool shows(const QColor& colour, int timeout = kWaitMs)
    {
        return QTest::qWaitFor(
            [&] {
                m_display->repaint();
                const QImage shot = QGuiApplication::primaryScreen()->grabWindow(m_display->winId()).toImage();
                return !shot.isNull()
                       && colourDistance(shot.pixelColor(shot.width() / 2, shot.height() / 2), colour) <= 2;
            },
            timeout);
    }

    QGLFormat m_format = QGLFormat::defaultFormat();
    std::unique_ptr<GLHiddenWidget> m_hidden;
    std::unique_ptr<GLDisplayWidget> m_display;
    std::vector<std::unique_ptr<TestPatternReader>> m_readers; // outlive the timeline's clips
    std::unique_ptr<Timeline> m_timeline;
    std::unique_ptr<Player> m_player;
    ManualTime m_time = std::make_shared<std::atomic<qint64>>(1'000'000'000);
};
