/*
 * Tests dropping onto timeline tracks. They cover which track kinds accept which drag keys, where
 * placeholders and dropped clips land, how moves within and between tracks go onto the undo stack,
 * and which payloads add nothing. The fixture adds one library list per item kind to the view. The
 * helpers drive a track row through its onDragEnter, onDragMove and onDrop signals instead of a
 * real drag. In a payload, the text lists tile indexes separated by commas, the HTML holds the
 * drag key, and the trace_id property names the source track of an inner drag.
 */
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QSignalSpy>

#include "TimelineFixture.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "../../support/LogCapture.h"

namespace {

// Library lists of every kind the tracks take, one 2000 ms tile each; the caption list holds
// an opener (InMainTrack 1) at 0 and an ordinary caption (InMainTrack 0) at 1.
class MTimelineTraceDropTest : public TimelineFixture
{
protected:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        const ItemType kinds[] = {ItemTypeVideo,  ItemTypeAudio,   ItemTypeTransition, ItemTypeCaption,
                                  ItemTypeFilter, ItemTypeOverlay, ItemTypeElement};
        QList<MListView*> views;
        for (ItemType kind : kinds) {
            auto* list = new MListView(kind);
            lists.append(list);
            views.append(list);
            if (kind == ItemTypeCaption) {
                list->addItem(caption(2000, 1).release());
                list->addItem(caption(2000, 0).release());
            } else {
                list->addItem(record(kind, 2000).release());
            }
        }
        // The view receives all seven lists, so library drops can find tiles of every kind.
        view->setResourceViews(views);
    }

    void TearDown() override
    {
        // The lists are created without a parent argument, so the test deletes them itself, after
        // the fixture's own teardown.
        TimelineFixture::TearDown();
        qDeleteAll(lists);
    }

    // Returns the first list of the given kind, or null if there is none.
    MListView* list(ItemType kind) const
    {
        for (MListView* l : lists) {
            if (l->listType() == kind)
                return l;
        }
        return nullptr;
    }

