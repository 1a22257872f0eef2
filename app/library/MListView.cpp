/*
 * Shows a scrollable grid of tiles, one MListViewItem per record, kept in m_items in display
 * order; hidden tiles keep their place in the list but take no cell. Records arrive one at a time
 * through addItem, or through file imports that probe each file on a worker while the GUI keeps
 * running. Every add, removal or reorder ends in cell placement from cellPosition and a new
 * content height. Selection lives in m_selection, fed by the tiles' signals and by the keyboard,
 * mouse band and modifier flags. Drags carry the selected indexes as text and the view's serial,
 * so a list only reorders on drags that began in itself.
 */
#include "library/MListView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDebug>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <functional>

#include "library/MListViewItem.h"
#include "library/TileBatchFeeder.h"
#include "project/MTimelineUtils.h"
#include "project/MediaUsability.h"
#include "readers/LocalInput.h"
#include "shell/MProgressDlg.h"
#include "shell/SharedUtils.h"

namespace {

// The mime data of a drag names the view it came from, so a list reorders only on drags
// that started in itself (another list's indexes would move the wrong tiles).
const char* const kSourceProperty = "MListViewSource";
// Serials start at 1, so mime data without the property reads as 0 and never matches a view.
std::atomic<qulonglong> s_nextViewSerial{1};

// A record made from a file is kept only when the file was found and could be read: a
// missing or empty path leaves the record without a file, a failed probe without streams or
// a picture size.
bool isUsableRecord(const MItemData& record)
{
    if (!record.fileLoaded || record.getFilePath().isEmpty())
        return false;
    // A video or audio file needs a valid probe with at least one stream. Anything else is treated
    // as a picture.
    if (!record.videoFile.isEmpty() || !record.audioFile.isEmpty())
        return record.mediaInfo.valid && (record.mediaInfo.hasVideo || record.mediaInfo.hasAudio);
    // A picture the engine cannot hold would be accepted and then shown black.
    return record.probeWidth > 0 && record.probeHeight > 0
        && MediaUsability::pictureSizeProblem(QSize(record.probeWidth, record.probeHeight)).isEmpty();
}

bool isSoundOnly(const MItemData& record)
{
    // Sound only means audio by its path, or a probed video file without a video stream.
    if (isAudioFile(record.getFilePath()))
        return true;
    return !record.videoFile.isEmpty() && record.mediaInfo.valid && !record.mediaInfo.hasVideo;
}

// Gives the record its file; false when the file cannot be used. May run on a worker while
// no other thread touches the record (records themselves are made in the GUI thread: their
// constructor counts ids).
bool loadFile(MItemData* record, const QString& path)
{
    // Done before the check, because the check reads the values the load filled in.
    record->setFilePath(path, true);
    return isUsableRecord(*record);
}

// Gives the record a video with its whole length as its trim; false when the video has no
// length or cannot be used.
bool loadWholeVideo(MItemData* record, const QString& path)
{
    // The probe gives seconds and the trim is in milliseconds, so 2.5 s becomes 2500. A probe that
    // returns 0 refuses the file before it is loaded.
    const qint64 duration = qint64(double(MTimelineUtils::getMediaDuration(path)) * 1000.0);
    if (duration == 0) {
        qInfo().noquote() << QStringLiteral("\"%1\" duration is 0").arg(path);
        return false;
    }
    if (!loadFile(record, path))
        return false;
    record->setStartTime(0);
    record->setEndTime(duration);
    return true;
}

// Probes run on a worker while the GUI thread keeps handling events: a large picture or a
// slow video would otherwise freeze the window for as long as its probe takes.
bool probeResponsively(const std::function<bool()>& probe)
{
    // The probe must not touch anything the GUI thread uses. Callers pass a fresh record that only
    // the probe writes to until it finishes.
    QFuture<bool> future = QtConcurrent::run(probe);
    QFutureWatcher<bool> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<bool>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // A probe that is already done skips the nested loop. Otherwise the loop could wait for a
    // finished signal that has already been delivered.
    if (!future.isFinished())
        loop.exec();
    // Events handled inside the loop can delete the view, so callers check their QPointer after
    // this returns.
    return future.result();
}

} // namespace

