#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

#include "LogCapture.h"
#include "PreviewFixture.h"
#include "model/Timeline.h"
#include "playback/PlayState.h"
#include "playback/Player.h"
#include "preview/MTestPlayer.h"

// The test window plays the file VORLIN_TEST_VIDEO names on a 1280 x 720 timeline.

TEST(TestPlayer, PlaysTheNamedFileWhenShown)
{
    QTemporaryDir media;
    qputenv("VORLIN_TEST_VIDEO", PreviewFixture::threeSecondClip(media).toUtf8());
    auto window = std::make_unique<MTestPlayer>();
    EXPECT_EQ(window->size(), QSize(1028, 720));
    QSignalSpy states(window->player(), &Player::sigPlayStateChanged);
    QSignalSpy positions(window->player(), &Player::sigPositionChanged);
    // Held until the test moves it on a frame at a time: a real clock runs through the 3 s
    // file before a loaded machine has shown a few of its frames.
    const auto time = std::make_shared<std::atomic<qint64>>(1'000'000'000);
    window->player()->setTimeSource([time] { return time->load(); });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 30000));
    Timeline* timeline = window->timeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->info.width, 1280);
    EXPECT_EQ(timeline->info.height, 720);
    EXPECT_EQ(timeline->clips.size(), 1);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last().at(0).value<PlayState>(), StatePlaying);
    int shown = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (positions.count() > shown) {
                shown = positions.count();
                *time += 1'000'000'000 / 20;
            }
            return positions.count() >= 5;
        },
        30000));

    window->hide();
    window->show();
    EXPECT_EQ(window->timeline(), timeline) << "a later show keeps the first timeline";
    QPointer<Player> player = window->player();
    window.reset();
    EXPECT_TRUE(player.isNull());
}

TEST(TestPlayer, WithoutAFileThereIsNothingToPlay)
{
    qunsetenv("VORLIN_TEST_VIDEO");
    LogCapture log;
    MTestPlayer window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    EXPECT_TRUE(log.contains(QStringLiteral("VORLIN_TEST_VIDEO names no video")));
    ASSERT_NE(window.timeline(), nullptr);
    EXPECT_TRUE(window.timeline()->clips.isEmpty());
}
