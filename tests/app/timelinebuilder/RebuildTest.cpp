#include <gtest/gtest.h>

#include <QFile>

#include "BuilderFixture.h"
#include "MediaFixtures.h"
#include "project/LoopedAudioPieces.h"

// Whole rebuilds over the real engine: what the composed picture shows, and what repeated
// rebuilds leave behind.

namespace {

class TimelineRebuild : public BuilderFixture
{
};

// Resident memory of this process in kB.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : -1;
}

} // namespace

TEST_F(TimelineRebuild, AMixedTimelineComposesItsLayers)
{
    // Video on the main track, the red picture as an overlay in the top-left quarter above it,
    // a caption without template over both.
    MItemData* overlay = pictureItem(QStringLiteral("o"), 0, 2000, 20);
    overlay->itemtype = ItemTypeOverlay;
    overlay->overlayMaxW = 320;
    overlay->overlayMaxH = 180;
    overlay->overlayPosX = 0;
    overlay->overlayPosY = 0;
    build({videoItem(QStringLiteral("v"), 0, 2000), overlay, audioItem(QStringLiteral("a"), 0, 2000),
           captionItem(QStringLiteral("c"), 1000, 1000, 30, false)},
          2000);

    const QImage first = picture(1);
    ASSERT_FALSE(first.isNull());
    EXPECT_LE(colourDistance(first.pixelColor(kWidth * 3 / 8, kHeight * 3 / 8), Qt::red), 8);
    const QColor video = first.pixelColor(kWidth * 3 / 4, kHeight * 3 / 4);
    EXPECT_LE(colourDistance(video, MediaFixtures::frameColour(0)), 24);

    // Frame 21 (1 s): the video's frame 20, and the caption's white text somewhere in the middle.
    const QImage later = picture(21);
    ASSERT_FALSE(later.isNull());
    EXPECT_EQ(MediaFixtures::nearestFrame(later.pixelColor(kWidth - 2, kHeight - 2), 40), 20);
    int whitish = 0;
    for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
        for (int x = 0; x < kWidth; ++x)
            whitish += colourDistance(later.pixelColor(x, y), Qt::white) < 40 ? 1 : 0;
    }
    EXPECT_GT(whitish, 20);
}

TEST_F(TimelineRebuild, HundredRebuildsLeaveNoObjectsOrMemoryBehind)
{
    const QList<MItemData*> items{videoItem(QStringLiteral("v"), 0, 5000), audioItem(QStringLiteral("m"), 0, 25000),
                                  captionItem(QStringLiteral("c1"), 0, 2000, 30, true),
                                  captionItem(QStringLiteral("c2"), 2000, 2000, 32, false)};
    for (int i = 0; i < 10; ++i) {
        build(items, 25000);
        ASSERT_FALSE(picture(1 + i).isNull());
    }
    const int objects = m_timeline->existObects.size();
    const int children = m_timeline->children().size();
    const int pieces = LoopedAudioPieces::of(m_timeline.get())->children().size();
    const int records = m_owner.children().size();
    const long before = residentKb();

    for (int i = 0; i < 100; ++i) {
        build(items, 25000);
        ASSERT_FALSE(picture(1 + i % 20).isNull());
    }

    EXPECT_EQ(m_timeline->existObects.size(), objects);
    EXPECT_EQ(m_timeline->objs.size(), objects);
    EXPECT_EQ(m_timeline->clips.size(), 7); // the video, three pieces, a background and two scripts
    EXPECT_EQ(m_timeline->children().size(), children);
    EXPECT_EQ(LoopedAudioPieces::of(m_timeline.get())->children().size(), pieces);
    EXPECT_EQ(m_owner.children().size(), records);
    const long growth = residentKb() - before;
    EXPECT_LT(growth, 8 * 1024) << "kB";
    std::printf("resident growth over 100 rebuilds: %ld kB\n", growth);
}
