/*
 * Checks that undo and redo of timeline edits leave the records, the clip widgets, the track
 * lengths and the preview engine's clip list in agreement. The first fixture runs seeded random
 * sequences: it loads four 5 s pictures and an overlay track, clears the undo stack, snapshots the
 * project as XML, then applies random edits, Undo and Redo clicks with a full agreement check
 * after each step, and finally undoes everything back to the first snapshot and redoes everything
 * to the last one. The second fixture hooks the timeline's rebuild signal to record where the
 * engine was told each clip sits, and checks that an undo or redo of one split on a 30-clip track
 * rebuilds exactly once with the final places. Edits are driven the way the UI drives them:
 * emitted drag, drop and cut signals, button clicks, resize macros and track menu actions.
 */
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "EditorWindowFixture.h"
#include "model/Clip.h"
#include "model/Timeline.h"
#include "project/MTransition.h"
#include "shell/MPanel.h"
#include "timeline/MTimelinePointer.h"

// The user's edits in a random order with Undo and Redo at random points, each step checked
// against what the records, the clip widgets, the tracks' lengths and the engine's timeline
// must agree on.
namespace {

class EditorWindowUndoTest : public EditorWindowFixture
{
protected:
    // Finds the timeline's toolbar buttons by object name, e.g. "btnUndo".
    QPushButton* button(const char* name) const { return timeline()->button(QString::fromLatin1(name)); }

    // A uniform index in [0, count - 1]; every caller first makes sure count is at least 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

    // A click on a main-track clip: it becomes the selection even when it already looks selected.
    static void select(MTimelineItem* item)
    {
        item->setSelected(false, false);
        item->setSelected(true, true);
    }

    MItemData* picture(qint64 ms)
    {
        // Each picture gets a new name rN and its own hue, n * 37 mod 360: picture 10 gets hue 10.
        const int n = pictureCount++;
        MItemData* record =
            pictureRecord(QStringLiteral("r%1.png").arg(n), QColor::fromHsv(n * 37 % 360, 180, 220));
        record->initDuration(ms);
        return record;
    }

    // The overlay tracks in the view's track order; the main track is never included.
    QList<MTimelineTrace*> overlayTracks() const
    {
        QList<MTimelineTrace*> tracks;
        for (MTimelineTrace* t : *view()->traceList()) {
            if (t->traceType == TraceTypeOverlayMedia)
                tracks.append(t);
        }
        return tracks;
    }

