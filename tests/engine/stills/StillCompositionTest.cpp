#include <gtest/gtest.h>

#include <libswscale/swscale.h>

#include "MediaFixtures.h"
#include "StillsFixture.h"
#include "model/Clip.h"
#include "model/ObjectKey.h"
#include "readers/QtImageReader.h"
#include "render/GLHiddenWidget.h"

// A timeline of still pictures: a frame made of the same held pictures as the frame before
// is the kept composition, until a picture, an attribute or an effect of the timeline changes
// what it would show.

namespace {

class StillComposition : public StillsFixture
{
protected:
    // A still on `layer` from `position` for `seconds`, registered on the fixture's timeline.
    QtImageReader* still(const QString& key, const QColor& colour, int layer, float position = 0.0f,
                         float seconds = 4.0f)
    {
        const QString file = path(key + QStringLiteral(".png"));
        EXPECT_TRUE(MediaFixtures::makePicture(file, QSize(32, 18), colour));
        bool existed = false;
        QtImageReader* reader = QtImageReader::NewObject(ObjectKey{&m_timeline, key + QStringLiteral("_reader")}, existed);
        reader->setFileName(file, true, SWS_BILINEAR, true);
        Clip* clip = Clip::NewObject(ObjectKey{&m_timeline, key}, existed);
        clip->layer = layer;
        clip->position = position;
        clip->start = 0.0f;
        clip->end = seconds;
        clip->Reader(reader);
        m_timeline.AddClip(clip);
        return reader;
    }

    long long passes() { return m_context.widget().passCount(); }
};

} // namespace

TEST_F(StillComposition, UnchangedStillsCostNoPassAndAnEditShowsAtOnce)
{
    still(QStringLiteral("base"), QColor(200, 0, 0), 0);
    QtImageReader* top = still(QStringLiteral("top"), QColor(0, 0, 200), 5);
    top->setTransparence(50);

    std::shared_ptr<Frame> first = m_timeline.GetFrame(2);
    ASSERT_TRUE(first && first->fbo_idx >= 0);
    const QImage composed = picture(first);
    const long long before = passes();
    std::shared_ptr<Frame> second = m_timeline.GetFrame(3);
    ASSERT_TRUE(second);
    EXPECT_EQ(passes(), before);
    EXPECT_EQ(second->fbo_idx, first->fbo_idx);
    EXPECT_EQ(second->number, 3);
    EXPECT_EQ(picture(second), composed);

    // A live edit of the upper picture: the very next frame shows it.
    top->setTransparence(100);
    std::shared_ptr<Frame> edited = m_timeline.GetFrame(4);
    ASSERT_TRUE(edited);
    EXPECT_GT(passes(), before);
    EXPECT_NE(picture(edited), composed);
}

TEST_F(StillComposition, ATransitionOfTheTimelineDrawsEveryFrameOfItsWindow)
{
    still(QStringLiteral("first"), QColor(200, 0, 0), 0, 0.0f, 2.0f);
    still(QStringLiteral("second"), QColor(0, 200, 0), 0, 2.0f, 2.0f);
    ASSERT_EQ(m_timeline.AddEffect(QStringLiteral("Trans019"), QStringLiteral("fade"), 3, QStringLiteral("Trans019"),
                                   1.5f, 1.0f, 1),
              0);
    // 25 fps: the fade runs from frame 39 to 63; each of its frames looks different.
    QImage previous;
    for (long long n = 44; n <= 46; ++n) {
        const long long before = passes();
        std::shared_ptr<Frame> frame = m_timeline.GetFrame(n);
        ASSERT_TRUE(frame);
        EXPECT_GT(passes(), before) << n;
        const QImage shown = picture(frame);
        EXPECT_NE(shown, previous) << n;
        previous = shown;
    }
    // After it, the second picture alone: kept again.
    m_timeline.GetFrame(80);
    const long long before = passes();
    m_timeline.GetFrame(81);
    EXPECT_EQ(passes(), before);
}