MListView::MListView(ItemType listType, QWidget* parent)
    : MBaseWidget(parent)
    , itemWidth(int(166 * uiScale()))
    , itemHeight(int(150 * uiScale()))
    , spaceX(int(40 * uiScale()))
    , spaceY(int(40 * uiScale()))
    , m_listType(listType)
    , m_serial(s_nextViewSerial++)
{
    // Tiles, records and kinds travel through queued connections and signal spies.
    qRegisterMetaType<MListViewItem*>();
    qRegisterMetaType<MItemData*>();
    qRegisterMetaType<ItemType>("ItemType");
    setTranslucent(false);
    setFocusPolicy(Qt::StrongFocus);
    QBoxLayout* layout = getLayout(2);
    layout->setContentsMargins(0, 0, 0, 0);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("centerPanel"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("centerPanel"));
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Tiles share one set of frame styles through the content widget, so the styles are installed
    // there before any tile is made.
    MListViewItem::shareFrameStyles(m_content);
    m_scrollArea->setWidget(m_content);
    layout->addWidget(m_scrollArea);

    // The add button is a child of the content, so it scrolls with the tiles. setShowAddItem keeps
    // it in the cell after the last visible tile.
    m_addButton = new QPushButton(m_content);
    m_addButton->setFlat(true);
    m_addButton->resize(int(100 * uiScale()), int(100 * uiScale()));
    m_addButton->setStyleSheet(QStringLiteral("background-image:url(:/images/Skin/Main/add_item.png)"));
    m_addButton->hide();
    connect(m_addButton, &QPushButton::clicked, this, &MListView::addItemClickedSignal);

    // The filter on the content is how the view paints the selection band and handles drops on
    // empty space (see eventFilter).
    m_content->installEventFilter(this);
}

MListView::~MListView()
{
    // The lists are emptied before any tile is deleted, so a callback triggered by a deletion
    // finds no stale pointers.
    const QList<MListViewItem*> tiles = m_items;
    m_items.clear();
    m_selection.clear();
    qDeleteAll(tiles);
}

// --- Configuration

void MListView::setViewSize(int width, int height)
{
    setFixedSize(width, height);
    // Both the content and the scroll area are spaceX narrower than the view.
    m_content->setFixedWidth(width - spaceX);
    m_content->setMinimumHeight(int(height - 10 * uiScale()));
    m_scrollArea->setFixedSize(this->width() - spaceX, this->height());
}

void MListView::setDropEnabled(bool enabled)
{
    m_dropEnabled = enabled;
    m_content->setAcceptDrops(enabled);
}

void MListView::setShowAddItem(bool show)
{
    m_showAddItem = show;
    if (!show) {
        m_addButton->hide();
        return;
    }
    int x = 0;
    int y = 0;
    // The button takes the first free cell. With 5 visible tiles it sits in cell 5.
    getItemPos(getVisiableItemCount(), x, y);
    m_addButton->setFixedSize(itemWidth, itemHeight);
    m_addButton->move(x, y);
    m_addButton->show();
    // raise() keeps the button above tiles that were moved into its cell.
    m_addButton->raise();
}

void MListView::scrollToEdge(bool top)
{
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    bar->setValue(top ? 0 : bar->maximum());
}

void MListView::setScrollBarPolicies(Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical)
{
    m_scrollArea->setHorizontalScrollBarPolicy(horizontal);
    m_scrollArea->setVerticalScrollBarPolicy(vertical);
}

// --- Queries

QString MListView::dragKey(int listType)
{
    switch (listType) {
    case ItemTypeVideo:
        return QStringLiteral("ItemImage");
    case ItemTypeAudio:
        return QStringLiteral("ItemAudio");
    case ItemTypeClip:
        return QStringLiteral("ItemClip");
    case ItemTypeMerge:
        return QStringLiteral("ItemMerg");
    case ItemTypeCaption:
        return QStringLiteral("ItemCaption");
    case ItemTypeTransition:
        return QStringLiteral("ItemTrans");
    case ItemTypeFilter:
        return QStringLiteral("ItemFilter");
    case ItemTypeOverlay:
        return QStringLiteral("ItemOverlay");
    case ItemTypeElement:
        return QStringLiteral("ItemElement");
    default:
        return QStringLiteral("ItemNone");
    }
}

QList<MListViewItem*>* MListView::getItems(bool visibleOnly)
{
    if (!visibleOnly)
        return &m_items;
    // The visible-only result is a new heap list that the caller must delete. The full result is
    // the view's own list and must not be deleted.
    return new QList<MListViewItem*>(getVisibleItems());
}

QList<MListViewItem*> MListView::getVisibleItems() const
{
    QList<MListViewItem*> visible;
    for (MListViewItem* tile : m_items) {
        if (tile->isItemVisible())
            visible.append(tile);
    }
    return visible;
}

int MListView::getVisiableItemCount()
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(),
                             [](const MListViewItem* tile) { return tile->isItemVisible(); }));
}

