/*
 * Each test builds a timeline from item records through BuilderFixture, changes fields on a
 * record, and emits valuedChanged with a name. It then reads the engine's clips and readers
 * directly, through engineState lines, or through a composed picture. Fields are set before the
 * emits, and each emit is checked before the next one, so every check shows what that single name
 * applied. receiversOf counts the handlers connected to an item, so the tests can show that
 * rebuilds and repeated edits add or drop no connections.
 */
#include <ass/ass.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "BuilderFixture.h"
#include "EngineState.h"
#include "model/Clip.h"
#include "project/MTimelineUtils.h"
#include "readers/QtImageReader.h"
#include "readers/SubtitleReader.h"

// Property edits announced through an item's valuedChanged reach its engine objects without a
// rebuild.

namespace {

class LiveUpdates : public BuilderFixture
{
protected:
    // dynamic_cast turns an object of another type into null, so the tests assert on these results
    // before using them.
    Clip* clip(const QString& key) { return dynamic_cast<Clip*>(m_timeline->Find(key)); }
    ReaderBase* reader(const QString& key) { return dynamic_cast<ReaderBase*>(m_timeline->Find(key)); }
};

// How many handlers an item's edits reach.
int receiversOf(MItemData* item)
{
    // QObject::receivers is protected; this local subclass re-exposes it so that the function can
    // call it on an item.
    struct Counted : MItemData {
        using QObject::receivers;
    };
    // SIGNAL() gives the signature string that receivers() expects, and the count covers every
    // connection to that signal.
    return static_cast<Counted*>(item)->receivers(SIGNAL(valuedChanged(QString)));
}

} // namespace

TEST_F(LiveUpdates, MediaItemNamesApplyTheirOwnSetting)
{
    MItemData* item = pictureItem(QStringLiteral("p"), 1000, 4000, 0);
    build({item}, 5000);
    Clip* c = clip(QStringLiteral("p"));
    ReaderBase* r = reader(QStringLiteral("p_reader"));
    ASSERT_TRUE(c && r);

    // Every field changes; each name applies its own part only.
    item->volume = 30;
    item->transparence = 37.9;
    item->rotate = {90};
    item->brightness = 12;
    item->bFadein = true;
    item->fadeInTime = 700;
    item->timelinePostion = 2000;
    item->endtime = 2500;
    item->overlayMaxW = 320;
    item->overlayMaxH = 180;
    item->overlayPosX = 160;
    item->overlayPosY = 90;
    item->montionId = QStringLiteral("Motion051");
    item->motionName = QStringLiteral("Panup");

    // "effect" comes first and the checks follow "volume", so a name that applied the wrong part
    // would show up in the fields checked below.
    emit item->valuedChanged(QStringLiteral("effect"));
    emit item->valuedChanged(QStringLiteral("volume"));
    EXPECT_EQ(c->volumePercent, 30);
    // Transparence still holds its built value, so "volume" applied only the volume.
    EXPECT_EQ(r->transparence, 100);

    emit item->valuedChanged(QStringLiteral("transparence"));
    // 37.9 arrives as 37, because the fraction is dropped.
    EXPECT_EQ(r->transparence, 37);
    EXPECT_EQ(r->angle, 0);

    emit item->valuedChanged(QStringLiteral("rotate"));
    EXPECT_EQ(r->angle, 90);
    EXPECT_EQ(r->brightness, 0);

    emit item->valuedChanged(QStringLiteral("brightness"));
    EXPECT_EQ(r->brightness, 12);
    EXPECT_EQ(r->maxWidth, 0); // no geometry
    EXPECT_FALSE(c->fadein);

    emit item->valuedChanged(QStringLiteral("music"));
    EXPECT_TRUE(c->fadein);
    EXPECT_EQ(c->fadeInTime, 700);
    // Position is still 1 s although timelinePostion is now 2000 ms: "music" applies only the
    // fade.
    EXPECT_FLOAT_EQ(c->position, 1.0f);

    emit item->valuedChanged(QStringLiteral("overlaysize"));
    EXPECT_EQ(r->maxWidth, 64); // 320 of 640 on a 128 wide canvas
    // The same factor of one fifth gives the other numbers: 180 becomes 36, the x offset 160
    // becomes 32, and the y offset 90 becomes 18.
    EXPECT_EQ(r->maxHeight, 36);
    EXPECT_EQ(r->parentX, 32);
    EXPECT_EQ(r->parentY, 18);
    EXPECT_FLOAT_EQ(c->position, 1.0f);
    // The motion id is already set, but no motion effect exists until a size change applies it.
    EXPECT_TRUE(linesStartingWith(engineState(*m_timeline), QStringLiteral("effect")).isEmpty());

    emit item->valuedChanged(QStringLiteral("size_changed"));
    // size_changed applies the timing: 2000 ms becomes position 2 and 2500 ms becomes end 2.5. The
    // motion effect is then added under the item key, with the motion id as its id, starting at 0
    // and lasting 2.5.
    EXPECT_FLOAT_EQ(c->position, 2.0f);
    EXPECT_FLOAT_EQ(c->end, 2.5f);
    EXPECT_EQ(joined(linesStartingWith(engineState(*m_timeline), QStringLiteral("effect"))),
              "effect p Motion051 guid=p code=1 pos=0 dur=2.5 place=-1");

    // A motion id of "nomotion" padded with spaces still counts as no motion and removes the
    // effect.
    item->montionId = QStringLiteral(" nomotion ");
    emit item->valuedChanged(QStringLiteral("motion"));
    EXPECT_TRUE(linesStartingWith(engineState(*m_timeline), QStringLiteral("effect")).isEmpty());

    // Any other name applies everything at once.
    item->volume = 80;
    item->timelineLayer = 20;
    // "time" is not one of the specific names, so volume and layer are applied together.
    emit item->valuedChanged(QStringLiteral("time"));
    EXPECT_EQ(c->volumePercent, 80);
    EXPECT_EQ(c->layer, 20);
}

