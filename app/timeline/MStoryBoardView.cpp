/*
 * Builds the storyboard grid and handles insertion from the library, drops onto cells, drags of
 * selected cells and the export of the play order. The constructor makes the scroll area and the
 * cell panel and fills the panel with the initial empty slot pairs. resizeEvent derives hMargin,
 * and relayout places every cell from it. Insertions go through findInsertIndex, which picks a
 * slot or opens a new one; the record is then either set straight on the cell or pushed as an
 * MStoryBoardUndoCmd on the shared stack, and insertMedia groups a batch into one macro.
 * getItemDataList stamps timeline positions into the records and schedules rewatchRecords for
 * afterwards.
 */
#include "timeline/MStoryBoardView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "shell/SharedUtils.h"
#include "timeline/MStoryBoardItem.h"
#include "timeline/MStoryBoardTrans.h"
#include "timeline/MStoryBoardUndoCmd.h"

namespace {

constexpr int kItemWidth = 130;
constexpr int kItemHeight = 120;
// (120 − 40) / 4 = 20 px: how far a transition cell sits below the top of its row.
constexpr int kTransOffset = (kItemHeight - 40) / 4;
// The narrowest slot: item and transition width plus two 10 px margins. resizeEvent spreads the
// width left over after whole units across the margins of every column.
constexpr int kSlotUnit = kItemWidth + MStoryBoardTrans::kWidth + 20;
// insertMedia tops the storyboard up to this many empty item cells, appending pairs, before a
// batch of video or caption records goes in.
constexpr int kEmptyCellsForDrop = 5;

// Drag kind words are matched without regard to case, so "media" and "MEDIA" both count as
// "Media".
bool isWord(const QString& tag, const char* word)
{
    return tag.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

MStoryBoardView::MStoryBoardView(QPointer<QUndoStack> undoStack, QWidget* parent)
    : MBaseWidget(parent), m_undoStack(undoStack)
{
    // The panel is the scroll area's resizable widget, and every cell is created as a child of the
    // panel.
    m_scrollArea = new QScrollArea(this);
    addWidget(m_scrollArea);
    m_cellPanel = new QWidget(this);
    m_cellPanel->setObjectName(QStringLiteral("ItemPanelStoryBoard"));
    m_cellPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setObjectName(QStringLiteral("ItemPanelStoryBoard"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setMouseTracking(false);
    m_scrollArea->setWidget(m_cellPanel);
    m_scrollArea->setWidgetResizable(true);

    // The panel accepts drops, and the view filters the panel's events so that eventFilter can
    // scroll the area during a drag.
    m_cellPanel->setAcceptDrops(true);
    m_cellPanel->installEventFilter(this);

    // Plain appends: with index -1, addCellPair makes both cells and puts them at the end of the
    // lists.
    for (int i = 0; i < kInitialSlots; ++i)
        addCellPair(nullptr, nullptr, -1);
    // Marks slot 0 as the ready cell, since every slot is still empty.
    resetReadyItem();
}

// The cells, detached ones included, are children of the view or its panel and go with it.
MStoryBoardView::~MStoryBoardView() = default;

void MStoryBoardView::setResourceViews(MListView* media, MListView* music, MListView* transitions,
                                       MListView* captions, MListView* filters)
{
    // Guarded pointers: tileRecords finds no records in a list view that is null or has been
    // destroyed, so drops of that kind do nothing.
    m_mediaView = media;
    m_musicView = music;
    m_transitionView = transitions;
    m_captionView = captions;
    m_filterView = filters;
}

// --- Layout

void MStoryBoardView::resizeEvent(QResizeEvent* event)
{
    MBaseWidget::resizeEvent(event);
    const int w = width();
    // Example: if w is three slot units plus 60 px, then q = 3 and hMargin = 60 / 6 + 20 = 30, so
    // the spare width is shared by the six margins of three columns.
    const int q = w / kSlotUnit;
    // Narrower than one slot unit: the plain margin, one column.
    hMargin = q > 0 ? (w % kSlotUnit) / (2 * q) + 20 : 20;
    // Not forced, so cells are only moved again when the widened margins change the column count.
    relayout(0, false);
}

void MStoryBoardView::relayout(int start, bool force)
{
    // Returns early unless the column count changed or force is set, so callers that change the
    // lists pass force = true.
    if (itemCells.isEmpty() || !m_cellPanel)
        return;
    // A start of -1, which callers pass as index − 1 for slot 0, is clamped to 0.
    start = qBound(0, start, itemCells.size() - 1);
    const int slotWidth = kItemWidth + MStoryBoardTrans::kWidth + 2 * hMargin;
    const int columns = qMax(1, width() / slotWidth);
    if (columns == lastColumns && !force)
        return;
    lastColumns = columns;
    // Rounds up. Example: 23 slots in 4 columns give 6 rows, so with vSpacing 10 the panel is 10 +
    // 6 × 130 = 790 px high.
    const int rows = (itemCells.size() + columns - 1) / columns;
    m_cellPanel->setFixedHeight(vSpacing + rows * (kItemHeight + vSpacing));

    for (int i = start; i < itemCells.size(); ++i) {
        const int col = i % columns;
        const int row = i / columns;
        const int top = kItemHeight * row + vSpacing * (row + 1);
        if (MStoryBoardItem* cell = itemCells.at(i)) {
            // Within its column, the item sits to the right of the column's transition cell and
            // both of its margins.
            cell->placeAt((MStoryBoardTrans::kWidth + 2 * hMargin) * (col + 1) + kItemWidth * col, top);
            cell->show();
        }
        // value() returns null past the end of transCells instead of asserting.
        if (MStoryBoardTrans* trans = transCells.value(i)) {
            trans->placeAt(hMargin + col * slotWidth, top + kTransOffset);
            trans->show();
        }
    }
    // The ready cell is marked again after every layout.
    resetReadyItem();
}

// Exactly one cell is made ready, the first one without a record, and every other cell is cleared.
// When all cells are filled, none is ready. Null entries are skipped.
void MStoryBoardView::resetReadyItem()
{
    bool found = false;
    for (MStoryBoardItem* cell : qAsConst(itemCells)) {
        if (!cell)
            continue;
        const bool ready = !found && !cell->getData();
        found = found || ready;
        cell->setIsReadyItem(ready);
    }
}

// Counts only the unbroken run from slot 0: a filled cell after the first empty or null cell is
// not counted.
int MStoryBoardView::filledCount() const
{
    int count = 0;
    while (count < itemCells.size() && itemCells.at(count) && itemCells.at(count)->getData())
        ++count;
    return count;
}

// --- Cells

void MStoryBoardView::addCellPair(MStoryBoardItem* item, MStoryBoardTrans* trans, int index)
{
    // Missing cells are created under the panel. Both cells always get the shared undo stack.
    if (!item)
        item = new MStoryBoardItem(m_cellPanel);
    if (!trans)
        trans = new MStoryBoardTrans(m_cellPanel);
    item->setUndoStack(m_undoStack);
    trans->setUndoStack(m_undoStack);
    // For an index inside the list, the item goes at index and the transition one slot later
    // (clamped to the end). For -1 or any index out of range, both are appended. Either way both
    // lists grow by one.
    if (index >= 0 && index < itemCells.size()) {
        itemCells.insert(index, item);
        transCells.insert(qMin(index + 1, transCells.size()), trans);
    } else {
        itemCells.append(item);
        transCells.append(trans);
    }
    connectItem(item);
    connectTrans(trans);
}

void MStoryBoardView::connectItem(MStoryBoardItem* item)
{
    // Each lambda unwraps the guarded pointer, so the view's signals carry a raw pointer, or null
    // once the cell is gone.
    connect(item, &MStoryBoardItem::editItem, this,
            [this](QPointer<MStoryBoardItem> cell) { emit onEditItem(cell.data()); });
    connect(item, &MStoryBoardItem::splitItem, this,
            [this](QPointer<MStoryBoardItem> cell) { emit onSplitItem(cell.data()); });
    connect(item, &MStoryBoardItem::selectItem, this, &MStoryBoardView::selectItem);
    // A cell's own remove request always goes through the undo stack.
    connect(item, &MStoryBoardItem::removeItem, this,
            [this](QPointer<MStoryBoardItem> cell) { removeItem(cell, true); });
    connect(item, &MStoryBoardItem::doubleClickItem, this, &MStoryBoardView::doubleClickItem);
    connect(item, &MStoryBoardItem::rightClick, this, &MStoryBoardView::rightClick);
    connect(item, &MStoryBoardItem::onAcceptDropItem, this, &MStoryBoardView::doDropItem);
    connect(item, &MStoryBoardItem::durationChanged, this, &MStoryBoardView::updateDuration);
    connect(item, &MStoryBoardItem::pasteData, this, &MStoryBoardView::pasteItem);
}

void MStoryBoardView::connectTrans(MStoryBoardTrans* trans)
{
    // Mirrors connectItem for transition cells; a transition's remove request also goes through
    // the undo stack.
    connect(trans, &MStoryBoardTrans::editItem, this,
            [this](QPointer<MStoryBoardTrans> cell) { emit onEditTrans(cell.data()); });
    connect(trans, &MStoryBoardTrans::durationChanged, this, &MStoryBoardView::updateDuration);
    connect(trans, &MStoryBoardTrans::selectItem, this, &MStoryBoardView::selectTrans);
    connect(trans, &MStoryBoardTrans::removeItem, this,
            [this](QPointer<MStoryBoardTrans> cell) { removeTrans(cell, true); });
    connect(trans, &MStoryBoardTrans::doubleClickItem, this, &MStoryBoardView::doubleClickTrans);
    connect(trans, &MStoryBoardTrans::rightClick, this, &MStoryBoardView::rightClickTrans);
    connect(trans, &MStoryBoardTrans::onAcceptDropTrans, this, &MStoryBoardView::doDropTrans);
    connect(trans, &MStoryBoardTrans::pasteData, this, &MStoryBoardView::pasteTrans);
}

void MStoryBoardView::detach(MStoryBoardItem* cell)
{
    if (!cell)
        return;
    // The cell leaves the panel but stays a child of the view, so it stays alive for the undo
    // commands until the view is destroyed.
    cell->setDetached(true);
    cell->hide();
    cell->setParent(this);
    cell->hide();
}

void MStoryBoardView::attach(MStoryBoardItem* cell)
{
    if (!cell)
        return;
    // The cell is not shown here; the relayout that follows a restore shows it.
    cell->setParent(m_cellPanel);
    cell->setDetached(false);
}

MItemData* MStoryBoardView::copyRecord(const MItemData* data)
{
    // A null record gives null, so callers can pass an empty cell's record straight in.
    if (!data)
        return nullptr;
    // Parented to the view, so a copy that no cell takes is freed with the view.
    MItemData* copy = const_cast<MItemData*>(data)->clone(true);
    copy->setParent(this);
    return copy;
}

// --- Insertion

int MStoryBoardView::findInsertIndex(int index, bool isTrans)
{
    // No slots: nothing can take any record.
    if (itemCells.isEmpty())
        return -1;
    index = qBound(0, index, itemCells.size() - 1);
    auto holdsRecord = [this](int i) {
        return i >= 0 && i < itemCells.size() && itemCells.at(i) && itemCells.at(i)->getData();
    };
    if (isTrans) {
        // A transition slot is usable when the item cell of the same slot, or of the previous
        // slot, holds a record. Slot 0 can only check item 0.
        auto open = [&](int h) {
            return !transCells.at(h)->getTrans() && (holdsRecord(h) || holdsRecord(qMax(h - 1, 0)));
        };
        // A slot that already holds a transition is taken as is, and its record is replaced.
        if (transCells.at(index)->getTrans())
            return index;
        if (holdsRecord(index) || holdsRecord(qMax(index - 1, 0)))
            return index;
        // Otherwise the highest usable empty transition slot is taken, searching from the last
        // slot down; -1 if there is none.
        for (int h = transCells.size() - 1; h >= 0; --h) {
            if (open(h))
                return h;
        }
        return -1;
    }
    // Dropping an item on a filled cell opens a new empty pair at that same index, which becomes
    // the only ready cell. Example: with slots 0–4 filled and index 2, the new cell takes slot 2
    // and the old cells 2–4 move to 3–5.
    if (holdsRecord(index)) {
        auto* item = new MStoryBoardItem(m_cellPanel);
        auto* trans = new MStoryBoardTrans(m_cellPanel);
        item->setUndoStack(m_undoStack);
        trans->setUndoStack(m_undoStack);
        connectItem(item);
        connectTrans(trans);
        for (MStoryBoardItem* cell : qAsConst(itemCells)) {
            if (cell)
                cell->setIsReadyItem(false);
        }
        item->setIsReadyItem(true);
        itemCells.insert(index, item);
        transCells.insert(index, trans);
        relayout(index, true);
        return index;
    }
    // An empty cell only takes the record if it is the ready one. Otherwise the ready cell
    // anywhere in the list is used, so items never land behind an empty cell.
    if (itemCells.at(index)->IsReadyItem())
        return index;
    for (int i = 0; i < itemCells.size(); ++i) {
        if (itemCells.at(i) && itemCells.at(i)->IsReadyItem())
            return i;
    }
    return -1;
}

bool MStoryBoardView::insertItem(MItemData* data, bool canUndo, int index, bool exactIndex)
{
    if (!data)
        return false;
    // Transitions: index -1 means the last slot, and exactIndex skips the search so that pastes
    // and drops land exactly where aimed.
    if (data->itemtype == ItemTypeTransition) {
        if (transCells.isEmpty()) {
            QCoreApplication::processEvents();
            return false;
        }
        if (index < 0)
            index = transCells.size() - 1;
        if (!exactIndex)
            index = findInsertIndex(index, true);
        if (index < 0 || index >= transCells.size()) {
            QCoreApplication::processEvents();
            return false;
        }
        // Without a stack the record is set directly; false keeps the cell from recording an undo
        // step of its own.
        if (!canUndo || !m_undoStack) {
            transCells.at(index)->setTrans(data, false);
            return true;
        }
        // Kind 0 command; the push runs its first redo, which performs the insertion.
        m_undoStack->push(new MStoryBoardUndoCmd(0, this, nullptr, nullptr, transCells.at(index), data));
        return true;
    }
    // Only video and caption records go into item cells; any other kind is refused.
    if (data->itemtype != ItemTypeVideo && data->itemtype != ItemTypeCaption) {
        QCoreApplication::processEvents();
        return false;
    }
    if (index < 0)
        index = itemCells.size() - 1;
    // This may open a new slot before it returns, even if the insertion fails later.
    index = findInsertIndex(index, false);
    if (index < 0) {
        QCoreApplication::processEvents();
        return false;
    }
    if (!canUndo || !m_undoStack) {
        itemCells.at(index)->setMediaItem(data, false);
        // The filled run grew by one, so the ready cell moves on.
        resetReadyItem();
        return true;
    }
    m_undoStack->push(new MStoryBoardUndoCmd(0, this, itemCells.at(index), data, nullptr, nullptr));
    return true;
}

void MStoryBoardView::beginBatchInsert()
{
    // Every push until endBatchInsert becomes one undo step, so the two calls must be paired.
    if (m_undoStack)
        m_undoStack->beginMacro(tr("Batch insert"));
}

void MStoryBoardView::endBatchInsert()
{
    if (m_undoStack)
        m_undoStack->endMacro();
    // The duration and the timeline reload are refreshed once for the whole batch rather than once
    // per record.
    updateDuration();
    emit onSetPlayTimeline(true);
}

QList<MItemData*> MStoryBoardView::tileRecords(MListView* list, const QStringList& idList) const
{
    QList<MItemData*> records;
    if (!list)
        return records;
    const QList<MListViewItem*>* tiles = list->getItems(false);
    if (!tiles)
        return records;
    QList<int> ids;
    // Parses, drops repeats and sorts the indexes, so the records come in library order whatever
    // the order of selection. Example: "3, 1,3,x" gives tiles 1 and 3.
    for (const QString& part : idList) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && id >= 0 && id < tiles->size() && !ids.contains(id))
            ids.append(id);
    }
    std::sort(ids.begin(), ids.end());
    for (int id : qAsConst(ids)) {
        MListViewItem* tile = tiles->at(id);
        if (tile && tile->itemData)
            records.append(tile->itemData);
    }
    return records;
}

void MStoryBoardView::insertMedia(QStringList idList, int index, ItemType itemType, bool canUndo)
{
    if (idList.isEmpty())
        return;
    if (itemType == ItemTypeTransition) {
        const QList<MItemData*> records = tileRecords(m_transitionView, idList);
        if (records.isEmpty())
            return;
        // Only the first named transition is used. canUndo doubles as exactIndex, so an undoable
        // drop goes to exactly the slot it was aimed at.
        MItemData* copy = copyRecord(records.first());
        if (!insertItem(copy, canUndo, index, canUndo))
            delete copy;
    } else if (itemType == ItemTypeVideo || itemType == ItemTypeCaption) {
        const QList<MItemData*> records =
            tileRecords(itemType == ItemTypeCaption ? m_captionView : m_mediaView, idList);
        if (records.isEmpty() || itemCells.isEmpty())
            return;
        // Example: with 2 empty cells left, 3 pairs are appended so that 5 are empty before the
        // batch.
        int empty = 0;
        for (MStoryBoardItem* cell : qAsConst(itemCells))
            empty += cell && !cell->getData() ? 1 : 0;
        if (empty >= kEmptyCellsForDrop) {
            relayout(0, true);
        } else {
            for (; empty < kEmptyCellsForDrop; ++empty)
                addCellPair(nullptr, nullptr, -1);
            if (itemCells.size() != 1)
                relayout(0, true);
        }
        index = qBound(0, index, itemCells.size() - 1);
        // All records of the drop become one "Drag" undo step.
        const bool macro = canUndo && m_undoStack;
        if (macro)
            m_undoStack->beginMacro(tr("Drag"));
        // Every record aims at the same index; findInsertIndex opens a new slot whenever that
        // index is already filled.
        for (MItemData* record : records) {
            MItemData* copy = copyRecord(record);
            if (!insertItem(copy, canUndo, index, false))
                delete copy;
        }
        if (macro)
            m_undoStack->endMacro();
    } else {
        return;
    }
    // Both the duration and the timeline reload are refreshed even when no record went in.
    updateDuration();
    emit onSetPlayTimeline(true);
}

// --- Drops and drags

void MStoryBoardView::doDropItem(QString dropTag, QStringList idList, MStoryBoardItem* item)
{
    // A drop on a cell that is no longer listed, such as a detached one, is ignored.
    const int index = itemCells.indexOf(item);
    if (index < 0)
        return;
    // "Media" reorders this view's own cells; library pictures and captions are inserted at the
    // cell with undo.
    if (isWord(dropTag, "Media"))
        moveItems(idList, index, false, true);
    else if (isWord(dropTag, "ItemImage"))
        insertMedia(idList, index, ItemTypeVideo, true);
    else if (isWord(dropTag, "ItemCaption"))
        insertMedia(idList, index, ItemTypeCaption, true);
}

void MStoryBoardView::doDropTrans(QString dropTag, QStringList idList, MStoryBoardTrans* item)
{
    const int index = transCells.indexOf(item);
    if (index < 0)
        return;
    // No range check is needed here: index comes from transCells, and both lists always have the
    // same length.
    auto holdsRecord = [this](int i) { return itemCells.at(i) && itemCells.at(i)->getData(); };
    // A transition drop is refused unless the item cell of this slot or of the previous slot holds
    // a record.
    if (!holdsRecord(index) && !holdsRecord(qMax(index - 1, 0)))
        return;
    if (isWord(dropTag, "Trans"))
        moveItems(idList, index, true, true);
    else if (isWord(dropTag, "ItemTrans"))
        insertMedia(idList, index, ItemTypeTransition, true);
}

void MStoryBoardView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The press point is kept only for the left button; mouseMoveEvent measures the drag
        // distance from it.
        pressPosX = qRound(event->localPos().x());
        pressPosY = qRound(event->localPos().y());
    }
    MBaseWidget::mousePressEvent(event);
}