int MListView::columnsForWidth(int width) const
{
    const int step = itemWidth + spaceX;
    // Half a gap of margin is kept back. With a scale of 1, width 900 gives (900 - 20) / 206 = 4
    // columns. Width 100 gives 0, which becomes 1.
    const int columns = step > 0 ? (width - spaceX / 2) / step : 1;
    return columns <= 0 ? 1 : columns;
}

int MListView::getColumnCount() const
{
    return columnsForWidth(width());
}

QPoint MListView::cellPosition(int index, int columns) const
{
    const int row = index / columns;
    const int x = spaceX + (index % columns) * (itemWidth + spaceX);
    // The first row sits only half a gap from the top. With a scale of 1 and 4 columns, index 5 is
    // row 1 at x = 40 + 206 = 246 and y = 40 + 190 = 230.
    const int y = row == 0 ? spaceY / 2 : spaceY + row * (spaceY + itemHeight);
    return {x, y};
}

void MListView::getItemPos(int index, int& x, int& y)
{
    // Each call also refreshes m_columns, which indexAt and updateContentHeight read later.
    m_columns = getColumnCount();
    if (index < 0) {
        x = 0;
        y = 0;
        return;
    }
    const QPoint cell = cellPosition(index, m_columns);
    x = cell.x();
    y = cell.y();
}

int MListView::indexAt(QPoint contentPos) const
{
    const int rowStep = itemHeight + spaceY;
    const int columnStep = itemWidth + spaceX;
    if (rowStep <= 0 || columnStep <= 0)
        return 0;
    // Row is counted from 1 for the first band: with a scale of 1, y = 100 gives (100 + 150) / 190
    // = 1, which means the first row. y = 300 gives 2, which means the second row, so the index is
    // column + m_columns.
    const int row = (contentPos.y() + itemHeight) / rowStep;
    const int column = contentPos.x() / columnStep;
    if (column < m_columns)
        return row >= 1 ? column + m_columns * (row - 1) : column;
    // A point right of the last column maps to the start of the next row. These indexes are not
    // clamped to the list size, which callers check themselves.
    return row >= 1 ? m_columns * row : m_columns;
}

// --- Layout

void MListView::updateContentHeight(bool scrollRequest)
{
    const int visible = getVisiableItemCount();
    // With no visible tile, -1 / m_columns truncates to 0, so an empty list still reserves one
    // row. With a scale of 1 that is 20 + 150 + 40 = 210 pixels.
    const int lastRow = (visible - 1) / m_columns;
    const int lastRowTop = lastRow == 0 ? spaceY / 2 : spaceY + lastRow * (spaceY + itemHeight);
    int height = lastRowTop + itemHeight + spaceY;
    // The content never gets shorter than the scroll area, so empty space below the tiles still
    // receives clicks and drops.
    if (height <= m_scrollArea->height() - 1)
        height = m_scrollArea->height();
    if (m_content->height() != height || m_contentHeight != height)
        m_content->setFixedHeight(height);
    m_contentHeight = height;
    if (scrollRequest && bScrollToLast)
        scrollToEdge(false);
}

void MListView::reLayoutItems(int startIndex, bool scrolltoLast)
{
    Q_UNUSED(scrolltoLast)
    m_columns = getColumnCount();
    if (startIndex >= 0 && startIndex < m_items.size()) {
        int placed = 0;
        for (int i = startIndex; i < m_items.size(); ++i) {
            MListViewItem* tile = m_items.at(i);
            if (!tile->isItemVisible())
                continue;
            // Visible tiles get consecutive cells counted from startIndex, and hidden tiles are
            // skipped without using a cell. Tiles before startIndex are not moved.
            tile->move(cellPosition(startIndex + placed, m_columns));
            ++placed;
        }
    }
    updateContentHeight(true);
    // Moves the add button to the new first free cell.
    setShowAddItem(m_showAddItem);
}

// --- Adding

void MListView::addItem(MItemData* itemData, bool isBatch)
{
    if (!itemData)
        return;
    auto* tile = new MListViewItem(m_listType, m_content);
    tile->setObjectName(itemObjectName);
    tile->setImageMargins(imageMarginTop, imageMarginSide);
    tile->setClosable(bItemClosable);
    tile->setShowDuration(bShowDuration);
    tile->setApplyOnHover(bApplyOnHover);
    tile->setShowTypeIcon(bShowTypeIcon);
    tile->setTitleVisible(bShowTitle);
    if (!itemStyle.isEmpty())
        tile->setNormalStyle(itemStyle);
    if (!itemSelectedStyle.isEmpty())
        tile->setSelectedStyle(itemSelectedStyle);
    tile->setAcceptDrops(m_dropEnabled);
    tile->installEventFilter(this);

    // A record without a kind takes the list's kind.
    if (itemData->itemtype == ItemTypeDefault)
        itemData->itemtype = m_listType;
    tile->setItemData(itemData);
    tile->setItemSize(itemWidth, itemHeight);

    int x = 0;
    int y = 0;
    // The cell is chosen before the tile is appended, so the new tile gets the cell right after
    // the current visible ones.
    getItemPos(getVisiableItemCount(), x, y);
    tile->move(x, y);
    if (itemData->visible)
        tile->show();
    m_items.append(tile);
    connectTile(tile);

    updateContentHeight(true);
    if (bSelectNewItem)
        tile->setSelected(true, true);

    emit itemAdded(tile);
    emit itemCountChangedSignal(getVisiableItemCount());
    // During a batch the repaint is left to the caller, who repaints once after the whole batch
    // (see finishedImport).
    if (!isBatch)
        repaint();
    setShowAddItem(m_showAddItem);
}

