/*
 * Tests how a timeline's registry hands out objects by key through NewObject, marks them in use,
 * and, between Begin and End, keeps the objects asked for again while deleting all the others. The
 * fixture's ask helper acts like the GUI's builder. It requests a clip under the id and a reader
 * under the id plus "_reader", wires the two together only when the clip is new, and then adds the
 * clip. Other tests cover refused requests: a null timeline, a key held by another class, an
 * object entered under two keys, and removal that does not delete.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "LogCapture.h"
#include "RegistrableReader.h"
#include "model/Clip.h"
#include "model/Timeline.h"

// The object registry: objects found or made by key, rebuilds that keep what was asked for
// again and delete the rest, and keys that name objects of another class.

namespace {

class Registry : public ::testing::Test
{
protected:
    // An empty rebuild deletes whatever a test left registered, as BeginThenEndEmptiesTheTimeline
    // shows, so no clip or reader outlives the fixture's timeline.
    ~Registry() override
    {
        m_timeline.Begin();
        m_timeline.End();
    }

    // What ask returns: the two objects, and for each one whether NewObject found it (true) or
    // made it (false).
    struct Item {
        Clip* clip = nullptr;
        RegistrableReader* reader = nullptr;
        bool clipExisted = false;
        bool readerExisted = false;
    };

    // One timeline item the way the GUI's builder asks for it.
    Item ask(const QString& id, float position = 0.0f)
    {
        Item item;
        // The two keys differ only by the suffix, so ask("a") fills the registry with "a" and
        // "a_reader".
        item.clip = Clip::NewObject(ObjectKey{&m_timeline, id}, item.clipExisted);
        item.reader = RegistrableReader::NewObject(ObjectKey{&m_timeline, id + QStringLiteral("_reader")},
                                                   item.readerExisted);
        // A refused request (no timeline, or a key held by another class) gives null, and the item
        // is returned unwired and not added.
        if (!item.clip || !item.reader)
            return item;
        // Only a new clip takes the position and the reader, so ask("a") in a rebuild, with its
        // default position 0, leaves a found clip as it was.
        if (!item.clipExisted) {
            item.clip->position = position;
            item.clip->Reader(item.reader);
        }
        // Called for found clips too, because Begin empties the clip list and only AddClip puts a
        // kept clip back.
        m_timeline.AddClip(item.clip);
        return item;
    }

    // Without a display widget: the registry needs none.
    Timeline m_timeline{nullptr, 64, 32, Fraction(20, 1), 44100, 2, CHANNEL_LAYOUT_STEREO};
};

} // namespace

TEST_F(Registry, NewObjectMakesThenFindsByKey)
{
    // Starts true, so the false read afterwards proves NewObject wrote it.
    bool existed = true;
    Clip* clip = Clip::NewObject(ObjectKey{&m_timeline, QStringLiteral("item1")}, existed);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(clip->m_inUse);
    EXPECT_EQ(clip->m_key, QStringLiteral("item1"));
    EXPECT_EQ(clip->m_timeline, &m_timeline);
    EXPECT_EQ(m_timeline.Find(QStringLiteral("item1")), clip);
    EXPECT_EQ(m_timeline.objs.value(clip), QStringLiteral("item1"));
    EXPECT_TRUE(m_timeline.JudgeObjectIsExist(clip));

    // The same key again gives the same pointer, reports it existed, and adds no second registry
    // entry.
    EXPECT_EQ(Clip::NewObject(ObjectKey{&m_timeline, QStringLiteral("item1")}, existed), clip);
    EXPECT_TRUE(existed);
    EXPECT_EQ(m_timeline.existObects.size(), 1);
}

TEST_F(Registry, NewObjectWithoutTimelineLogsAndLeavesExistedAlone)
{
    LogCapture log;
    // Set true and then false around the two calls, which shows that neither class writes existed
    // when the timeline is null.
    bool existed = true;
    EXPECT_EQ(Clip::NewObject(ObjectKey{nullptr, QStringLiteral("x")}, existed), nullptr);
    EXPECT_TRUE(existed);
    existed = false;
    EXPECT_EQ(RegistrableReader::NewObject(ObjectKey{nullptr, QStringLiteral("x")}, existed), nullptr);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Clip::NewObject error timeline is null")));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("RegistrableReader::NewObject error timeline is null")));
}

TEST_F(Registry, AKeyOfAnotherClassGivesNullAndKeepsTheObject)
{
    bool existed = false;
    RegistrableReader* reader = RegistrableReader::NewObject(ObjectKey{&m_timeline, QStringLiteral("k")}, existed);
    ASSERT_NE(reader, nullptr);
    // Cleared by hand so that a refused request that marked the object would show up as true.
    reader->m_inUse = false;

    LogCapture log;
    existed = false;
    EXPECT_EQ(Clip::NewObject(ObjectKey{&m_timeline, QStringLiteral("k")}, existed), nullptr);
    EXPECT_FALSE(existed);
    EXPECT_FALSE(reader->m_inUse) << "a refused request does not mark the object";
    EXPECT_EQ(m_timeline.Find(QStringLiteral("k")), reader);
    EXPECT_TRUE(log.contains(QStringLiteral("Clip::NewObject error key names an object of another class. key: ")));

    // The GUI's way out: delete the old object and ask again.
    EXPECT_EQ(OvObject::DelObject(reader), 0);
    // DelObject returned 0 and deleted the reader, so the key "k" is free and a Clip can now be
    // made under it.
    EXPECT_EQ(RegistrableReader::living().count(reader), 0u);
    Clip* clip = Clip::NewObject(ObjectKey{&m_timeline, QStringLiteral("k")}, existed);
    EXPECT_NE(clip, nullptr);
    EXPECT_FALSE(existed);
}

TEST_F(Registry, RebuildKeepsWhatIsAskedForAgainAndDeletesTheRest)
{
    const Item a = ask(QStringLiteral("a"), 0.0f);
    const Item b = ask(QStringLiteral("b"), 5.0f);
    const Item c = ask(QStringLiteral("c"), 10.0f);
    ASSERT_TRUE(a.clip && b.clip && c.clip);
    // End is called without a Begin, which closes this first build. The count of 6 is three clips
    // plus their three readers.
    m_timeline.End();
    ASSERT_EQ(m_timeline.existObects.size(), 6);

    // Set up after the first build, so only what the rebuild reports is counted.
    QSignalSpy duration(&m_timeline, &Timeline::sigDurationChanged);
    // Begin empties the clip list and clears m_inUse on every object; whatever is not asked for
    // again before End is deleted.
    m_timeline.Begin();
    EXPECT_TRUE(m_timeline.clips.isEmpty());
    for (const Item& item : {a, b, c})
        EXPECT_FALSE(item.clip->m_inUse || item.reader->m_inUse);

    const Item a2 = ask(QStringLiteral("a"));
    const Item c2 = ask(QStringLiteral("c"));
    m_timeline.End();

    EXPECT_TRUE(a2.clipExisted && a2.readerExisted && c2.clipExisted && c2.readerExisted);
    EXPECT_EQ(a2.clip, a.clip);
    EXPECT_EQ(a2.reader, a.reader);
    EXPECT_EQ(c2.clip, c.clip);
    // The order follows the AddClip calls of the rebuild.
    EXPECT_EQ(m_timeline.clips, (QList<Clip*>{a.clip, c.clip}));
    // Only a and c remain, each with its reader; both "b" keys are gone.
    EXPECT_EQ(m_timeline.existObects.keys(),
              (QStringList{QStringLiteral("a"), QStringLiteral("a_reader"), QStringLiteral("c"),
                           QStringLiteral("c_reader")}));
    EXPECT_EQ(m_timeline.objs.size(), 4);
    EXPECT_FALSE(m_timeline.JudgeObjectIsExist(b.clip));
    EXPECT_FALSE(m_timeline.JudgeObjectIsExist(b.reader));
    EXPECT_EQ(RegistrableReader::living().count(b.reader), 0u) << "the unasked reader was deleted";
    EXPECT_EQ(RegistrableReader::living().count(a.reader), 1u);
    EXPECT_TRUE(a.reader->IsOpen()) << "a kept item keeps its open reader";

    // Within the rebuild AddClip leaves the report to End, which gives the final length once.
    ASSERT_EQ(duration.size(), 1);
    // One report carries the length up to the last frame of c, the clip that ends last, at 20 fps.
    EXPECT_EQ(duration.at(0).at(0).toLongLong(), c.clip->lastTimelineFrame(20.0f));
}

TEST_F(Registry, BeginThenEndEmptiesTheTimeline)
{
    ask(QStringLiteral("a"));
    ask(QStringLiteral("b"), 3.0f);
    m_timeline.End();
    // Makes sure the drop to 0 checked below is a real change.
    ASSERT_GT(m_timeline.lengthInFrames, 0);

    QSignalSpy duration(&m_timeline, &Timeline::sigDurationChanged);
    // Nothing is asked for between Begin and End, so every object is deleted and a length of 0 is
    // reported once.
    m_timeline.Begin();
    m_timeline.End();
    EXPECT_TRUE(m_timeline.existObects.isEmpty());
    EXPECT_TRUE(m_timeline.objs.isEmpty());
    EXPECT_TRUE(m_timeline.clips.isEmpty());
    EXPECT_TRUE(m_timeline.openClips.isEmpty());
    EXPECT_TRUE(RegistrableReader::living().empty());
    EXPECT_EQ(m_timeline.lengthInFrames, 0);
    ASSERT_EQ(duration.size(), 1);
    EXPECT_EQ(duration.at(0).at(0).toLongLong(), 0);
}

TEST_F(Registry, DeletedClipsAreForgottenEverywhere)
{
    const Item a = ask(QStringLiteral("a"));
    const Item b = ask(QStringLiteral("b"), 5.0f);
    m_timeline.End();
    // Frame 1 lies under clip a, which is at position 0, so mixing it puts a among the open clips.
    m_timeline.GetAudioFrame(1);
    ASSERT_TRUE(m_timeline.openClips.contains(a.clip));

    m_timeline.Begin();
    // Only b is asked for again, so the rebuild deletes a and its reader and drops a from
    // openClips.
    ask(QStringLiteral("b"));
    m_timeline.End();
    EXPECT_FALSE(m_timeline.openClips.contains(a.clip));
    EXPECT_EQ(RegistrableReader::living().count(a.reader), 0u);

    // A single object deleted by the GUI leaves neither the clip list nor the open clips.
    ASSERT_TRUE(m_timeline.clips.contains(b.clip));
    // The last frame lies under b, which is at position 5, so b is opened too.
    m_timeline.GetAudioFrame(m_timeline.Duration());
    ASSERT_TRUE(m_timeline.openClips.contains(b.clip));
    // Read beforehand to show that DelObject closes the clip's reader exactly once.
    const int closedB = b.reader->closeCount;
    EXPECT_EQ(OvObject::DelObject(b.clip), 0);
    EXPECT_FALSE(m_timeline.clips.contains(b.clip));
    EXPECT_FALSE(m_timeline.openClips.contains(b.clip));
    EXPECT_EQ(b.reader->closeCount, closedB + 1) << "its reader was closed before the clip went";
    EXPECT_FALSE(m_timeline.JudgeObjectIsExist(b.clip));
}

TEST_F(Registry, RemoveObjectUnregistersWithoutDeleting)
{
    LogCapture log;
    // Never registered, so RemoveObject only logs.
    Clip stranger;
    m_timeline.RemoveObject(&stranger);
    EXPECT_TRUE(log.contains(QStringLiteral("Timeline::RemoveObject error. objs no such object: ")));

    bool existed = false;
    RegistrableReader* reader = RegistrableReader::NewObject(ObjectKey{&m_timeline, QStringLiteral("r")}, existed);
    // RemoveObject unregisters the reader without deleting it, so it stays in living() and the
    // test deletes it itself.
    m_timeline.RemoveObject(reader);
    EXPECT_FALSE(m_timeline.JudgeObjectIsExist(reader));
    EXPECT_EQ(m_timeline.Find(QStringLiteral("r")), nullptr);
    EXPECT_EQ(RegistrableReader::living().count(reader), 1u);
    delete reader;

    Clip orphan;
    // This clip has no timeline, so DelObject refuses with -1 and logs.
    EXPECT_EQ(OvObject::DelObject(&orphan), -1) << "an object without timeline is not deleted";
    EXPECT_TRUE(log.contains(QStringLiteral("OvObject::DelObject error timeline or object is null. obj: ")));
}

TEST_F(Registry, AnObjectEnteredUnderTwoKeysIsDeletedOnce)
{
    bool existed = false;
    RegistrableReader* reader = RegistrableReader::NewObject(ObjectKey{&m_timeline, QStringLiteral("one")}, existed);
    // The same reader is now under "one" and "two". The rebuild removes both entries and deletes
    // the reader once.
    m_timeline.AddObject(QStringLiteral("two"), reader);
    m_timeline.Begin();
    m_timeline.End();
    EXPECT_TRUE(m_timeline.existObects.isEmpty());
    EXPECT_TRUE(RegistrableReader::living().empty());
}