TEST_F(LiveUpdates, CropSizeOnAVideo)
{
    MItemData* item = videoItem(QStringLiteral("v"), 0, 2000);
    build({item}, 2000);
    // The crop is computed from the picture size, which the reader knows only after decoding a
    // frame.
    ASSERT_FALSE(picture(1).isNull()); // the reader knows its picture size once it decoded
    ReaderBase* r = reader(QStringLiteral("v_reader"));
    item->cropWidth = 320;
    item->cropHeight = 360;
    item->posX = 0;
    item->posY = 0;
    emit item->valuedChanged(QStringLiteral("cropsize"));
    // A 320 x 360 crop at the origin is half the reference width and its full height, so on the
    // 160 x 90 picture it becomes 80 x 90.
    EXPECT_EQ(r->cropWidth, 80); // the left half of the 160 x 90 picture
    EXPECT_EQ(r->cropHeight, 90);
}

TEST_F(LiveUpdates, AfterARebuildThatLeftTheItemOutItsEditsChangeNothing)
{
    MItemData* removed = audioItem(QStringLiteral("a"), 0, 2000);
    MItemData* kept = pictureItem(QStringLiteral("p"), 0, 2000);
    MItemData* caption = captionItem(QStringLiteral("c"), 0, 2000, 30, true);
    build({removed, kept, caption}, 2000);
    // The second build keeps only the picture, so the audio and caption items are left out.
    build({kept}, 2000);
    const QStringList before = engineState(*m_timeline);

    // Every name is sent from both left-out items; the state captured after the second build must
    // stay identical line for line.
    for (const char* name : {"volume", "cropsize", "overlaysize", "motion", "transparence", "rotate", "size_changed",
                             "music", "brightness", "imageProperty", "time", "ass"}) {
        emit removed->valuedChanged(QLatin1String(name));
        emit caption->valuedChanged(QLatin1String(name));
    }
    EXPECT_EQ(joined(engineState(*m_timeline)), joined(before));
}

