/*
 * Tests MTimelineItem editing and painting on top of TimelineFixture. It covers edge-handle drags
 * driven by HandleDrag, the undo macro and timeline rebuild a drag causes, the left-edge limits,
 * changePosAndDuration's threshold, selection signals and styling, and which parts the painted
 * strip shows. The painting checks grab the widget and count pixels near fixed colours. Every clip
 * uses a dark red thumbnail, so the picture itself never matches those colours.
 */
#include <QMouseEvent>
#include <QSignalSpy>

#include <QFile>

#include "TestEnvironment.h"
#include "shell/MPanel.h"
#include "TimelineFixture.h"
#include "timeline/ItemJobState.h"

namespace {

// Drives one edge handle with hand-built mouse events, as the window system would deliver
// them: global positions follow the pointer, not the handle (which moves with a left edge).
class HandleDrag
{
public:
    // The press point, (1, 5) in handle coordinates, is mapped to global once. Every later event
    // sits at an x offset from it.
    explicit HandleDrag(QWidget* handle)
        : m_handle(handle)
        , m_pressGlobal(handle->mapToGlobal(QPoint(1, 5)))
    {
    }

    // Press and release carry LeftButton as the changed button, a move carries NoButton with
    // LeftButton held, and after release no button is held.
    void press() { send(QEvent::MouseButtonPress, 0, Qt::LeftButton, Qt::LeftButton); }
    // dx is measured from the press point, not from the previous move: moves of 10, 20 and 40
    // reach 40 px in total, not 70.
    void moveBy(int dx) { send(QEvent::MouseMove, dx, Qt::NoButton, Qt::LeftButton); }
    void release(int dx) { send(QEvent::MouseButtonRelease, dx, Qt::LeftButton, Qt::NoButton); }

private:
    void send(QEvent::Type type, int dx, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPoint global = m_pressGlobal + QPoint(dx, 0);
        // The local position is worked out from the handle's current place on each event. So when
        // a left-edge drag moves the handle, the local point changes while the global one follows
        // the pointer.
        QMouseEvent event(type, m_handle->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_handle, &event);
    }

    QWidget* m_handle;
    QPoint m_pressGlobal;
};

class MTimelineItemTest : public TimelineFixture
{
protected:
    // Holds pixel placement together with the record's position and duration, so one comparison
    // shows that undo restored both.
    struct Geometry
    {
        int x;
        int width;
        qint64 position;
        qint64 duration;
        bool operator==(const Geometry& o) const
        {
            return x == o.x && width == o.width && position == o.position && duration == o.duration;
        }
    };

    static Geometry geometry(MTimelineItem* item)
    {
        return {item->x(), item->width(), item->itemData->timelinePostion, item->itemData->getDuration()};
    }

    // Pixels of the clip widget close to a colour.
    static int pixelsNear(MTimelineItem* item, const QColor& colour, int tolerance = 12)
    {
        // The per-channel tolerance applies to red, green and blue only; alpha is ignored.
        const QImage picture = item->grab().toImage();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
                    qAbs(c.blue() - colour.blue()) <= tolerance)
                    ++count;
            }
        }
        return count;
    }
};

// A dark red picture as every clip's thumbnail: no colour the checks look for.
QString darkPicture()
{
    const QString path = TestEnvironment::home() + QStringLiteral("/dark.png");
    // The picture is written once in the test home and reused by later calls.
    if (!QFile::exists(path)) {
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(90, 10, 10));
        picture.save(path);
    }
    return path;
}

// Colours looked for in grabbed strips: the title text, the waveform bars and the motion badge.
const QColor kTitle(208, 208, 208);
const QColor kWave(45, 69, 120);
const QColor kBadge(0xd9, 0xa1, 0x3b);

} // namespace