    static void drop(MPanel* row, const QMimeData* mime, QPoint pos)
    {
        // Enter, move and drop at the same point, in the order a real drag delivers them.
        QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDragEnter(&enter);
        QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDragMove(&move);
        QDropEvent dropEvent(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDrop(&dropEvent);
    }

    // --- The edits; each returns a short name for the failure messages, or empty when the
    // timeline offered nothing to do it on.

    QString dropOnMain()
    {
        // Lengths from 1000 to 4750 ms in steps of 250.
        auto* list = new QList<MItemData*>{picture(1000 + 250 * pick(16))};
        window->applyToTimeLine(list);
        return QStringLiteral("drop");
    }

    QString dropOnOverlay()
    {
        const QList<MTimelineTrace*> tracks = overlayTracks();
        if (tracks.isEmpty())
            return QString();
        // Lengths from 1000 to 3500 ms in steps of 500, placed at the end (-1) of a random overlay
        // track.
        std::unique_ptr<MItemData> record(picture(1000 + 500 * pick(6)));
        MTimelineTrace* t = tracks.at(pick(tracks.size()));
        t->insertItemData(record.get(), -1, true);
        window->setPlayTimelineSync(true); // as the drop does
        return QStringLiteral("overlay drop");
    }

    QString split()
    {
        // Only clips of at least 1000 ms, 20 frames, are split, so the cut range below is never
        // empty.
        MTimelineTrace* main = trace(0);
        QList<MTimelineItem*> long_;
        for (MTimelineItem* item : *main->itemList) {
            if (item->itemData->getDuration() >= 1000)
                long_.append(item);
        }
        if (long_.isEmpty())
            return QString();
        MTimelineItem* item = long_.at(pick(long_.size()));
        const qint64 first = item->itemData->getTimelinePositionFrame();
        const qint64 frames = item->itemData->getTimelineEndFrame() - first;
        // The cut lands from 4 frames after the start to 5 before the end: for a 20-frame clip at
        // frame 100, frames 104 to 115.
        view()->movePointerToFrame(first + 4 + pick(int(frames) - 8));
        select(item);
        emit view()->pointer()->signalCut();
        return QStringLiteral("split");
    }

    QString rippleDelete()
    {
        MTimelineTrace* main = trace(0);
        // At least two clips are required, so the main track is never emptied.
        if (main->itemList->size() < 2)
            return QString();
        select(main->itemList->at(pick(main->itemList->size())));
        button("btnRemove")->click();
        return QStringLiteral("ripple delete");
    }

    QString edgeTrim()
    {
        QList<MTimelineItem*> candidates = *trace(0)->itemList;
        for (MTimelineTrace* t : overlayTracks())
            candidates += *t->itemList;
        if (candidates.isEmpty())
            return QString();
        MTimelineItem* item = candidates.at(pick(candidates.size()));
        MTimelineTrace* t = item->trace;
        // Only overlay clips are trimmed from the left; the main track's clips only from the
        // right.
        const bool left = t->traceType != TraceTypeMain && pick(2) == 0;
        // Between 5 and 34 pixels, shorter or longer.
        const int delta = (pick(2) == 0 ? -1 : 1) * (5 + pick(30));
        const int x = left ? qMax(0, item->x() + delta) : item->x();
        // A left trim keeps the right edge fixed: x = 100, delta = -10 gives x = 90 and 10 more
        // pixels of width; near x = 0 the clamp keeps the width change to what x actually moved.
        const int width = left ? item->width() - (x - item->x()) : item->width() + delta;
        // As the edge handles do: one macro of resize commands, then a rebuild.
        t->startCmdMacro(true, false);
        view()->pushResizeItemCmd(item, x, width, nullptr);
        t->startCmdMacro(false, true);
        return QStringLiteral("edge trim");
    }

    QString moveOnMain()
    {
        MTimelineTrace* main = trace(0);
        if (main->itemList->size() < 2)
            return QString();
        // The target may be the moving clip itself, a drop onto its own place.
        MTimelineItem* moving = main->itemList->at(pick(main->itemList->size()));
        MTimelineItem* target = main->itemList->at(pick(main->itemList->size()));
        select(moving);
        std::unique_ptr<QMimeData> mime(main->createDragMimeData());
        drop(main->mainRow, mime.get(), target->geometry().center());
        return QStringLiteral("move");
    }

    QString moveBetweenTracks()
    {
        const QList<MTimelineTrace*> tracks = overlayTracks();
        QList<MTimelineTrace*> withClips;
        for (MTimelineTrace* t : tracks) {
            if (!t->itemList->isEmpty())
                withClips.append(t);
        }
        MTimelineTrace* main = trace(0);
        // Nothing to move without an overlay clip and a main-track clip to drop it on.
        if (withClips.isEmpty() || main->itemList->isEmpty())
            return QString();
        MTimelineTrace* source = withClips.at(pick(withClips.size()));
        MTimelineItem* moving = source->itemList->at(pick(source->itemList->size()));
        // Chosen for the drag without a click: a click on an overlay clip shows the preview's
        // box, whose write-back is not what this test follows.
        source->selectedItems = {moving};
        std::unique_ptr<QMimeData> mime(source->createDragMimeData());
        MTimelineItem* target = main->itemList->at(pick(main->itemList->size()));
        drop(main->mainRow, mime.get(), target->geometry().center());
        return QStringLiteral("move to main");
    }

    QString duration()
    {
        MTimelineTrace* main = trace(0);
        if (main->itemList->isEmpty())
            return QString();
        MItemData* record = main->itemList->at(pick(main->itemList->size()))->itemData;
        // As the duration dialog's Ok does.
        record->oldDuration = record->getDuration();
        // From 1000 to 4500 ms in steps of 500; the old length goes with it so the change can be
        // undone.
        record->newDuration = 1000 + 500 * pick(8);
        emit record->valuedChangedUI(QStringLiteral("duration_changed"));
        return QStringLiteral("duration");
    }

    QString addTransition()
    {
        MTimelineTrace* main = trace(0);
        // The record lives only for this call; its tag points at the fixture's shared transition.
        MItemData record;
        record.itemtype = ItemTypeTransition;
        record.title = QStringLiteral("CrossZoom");
        record.tag = &transition;
        record.initDuration(1000);
        // The insert may refuse, and then the step counts as not done.
        if (!main->insertItemData(&record, -1, true))
            return QString();
        window->setPlayTimelineSync(true);
        return QStringLiteral("transition");
    }

    QString moveTransition()
    {
        MTimelineTrace* main = trace(0);
        const QList<int> keys = main->transMap->keys();
        const int n = main->itemList->size();
        // Needs a transition and at least three clips, so that another boundary exists.
        if (keys.isEmpty() || n < 3)
            return QString();
        MTimelineItem* t = main->transMap->value(keys.at(pick(keys.size())));
        // As an inner drop of a transition on another boundary does.
        t->innerMove = true;
        // Target index 1 to n - 1: a boundary between two clips, never before the first.
        view()->pushInsertItemCmd(main, t, 1 + pick(n - 1), nullptr);
        // innerMove is set only for the length of the push.
        t->innerMove = false;
        window->setPlayTimelineSync(true);
        return QStringLiteral("transition move");
    }

    QString addTrack()
    {
        view()->addTrace(TraceTypeOverlayMedia, true, 1 + pick(2), true);
        return QStringLiteral("add track");
    }

    QString removeTrack()
    {
        QList<MTimelineTrace*> removable;
        for (MTimelineTrace* t : *view()->traceList()) {
            // Only tracks flagged removable are candidates.
            if (t->canBeRemoved)
                removable.append(t);
        }
        if (removable.isEmpty())
            return QString();
        MTimelineTrace* t = removable.at(pick(removable.size()));
        emit t->removeTrace(t);
        return QStringLiteral("remove track");
    }

    // --- The checks

    void expectAgreement(const QString& step)
    {
        // Every failure below carries the seed, step and edit name, so a sequence can be replayed.
        SCOPED_TRACE(step.toStdString());
        MTimelineTrace* main = trace(0);
        qint64 end = 0;
        int right = 0;
        for (MTimelineItem* item : *main->itemList) {
            const MItemData* r = item->itemData;
            // The main track must run without gaps from 0: each clip starts where the last ended.
            // ASSERT returns from this check only; the caller tests HasFatalFailure.
            ASSERT_EQ(r->timelinePostion, end) << "main track overlap or gap at " << r->id.toStdString();
            EXPECT_GE(item->x(), right) << "widgets overlap";
            right = item->x() + item->width();
            end += r->getDuration();
        }
        EXPECT_EQ(main->getDuration(), end);
        qint64 longest = 0;
        for (MTimelineTrace* t : *view()->traceList()) {
            EXPECT_TRUE(t->isVisible());
            longest = qMax(longest, t->getDuration());
            for (MTimelineItem* item : t->findChildren<MTimelineItem*>()) {
                // A widget must be visible exactly when its track lists it as a clip or a
                // transition.
                const bool listed = t->itemList->contains(item) || t->transMap->key(item, -1) >= 0;
                EXPECT_EQ(item->isVisibleTo(t), listed) << item->itemData->id.toStdString();
                if (listed && !item->isTransition()) // pixels from ms and back may lose one
                    EXPECT_NEAR(item->x(), t->msToPixels(item->itemData->timelinePostion), 1);
            }
        }
        // At 20 frames per second: a longest track of 20000 ms gives 400 frames.
        EXPECT_EQ(timeline()->totalFrames(), qint64(longest / 1000.0 * 20));
        expectEngineMatchesRecords();
    }

    void expectEngineMatchesRecords()
    {
        Timeline* engine = window->previewPlayer()->getTimeline();
        ASSERT_NE(engine, nullptr);
        std::unique_ptr<QList<MItemData*>> records(view()->getItemDataList());
        QSet<Clip*> expected;
        for (MItemData* r : *records) {
            if (r->itemtype != ItemTypeVideo)
                continue;
            // Engine clips are looked up by record id; only video records are expected to have
            // one.
            auto* clip = dynamic_cast<Clip*>(engine->existObects.value(r->id));
            ASSERT_NE(clip, nullptr) << "no engine clip for " << r->id.toStdString();
            expected.insert(clip);
            const ClipTiming timing = clip->timing();
            // The engine holds seconds; 1.5 ms of tolerance covers the rounding both ways.
            EXPECT_NEAR(timing.position * 1000.0, double(r->timelinePostion), 1.5) << r->id.toStdString();
            EXPECT_NEAR(timing.length() * 1000.0, double(r->getDuration()), 1.5) << r->id.toStdString();
        }
        // Only pictures are placed here: every clip in the engine's list stands for a record.
        QSet<QString> recordIds;
        for (MItemData* r : *records)
            recordIds.insert(r->id);
        QSet<Clip*> listed;
        // In the other direction, each clip in the engine's list must map, through objs, to an
        // existing record id.
        for (Clip* clip : engine->clips) {
            listed.insert(clip);
            const QString key = engine->objs.value(clip);
            EXPECT_TRUE(recordIds.contains(key)) << "engine keeps a clip of no record: " << key.toStdString();
        }
        for (Clip* clip : expected)
            EXPECT_TRUE(listed.contains(clip)) << engine->objs.value(clip).toStdString();
    }

    void runSequence(unsigned seed, int steps)
    {
        // The same seed always replays the same sequence.
        random.seed(seed);
        auto* start = new QList<MItemData*>;
        for (int i = 0; i < 4; ++i)
            start->append(picture(5000));
        window->applyToTimeLine(start);
        view()->addTrace(TraceTypeOverlayMedia, true, 2, false);
        // The new track is laid out before the snapshot, as the loader would leave it.
        view()->relayoutTraces(); // as the project loader does after adding its tracks
        // Clearing the stack keeps the setup from being undone, so undo-all must end at this
        // snapshot.
        timeline()->undoStack()->clear();
        const QString before = view()->toXml();

        using Edit = QString (EditorWindowUndoTest::*)();
        // split and edgeTrim appear twice, so each is picked twice as often.
        const Edit edits[] = {&EditorWindowUndoTest::dropOnMain,     &EditorWindowUndoTest::dropOnOverlay,
                              &EditorWindowUndoTest::split,          &EditorWindowUndoTest::split,
                              &EditorWindowUndoTest::rippleDelete,   &EditorWindowUndoTest::edgeTrim,
                              &EditorWindowUndoTest::edgeTrim,       &EditorWindowUndoTest::moveOnMain,
                              &EditorWindowUndoTest::moveBetweenTracks, &EditorWindowUndoTest::duration,
                              &EditorWindowUndoTest::addTransition,  &EditorWindowUndoTest::moveTransition,
                              &EditorWindowUndoTest::addTrack,       &EditorWindowUndoTest::removeTrack};
        const int editCount = int(sizeof(edits) / sizeof(edits[0]));
        for (int step = 0; step < steps; ++step) {
            QString name;
            // 20 outcomes: 0 to 13 an edit, 14 to 17 Undo, 18 and 19 Redo.
            const int roll = pick(editCount + 6);
            if (roll < editCount) {
                name = (this->*edits[roll])();
            } else if (roll < editCount + 4) {
                if (!button("btnUndo")->isEnabled())
                    continue;
                button("btnUndo")->click();
                name = QStringLiteral("undo");
            } else {
                if (!button("btnRedo")->isEnabled())
                    continue;
                button("btnRedo")->click();
                name = QStringLiteral("redo");
            }
            // Steps that did nothing are not checked.
            if (name.isEmpty())
                continue;
            expectAgreement(QStringLiteral("seed %1 step %2: %3").arg(seed).arg(step).arg(name));
            // A fatal failure stops the sequence; later steps would only fail from it.
            if (HasFatalFailure())
                return;
        }

        const QString after = view()->toXml();
        while (button("btnUndo")->isEnabled())
            button("btnUndo")->click();
        expectAgreement(QStringLiteral("seed %1: undo all").arg(seed));
        // Compared as std::string so a mismatch prints both texts.
        EXPECT_EQ(view()->toXml().toStdString(), before.toStdString());
        while (button("btnRedo")->isEnabled())
            button("btnRedo")->click();
        expectAgreement(QStringLiteral("seed %1: redo all").arg(seed));
        EXPECT_EQ(view()->toXml().toStdString(), after.toStdString());
    }

    // Seeded again at the start of each sequence.
    std::mt19937 random;
    int pictureCount = 0;
    // Shared by every transition added, as the tag of its record; it lives as long as the fixture.
    MTransition transition;
};

} // namespace

TEST_F(EditorWindowUndoTest, RandomEditsWithUndoAndRedoKeepRecordsWidgetsAndEngineInAgreement)
{
    transition.transId = QStringLiteral("Trans013");
    transition.name = QStringLiteral("CrossZoom");
    // pictureCount is not reset, so picture names stay distinct across seeds.
    for (unsigned seed : {7u, 1234u, 99991u}) {
        runSequence(seed, 70);
        if (HasFatalFailure())
            return;
        // Clears the timeline and rebuilds the preview before the next seed starts.
        window->timelineWidget()->clear(true);
        window->setPlayTimelineSync(true);
    }
}

namespace {

// Undo and Redo of a split on a main track of many clips, by the buttons and the track menu, with
// every clip list the preview's engine was given recorded as each rebuild finishes.
class EditorWindowSplitUndo : public EditorWindowFixture
{
protected:
    using Places = QMap<QString, qint64>; // record id to timeline position, ms

    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Connected after the window's own receiver: it runs once the rebuild it asked for is done.
        QObject::connect(timeline(), &MTimeline::setPlayTimeline, window, [this](bool reload) {
            // Only reload rebuilds hand the engine a new clip list.
            if (reload)
                handed.append(enginePlaces());
        });
    }