TEST_F(LiveUpdates, TransitionAndFilterItemsReAddTheirEffects)
{
    MItemData* transition = transitionItem(QStringLiteral("t"), 1000, 1000);
    MItemData* filter = filterItem(QStringLiteral("f"), 0, 1000, 40);
    build({videoItem(QStringLiteral("v"), 0, 5000), transition, filter}, 5000);

    transition->timelinePostion = 2000;
    transition->endtime = 500;
    transition->transMode = 2;
    filter->timelinePostion = 3000;
    filter->endtime = 2000;
    filter->timelineLayer = 50;
    // A name holding several comma-joined properties still re-adds the transition with its new
    // position, length and mode: pos 2, dur 0.5, place 2.
    emit transition->valuedChanged(QStringLiteral("bTransRepeatFrame,bTransTrimFrame,transMode"));
    emit filter->valuedChanged(QStringLiteral("duration"));
    // "duration" leaves the filter as built; its code equals the layer it was built with, 40.
    EXPECT_EQ(joined(linesStartingWith(engineState(*m_timeline), QStringLiteral("effect"))),
              "effect timeline Filter004 guid=f code=40 pos=0 dur=1 place=-1\n"
              "effect timeline Trans013 guid=t code=3 pos=2 dur=0.5 place=2");

    emit filter->valuedChanged(QStringLiteral("size_changed"));
    // size_changed re-adds the filter from the record: position 3, length 2, and code 50 from the
    // new timelineLayer.
    EXPECT_EQ(joined(linesStartingWith(engineState(*m_timeline), QStringLiteral("effect"))),
              "effect timeline Filter004 guid=f code=50 pos=3 dur=2 place=-1\n"
              "effect timeline Trans013 guid=t code=3 pos=2 dur=0.5 place=2");

    // Left out by a rebuild, a transition that still exists adds its effect again on any edit;
    // the next rebuild takes it away.
    build({videoItem(QStringLiteral("v"), 0, 5000)}, 5000);
    emit transition->valuedChanged(QStringLiteral("time"));
    // Exactly one line must exist, so the re-added effect does not show twice.
    EXPECT_EQ(linesStartingWith(engineState(*m_timeline), QStringLiteral("effect timeline Trans013")).size(), 1);
    build({videoItem(QStringLiteral("v"), 0, 5000)}, 5000);
    EXPECT_TRUE(linesStartingWith(engineState(*m_timeline), QStringLiteral("effect")).isEmpty());
}

