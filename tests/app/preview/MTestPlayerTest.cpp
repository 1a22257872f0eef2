#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Timeline* timeline = window->timeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->info.width, 1280);
    EXPECT_EQ(timeline->info.height, 720);
    EXPECT_EQ(timeline->clips.size(), 1);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last().at(0).value<PlayState>(), StatePlaying);
    EXPECT_TRUE(QTest::qWaitFor([&] { return positions.count() >= 5; }, 5000));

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(log.contains(QStringLiteral("VORLIN_TEST_VIDEO names no video")));
    ASSERT_NE(window.timeline(), nullptr);
    EXPECT_TRUE(window.timeline()->clips.isEmpty());
}