// The second clip's right handle is dragged to offsets 10, 20 and 40. Each move should report the
// same x, a width grown by that offset, and true as the fourth argument. Release should leave one
// undo command and one full rebuild, and the first clip stays at x 0.
TEST_F(MTimelineItemTest, AnEdgeDragIsOneMacroOfResizeCommandsThatOneUndoTakesBack)
{
    MTimelineTrace* main = trace(0);
    MTimelineItem* first = addPicture(main, 3000);
    MTimelineItem* second = addPicture(main, 2000);
    stack.clear();
    const Geometry before = geometry(second);
    second->setSelected(true, false);
    QSignalSpy sizes(second, &MTimelineItem::signSizeChanged);
    QSignalSpy resizing(second, &MTimelineItem::signResize);
    QSignalSpy rebuild(main, &MTimelineTrace::onSetPlayTimeline);

    HandleDrag drag(second->rightHandle());
    drag.press();
    // resizeFlag is set at press and must be clear after release, after undo and after redo.
    EXPECT_TRUE(main->resizeFlag);
    const int widthAtPress = second->width();
    for (int dx : {10, 20, 40})
        drag.moveBy(dx);
    drag.release(40);

    ASSERT_EQ(sizes.count(), 3);
    const int steps[] = {10, 20, 40};
    for (int i = 0; i < 3; ++i) {
        // Signal arguments: index 1 is x, index 2 is width, and index 3 is the flag that is true
        // for right-edge moves.
        EXPECT_EQ(sizes.at(i).at(1).toInt(), before.x);
        EXPECT_EQ(sizes.at(i).at(2).toInt(), widthAtPress + steps[i]);
        EXPECT_TRUE(sizes.at(i).at(3).toBool());
    }
    EXPECT_EQ(resizing.count(), 5); // press, three moves, release
    EXPECT_FALSE(resizing.last().at(0).toBool());
    EXPECT_FALSE(main->resizeFlag);
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.command(0)->childCount(), 3 + 2); // the resizes between the step's two states
    EXPECT_TRUE(stack.canUndo()); // no macro is left open
    ASSERT_EQ(rebuild.count(), 1);
    EXPECT_TRUE(rebuild.at(0).at(0).toBool());
    EXPECT_GT(second->itemData->getDuration(), before.duration);
    EXPECT_EQ(first->x(), 0);

    stack.undo();
    EXPECT_EQ(geometry(second), before);
    EXPECT_FALSE(main->resizeFlag);
    stack.redo();
    EXPECT_GT(second->itemData->getDuration(), before.duration);
    EXPECT_FALSE(main->resizeFlag);
}

TEST_F(MTimelineItemTest, ACaptionTrimOnALaterTrackUpdatesLiveAndClosesItsMacro)
{
    // Track index 2 holds captions; here the right edge is dragged to offsets 30 and 60.
    MTimelineTrace* text = trace(2);
    MTimelineItem* caption = add(text, *this->caption(4000, -1));
    ASSERT_NE(caption, nullptr);
    stack.clear();
    caption->setSelected(true, false);
    QSignalSpy changes(caption->itemData, &MItemData::valuedChanged);
    QSignalSpy rebuild(text, &MTimelineTrace::onSetPlayTimeline);

    HandleDrag drag(caption->rightHandle());
    drag.press();
    drag.moveBy(30);
    drag.moveBy(60);
    drag.release(60);

    EXPECT_TRUE(changes.contains(QVariantList{QStringLiteral("size_changed")}));
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.command(0)->childCount(), 2 + 2); // the resizes between the step's two states
    EXPECT_TRUE(stack.canUndo());
    for (const QVariantList& args : rebuild)
        EXPECT_FALSE(args.at(0).toBool()); // no full rebuild

    // The next command lands beside the drag, not inside it.
    stack.push(new QUndoCommand);
    EXPECT_EQ(stack.count(), 2);
}

TEST_F(MTimelineItemTest, AClickOnAHandlePushesAndRebuildsNothing)
{
    // A press and release at the same point on the left handle, once on the main track and once on
    // the caption track, must leave the stack clean with no rebuild.
    for (int trackIndex : {0, 2}) {
        MTimelineTrace* t = trace(trackIndex);
        MTimelineItem* item = trackIndex == 0 ? addPicture(t, 3000) : add(t, *caption(3000, -1));
        stack.clear();
        item->setSelected(true, false);
        QSignalSpy rebuild(t, &MTimelineTrace::onSetPlayTimeline);
        QSignalSpy clicks(item, &MTimelineItem::signalOnMouseClick);
        HandleDrag drag(item->leftHandle());
        drag.press();
        drag.release(0);
        EXPECT_EQ(stack.count(), 0) << trackIndex;
        EXPECT_EQ(rebuild.count(), 0) << trackIndex;
        EXPECT_TRUE(stack.isClean());
        EXPECT_EQ(clicks.count(), 1); // the press reached the item as an ordinary press
        EXPECT_FALSE(t->resizeFlag);
    }
}

