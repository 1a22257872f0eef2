/*
 * Tests MTimelineUtils::buildItemTimeline and reloadTimeline on real engine timelines from
 * EngineTimelineFixture. Each test starts from projectTimeline, a canvas that already holds a
 * clip, and builds a preview for one item record. It then checks that the project clip and reader
 * keys are gone and inspects the clips, readers and effects left on the timeline. Catalogue
 * records (transition, filter, caption) are stack objects hung on the record's tag, so they must
 * outlive the build call. All media is written into the fixture's temporary folder.
 */
#include <gtest/gtest.h>

#include "EngineTimelineFixture.h"
#include "LogCapture.h"
#include "MediaFixtures.h"
#include "project/MCaption.h"
#include "project/MFilter.h"
#include "project/MTimelineUtils.h"
#include "project/MTransition.h"
#include "readers/SubtitleReader.h"

// Single-item previews: one library item replaces the whole content of a timeline.

namespace {

// A minimal ASS subtitle script with one Default-style dialogue line from 0 to 5 s; its play
// resolution matches the 640 x 360 reference canvas, and the caption test's 5000 ms end time spans
// the whole line.
const char* const kScript = "[Script Info]\nScriptType: v4.00+\nPlayResX: 640\nPlayResY: 360\n\n"
                            "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, Alignment\n"
                            "Style: Default,Arial,30,&H00FFFFFF,2\n\n"
                            "[Events]\nFormat: Layer, Start, End, Style, Text\n"
                            "Dialogue: 0,0:00:00.00,0:00:05.00,Default,Hello\n";

class ItemPreview : public EngineTimelineFixture
{
protected:
    // A timeline that already shows a project clip, which every preview must remove.
    Timeline* projectTimeline()
    {
        // The clip is added between Begin and End, the same bracket the fixture's destructor uses.
        // It is registered under the keys openMediaClip derives from the id: "project" for the
        // clip and "project_reader" for its reader.
        Timeline* canvas = timeline();
        MItemData* project = item();
        project->id = QStringLiteral("project");
        project->setImageFile(halvesPicture(QStringLiteral("project.png"), QSize(64, 36), Qt::gray, Qt::gray), false);
        canvas->Begin();
        canvas->AddClip(openMediaClip(canvas, project).clip);
        canvas->End();
        return canvas;
    }

    // Both keys follow openMediaClip's naming: the clip under the item id, and its reader under
    // the id plus "_reader".
    static void expectNoProjectLeft(Timeline* canvas)
    {
        EXPECT_FALSE(canvas->existObects.contains(QStringLiteral("project")));
        EXPECT_FALSE(canvas->existObects.contains(QStringLiteral("project_reader")));
    }

    static std::vector<Clip*> clipsByPosition(Timeline* canvas)
    {
        // Copied and sorted by position so that index i lines up with the i-th demo picture;
        // stable_sort keeps clips of equal position in their registry order.
        std::vector<Clip*> clips(canvas->clips.begin(), canvas->clips.end());
        std::stable_sort(clips.begin(), clips.end(), [](Clip* a, Clip* b) { return a->position < b->position; });
        return clips;
    }
};

} // namespace

TEST_F(ItemPreview, ATransitionRunsThreeSecondsBetweenTwoDemoPictures)
{
    Timeline* canvas = projectTimeline();
    MTransition transition;
    transition.transId = QStringLiteral("Trans019");
    transition.name = QStringLiteral("Fade grey");
    transition.demoA = halvesPicture(QStringLiteral("demoA.jpg"), QSize(320, 180), Qt::red, Qt::red);
    transition.demoB = halvesPicture(QStringLiteral("demoB.jpg"), QSize(320, 180), Qt::blue, Qt::blue);
    MItemData* record = item(ItemTypeTransition);
    record->tag = &transition;

    MTimelineUtils::buildItemTimeline(record, canvas);

    expectNoProjectLeft(canvas);
    const std::vector<Clip*> clips = clipsByPosition(canvas);
    ASSERT_EQ(clips.size(), 2u);
    const QString demos[] = {transition.demoA, transition.demoB};
    for (size_t i = 0; i < clips.size(); ++i) {
        // Two 2 s clips back to back: the first at 0 s and the second at 2 s, each showing its
        // picture from 0 to 2 s on layer 0.
        EXPECT_FLOAT_EQ(clips[i]->position, 2.0f * i);
        EXPECT_FLOAT_EQ(clips[i]->start, 0.0f);
        EXPECT_FLOAT_EQ(clips[i]->end, 2.0f);
        EXPECT_EQ(clips[i]->layer, 0);
    }
    std::vector<QString> files;
    for (QtImageReader* reader : registered<QtImageReader>(canvas))
        files.push_back(reader->mFileName);
    // Files are checked by membership rather than by position, so the test does not depend on the
    // order in which the readers were registered.
    EXPECT_EQ(files.size(), 2u);
    for (const QString& demo : demos)
        EXPECT_NE(std::find(files.begin(), files.end(), demo), files.end()) << demo.toStdString();

    ASSERT_EQ(canvas->m_effects.size(), 1);
    const STRunningEffectInfo& effect = canvas->m_effects.first();
    EXPECT_EQ(effect.id, QStringLiteral("Trans019"));
    EXPECT_FALSE(effect.guid.isEmpty());
    EXPECT_EQ(effect.code, 1);
    // The transition starts at 0.5 s and lasts 3 s, so it ends at 3.5 s, inside the 4 s that the
    // two clips span.
    EXPECT_FLOAT_EQ(effect.m_position, 0.5f);
    EXPECT_FLOAT_EQ(effect.m_duration, 3.0f);
    EXPECT_EQ(effect.m_ttype, 1);
    EXPECT_EQ(canvas->Duration(), 80) << "4 s at 20 fps";
}

