/*
 * Feeds lists of item records through MTimelineUtils::buildTimeline via the fixture and checks the
 * engine objects they become. Most checks compare sorted engineState lines, either whole or
 * filtered by prefix with linesStartingWith. The cases cover every item kind, export reading,
 * audio split into looped pieces and edits that reach them, transition placement, and skipped or
 * broken input. They also cover reuse of unchanged objects across rebuilds, replacement when a
 * source changes, emptying, clips made straight from a file, and decoder thread counts. Several
 * cases build twice on one timeline and compare object pointers, so identity across rebuilds is
 * tested too.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include "BuilderFixture.h"
#include "EngineState.h"
#include "LogCapture.h"
#include "model/Clip.h"
#include "project/LoopedAudioPieces.h"
#include "project/MTimelineUtils.h"
#include "readers/FFmpegReader.h"
#include "readers/SubtitleReader.h"

// The engine objects a list of item records becomes, compared as tables of engine state.

namespace {

// An empty subclass that gives these cases their own suite name.
class TimelineBuilder : public BuilderFixture
{
};

// Only the expected lines are sorted, so the check passes only when actual already comes in sorted
// order; the do-while makes the macro a single statement, even after an if.
#define EXPECT_STATE(actual, ...)                                                                                      \
    do {                                                                                                               \
        QStringList expected{__VA_ARGS__};                                                                             \
        expected.sort();                                                                                               \
        EXPECT_EQ(joined(actual), joined(expected));                                                                   \
    } while (false)

} // namespace

TEST_F(TimelineBuilder, EveryKindBecomesItsClipsReadersAndEffects)
{
    // Overlay and element items are picture items retyped. Positions in the state are in seconds,
    // so 500 ms shows as pos=0.5.
    MItemData* overlay = pictureItem(QStringLiteral("o1"), 500, 1000, 20);
    overlay->itemtype = ItemTypeOverlay;
    MItemData* element = pictureItem(QStringLiteral("e1"), 600, 1000, 21);
    element->itemtype = ItemTypeElement;
    MItemData* withMotion = pictureItem(QStringLiteral("p1"), 2000, 3000);
    withMotion->montionId = QStringLiteral("Motion050");
    withMotion->motionName = QStringLiteral("Panupleft");

    // The ItemTypeDefault item x must produce no line at all.
    build({videoItem(QStringLiteral("v1"), 0, 2000), withMotion, audioItem(QStringLiteral("a1"), 0, 5000), overlay,
           element, transitionItem(QStringLiteral("t1"), 1500, 1000), filterItem(QStringLiteral("f1"), 0, 4000, 40),
           captionItem(QStringLiteral("c1"), 1000, 2000, 30, true),
           captionItem(QStringLiteral("c2"), 3000, 1000, 32, false),
           newItem(ItemTypeDefault, QStringLiteral("x"), 0, 100)},
          5000);

    EXPECT_STATE(engineState(*m_timeline),
                 "clip v1 FFmpegReader v1_reader file=video.mp4 pos=0 layer=0 start=0 end=2",
                 "reader v1_reader FFmpegReader file=video.mp4 flags=2 scale=1 audioOnly=0",
                 "clip p1 QtImageReader p1_reader file=picture.png pos=2 layer=0 start=0 end=3",
                 "reader p1_reader QtImageReader file=picture.png flags=2 scale=1 audioOnly=0",
                 "effect p1 Motion050 guid=p1 code=1 pos=0 dur=3 place=-1",
                 "clip a1 FFmpegReader a1_reader file=tone.wav pos=0 layer=10 start=0 end=5",
                 "reader a1_reader FFmpegReader file=tone.wav flags=2 scale=1 audioOnly=1",
                 "clip o1 QtImageReader o1_reader file=picture.png pos=0.5 layer=20 start=0 end=1",
                 "reader o1_reader QtImageReader file=picture.png flags=2 scale=1 audioOnly=0",
                 "clip e1 QtImageReader e1_reader file=picture.png pos=0.6 layer=21 start=0 end=1",
                 "reader e1_reader QtImageReader file=picture.png flags=2 scale=1 audioOnly=0",
                 "effect timeline Trans013 guid=t1 code=3 pos=1.5 dur=1 place=1",
                 "effect timeline Filter004 guid=f1 code=40 pos=0 dur=4 place=-1",
                 // The template video under the caption, its script one layer above.
                 "clip c1_bg FFmpegReader c1_bg_reader file=opener.mp4 pos=1 layer=30 start=0 end=2",
                 "reader c1_bg_reader FFmpegReader file=opener.mp4 flags=4 scale=0 audioOnly=0",
                 "clip c1_sub SubtitleReader c1_sub_reader file= pos=1 layer=31 start=0 end=2",
                 "reader c1_sub_reader SubtitleReader file= flags=2 scale=1 audioOnly=0",
                 // Without its template video the script stands alone at the item's place.
                 "clip c2_sub SubtitleReader c2_sub_reader file= pos=3 layer=32 start=0 end=1",
                 "reader c2_sub_reader SubtitleReader file= flags=2 scale=1 audioOnly=0");
}

TEST_F(TimelineBuilder, AnExportBuildReadsWithBicubicScaling)
{
    // Only reader lines are compared; an export build shows flags=4 where the preview build above
    // shows flags=2.
    build({videoItem(QStringLiteral("v1"), 0, 2000), pictureItem(QStringLiteral("p1"), 2000, 1000)}, 3000, true);
    EXPECT_STATE(linesStartingWith(engineState(*m_timeline), QStringLiteral("reader")),
                 "reader v1_reader FFmpegReader file=video.mp4 flags=4 scale=1 audioOnly=0",
                 "reader p1_reader QtImageReader file=picture.png flags=4 scale=1 audioOnly=0");
}

TEST_F(TimelineBuilder, LongAudioLoopsInPiecesUnderStableKeys)
{
    // 25 s used of a source with 10 s after a 2 s trim start.
    MItemData* music = audioItem(QStringLiteral("m"), 1000, 0, 12000);
    // Pieces of 10, 10 and 5 s start at 1, 11 and 21 s, and each reads from the 2 s trim start;
    // the 0 passed as length is overwritten by these two lines.
    music->starttime = 2000;
    music->endtime = 27000;
    LogCapture log;
    build({music}, 30000);

    EXPECT_STATE(linesStartingWith(engineState(*m_timeline), QStringLiteral("clip")),
                 "clip m_loop1 FFmpegReader m_loop1_reader file=tone.wav pos=1 layer=10 start=2 end=12",
                 "clip m_loop2 FFmpegReader m_loop2_reader file=tone.wav pos=11 layer=10 start=2 end=12",
                 "clip m_loop3 FFmpegReader m_loop3_reader file=tone.wav pos=21 layer=10 start=2 end=7");
    const QStringList loops = log.messages().filter(QStringLiteral("New Audio:"));
    // Each later piece logs its position and the length still to cover: 11000 with 25000 - 10000 =
    // 15000 left, then 21000 with 5000.
    EXPECT_EQ(joined(loops), "New Audio: 11000 15000\nNew Audio: 21000 5000");
    // The item's own record keeps its trim; the split exists only in the piece records.
    EXPECT_EQ(music->starttime, 2000);
    EXPECT_EQ(music->endtime, 27000);

    // A rebuild keeps the pieces' engine objects and frees the replaced records.
    Clip* second = dynamic_cast<Clip*>(m_timeline->Find(QStringLiteral("m_loop2")));
    LoopedAudioPieces* pieces = LoopedAudioPieces::of(m_timeline.get());
    build({music}, 30000);
    EXPECT_EQ(m_timeline->Find(QStringLiteral("m_loop2")), second);
    EXPECT_EQ(pieces->children().size(), 3);

    // Listed twice, it keeps the records it was given first.
    build({music, music}, 30000);
    EXPECT_EQ(m_timeline->Find(QStringLiteral("m_loop2")), second);
    EXPECT_EQ(pieces->children().size(), 3);

    // Without the item its pieces go, records and engine objects.
    build({videoItem(QStringLiteral("v"), 0, 1000)}, 1000);
    EXPECT_TRUE(pieces->children().isEmpty());
    EXPECT_EQ(m_timeline->Find(QStringLiteral("m_loop1")), nullptr);
}

TEST_F(TimelineBuilder, EditsOfALoopedItemReachItsPieces)
{
    // 25 s from position 0 over the default 10 s source splits into pieces of 10, 10 and 5 s.
    MItemData* music = audioItem(QStringLiteral("m"), 0, 25000);
    build({music}, 30000);

    music->volume = 40;
    // The change signal alone, with no rebuild, must reach the clip of every piece.
    emit music->valuedChanged(QStringLiteral("volume"));
    for (const char* key : {"m_loop1", "m_loop2", "m_loop3"})
        EXPECT_EQ(dynamic_cast<Clip*>(m_timeline->Find(QLatin1String(key)))->volumePercent, 40) << key;

    // Trimmed to 15 s between rebuilds: the second piece shortens, the third plays nothing.
    music->endtime = 15000;
    // The size_changed signal alone adjusts the pieces in place: 15 s covers 10 s of the first
    // piece and 5 s of the second, which leaves the third at end=0.
    emit music->valuedChanged(QStringLiteral("size_changed"));
    EXPECT_STATE(linesStartingWith(engineState(*m_timeline), QStringLiteral("clip")),
                 "clip m_loop1 FFmpegReader m_loop1_reader file=tone.wav pos=0 layer=10 start=0 end=10",
                 "clip m_loop2 FFmpegReader m_loop2_reader file=tone.wav pos=10 layer=10 start=0 end=5",
                 "clip m_loop3 FFmpegReader m_loop3_reader file=tone.wav pos=20 layer=10 start=0 end=0");

    // The next rebuild lays the item out again and drops the third piece.
    build({music}, 30000);
    EXPECT_STATE(linesStartingWith(engineState(*m_timeline), QStringLiteral("clip")),
                 "clip m_loop1 FFmpegReader m_loop1_reader file=tone.wav pos=0 layer=10 start=0 end=10",
                 "clip m_loop2 FFmpegReader m_loop2_reader file=tone.wav pos=10 layer=10 start=0 end=5");

    // No longer looped, it has a clip of its own.
    music->endtime = 8000;
    build({music}, 30000);
    EXPECT_STATE(linesStartingWith(engineState(*m_timeline), QStringLiteral("clip")),
                 "clip m FFmpegReader m_reader file=tone.wav pos=0 layer=10 start=0 end=8");
    music->volume = 10;
    emit music->valuedChanged(QStringLiteral("volume"));
    // Volume edits now reach that single clip.
    EXPECT_EQ(dynamic_cast<Clip*>(m_timeline->Find(QStringLiteral("m")))->volumePercent, 10);
}

TEST_F(TimelineBuilder, AudioWithNothingAfterItsTrimStartIsNotLooped)
{
    // A loop over an empty rest would never end.
    MItemData* music = audioItem(QStringLiteral("m"), 0, 0, 5000);
    // starttime equals the 5000 ms source length, so the item is built as a single clip with
    // start=5 and end=9.
    music->starttime = 5000;
    music->endtime = 9000;
    build({music}, 10000);
    EXPECT_STATE(linesStartingWith(engineState(*m_timeline), QStringLiteral("clip")),
                 "clip m FFmpegReader m_reader file=tone.wav pos=0 layer=10 start=5 end=9");
}

TEST_F(TimelineBuilder, TransitionsArePlacedByWhereTheyLie)
{
    struct Case {
        qint64 position;
        qint64 length;
        int before;
        int expected;
    };
    // Each case is {position, length, mode set beforehand, expected mode}, against a video over
    // 0..5000 ms on a 5001 ms timeline. 4 ms still counts as the start, but 5 ms does not. From
    // 4000, a length of 995 ms is placed as 1 and 996 ms as 2. A transition over 0..5000 touches
    // both ends, and the start value 3 wins.
    const Case cases[] = {
        {0, 1000, -1, 3}, // at the start
        {4, 1000, 1, 3},
        {5, 1000, 3, 1}, // between two clips, whatever it was
        {4000, 995, 1, 1},
        {4000, 996, 1, 2}, // ends within 5 ms of the end
        {4500, 2000, 1, 2}, // beyond the end
        {0, 5000, 2, 3}, // at the start and reaching the end
    };
    for (const Case& c : cases) {
        // Each round makes a new record with the same id t, and after each rebuild exactly one
        // timeline effect must remain.
        MItemData* transition = transitionItem(QStringLiteral("t"), c.position, c.length);
        transition->transMode = c.before;
        build({videoItem(QStringLiteral("v"), 0, 5000), transition}, 5001);
        // The builder writes the chosen placement back into transMode, and the effect line shows
        // the same value as place=.
        EXPECT_EQ(transition->transMode, c.expected) << c.position << "+" << c.length;
        const QStringList effects = linesStartingWith(engineState(*m_timeline), QStringLiteral("effect timeline"));
        ASSERT_EQ(effects.size(), 1);
        EXPECT_TRUE(effects.first().endsWith(QStringLiteral("place=%1").arg(c.expected)))
            << effects.first().toStdString();
    }
}

TEST_F(TimelineBuilder, ZeroLengthItemsAreSkippedAndNegativePositionsStartAtZero)
{
    LogCapture log;
    MItemData* early = videoItem(QStringLiteral("early"), -300, 1000);
    // The 0 ms item is skipped with a log line, and the item at -300 ms is moved to 0 in its
    // record; the logged TimeLineData keeps its values on entry, pos -300 and end 700.
    build({newItem(ItemTypeVideo, QStringLiteral("empty"), 0, 0), early}, 1000);

    EXPECT_STATE(linesStartingWith(engineState(*m_timeline), QStringLiteral("clip")),
                 "clip early FFmpegReader early_reader file=video.mp4 pos=0 layer=0 start=0 end=1");
    EXPECT_EQ(early->timelinePostion, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Incorrect ItemData: data->getDuration()<=0 0")));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "TimeLineData: \"id:early,type:0,layer:0,pos:-300,dur:1000,end:700,trimStart:0\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("Call API  timeline->Begin(),Duration,ClipCount: 1000 2")));
}

TEST_F(TimelineBuilder, BadInputLeavesTheRestOfTheTimelineBuilt)
{
    LogCapture log;
    MItemData* unknownTransition = transitionItem(QStringLiteral("t1"), 1000, 500);
    // A local MTransition whose id the engine does not know; it lives until the test ends, past
    // the build that reads it.
    MTransition bogus;
    bogus.transId = QStringLiteral("Trans999");
    unknownTransition->tag = &bogus;
    MItemData* untagged = filterItem(QStringLiteral("f1"), 0, 1000, 40);
    untagged->tag = nullptr;
    MItemData* captionWithoutRecord = captionItem(QStringLiteral("c1"), 0, 1000, 30, false);
    captionWithoutRecord->tag = nullptr;
    MItemData* vanished = videoItem(QStringLiteral("gone"), 0, 1000);
    vanished->videoFile = missingFile();
    MItemData* absurd = videoItem(QStringLiteral("absurd"), 0, 1000);
    // Huge positions and lengths must not stop the build. endless asks for max/4 ms over a 1 ms
    // source, so its pieces stop at kMaxPieces.
    absurd->timelinePostion = std::numeric_limits<qint64>::max() / 2;
    MItemData* endless = audioItem(QStringLiteral("endless"), 0, std::numeric_limits<qint64>::max() / 4, 1);

    build({unknownTransition, untagged, captionWithoutRecord, vanished, absurd, endless,
           pictureItem(QStringLiteral("p"), 0, 1000)},
          1000);

    const QStringList state = engineState(*m_timeline);
    EXPECT_TRUE(state.contains(
        QStringLiteral("clip p QtImageReader p_reader file=picture.png pos=0 layer=0 start=0 end=1")))
        << joined(state);
    // A vanished file still gets its clip; the engine logs the failed open.
    EXPECT_TRUE(state.contains(
        QStringLiteral("clip gone FFmpegReader gone_reader file=gone.mp4 pos=0 layer=0 start=0 end=1")))
        << joined(state);
    // No effect line at all: neither the unknown transition nor the untagged filter adds anything,
    // and the caption without a record makes no clip.
    EXPECT_TRUE(linesStartingWith(state, QStringLiteral("effect")).isEmpty()) << joined(state);
    EXPECT_TRUE(linesStartingWith(state, QStringLiteral("clip c1")).isEmpty());
    EXPECT_EQ(LoopedAudioPieces::of(m_timeline.get())->piecesOf(QStringLiteral("endless")).size(),
              LoopedAudioPieces::kMaxPieces);
    EXPECT_TRUE(log.contains(QStringLiteral(" qobject_cast<MFilter*>(data->tag) IS NULL")));
    EXPECT_TRUE(log.contains(QStringLiteral("ItemCaption:catpion is NULL")));
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::AddEffect error. no such id. id: ")));
    // Frame 1 still renders, so the broken items did not stop the working ones.
    EXPECT_FALSE(picture(1).isNull());
}

TEST_F(TimelineBuilder, ARebuildOfAnUnchangedListOpensNoFileAgain)
{
    MItemData* video = videoItem(QStringLiteral("v"), 0, 2000);
    MItemData* caption = captionItem(QStringLiteral("c"), 0, 1000, 30, true);
    build({video, caption}, 2000);
    ASSERT_FALSE(picture(5).isNull());

    auto* reader = dynamic_cast<FFmpegReader*>(m_timeline->Find(QStringLiteral("v_reader")));
    auto* background = dynamic_cast<FFmpegReader*>(m_timeline->Find(QStringLiteral("c_bg_reader")));
    auto* subtitles = dynamic_cast<SubtitleReader*>(m_timeline->Find(QStringLiteral("c_sub_reader")));
    ASSERT_TRUE(reader && background && subtitles);
    ASSERT_TRUE(reader->IsOpen());
    // A copy of the id-to-object map. Equality after the rebuild means every key maps to the same
    // pointer.
    const QMap<QString, OvObject*> before = m_timeline->existObects;
    // A rendered caption has its renderer set up for the canvas; a new script undoes that.
    ASSERT_EQ(subtitles->m_initState, 2);

    build({video, caption}, 2000);

    EXPECT_EQ(m_timeline->existObects, before);
    EXPECT_TRUE(reader->IsOpen());
    EXPECT_TRUE(background->IsOpen());
    EXPECT_EQ(subtitles->m_initState, 2);
    EXPECT_FALSE(picture(5).isNull());

    // A changed script loads again.
    caption->assContent = captionScript(QStringLiteral("Changed"));
    build({video, caption}, 2000);
    // The same reader object takes the new script; only its state drops back to 1.
    EXPECT_EQ(m_timeline->Find(QStringLiteral("c_sub_reader")), subtitles);
    EXPECT_EQ(subtitles->m_initState, 1);
}

TEST_F(TimelineBuilder, ARebuildKeepsUnchangedClipsRebuildsChangedOnesAndReportsTheLengthOnce)
{
    QList<MItemData*> items;
    for (int i = 0; i < 50; ++i)
        items << pictureItem(QStringLiteral("p%1").arg(i), i * 1000, 1000);
    build(items, 50000);
    QMap<QString, OvObject*> before = m_timeline->existObects;
    // Each picture item registers a clip and a reader, so 50 items give 2 x 50 = 100 objects.
    ASSERT_EQ(before.size(), 100);

    // Every receiver relays the length to the GUI: a rebuild reports it once, at its end.
    QSignalSpy lengths(m_timeline.get(), &Timeline::sigDurationChanged);
    build(items, 50000);
    EXPECT_EQ(m_timeline->existObects, before) << "unchanged items keep their clips and readers";
    ASSERT_EQ(lengths.size(), 1);
    // The reported length is in frames: 50000 ms at 20 fps is 1000.
    EXPECT_EQ(lengths.at(0).at(0).toLongLong(), 1000);

    MItemData* moved = items[10];
    moved->timelinePostion = 60000;
    MItemData* replaced = items[20];
    const QString other = m_media.filePath(QStringLiteral("other.png"));
    ASSERT_TRUE(QFile::copy(pictureFile(), other));
    replaced->imageFiles = QStringList{other};
    lengths.clear();
    // The moved item pushes the end to 61000 ms, reported as 1220 frames. p10 keeps its clip but
    // changes position, and p20 gets a new reader for other.png.
    build(items, 61000);

    EXPECT_EQ(m_timeline->Find(QStringLiteral("p10")), before.value(QStringLiteral("p10")));
    EXPECT_FLOAT_EQ(static_cast<Clip*>(m_timeline->Find(QStringLiteral("p10")))->position, 60.0f);
    // Another file is read by a new reader (which may take the old one's address).
    auto* reader = dynamic_cast<ReaderBase*>(m_timeline->Find(QStringLiteral("p20_reader")));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->mFileName, other);
    // p20 and its reader are left out because either may be new; each of the other 98 entries must
    // still point at the same object.
    before.remove(QStringLiteral("p20"));
    before.remove(QStringLiteral("p20_reader"));
    for (auto entry = before.constBegin(); entry != before.constEnd(); ++entry)
        EXPECT_EQ(m_timeline->Find(entry.key()), entry.value()) << entry.key().toStdString();
    ASSERT_EQ(lengths.size(), 1);
    EXPECT_EQ(lengths.at(0).at(0).toLongLong(), 1220);
}

TEST_F(TimelineBuilder, AnItemThatChangesBetweenVideoAndPictureGetsNewObjects)
{
    MItemData* item = videoItem(QStringLiteral("i"), 0, 2000);
    build({item}, 2000);
    // Kept to show that switching back to video builds a new clip, not the first one again.
    OvObject* oldClip = m_timeline->Find(QStringLiteral("i"));

    item->videoFile.clear();
    item->imageFiles = QStringList{pictureFile()};
    build({item}, 2000);
    EXPECT_STATE(engineState(*m_timeline),
                 "clip i QtImageReader i_reader file=picture.png pos=0 layer=0 start=0 end=2",
                 "reader i_reader QtImageReader file=picture.png flags=2 scale=1 audioOnly=0");
    EXPECT_FALSE(picture(1).isNull());

    item->imageFiles.clear();
    item->videoFile = videoFile();
    build({item}, 2000);
    EXPECT_STATE(engineState(*m_timeline),
                 "clip i FFmpegReader i_reader file=video.mp4 pos=0 layer=0 start=0 end=2",
                 "reader i_reader FFmpegReader file=video.mp4 flags=2 scale=1 audioOnly=0");
    // objs holds exactly two entries, so nothing from the earlier builds stays behind.
    EXPECT_EQ(m_timeline->objs.size(), 2);
    EXPECT_NE(m_timeline->Find(QStringLiteral("i")), oldClip);

    // Another file of the same class is read by a new reader too: a clip's reader stays its own.
    const QString copy = m_media.filePath(QStringLiteral("copy.mp4"));
    ASSERT_TRUE(QFile::copy(videoFile(), copy));
    item->videoFile = copy;
    build({item}, 2000);
    EXPECT_STATE(linesStartingWith(engineState(*m_timeline), QStringLiteral("reader")),
                 "reader i_reader FFmpegReader file=copy.mp4 flags=2 scale=1 audioOnly=0");
    EXPECT_FALSE(picture(1).isNull());
}

TEST_F(TimelineBuilder, AnEmptyListDeletesEveryObject)
{
    build({videoItem(QStringLiteral("v"), 0, 1000), captionItem(QStringLiteral("c"), 0, 1000, 30, true),
           audioItem(QStringLiteral("m"), 0, 25000)},
          25000);
    EXPECT_FALSE(m_timeline->existObects.isEmpty());
    build({}, 0);
    // The id map and objs both empty out, and the looped item m loses its piece records.
    EXPECT_TRUE(m_timeline->existObects.isEmpty());
    EXPECT_TRUE(m_timeline->objs.isEmpty());
    EXPECT_TRUE(LoopedAudioPieces::of(m_timeline.get())->children().isEmpty());
}

TEST_F(TimelineBuilder, CreateClipAddsAFileAtTheStart)
{
    const QString padded = QStringLiteral("  ") + videoFile() + QStringLiteral(" ");
    // Spaces around the path are tolerated. A video clip ends at its 2 s source length and a still
    // at 5 s.
    Clip* video = MTimelineUtils::createClip(padded, m_timeline.get(), false);
    Clip* still = MTimelineUtils::createClip(pictureFile(), m_timeline.get(), false);
    ASSERT_TRUE(video && still);
    EXPECT_FLOAT_EQ(video->end, 2.0f);
    EXPECT_FLOAT_EQ(still->end, 5.0f);
    EXPECT_EQ(m_timeline->clips.size(), 2);
    // Without a timeline no clip is made.
    EXPECT_EQ(MTimelineUtils::createClip(pictureFile(), nullptr, false), nullptr);
}

// A build opens its new readers together; each clip still ends with its own open reader, and
// two items under one key end as the later one, as when they were opened one by one.
TEST_F(TimelineBuilder, NewReadersOpenTogetherAndASharedKeyEndsAsTheLaterItem)
{
    // Odd indices are pictures and even ones videos, so readers of both classes open in the same
    // build.
    QList<MItemData*> items;
    for (int i = 0; i < 8; ++i) {
        const QString id = QStringLiteral("m%1").arg(i);
        items.append(i % 2 ? pictureItem(id, i * 1000, 1000) : videoItem(id, i * 1000, 1000));
    }
    items.append(videoItem(QStringLiteral("twin"), 0, 1000));
    // The second twin is a picture at 1000 ms, so the one remaining twin line must show
    // QtImageReader at pos=1.
    items.append(pictureItem(QStringLiteral("twin"), 1000, 1000));

    build(items, 8000);

    for (int i = 0; i < 8; ++i) {
        ReaderBase* reader = dynamic_cast<ReaderBase*>(m_timeline->Find(QStringLiteral("m%1_reader").arg(i)));
        ASSERT_TRUE(reader) << i;
        EXPECT_TRUE(reader->IsOpen()) << i;
    }
    const QStringList twin = linesStartingWith(engineState(*m_timeline), QStringLiteral("clip twin "));
    EXPECT_EQ(joined(twin), joined({QStringLiteral(
                                "clip twin QtImageReader twin_reader file=picture.png pos=1 layer=0 start=0 end=1")}));
    EXPECT_FALSE(picture(10).isNull());
}

// A preview keeps a decoder open for every clip of the project: each gets few threads. An
// export reads one clip at a time and gives it the whole machine.
TEST_F(TimelineBuilder, PreviewDecodersTakeTwoThreadsAndExportDecodersAsManyAsTheMachineHas)
{
    // Builds a single video, reads its decoder's thread count, then builds an empty list so the
    // next call starts without that reader; a result of -1 means no open decoder and fails both
    // checks.
    const auto threadsOfBuild = [this](bool forExport) {
        build({videoItem(QStringLiteral("v1"), 0, 2000)}, 2000, forExport);
        auto* reader = dynamic_cast<FFmpegReader*>(m_timeline->Find(QStringLiteral("v1_reader")));
        const bool open = reader && reader->IsOpen() && reader->state.video_codec_context;
        const int threads = open ? reader->state.video_codec_context->thread_count : -1;
        build({}, 0, forExport);
        return threads;
    };
    EXPECT_EQ(threadsOfBuild(false), 2);
    // An export is expected to exceed 2 threads only on a machine that has more than one.
    if (QThread::idealThreadCount() > 1) {
        EXPECT_GT(threadsOfBuild(true), 2);
    }
}