    // Enter and move over a row (through the row's own drag signals, as its event handlers
    // emit them); whether the move was accepted.
    static bool dragOver(MPanel* row, const QMimeData* mime, QPoint pos)
    {
        QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDragEnter(&enter);
        QDragMoveEvent move(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        // Qt events start out accepted, so the move is ignored first. That way isAccepted reports
        // only what the row's handler decided.
        move.ignore();
        emit row->onDragMove(&move);
        return move.isAccepted();
    }

    static void dropOn(MPanel* row, const QMimeData* mime, QPoint pos)
    {
        QDropEvent drop(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDrop(&drop);
    }

    // The whole gesture: enter, move and drop at one point.
    static void dragAndDrop(MPanel* row, const QMimeData* mime, QPoint pos)
    {
        // The drop follows an enter and move at the same point, so the row has already run its
        // acceptance and placeholder logic.
        dragOver(row, mime, pos);
        dropOn(row, mime, pos);
    }

    QList<MListView*> lists;
};

TEST(MTimelineTraceKind, DragKeysAreTrimmedWholeWordsOfAnyCase)
{
    // Keys match after trimming and ignoring case, and a leading X sets inner. A suffix, markup or
    // an empty string gives ItemTypeDefault.
    const struct
    {
        const char* html;
        ItemType kind;
        bool inner;
    } cases[] = {
        {"ItemImage", ItemTypeVideo, false},        {" itemimage ", ItemTypeVideo, false},
        {"XItemImage", ItemTypeVideo, true},        {"ItemOverlay", ItemTypeOverlay, false},
        {"XItemElement", ItemTypeElement, true},    {"ItemCaption", ItemTypeCaption, false},
        {"xitemfilter", ItemTypeFilter, true},      {"ItemAudio", ItemTypeAudio, false},
        {"XItemTrans", ItemTypeTransition, true},   {"ItemTransX", ItemTypeDefault, false},
        {"ItemNone", ItemTypeDefault, false},       {"<b>ItemImage</b>", ItemTypeDefault, false},
        {"", ItemTypeDefault, false},
    };
    for (const auto& c : cases) {
        // inner starts opposite to the expected value, which shows that the call writes it in
        // every case.
        bool inner = !c.inner;
        EXPECT_EQ(MTimelineTrace::getDrageItemType(QString::fromLatin1(c.html), inner), c.kind) << c.html;
        EXPECT_EQ(inner, c.inner) << c.html;
    }
}

TEST_F(MTimelineTraceDropTest, AcceptanceByTrackAndRecordKind)
{
    // The added overlay and element tracks accept no key; overlay and element keys go only to
    // track 1.
    MTimelineTrace* overlayTrack = view->addTrace(TraceTypeOverlay, true, -1, false);
    MTimelineTrace* elementTrack = view->addTrace(TraceTypeElement, true, -1, false);
    view->relayoutTraces();
    // Caption id 0 is the opener and is taken only by the main track; id 1 is an ordinary caption
    // and goes to track 2.
    const struct
    {
        const char* html;
        const char* ids;
        QList<MTimelineTrace*> accepting;
    } cases[] = {
        {"ItemImage", "0,", {trace(0), trace(1)}},
        {"ItemAudio", "0,", {trace(3)}},
        {"ItemCaption", "0,", {trace(0)}},
        {"ItemCaption", "1,", {trace(2)}},
        {"ItemTrans", "0,", {trace(0)}},
        {"ItemFilter", "0,", {trace(4)}},
        {"ItemOverlay", "0,", {trace(1)}},
        {"ItemElement", "0,", {trace(1)}},
        {"ItemNone", "0,", {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QMimeData> mime(dragPayload(QLatin1String(c.ids), QLatin1String(c.html)));
        for (MTimelineTrace* t : *view->traceList()) {
            const bool accepted = dragOver(t->mainRow, mime.get(), QPoint(5, 10));
            EXPECT_EQ(accepted, c.accepting.contains(t)) << c.html << c.ids << " on kind " << t->traceType;
            EXPECT_EQ(t->acceptMark->isVisible(), accepted) << c.html << " kind " << t->traceType;
            // A transition over the main row of an empty main track has no clip to sit by.
            const bool placed = accepted && t->traceType <= TraceTypeFilter && QLatin1String(c.html) != "ItemTrans";
            EXPECT_EQ(t->shadeItem->isActive, placed) << c.html;
        }
    }
    // Hovering over tracks never adds items to them.
    EXPECT_EQ(overlayTrack->itemList->size(), 0);
    EXPECT_EQ(elementTrack->itemList->size(), 0);

    std::unique_ptr<QMimeData> noHtml(dragPayload(QStringLiteral("0,"), QString()));
    // A payload with no HTML has no key, so the main track refuses it.
    EXPECT_FALSE(dragOver(trace(0)->mainRow, noHtml.get(), QPoint(5, 10)));
}

TEST_F(MTimelineTraceDropTest, FilterTrackShowsAWhiteBorderWhileAccepting)
{
    std::unique_ptr<QMimeData> mime(dragPayload(QStringLiteral("0,"), QStringLiteral("ItemFilter")));
    dragOver(trace(4)->mainRow, mime.get(), QPoint(5, 10));
    // While the filter track accepts, its row shows a white border. A leave restores #2a333a and
    // hides and deactivates the placeholder.
    EXPECT_TRUE(trace(4)->mainRow->styleSheet().contains(QStringLiteral("#ffffff")));
    QDragLeaveEvent leave;
    emit trace(4)->mainRow->onDragLeave(&leave);
    EXPECT_TRUE(trace(4)->mainRow->styleSheet().contains(QStringLiteral("#2a333a")));
    EXPECT_TRUE(trace(4)->shadeItem->isHidden());
    EXPECT_FALSE(trace(4)->shadeItem->isActive);
}

TEST_F(MTimelineTraceDropTest, TransitionPlaceholderPlacement)
{
    // Three 3000 ms clips. The x values fit 40 pixels per second, so clip 0 covers 0 to 120, clip
    // 1 covers 120 to 240 and clip 2 covers 240 to 360.
    for (int i = 0; i < 3; ++i)
        addPicture(trace(0), 3000);
    MTimelineTrace* main = trace(0);
    MShadeItem* shade = main->shadeItem;
    const struct
    {
        int hovered;
        int x;
        int key;
        qint64 start;
        int placement;
    } cases[] = {
        {0, 10, 0, 0, 1},                // left half of the first clip: the track start
        {0, 100, 1, 2500, 0},            // right half of clip 0: the boundary after it
        {1, 130, 1, 2500, 0},            // left half of clip 1: centred on its start
        {2, 350, 3, 9000 - 1000, -1},    // right half of the last clip: ending with the track
    };
    for (const auto& c : cases) {
        // A 1000 ms transition centred on a boundary starts 500 ms before it: 3000 - 500 = 2500.
        // The key is the boundary's index, and the placeholder sits in the transition row.
        main->showShadeItem(true, 1000, c.hovered, QPoint(c.x, 5), true, false, QString());
        EXPECT_TRUE(shade->isActive);
        EXPECT_EQ(shade->insertIndex, c.key) << c.x;
        EXPECT_EQ(shade->startTime, c.start) << c.x;
        EXPECT_EQ(shade->placement, c.placement) << c.x;
        EXPECT_EQ(shade->parentWidget(), main->transRow);
    }
    // With no hovered clip, the placeholder goes inactive.
    main->showShadeItem(true, 1000, -1, QPoint(0, 0), true, false, QString());
    EXPECT_FALSE(shade->isActive);
}

TEST_F(MTimelineTraceDropTest, TwoLibraryPicturesOnTheOverlayMediaTrackAreOneStep)
{
    // At one pixel per frame, x 100 is frame 100, or 5000 ms at 20 frames per second. The second
    // tile starts where the first one's 5000 ms end.
    view->setFrameWidth(1);
    list(ItemTypeVideo)->addItem(record(ItemTypeVideo, 2000).release());
    auto* tiles = list(ItemTypeVideo)->getItems(false);
    tiles->at(0)->itemData->initDuration(5000);
    tiles->at(1)->itemData->initDuration(5000);
    MTimelineTrace* overlay = trace(1);
    QList<MTimelineItem*> finished;
    QObject::connect(overlay, &MTimelineTrace::dropFinished, [&](MTimelineItem* item) { finished.append(item); });
    const int commands = stack.count();
    std::unique_ptr<QMimeData> mime(dragPayload(QStringLiteral("1,0,"), QStringLiteral("ItemImage")));
    dragAndDrop(overlay->mainRow, mime.get(), QPoint(100, 10));
    ASSERT_EQ(overlay->itemList->size(), 2);
    EXPECT_EQ(positions(overlay), (QList<qint64>{5000, 10000}));
    for (MTimelineItem* item : *overlay->itemList)
        EXPECT_EQ(item->itemData->timelineLayer, 10);
    // The two tiles form one undo command, and dropFinished fires once, with the first item.
    EXPECT_EQ(stack.count(), commands + 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first(), overlay->itemList->first());
    stack.undo();
    EXPECT_TRUE(overlay->itemList->isEmpty());
}

TEST_F(MTimelineTraceDropTest, MainTrackDropOverAClipInsertsBeforeIt)
{
    MTimelineTrace* main = trace(0);
    for (int i = 0; i < 3; ++i)
        addPicture(main, 1000);
    MTimelineItem* third = main->itemList->at(2);
    std::unique_ptr<QMimeData> mime(dragPayload(QStringLiteral("0"), QStringLiteral("ItemImage")));
    // A drop on the third clip's centre inserts before it. The new 2000 ms tile pushes the third
    // clip from 2000 to 4000.
    dragAndDrop(main->mainRow, mime.get(), third->geometry().center());
    ASSERT_EQ(main->itemList->size(), 4);
    EXPECT_EQ(main->itemList->at(3), third);
    EXPECT_EQ(main->itemList->at(2)->itemData->getDuration(), 2000);
    EXPECT_EQ(positions(main), (QList<qint64>{0, 1000, 2000, 4000}));

    // Near the row's right edge the tile is appended after 1000 + 1000 + 2000 + 1000 = 5000 ms.
    dragAndDrop(main->mainRow, mime.get(), QPoint(main->mainRow->width() - 5, 10));
    EXPECT_EQ(main->itemList->size(), 5);
    EXPECT_EQ(main->itemList->last()->itemData->timelinePostion, 5000);
}

TEST_F(MTimelineTraceDropTest, CrossTrackMoveIsUndoneInOneStep)
{
    MTimelineTrace* main = trace(0);
    MTimelineTrace* overlay = trace(1);
    addPicture(main, 1000);
    addPicture(main, 1000);
    MTimelineItem* moving = addPicture(overlay, 3000);
    moving->setSelected(true, true);
    // The payload names the selected clip by its index 0 in the overlay, with the X inner key and
    // the overlay's trace_id.
    std::unique_ptr<QMimeData> mime(overlay->createDragMimeData());
    EXPECT_EQ(mime->text(), QStringLiteral("0,"));
    EXPECT_EQ(mime->html(), QStringLiteral("XItemImage"));
    EXPECT_EQ(mime->property("trace_id").toInt(), 10);

    const int commands = stack.count();
    // Dropped on the centre of main clip 1, the moved clip goes in before it and keeps its 3000
    // ms.
    dragAndDrop(main->mainRow, mime.get(), main->itemList->at(1)->geometry().center());
    EXPECT_EQ(main->itemList->size(), 3);
    EXPECT_TRUE(overlay->itemList->isEmpty());
    EXPECT_EQ(main->itemList->at(1)->itemData->getDuration(), 3000);
    EXPECT_EQ(stack.count(), commands + 1);
    // A single undo puts the same item object back on the overlay and removes it from the main
    // track.
    stack.undo();
    EXPECT_EQ(main->itemList->size(), 2);
    EXPECT_EQ(overlay->itemList->size(), 1);
    EXPECT_EQ(overlay->itemList->first(), moving);
}

// Off the main track a clip dragged inside its track keeps the point it was grabbed at:
// grabbed 30 px into the clip and dropped at x = 230, it starts at 200 px = 5000 ms.
TEST_F(MTimelineTraceDropTest, InnerMoveKeepsTheGrabOffset)
{
    MTimelineTrace* text = trace(2);
    MTimelineItem* item = add(text, *caption(2000, 0));
    // The press selects the caption 30 pixels into it; that grab point is what the drop keeps.
    QTest::mousePress(item, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    QTest::mouseRelease(item, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    std::unique_ptr<QMimeData> mime(text->createDragMimeData());
    const int commands = stack.count();
    dragAndDrop(text->mainRow, mime.get(), QPoint(230, 10));
    EXPECT_EQ(text->itemList->size(), 1);
    EXPECT_EQ(item->itemData->timelinePostion, 5000);
    EXPECT_EQ(item->x(), 200);
    EXPECT_EQ(stack.count(), commands + 1);
    stack.undo();
    EXPECT_EQ(item->itemData->timelinePostion, 0) << "the move's undo restores the old place";
}

TEST_F(MTimelineTraceDropTest, ATraceIdNamingNoTrackMovesNothing)
{
    addPicture(trace(1), 1000);
    // A trace_id of 990 names no track, so the drop only logs, and no item or command is added.
    std::unique_ptr<QMimeData> mime(dragPayload(QStringLiteral("0,"), QStringLiteral("XItemImage"), 990));
    LogCapture log;
    const int commands = stack.count();
    dragAndDrop(trace(0)->mainRow, mime.get(), QPoint(10, 10));
    EXPECT_TRUE(log.contains(QStringLiteral("getDragSourceTrace:traceList->count()<index")));
    EXPECT_TRUE(trace(0)->itemList->isEmpty());
    EXPECT_EQ(trace(1)->itemList->size(), 1);
    EXPECT_EQ(stack.count(), commands);
}

TEST_F(MTimelineTraceDropTest, IdsNamingNothingAddNothing)
{
    // "7," points past the list's single tile, "-3" is negative, and ",," has only empty parts.
    const QString payloads[] = {QStringLiteral("7,"), QStringLiteral("-3"), QStringLiteral(",,")};
    for (const QString& ids : payloads) {
        std::unique_ptr<QMimeData> mime(dragPayload(ids, QStringLiteral("ItemAudio")));
        dragAndDrop(trace(3)->mainRow, mime.get(), QPoint(10, 10));
        EXPECT_TRUE(trace(3)->itemList->isEmpty()) << ids.toStdString();
    }
    // A part that is no number names tile 0.
    std::unique_ptr<QMimeData> mime(dragPayload(QStringLiteral("x,"), QStringLiteral("ItemAudio")));
    dragAndDrop(trace(3)->mainRow, mime.get(), QPoint(10, 10));
    EXPECT_EQ(trace(3)->itemList->size(), 1);
}

TEST_F(MTimelineTraceDropTest, DragPayloadOfTransitionsNamesTheirKeys)
{
    MTimelineTrace* main = trace(0);
    for (int i = 0; i < 3; ++i)
        addPicture(main, 1000);
    // The transition is added after three clips and selected directly through selectedItems.
    MTimelineItem* t = add(main, *record(ItemTypeTransition, 500));
    main->selectedItems = {t};
    std::unique_ptr<QMimeData> mime(main->createDragMimeData());
    // The text holds the transition's transMap key 1 rather than an item-list index, and the main
    // track's trace_id is 0.
    EXPECT_EQ(mime->text(), QStringLiteral("1,"));
    EXPECT_EQ(mime->html(), QStringLiteral("XItemTrans"));
    EXPECT_EQ(mime->property("trace_id").toInt(), 0);
    main->selectedItems.clear();
    // With nothing selected, there is no payload.
    EXPECT_EQ(main->createDragMimeData(), nullptr);
}

// A tile of a real library list, with the list's own drag payload, onto the main track.
TEST_F(MTimelineTraceDropTest, LibraryTileOntoTheMainTrackUndoAndRedo)
{
    MListView* media = list(ItemTypeVideo);
    MListViewItem* tile = media->getItems(false)->first();
    tile->setSelected(true, true);
    // Uses the list's own payload, with the tile selected, not a hand-built one.
    std::unique_ptr<QMimeData> mime(media->createDragMimeData());
    ASSERT_TRUE(mime);
    dragAndDrop(trace(0)->mainRow, mime.get(), QPoint(20, 20));
    ASSERT_EQ(trace(0)->itemList->size(), 1);
    MTimelineItem* item = trace(0)->itemList->first();
    // The timeline item holds its own record, separate from the tile's, with the same 2000 ms.
    EXPECT_NE(item->itemData, tile->itemData);
    EXPECT_EQ(item->itemData->getDuration(), 2000);
    stack.undo();
    EXPECT_TRUE(trace(0)->itemList->isEmpty());
    stack.redo();
    EXPECT_EQ(trace(0)->itemList->size(), 1);
    // Redo brings back the same item object that undo removed.
    EXPECT_EQ(trace(0)->itemList->first(), item);
}

} // namespace