    Places enginePlaces() const
    {
        Places places;
        Timeline* engine = window->previewPlayer()->getTimeline();
        for (Clip* clip : engine->clips)
            places.insert(engine->objs.value(clip), qRound64(clip->timing().position * 1000.0));
        return places;
    }

    Places recordPlaces() const
    {
        Places places;
        // Main-track records only, keyed by id like the engine's map.
        for (MTimelineItem* item : *trace(0)->itemList)
            places.insert(item->itemData->id, item->itemData->timelinePostion);
        return places;
    }

    // The engine keeps positions in seconds: a millisecond either way is the same place.
    static void expectSamePlaces(const Places& engine, const Places& records)
    {
        // QMap keys are sorted, so the order clips were handed in does not matter.
        ASSERT_EQ(engine.keys(), records.keys());
        for (auto it = records.constBegin(); it != records.constEnd(); ++it)
            EXPECT_NEAR(engine.value(it.key()), it.value(), 1) << it.key().toStdString();
    }

    // One `step`: one rebuild, handed the clips where the records finally are.
    void expectOneFinalRebuild(const std::string& name, const std::function<void()>& step, const Places& expected)
    {
        SCOPED_TRACE(name);
        // Cleared first so only this step's rebuilds are counted.
        handed.clear();
        const int rebuilds = window->rebuildCount();
        step();
        // The records must sit exactly at the expected places; only the engine gets a 1 ms
        // tolerance.
        ASSERT_EQ(recordPlaces(), expected);
        EXPECT_EQ(window->rebuildCount(), rebuilds + 1);
        ASSERT_FALSE(handed.isEmpty());
        expectSamePlaces(handed.first(), expected);
        // A second handed list would mean the step rebuilt more than once.
        EXPECT_EQ(handed.size(), 1);
    }