TEST_F(LiveUpdates, CaptionEditsMoveTheBackgroundAndAssRewritesOnlyTheScript)
{
    MItemData* caption = captionItem(QStringLiteral("c"), 0, 2000, 30, true);
    build({caption}, 2000);
    Clip* background = clip(QStringLiteral("c_bg"));
    Clip* subtitle = clip(QStringLiteral("c_sub"));
    auto* subtitles = dynamic_cast<SubtitleReader*>(reader(QStringLiteral("c_sub_reader")));
    ASSERT_TRUE(background && subtitle && subtitles);
    ASSERT_FALSE(picture(1).isNull());
    // This is the value the script state holds once the first picture has been composed; the
    // checks below compare against it.
    ASSERT_EQ(subtitles->m_initState, 2);

    caption->timelinePostion = 500;
    caption->volume = 20;
    emit caption->valuedChanged(QStringLiteral("time"));
    EXPECT_FLOAT_EQ(background->position, 0.5f);
    // "time" moves the background clip and sets its volume, and the unchanged state shows that the
    // script was not loaded again.
    EXPECT_EQ(background->volumePercent, 20);
    EXPECT_EQ(subtitles->m_initState, 2); // the script did not change

    caption->assContent = captionScript(QStringLiteral("Other words"));
    caption->endtime = 1500;
    emit caption->valuedChanged(QStringLiteral("ass"));
    EXPECT_EQ(subtitles->m_initState, 1);
    EXPECT_FLOAT_EQ(subtitle->end, 1.5f);
    // "ass" trims only the subtitle clip to the new 1.5 s end; the background keeps 2 s, and no
    // clip is added.
    EXPECT_FLOAT_EQ(background->end, 2.0f);
    EXPECT_EQ(m_timeline->clips.size(), 2);

    // A new trim changes the dialogue times, so the script loads again.
    ASSERT_FALSE(picture(1).isNull());
    caption->endtime = 1800;
    emit caption->valuedChanged(QStringLiteral("size_changed"));
    EXPECT_EQ(subtitles->m_initState, 1);
    EXPECT_FLOAT_EQ(subtitle->end, 1.8f);
    // A size change applies the new end to both clips and reloads the script, because the dialogue
    // times depend on the trim.
    EXPECT_FLOAT_EQ(background->end, 1.8f);

    // Fonts come from the program's folder, wherever the program was started from.
    const QString fonts = QString::fromUtf8(subtitles->m_fontsDir);
    EXPECT_EQ(fonts, QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    EXPECT_TRUE(QDir::isAbsolutePath(fonts));
}

TEST_F(LiveUpdates, CaptionTextEditsReachTheReaderAfterEveryRebuild)
{
    MItemData* caption = captionItem(QStringLiteral("c"), 0, 2000, 30, false);
    build({caption}, 2000);
    // This count after the first build is the baseline that every later rebuild must match.
    const int handlers = receiversOf(caption);
    for (int rebuilds = 1; rebuilds <= 3; ++rebuilds) {
        build({caption}, 2000);
        EXPECT_EQ(receiversOf(caption), handlers) << "rebuild " << rebuilds << ": one handler of each, none lost";
        auto* subtitles = dynamic_cast<SubtitleReader*>(reader(QStringLiteral("c_sub_reader")));
        ASSERT_TRUE(subtitles);
        ASSERT_FALSE(picture(1).isNull());
        ASSERT_EQ(subtitles->m_initState, 2);
        caption->assContent = captionScript(QStringLiteral("Edit %1").arg(rebuilds));
        emit caption->valuedChanged(QStringLiteral("ass"));
        EXPECT_EQ(subtitles->m_initState, 1) << "rebuild " << rebuilds << ": the new script is loaded";
        // The track is checked before its events are read; the new text must end the first
        // dialogue event.
        ASSERT_TRUE(subtitles->m_assContext.track);
        ASSERT_GE(subtitles->m_assContext.track->n_events, 1);
        EXPECT_TRUE(QString::fromUtf8(subtitles->m_assContext.track->events[0].Text)
                        .endsWith(QStringLiteral("Edit %1").arg(rebuilds)));
    }
}

TEST_F(LiveUpdates, AssOnAMediaItemGivesItOneSubtitleClip)
{
    MItemData* item = videoItem(QStringLiteral("v"), 1000, 2000, 0);
    build({item}, 3000);
    item->assContent = captionScript(QStringLiteral("Spoken"));
    emit item->valuedChanged(QStringLiteral("ass"));
    // The count is taken after the first "ass" edit, which creates the subtitle clip, so the two
    // later edits must reuse it rather than connect more handlers.
    const int handlers = receiversOf(item);
    emit item->valuedChanged(QStringLiteral("ass"));
    emit item->valuedChanged(QStringLiteral("ass"));
    // The subtitle clip takes the item's position and end, sits on layer 1, and has no file name.
    EXPECT_EQ(joined(linesStartingWith(engineState(*m_timeline), QStringLiteral("clip"))),
              "clip v FFmpegReader v_reader file=video.mp4 pos=1 layer=0 start=0 end=2\n"
              "clip v_sub SubtitleReader v_sub_reader file= pos=1 layer=1 start=0 end=2");
    EXPECT_EQ(receiversOf(item), handlers) << "later edits reuse the clip and its handler";
}

TEST_F(LiveUpdates, ALiveEditChangesTheComposedPictureWithoutARebuild)
{
    MItemData* item = pictureItem(QStringLiteral("p"), 0, 2000, 0);
    build({item}, 2000);
    const QImage whole = picture(1);
    ASSERT_FALSE(whole.isNull());
    // The point three quarters across and down lies in the bottom-right quarter; after the overlay
    // edit it must be transparent, while the point at three eighths, the centre of the top-left
    // quarter, must show the red picture.
    const QColor right = whole.pixelColor(kWidth * 3 / 4, kHeight * 3 / 4);
    EXPECT_LE(colourDistance(right, Qt::red), 8);
    // The registry is copied so the last check can show that no edit created or removed an engine
    // object.
    const QMap<QString, OvObject*> objects = m_timeline->existObects;

    // The picture shrinks into the top-left quarter of the canvas.
    item->overlayMaxW = 320;
    item->overlayMaxH = 180;
    item->overlayPosX = 0;
    item->overlayPosY = 0;
    emit item->valuedChanged(QStringLiteral("overlaysize"));
    const QImage placed = picture(1);
    EXPECT_EQ(placed.pixelColor(kWidth * 3 / 4, kHeight * 3 / 4).alpha(), 0);
    EXPECT_LE(colourDistance(placed.pixelColor(kWidth * 3 / 8, kHeight * 3 / 8), Qt::red), 8);

    item->transparence = 0;
    emit item->valuedChanged(QStringLiteral("transparence"));
    // With transparence 0 the picture is composed almost fully transparent, with alpha 2 at most.
    EXPECT_LE(picture(1).pixelColor(kWidth * 3 / 8, kHeight * 3 / 8).alpha(), 2);
    EXPECT_EQ(m_timeline->existObects, objects);
}