TEST_F(ItemPreview, AnElementIsSizedAndCentredOnTheReferenceCanvas)
{
    Timeline* canvas = projectTimeline();
    MItemData* record = item(ItemTypeElement);
    record->setImageFile(halvesPicture(QStringLiteral("element.png"), QSize(200, 100), Qt::green, Qt::green), false);
    record->imageWidth = 200;
    record->imageHeight = 100;

    MTimelineUtils::buildItemTimeline(record, canvas);

    expectNoProjectLeft(canvas);
    ASSERT_EQ(canvas->clips.size(), 1);
    EXPECT_FLOAT_EQ(canvas->clips.first()->end, 5.0f);
    const std::vector<QtImageReader*> readers = registered<QtImageReader>(canvas);
    ASSERT_EQ(readers.size(), 1u);
    // The 200 x 100 element on the 640 x 360 reference canvas scales by 1280 / 640 = 2 to 400 x
    // 200, centred at ((1280 - 400) / 2, (720 - 200) / 2) = (440, 260).
    EXPECT_EQ(QRect(readers[0]->parentX, readers[0]->parentY, readers[0]->maxWidth, readers[0]->maxHeight),
              QRect(440, 260, 400, 200));

    // Frame 10 is 0.5 s into the timeline at 20 fps, well inside the 5 s clip.
    const QImage picture = composed(canvas, 10);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(640, 360), QColor(Qt::green));
    // x 438 lies two pixels left of the element's left edge at 440, so nothing is drawn there.
    EXPECT_EQ(picture.pixelColor(438, 360).alpha(), 0) << "nothing left of the element";
}

TEST_F(ItemPreview, AMediaItemPlaysFromTheStartWithoutItsOwnSettings)
{
    Timeline* canvas = projectTimeline();
    MItemData* picture = item(ItemTypeVideo);
    picture->setImageFile(halvesPicture(QStringLiteral("media.png"), QSize(64, 36), Qt::red, Qt::blue), false);
    // Position, transparency and crop set on the record must all be ignored by the preview. The
    // checks expect position 0, reader transparence 100 and no crop (cropWidth -1).
    picture->timelinePostion = 7000;
    picture->transparence = 10;
    picture->setCropRect(100, 100, 0, 0, false);

    MTimelineUtils::buildItemTimeline(picture, canvas);
    expectNoProjectLeft(canvas);
    ASSERT_EQ(canvas->clips.size(), 1);
    EXPECT_FLOAT_EQ(canvas->clips.first()->position, 0.0f);
    EXPECT_FLOAT_EQ(canvas->clips.first()->end, 5.0f);
    const std::vector<QtImageReader*> readers = registered<QtImageReader>(canvas);
    ASSERT_EQ(readers.size(), 1u);
    EXPECT_EQ(readers[0]->transparence, 100);
    EXPECT_EQ(readers[0]->cropWidth, -1);

    const QString tone = path(QStringLiteral("tone.wav"));
    MediaFixtures::ToneSpec format;
    format.seconds = 1.5;
    ASSERT_TRUE(MediaFixtures::makeTone(tone, format));
    MItemData* audio = item(ItemTypeAudio);
    audio->audioFile = tone;
    // A second build on the same canvas replaces the picture preview rather than adding to it.
    MTimelineUtils::buildItemTimeline(audio, canvas);
    ASSERT_EQ(canvas->clips.size(), 1);
    // The clip length follows the 1.5 s tone file, checked within 0.05 s.
    EXPECT_NEAR(canvas->clips.first()->end, 1.5f, 0.05f);
    EXPECT_TRUE(registered<QtImageReader>(canvas).empty()) << "the picture preview is gone";
}