void MListView::connectTile(MListViewItem* tile)
{
    connect(tile, &MListViewItem::selectItem, this, &MListView::selectItem);
    connect(tile, &MListViewItem::unSelectItem, this, &MListView::unSelectItem);
    connect(tile, &MListViewItem::doubleClickItem, this, &MListView::dbClickItem);
    connect(tile, &MListViewItem::popupMenuItem, this, [this](MListViewItem* item) { popupItem = item; });
    connect(tile, &MListViewItem::applyItemeEvent, this, &MListView::applyItemeEvent);
    connect(tile, &MListViewItem::dropInsertSignal, this, [this](MListViewItem* item, QStringList idList) {
        // The drop target is found by looking up the tile's current position, because earlier
        // moves may have shifted it.
        const int index = m_items.indexOf(item);
        if (index >= 0)
            moveItems(idList, index);
    });
    connect(tile, &MListViewItem::removeItem, this, &MListView::removeTileWithSelection);
}

void MListView::addImageItemFromFile(QString imageFile, bool applyToTimeline)
{
    auto* record = new MItemData;
    record->applyToTimeline = applyToTimeline;
    // The record is deleted here when the file cannot be used, so no tile is made for it.
    if (!loadFile(record, imageFile)) {
        delete record;
        return;
    }
    addItem(record, false);
    emit listViewChanged();
}

void MListView::addVideoItem(QString videoFile, bool bSimple)
{
    Q_UNUSED(bSimple)
    auto* record = new MItemData;
    if (loadWholeVideo(record, videoFile))
        addItem(record, false);
    else
        delete record;
}

void MListView::addVideoItemEx(QString videoFile, qlonglong startTime, qlonglong endTime, qlonglong duration,
                               QString videoImageFile, QString backgrounImage, bool bSimple)
{
    Q_UNUSED(duration)
    Q_UNUSED(bSimple)
    auto* record = new MItemData;
    // Unlike addVideoItem, the trim comes from the caller and the file length is not probed.
    if (!loadFile(record, videoFile)) {
        delete record;
        return;
    }
    if (!videoImageFile.isEmpty())
        record->imageFiles.append(videoImageFile);
    record->setStartTime(startTime);
    record->setEndTime(endTime);
    record->backgroundImage = backgrounImage;
    addItem(record, false);
}