TEST_F(MTimelineItemTest, LeftHandleRules)
{
    // A main-track clip at 0 has no room to its left.
    MTimelineItem* first = addPicture(trace(0), 3000);
    MTimelineItem* second = addPicture(trace(0), 2000);
    stack.clear();
    for (MTimelineItem* item : {first, second})
        item->setSelected(true, false);
    {
        QSignalSpy sizes(first, &MTimelineItem::signSizeChanged);
        HandleDrag drag(first->leftHandle());
        drag.press();
        // Moves left and then right of the press both emit no size change and push nothing.
        drag.moveBy(-30);
        drag.moveBy(20);
        drag.release(20);
        EXPECT_EQ(sizes.count(), 0);
        EXPECT_EQ(stack.count(), 0);
    }
    {
        // The second clip moves its left edge; the right edge stays.
        QSignalSpy sizes(second, &MTimelineItem::signSizeChanged);
        const int right = second->x() + second->width();
        HandleDrag drag(second->leftHandle());
        drag.press();
        drag.moveBy(-20);
        ASSERT_EQ(sizes.count(), 1);
        const int newX = sizes.at(0).at(1).toInt();
        const int newWidth = sizes.at(0).at(2).toInt();
        EXPECT_EQ(newX + newWidth, right);
        // At 40 px per second the 3000 ms first clip ends at 120 px. Moving the left edge 20 px
        // left puts newX at 100 and the width at right - 100.
        EXPECT_EQ(newWidth, right - 120 + 20);
        // The fourth argument is false for a left-edge move.
        EXPECT_FALSE(sizes.at(0).at(3).toBool());
        drag.release(-20);
        // The command is pushed only on release.
        EXPECT_EQ(stack.count(), 1);
    }

    // On another track the left edge stops at the track's start with width = the right edge.
    MTimelineTrace* overlay = trace(1);
    auto record = picture(2000);
    MTimelineItem* clip = add(overlay, *record);
    // 1000 ms puts the clip at 40 px once refreshUI lays the track out again.
    clip->itemData->timelinePostion = 1000;
    overlay->refreshUI(false);
    clip->setSelected(true, false);
    const int right = clip->x() + clip->width();
    QSignalSpy sizes(clip, &MTimelineItem::signSizeChanged);
    HandleDrag drag(clip->leftHandle());
    drag.press();
    // A move of 500 px left stops at x 0 with width equal to the old right edge. Only this move is
    // expected to report a size.
    drag.moveBy(-500);
    drag.moveBy(clip->width() + 500); // would leave no width: ignored
    drag.release(0);
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.at(0).at(1).toInt(), 0);
    EXPECT_EQ(sizes.at(0).at(2).toInt(), right);
}