TEST_F(ItemPreview, AFilterRunsOverTheWholeDemoVideo)
{
    Timeline* canvas = projectTimeline();
    MFilter filter;
    filter.filterId = QStringLiteral("Filter091");
    filter.name = QStringLiteral("InkWell");
    filter.demoVideo = path(QStringLiteral("Demo.mp4"));
    MediaFixtures::VideoSpec format;
    format.frames = 40;
    format.fps = 20;
    // 40 frames at 20 fps make a 2 s demo video, which is why the clip's end is expected near 2 s.
    ASSERT_TRUE(MediaFixtures::makeVideo(filter.demoVideo, format));
    MItemData* record = item(ItemTypeFilter);
    record->tag = &filter;

    MTimelineUtils::buildItemTimeline(record, canvas);

    expectNoProjectLeft(canvas);
    ASSERT_EQ(canvas->clips.size(), 1);
    Clip* clip = canvas->clips.first();
    EXPECT_NEAR(clip->end, 2.0f, 0.06f);
    EXPECT_TRUE(canvas->m_effects.isEmpty()) << "the filter belongs to the clip";
    ASSERT_EQ(clip->m_effects.size(), 1);
    const STRunningEffectInfo& effect = clip->m_effects.first();
    EXPECT_EQ(effect.id, QStringLiteral("Filter091"));
    EXPECT_EQ(effect.guid, QStringLiteral("InkWell"));
    EXPECT_EQ(effect.code, 0);
    EXPECT_FLOAT_EQ(effect.m_position, 0.0f);
    // Unlike the transition's duration 3 and ttype 1, this filter effect on the clip carries -1
    // for both, and code 0 instead of 1.
    EXPECT_FLOAT_EQ(effect.m_duration, -1.0f);
    EXPECT_EQ(effect.m_ttype, -1);
}

TEST_F(ItemPreview, ACaptionWithoutVideoShowsItsBackgroundPictureUnderTheCaption)
{
    Timeline* canvas = projectTimeline();
    MCaption caption;
    caption.rootDir = m_dir.path() + QStringLiteral("/");
    // noVideo is set and the folder and video names point at nothing, so the background picture is
    // used. backimage.png is written straight into rootDir, which ends in a slash, so the
    // concatenated path in the check matches.
    caption.noVideo = 1;
    caption.folder = QStringLiteral("missing");
    caption.video = QStringLiteral("missing.mp4");
    halvesPicture(QStringLiteral("backimage.png"), QSize(640, 360), Qt::darkBlue, Qt::darkBlue);
    MItemData* record = item(ItemTypeCaption);
    record->tag = &caption;
    record->assContent = QString::fromLatin1(kScript);
    record->endtime = 5000;

    MTimelineUtils::buildItemTimeline(record, canvas);

    expectNoProjectLeft(canvas);
    const std::vector<QtImageReader*> pictures = registered<QtImageReader>(canvas);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->mFileName, caption.rootDir + QStringLiteral("backimage.png"));
    ASSERT_EQ(registered<SubtitleReader>(canvas).size(), 1u);
    ASSERT_EQ(canvas->clips.size(), 2) << "the background once, and the caption";
    Clip* background = canvas->clips.at(0);
    Clip* subtitle = canvas->clips.at(1);
    // The test does not rely on clip order; the two clips are told apart by layer, with the
    // caption one layer above the background.
    if (background->layer > subtitle->layer)
        std::swap(background, subtitle);
    EXPECT_FLOAT_EQ(background->position, 0.0f);
    EXPECT_FLOAT_EQ(background->end, 5.0f);
    EXPECT_EQ(subtitle->layer, background->layer + 1);
    EXPECT_FLOAT_EQ(subtitle->end, 5.0f);
}

TEST_F(ItemPreview, WithoutACatalogueRecordTheTimelineIsLeftEmpty)
{
    struct Case {
        ItemType type;
        const char* logLine; // empty: nothing logged
    };
    // Each catalogue type expects its own log line when the tag cannot be cast to its class.
    // ItemTypeDefault has no catalogue record, so only the empty timeline is checked for it.
    const Case cases[] = {
        {ItemTypeCaption, "MCaption *catpion IS NULL"},
        {ItemTypeTransition, "MTransition *data IS NULL"},
        {ItemTypeFilter, "MFilter *data = qobject_cast<(MFilter*)(itemData->tag) IS NULL"},
        {ItemTypeDefault, ""},
    };
    for (const Case& c : cases) {
        Timeline* canvas = projectTimeline();
        MItemData* record = item(c.type);
        record->tag = &m_items; // a QObject of another class
        LogCapture log;
        MTimelineUtils::buildItemTimeline(record, canvas);
        // The checks expect the whole registry to be empty, not just the project keys, so the
        // timeline is cleared even when no preview follows.
        EXPECT_TRUE(canvas->existObects.isEmpty()) << c.type;
        EXPECT_TRUE(canvas->clips.isEmpty()) << c.type;
        if (*c.logLine) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logLine))) << c.type;
        }
    }
    // A null record with a null timeline only has to return.
    MTimelineUtils::buildItemTimeline(nullptr, nullptr);
}

TEST_F(ItemPreview, ReloadEmptiesTheTimeline)
{
    Timeline* canvas = projectTimeline();
    // With a null timeline the call leaves the existing canvas as it was, which the assertion
    // confirms before the real reload.
    MTimelineUtils::reloadTimeline({}, nullptr);
    ASSERT_FALSE(canvas->existObects.isEmpty());
    // A list holding one default record still ends with an empty registry, no clips and zero
    // duration.
    MTimelineUtils::reloadTimeline({item()}, canvas);
    EXPECT_TRUE(canvas->existObects.isEmpty());
    EXPECT_TRUE(canvas->clips.isEmpty());
    EXPECT_EQ(canvas->Duration(), 0);
}