    QList<Places> handed;
};

} // namespace

TEST_F(EditorWindowSplitUndo, UndoAndRedoOfASplitRebuildOnceWithTheFinalClipList)
{
    auto* list = new QList<MItemData*>;
    const QString file = path(QStringLiteral("one.png"));
    MediaFixtures::makePicture(file, QSize(320, 180), Qt::darkCyan);
    // Thirty 3000 ms clips of one picture, so positions 0, 3000 up to 87000 ms.
    for (int i = 0; i < 30; ++i) {
        auto* record = new MItemData(file, QStringLiteral("c%1").arg(i), QString());
        record->itemtype = ItemTypeVideo;
        record->initDuration(3000);
        list->append(record);
    }
    window->applyToTimeLine(list);
    ASSERT_EQ(trace(0)->itemList->size(), 30);
    const Places unsplit = recordPlaces();
    ASSERT_NO_FATAL_FAILURE(expectSamePlaces(enginePlaces(), unsplit));

    // Split a clip near the start, so that most of the track comes after it.
    MTimelineItem* clip = trace(0)->itemList->at(3);
    // 43 frames is 2150 ms into the 60-frame clip at index 3, so the cut falls inside it.
    view()->movePointerToFrame(clip->itemData->getTimelinePositionFrame() + 43);
    clip->setSelected(false, false);
    clip->setSelected(true, true);
    emit view()->pointer()->signalCut();
    // The split turns one clip into two, 30 into 31.
    ASSERT_EQ(trace(0)->itemList->size(), 31);
    const Places split = recordPlaces();
    ASSERT_NO_FATAL_FAILURE(expectSamePlaces(enginePlaces(), split));

    MTimelineTrace* main = trace(0);
    // Undo and redo by the toolbar buttons and by the track's menu actions.
    const struct
    {
        std::string name;
        std::function<void()> undo;
        std::function<void()> redo;
    } paths[] = {
        {"buttons", [this] { timeline()->button(QStringLiteral("btnUndo"))->click(); },
         [this] { timeline()->button(QStringLiteral("btnRedo"))->click(); }},
        {"track menu", [main] { main->actUndo->trigger(); }, [main] { main->actRedo->trigger(); }},
    };
    for (const auto& p : paths) {
        // Two rounds per path, so state left by the first undo and redo is exercised again.
        for (int round = 0; round < 2; ++round) {
            ASSERT_NO_FATAL_FAILURE(expectOneFinalRebuild(p.name + " undo", p.undo, unsplit));
            ASSERT_NO_FATAL_FAILURE(expectOneFinalRebuild(p.name + " redo", p.redo, split));
        }
    }
}