QStringList MListView::importFiles(QStringList files, bool applyToTimeline, QHash<QString, QString>* reasons)
{
    QHash<QString, QString> unused;
    // A local hash stands in for a missing one, so the code below can always record reasons.
    if (!reasons)
        reasons = &unused;
    // A pipe, device or socket would hold its probe in open() for good: refused unopened.
    QStringList refused;
    for (auto it = files.begin(); it != files.end();) {
        const QString reason = refusedMediaPath(*it);
        if (reason.isEmpty()) {
            ++it;
            continue;
        }
        qInfo().noquote() << "Import: refused," << reason;
        refused << *it;
        reasons->insert(*it, openFailureOf(*it));
        // erase() returns the next element, so the loop advances without skipping an entry.
        it = files.erase(it);
    }
    if (files.isEmpty())
        return refused;
    QPointer<MProgressDlg> dialog = new MProgressDlg(this);
    dialog->setTitle(tr("Import file..."));
    dialog->setPercentVisible(false);
    dialog->setCancelVisible(true);
    dialog->setProgressMax(files.size());
    dialog->exec();
    // The flag is shared, so the connected lambda stays valid if it runs after this function has
    // returned.
    auto cancelled = std::make_shared<bool>(false);
    connect(dialog, &MProgressDlg::cancelSignal, this, [cancelled] { *cancelled = true; });

    const QPointer<MListView> self(this);
    int n = 1;
    for (const QString& path : qAsConst(files)) {
        if (path.isEmpty())
            continue;
        auto* record = new MItemData;
        record->applyToTimeline = applyToTimeline;
        const QString soundOnly = tr("it holds only sound, which is added as music");
        auto reason = std::make_shared<QString>();
        // The lambda fills only the record and the shared reason, which the GUI thread reads after
        // the probe ends.
        const bool usable = probeResponsively([record, path, reason, soundOnly] {
            if (!loadFile(record, path)) {
                *reason = MediaUsability::problemOf(path);
                return false;
            }
            // Sound alone is music, which has a page of its own.
            if (isSoundOnly(*record)) {
                *reason = soundOnly;
                return false;
            }
            return true;
        });
        if (!self || !usable) {
            delete record;
            if (!self)
                return refused;
            refused << path;
            // A failed probe with no reason from MediaUsability gets a generic explanation.
            reasons->insert(path, reason->isEmpty() ? tr("it holds no picture or video the program can read") : *reason);
            qInfo().noquote() << "Import: refused" << path << "-" << reasons->value(path);
        } else {
            addItem(record, false);
            emit listViewChanged();
        }
        if (dialog)
            QMetaObject::invokeMethod(dialog, "setProgress", Qt::QueuedConnection, Q_ARG(int, n));
        // Lets the dialog repaint and a cancel click arrive between files.
        QCoreApplication::processEvents();
        // The user may close the window that holds the list while events are handled.
        if (!self)
            return refused;
        if (*cancelled)
            break;
        QThread::msleep(5);
        ++n;
    }
    if (dialog) {
        dialog->close();
        dialog->deleteLater();
    }
    emit finishedLoadSign();
    return refused;
}

void MListView::importVideos(QStringList files)
{
    if (files.isEmpty())
        return;
    QPointer<MProgressDlg> dialog = new MProgressDlg(this);
    dialog->setTitle(tr("Import videos..."));
    dialog->setPercentVisible(true);
    dialog->setCancelVisible(false);
    dialog->setPercentVisible(false);
    dialog->setProgressMax(files.size());
    dialog->exec();

    const QPointer<MListView> self(this);
    int n = 1;
    for (const QString& path : qAsConst(files)) {
        auto* record = new MItemData;
        // Each file gets its whole length as its trim. Files without a length are dropped
        // silently, and this import has no cancel button.
        const bool usable = probeResponsively([record, path] { return loadWholeVideo(record, path); });
        if (!self || !usable) {
            delete record;
            if (!self)
                return;
        } else {
            addItem(record, false);
        }
        if (dialog)
            QMetaObject::invokeMethod(dialog, "setProgress", Qt::QueuedConnection, Q_ARG(int, n));
        QCoreApplication::processEvents();
        if (!self)
            return;
        QThread::msleep(2);
        ++n;
    }
    if (dialog) {
        dialog->close();
        dialog->deleteLater();
    }
    emit finishedLoadSign();
}

void MListView::beginBulkAdd()
{
    // Hiding the content would also take the keyboard from a control in it.
    if (m_bulkHidden || !m_content->isVisible() || QApplication::mouseButtons() != Qt::NoButton
        || m_content->isAncestorOf(QApplication::focusWidget()))
        return;
    m_content->hide();
    m_bulkHidden = true;
}

void MListView::endBulkAdd()
{
    // Only shows the content if beginBulkAdd hid it, so a content that was already hidden stays
    // hidden.
    if (!m_bulkHidden)
        return;
    m_bulkHidden = false;
    m_content->show();
}

void MListView::addItemsAsync(QList<MItemData*>* list)
{
    if (!list || list->isEmpty())
        return;
    // The feeder gets its own copy of the record pointers. finishedImport runs once it reports
    // that it is done.
    auto* feeder = new TileBatchFeeder(this, *list);
    connect(feeder, &TileBatchFeeder::finished, this, &MListView::finishedImport);
}

void MListView::finishedImport()
{
    // After a batch the view no longer jumps to the end on later height changes.
    bScrollToLast = false;
    repaint();
    emit itemCountChangedSignal(getVisiableItemCount());
    emit finishedLoadSign();
    emit listViewChanged();
}

// --- Removal

void MListView::removeItem(MListViewItem* item)
{
    // Unknown or already removed tiles are ignored, so removing the same tile twice is harmless.
    if (!item || !m_items.contains(item))
        return;
    bScrollToLast = false;
    m_selection.removeAll(item);
    m_items.removeAll(item);
    item->hide();
    reLayoutItems(0);
    // The tile is deleted only later, so receivers of itemRemoved can still read it.
    emit itemRemoved(item);
    item->deleteLater();
    const int visible = getVisiableItemCount();
    if (visible == 0)
        emit itemEmpty();
    emit itemCountChangedSignal(visible);
    emit listViewChanged();
}