void MStoryBoardView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        // Manhattan distance. Example: a press at (10, 10) and a move to (14, 13) give 4 + 3 = 7,
        // which is then compared with the platform's drag distance.
        const int distance = qAbs(qRound(event->localPos().x()) - pressPosX) +
                             qAbs(qRound(event->localPos().y()) - pressPosY);
        if (distance >= QApplication::startDragDistance())
            startDrag();
    }
    MBaseWidget::mouseMoveEvent(event);
}

QMimeData* MStoryBoardView::createDragMimeData() const
{
    QString text;
    QString html;
    // Selected item cells take precedence over selected transitions.
    if (!selectedItems.isEmpty()) {
        for (const QPointer<MStoryBoardItem>& cell : selectedItems)
            text += QString::number(itemCells.indexOf(cell)) + QLatin1Char(',');
        html = QStringLiteral("Media");
    } else if (!selectedTrans.isEmpty()) {
        for (const QPointer<MStoryBoardTrans>& cell : selectedTrans)
            text += QString::number(transCells.indexOf(cell)) + QLatin1Char(',');
        html = QStringLiteral("Trans");
    } else {
        return nullptr;
    }
    auto* mime = new QMimeData;
    mime->setText(text);
    mime->setHtml(html);
    return mime;
}

void MStoryBoardView::startDrag()
{
    QMimeData* mime = createDragMimeData();
    if (!mime)
        return;
    runMoveDrag(this, mime);
}