TEST_F(MTimelineItemTest, ChangePosAndDurationIgnoresTwoMillisecondsAndRecordsThree)
{
    auto* record = new MItemData;
    record->initDuration(5000);
    record->timelinePostion = 700;
    MTimelineItem item(record, 40, nullptr);
    EXPECT_EQ(record->parent(), &item); // the widget owns its record
    // Registering the type lets QSignalSpy keep the MItemData* argument in a QVariant.
    qRegisterMetaType<MItemData*>();
    QSignalSpy changed(&item, &MTimelineItem::durationChanged);

    // A 2 ms duration is ignored: no signal, newDuration stays 0 and newTimelinePosition stays
    // -10.
    item.changePosAndDuration(1200, 2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(record->newDuration, 0);
    EXPECT_EQ(record->newTimelinePosition, -10);

    // 3 ms is recorded, together with the old and new values of both position and duration.
    item.changePosAndDuration(1200, 3);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<MItemData*>(), record);
    EXPECT_EQ(record->oldDuration, 5000);
    EXPECT_EQ(record->oldTimelinePosition, 700);
    EXPECT_EQ(record->newTimelinePosition, 1200);
    EXPECT_EQ(record->newDuration, 3);

    // The "duration" and "duration_changed" notifications each emit durationChanged again, and
    // "title" does not, which takes the count from 1 to 3.
    emit record->valuedChangedUI(QStringLiteral("duration"));
    emit record->valuedChangedUI(QStringLiteral("duration_changed"));
    emit record->valuedChangedUI(QStringLiteral("title"));
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(MTimelineItemTest, SelectionEmitsOnlyOnChanges)
{
    struct Step
    {
        bool select;
        bool emitEvent;
        int selects;
        int unselects;
    };
    // Cumulative counts after each step.
    const Step steps[] = {
        {true, false, 0, 0}, {true, true, 0, 0},  {false, false, 0, 1}, {false, true, 0, 1},
        {true, true, 1, 1},  {true, true, 1, 1},  {false, true, 1, 2},
    };
    auto* record = new MItemData;
    MTimelineItem item(record, 40, nullptr);
    QSignalSpy selects(&item, &MTimelineItem::selectItem);
    QSignalSpy unselects(&item, &MTimelineItem::unSelectItem);
    int n = 0;
    for (const Step& s : steps) {
        item.setSelected(s.select, s.emitEvent);
        EXPECT_EQ(selects.count(), s.selects) << "step " << n;
        EXPECT_EQ(unselects.count(), s.unselects) << "step " << n;
        EXPECT_EQ(item.isSelected(), s.select);
        EXPECT_EQ(item.leftHandle()->isEnabled(), s.select);
        EXPECT_EQ(item.rightHandle()->isEnabled(), s.select);
        // The selected border colour is #dbdd41, the unselected one #536e8a, and both handles are
        // enabled only while the item is selected.
        EXPECT_TRUE(item.styleSheet().contains(s.select ? QStringLiteral("#dbdd41") : QStringLiteral("#536e8a")));
        ++n;
    }
}

TEST_F(MTimelineItemTest, TheStripShowsTitleBadgeAndWaveformOnlyWhereTheyBelong)
{
    MTimelineTrace* overlay = trace(1);
    struct Case
    {
        const char* name;
        ItemType kind;
        qint64 ms;           // 40 px per second
        const char* motion;
        bool withWave;
        bool title, badge, wave;
    };
    // Widths are ms / 25, so 10000 ms is 400 px and 2500 ms is 100 px, too narrow for the title. A
    // badge appears for a motion id other than "NoMotion". Bars show only for audio fed with
    // values, and the transition shows none of the three.
    const Case cases[] = {
        {"wide clip", ItemTypeVideo, 10000, "", false, true, false, false},
        {"narrow clip", ItemTypeVideo, 2500, "", false, false, false, false},
        {"motion badge", ItemTypeVideo, 10000, "Motion01", false, true, true, false},
        {"no badge for NoMotion", ItemTypeVideo, 10000, "NoMotion", false, true, false, false},
        {"waveform", ItemTypeAudio, 10000, "", true, true, false, true},
        {"transition", ItemTypeTransition, 10000, "Motion01", true, false, false, false},
    };
    for (const Case& c : cases) {
        auto r = record(c.kind, c.ms);
        r->title = QStringLiteral("Title");
        r->montionId = QString::fromLatin1(c.motion);
        r->imageFiles = QStringList{darkPicture()};
        // The clip gets a clone of the record, is 4 px lower than the main row and is moved to y
        // 2. The loop deletes each clip itself.
        auto* item = overlay->createItem(r->clone(true), overlay->mainRowHeight() - 4, false, overlay->mainRow);
        item->setFixedWidth(int(c.ms / 25));
        item->move(0, 2);
        item->show();
        if (c.withWave) {
            QVector<double> values(20, 0.8);
            emit item->signalGetWaveData(0, values);
        }
        QApplication::processEvents();
        // Thresholds: any pixel within 30 of the title colour, more than 20 within 12 of the badge
        // colour, and more than 50 within 4 of the waveform colour.
        EXPECT_EQ(pixelsNear(item, kTitle, 30) > 0, c.title) << c.name;
        EXPECT_EQ(pixelsNear(item, kBadge) > 20, c.badge) << c.name;
        EXPECT_EQ(pixelsNear(item, kWave, 4) > 50, c.wave) << c.name;
        delete item;
    }
}

TEST_F(MTimelineItemTest, AfterAZoomChangeTheWaveformLooksAsIfBuiltAtThatZoom)
{
    MTimelineTrace* audio = trace(3);
    auto r = record(ItemTypeAudio, 60000);
    // A 60000 ms clip over a 40000 ms source, so the bars repeat along the strip.
    r->max_duration = 40000; // shorter than the clip: the waveform repeats
    r->imageFiles = QStringList{darkPicture()};
    auto feed = [](MTimelineItem* item) {
        for (qint64 chunk : {0, 500}) {
            QVector<double> values(100);
            for (int v = 0; v < 100; ++v)
                values[v] = 0.2 + 0.7 * ((v * 13 + chunk) % 17) / 17.0;
            emit item->signalGetWaveData(chunk, values);
        }
    };
    MTimelineItem* zoomed = add(audio, *r);
    feed(zoomed);
    audio->scaleChanged(0.75); // every image goes stale, none is rebuilt yet
    audio->scaleChanged(0.5);

    // Added and fed only after both scale changes, so its images are built directly at 0.5.
    MTimelineItem* built = add(audio, *r); // fed only at the new zoom
    feed(built);
    built->move(zoomed->pos());
    ASSERT_EQ(built->size(), zoomed->size());
    // Each strip's picture comes from a job of its own: compare once both arrived.
    itemJobPool()->waitForDone();
    QApplication::processEvents(); // the new widget's layout and the jobs' results
    // The strip that was zoomed twice must match, pixel for pixel, the strip built at the final
    // zoom.
    EXPECT_EQ(built->grab().toImage(), zoomed->grab().toImage());
    EXPECT_GT(pixelsNear(zoomed, kWave, 4), 100);
}