void MListView::removeTileWithSelection(MListViewItem* tile, bool includeSelected)
{
    removeItem(tile);
    if (!includeSelected)
        return;
    // removeItem edits m_selection, so the loop runs over a copy. A clicked tile that is also
    // selected is skipped the second time by removeItem's check.
    const QList<MListViewItem*> selected = m_selection;
    for (int i = selected.size() - 1; i >= 0; --i)
        removeItem(selected.at(i));
}

void MListView::removeAllItems(bool visibleOnly)
{
    bScrollToLast = false;
    if (visibleOnly) {
        for (int i = m_items.size() - 1; i >= 0; --i) {
            // The size check guards the index after removals, each of which shortens the list.
            if (i < m_items.size() && m_items.at(i)->isItemVisible())
                removeItem(m_items.at(i));
        }
        return;
    }
    for (int i = m_items.size() - 1; i >= 0; --i) {
        MListViewItem* tile = m_items.at(i);
        tile->hide();
        // Detaching takes the tiles off the content at once instead of waiting for the deferred
        // delete.
        tile->setParent(nullptr);
        tile->deleteLater();
    }
    m_items.clear();
    m_selection.clear();
    emit itemEmpty();
    emit itemCountChangedSignal(0);
    reLayoutItems(0);
}

// --- Order

void MListView::moveItems(QStringList idList, int index)
{
    // The drag text lists the tiles in selection order; taking them out in that order would
    // shift the later indexes, so they are used sorted, once each, and only when they name
    // a tile.
    QList<int> ids;
    for (const QString& text : qAsConst(idList)) {
        bool ok = false;
        const int id = text.trimmed().toInt(&ok);
        if (ok && id >= 0 && id < m_items.size() && !ids.contains(id))
            ids.append(id);
    }
    // Moving every visible tile would not change the order, so it is skipped.
    if (ids.isEmpty() || ids.size() == getVisiableItemCount())
        return;
    std::sort(ids.begin(), ids.end());

    QList<MListViewItem*> taken;
    // Each take shifts the later indexes down by one. For the ids {1, 3} this takes index 1 and
    // then index 2, which held the original index 3.
    for (int i = 0; i < ids.size(); ++i)
        taken.append(m_items.takeAt(ids.at(i) - i));

    int visibleLeft = getVisiableItemCount();
    if (index > visibleLeft)
        index -= visibleLeft;
    // The index is clamped so that an index past the end appends the tiles.
    index = qBound(0, index, m_items.size());
    for (int i = taken.size() - 1; i >= 0; --i)
        m_items.insert(index, taken.at(i));

    reLayoutItems(0);
    m_content->update();
    emit listViewChanged();
}

void MListView::moveItem(int to, int from)
{
    if (from < 0 || from >= m_items.size())
        return;
    MListViewItem* tile = m_items.takeAt(from);
    to = qBound(0, to, m_items.size());
    m_items.insert(to, tile);
    // Cells before the lower of the two indexes do not change, so the re-layout starts there.
    reLayoutItems(qMin(to, from));
    m_content->update();
    emit listViewChanged();
}

void MListView::swapItems(MListViewItem* a, MListViewItem* b)
{
    const int ia = m_items.indexOf(a);
    const int ib = m_items.indexOf(b);
    if (ia < 0 || ib < 0)
        return;
    m_items.swapItemsAt(ia, ib);
    // Only the two tiles trade places, so no re-layout is needed.
    const QPoint pa = a->pos();
    a->move(b->pos());
    b->move(pa);
    m_content->update();
    emit listViewChanged();
}

// --- Selection

void MListView::selectItem(MListViewItem* item)
{
    if (!item)
        return;
    // A tile without a record counts as present. A catalogue entry that is not downloaded changes
    // no selection, but itemSelected is still emitted for it.
    const bool downloaded = !item->itemData || item->itemData->downloaded;
    if (downloaded) {
        if (m_ctrlHeld && m_shiftHeld) {
            // Shift selects a range from the first selected tile, the anchor, to the clicked one.
            // Without an anchor, or on the anchor itself, nothing changes.
            MListViewItem* anchor = m_selection.isEmpty() ? nullptr : m_selection.first();
            const int a = m_items.indexOf(anchor);
            const int b = m_items.indexOf(item);
            if (anchor && a >= 0 && b >= 0 && a != b) {
                clearSelection();
                for (int i = qMin(a, b); i <= qMax(a, b); ++i) {
                    MListViewItem* tile = m_items.at(i);
                    // A catalogue entry whose file is missing cannot be dragged anywhere.
                    if (tile->itemData && !tile->itemData->downloaded)
                        continue;
                    m_selection.append(tile);
                    tile->setSelected(true, false);
                }
            }
        } else if (m_ctrlHeld) {
            if (!m_selection.contains(item))
                m_selection.append(item);
        } else {
            clearSelection();
            item->setSelected(true, false);
            m_selection.append(item);
        }
    }
    emit itemSelected(item);
}