bool MStoryBoardView::eventFilter(QObject* watched, QEvent* event)
{
    // While something is dragged over the panel, scrolls so the pointer's row plus one item height
    // is visible. Example: y = 500 in a 300 px area gives 500 + 120 − 300 = 320. The event is not
    // consumed.
    if (watched == m_cellPanel && event->type() == QEvent::DragMove && m_scrollArea) {
        const int y = qRound(static_cast<QDragMoveEvent*>(event)->posF().y());
        m_scrollArea->verticalScrollBar()->setValue(qMax(y + kItemHeight - m_scrollArea->height(), 0));
    }
    return MBaseWidget::eventFilter(watched, event);
}

// --- Play order

QList<MItemData*>* MStoryBoardView::getItemDataList()
{
    auto* list = new QList<MItemData*>;
    QList<qint64> ends;
    qint64 t = 0;
    // Items are stamped in slot order up to the first empty cell, each on layer 0 at the running
    // time t. Example: lengths 3000 and 2000 ms give positions 0 and 3000 and ends 3000 and 5000.
    for (const QPointer<MStoryBoardItem>& cell : qAsConst(itemCells)) {
        MItemData* record = cell ? cell->getData() : nullptr;
        if (!record)
            break;
        record->timelineLayer = 0;
        record->setTimelinePosition(t);
        t += record->getClipDuration();
        ends.append(t);
        list->append(record);
    }
    // Example with those ends: a 1000 ms transition in slot 0 goes to 3000 − 500 = 2500, and one
    // in slot 1 (the last item) goes to 5000 − 1000 = 4000. Transitions in slots past the item run
    // keep their position.
    for (int j = 0; j < transCells.size(); ++j) {
        MItemData* record = transCells.at(j) ? transCells.at(j)->getData() : nullptr;
        if (!record)
            continue;
        record->timelineLayer = 0;
        // Overwritten just below whenever item 0 exists, so 0 only sticks when there is no item.
        if (j == 0)
            record->setTimelinePosition(0);
        if (j < ends.size() && ends.at(j) > 0) {
            const qint64 d = record->getClipDuration();
            const bool last = j == ends.size() - 1;
            record->setTimelinePosition(last ? ends.at(j) - d : qint64(ends.at(j) - d / 2.0));
        }
        list->append(record);
    }
    // A preview rebuild that follows drops every receiver of the records' change signal: the
    // cells listen again once it is done.
    QTimer::singleShot(0, this, &MStoryBoardView::rewatchRecords);
    return list;
}

void MStoryBoardView::rewatchRecords()
{
    // Only listed cells listen again; detached cells are not in the lists.
    for (const QPointer<MStoryBoardItem>& cell : qAsConst(itemCells)) {
        if (cell)
            cell->watchRecord();
    }
    for (const QPointer<MStoryBoardTrans>& cell : qAsConst(transCells)) {
        if (cell)
            cell->watchRecord();
    }
}

void MStoryBoardView::updateDuration()
{
    qint64 total = 0;
    for (const QPointer<MStoryBoardItem>& cell : qAsConst(itemCells)) {
        // Only the filled run from slot 0 counts, and transitions add nothing to the total.
        if (!cell || !cell->getData())
            break;
        total += cell->getData()->getClipDuration();
    }
    emit onTLDurationChangedSignal(total);
}