void MListView::unSelectItem(MListViewItem* item)
{
    m_selection.removeAll(item);
    emit itemUnSelected(item);
}

void MListView::dbClickItem(MListViewItem* item)
{
    emit itemDbClick(item);
}

void MListView::clearSelection()
{
    // The loop runs over a copy, so a callback from setSelected that changes m_items cannot
    // disturb it.
    const QList<MListViewItem*> tiles = m_items;
    for (MListViewItem* tile : tiles)
        tile->setSelected(false, true);
    m_selection.clear();
}

void MListView::selectByRect(const QRect& rect)
{
    // m_bandSelecting stays set until the mouse is released and keeps startItemDrag from starting
    // a drag meanwhile.
    m_bandSelecting = true;
    // While the flag is held, any selectItem reaching the view during the loop adds to the
    // selection instead of clearing it.
    m_ctrlHeld = true;
    const QList<MListViewItem*> tiles = m_items;
    for (MListViewItem* tile : tiles) {
        if (tile->isItemVisible())
            tile->setSelected(rect.intersects(tile->geometry()), true);
    }
    m_ctrlHeld = false;
}

// --- Drag and drop

QMimeData* MListView::createDragMimeData() const
{
    if (m_selection.isEmpty() || !m_selection.first())
        return nullptr;
    QString text;
    for (MListViewItem* tile : m_selection)
        text += QString::number(m_items.indexOf(tile)) + QLatin1Char(',');
    auto* mime = new QMimeData;
    mime->setText(text);
    // The list kind travels in the html part. contentDragEnter accepts only "ItemImage".
    mime->setHtml(dragKey(m_listType));
    if (m_listType == ItemTypeVideo) {
        const MListViewItem* last = m_selection.last();
        mime->setProperty("OverlayElement", last && last->itemData ? last->itemData->overlayKind : 0);
    }
    mime->setProperty(kSourceProperty, m_serial);
    return mime;
}

void MListView::startItemDrag()
{
    if (!m_dropEnabled || m_bandSelecting)
        return;
    QMimeData* mime = createDragMimeData();
    if (!mime)
        return;
    runMoveDrag(this, mime);
}

bool MListView::isOwnDrag(const QMimeData* mime) const
{
    return mime && mime->property(kSourceProperty).toULongLong() == m_serial;
}

bool MListView::contentDragEnter(QDragEnterEvent* e)
{
    if (isSameText(e->mimeData()->html(), QStringLiteral("ItemImage")) && isOwnDrag(e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
    // Returning true marks the event as handled, including when it is ignored, so the base filter
    // does not accept it.
    return true;
}

bool MListView::contentDragMove(QDragMoveEvent* e)
{
    const QMimeData* mime = e->mimeData();
    if (mime->hasText() && isOwnDrag(mime)) {
        // The drag text ends with a comma, so it never reads as one number: the move is
        // refused over the first cell only.
        bool ok = false;
        int dragged = mime->text().toInt(&ok);
        if (!ok)
            dragged = 0;
        if (dragged >= 0 && dragged != indexAt(e->pos())) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
            return true;
        }
    }
    e->ignore();
    return true;
}

bool MListView::contentDrop(QDropEvent* e)
{
    const QMimeData* mime = e->mimeData();
    if (!isOwnDrag(mime))
        return false;
    const QStringList parts = mime->text().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    const int target = indexAt(e->pos());
    // Drops outside the cells taken by visible tiles are left to the base filter.
    if (target < 0 || target >= getVisiableItemCount())
        return false;
    moveItems(parts, target);
    e->setDropAction(Qt::MoveAction);
    e->accept();
    return true;
}

void MListView::paintBand()
{
    if (m_currentBand.isNull())
        return;
    // Runs from the content's Paint event, which is the only time painting on it is allowed.
    QPainter painter(m_content);
    QPen pen(QColor(255, 255, 255, 255));
    pen.setWidth(int(2 * uiScale()));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(m_currentBand);
}

bool MListView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_content) {
        if (type == QEvent::Paint) {
            // The band is painted first and the event then goes on to the base filter.
            paintBand();
        } else if (m_dropEnabled) {
            if (type == QEvent::DragEnter)
                return contentDragEnter(static_cast<QDragEnterEvent*>(event));
            if (type == QEvent::DragMove)
                return contentDragMove(static_cast<QDragMoveEvent*>(event));
            if (type == QEvent::Drop && contentDrop(static_cast<QDropEvent*>(event)))
                return true;
        }
        return MBaseWidget::eventFilter(watched, event);
    }
    // Tiles accept picture drags themselves; a drag from another list is refused here first.
    if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)
        && qobject_cast<MListViewItem*>(watched)) {
        auto* drop = static_cast<QDropEvent*>(event);
        // Drags from other views or programs are refused at the tile before the tile can accept
        // them.
        if (!isOwnDrag(drop->mimeData())) {
            drop->ignore();
            return true;
        }
    }
    return MBaseWidget::eventFilter(watched, event);
}

// --- Input

void MListView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_pressPoint = e->pos();
        // Press points are in view coordinates and tiles are in content coordinates. Adding the
        // scroll offset converts between them.
        const QPoint contentPoint(e->pos().x(), e->pos().y() + m_scrollArea->verticalScrollBar()->value());
        const bool onTile = std::any_of(m_items.cbegin(), m_items.cend(), [&](const MListViewItem* tile) {
            return tile->isItemVisible() && tile->geometry().contains(contentPoint);
        });
        if (!onTile && !m_ctrlHeld && !m_shiftHeld)
            clearSelection();
        // A press on empty space starts a band selection instead of a drag.
        m_bandActive = !onTile;
        m_bandOrigin = contentPoint;
    }
    MBaseWidget::mousePressEvent(e);
}

void MListView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        const QPoint delta = e->pos() - m_pressPoint;
        QScrollBar* bar = m_scrollArea->verticalScrollBar();
        if (delta.manhattanLength() >= QApplication::startDragDistance() && m_dropEnabled && !m_bandActive) {
            startItemDrag();
            emit onBeginDrag(m_listType);
        } else if (m_bandActive) {
            m_previousBand = m_currentBand;
            m_currentBand = QRect(m_bandOrigin, QPoint(e->pos().x(), e->pos().y() + bar->value())).normalized();
            selectByRect(m_currentBand);
            const int y = e->pos().y();
            // Scrolls by a third of the distance past the edge. A pointer 30 pixels above the area
            // scrolls up 10, and one 60 pixels below scrolls down 20.
            if (y < 0)
                bar->setValue(bar->value() + y / 3);
            else if (y - m_scrollArea->height() > 0)
                bar->setValue(bar->value() + (y - m_scrollArea->height()) / 3);
            m_content->update();
        }
    }
    MBaseWidget::mouseMoveEvent(e);
}

void MListView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit onEndDrag(m_listType);
    m_previousBand = m_currentBand;
    m_currentBand = QRect();
    m_content->update();
    m_bandActive = false;
    m_bandSelecting = false;
    MBaseWidget::mouseReleaseEvent(e);
}

void MListView::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_A: {
        const QList<MListViewItem*> tiles = m_items;
        for (MListViewItem* tile : tiles) {
            if (tile->isItemVisible())
                tile->setSelected(true, true);
        }
        break;
    }
    case Qt::Key_U: {
        const QList<MListViewItem*> tiles = m_items;
        for (MListViewItem* tile : tiles)
            tile->setSelected(false, true);
        break;
    }
    case Qt::Key_Delete: {
        const QList<MListViewItem*> selected = m_selection;
        // Removes in reverse order from a copy, because removeItem edits m_selection.
        for (int i = selected.size() - 1; i >= 0; --i)
            removeItem(selected.at(i));
        m_selection.clear();
        break;
    }
    case Qt::Key_Shift:
        if (bMultiSelect) {
            m_shiftHeld = true;
            // Shift also sets the Ctrl flag, so Shift alone selects a range just like Ctrl+Shift.
            m_ctrlHeld = true;
        }
        break;
    case Qt::Key_Control:
        if (bMultiSelect)
            m_ctrlHeld = true;
        break;
    default:
        break;
    }
    MBaseWidget::keyPressEvent(e);
}

void MListView::keyReleaseEvent(QKeyEvent* e)
{
    // Releasing any key clears both modifiers and ends a band, not only releasing Ctrl or Shift.
    m_ctrlHeld = false;
    m_shiftHeld = false;
    m_bandActive = false;
    emit onEndDrag(m_listType);
    MBaseWidget::keyReleaseEvent(e);
}

void MListView::resizeEvent(QResizeEvent* e)
{
    // Tiles are placed again only when the new width changes the column count. Other resizes keep
    // their cells.
    if (bAutoRelayout && columnsForWidth(e->size().width()) != m_columns)
        reLayoutItems(0);
    QWidget::resizeEvent(e);
}
