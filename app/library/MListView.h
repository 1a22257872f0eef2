#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "project/MItemData.h"
#include "shell/MBaseWidget.h"

class QMimeData;
class QPushButton;
class QScrollArea;
class MListViewItem;

/// The scrolling grid of library tiles: every library page, the wizard's picture and theme
/// pages, the video editor's trim and merge lists, the output formats and the motion presets.
/// Each tile is an MListViewItem bound to one record. The view lays the tiles out in rows of
/// equal cells, keeps an ordered selection (click, Ctrl, Shift, rubber band, keys), shows an
/// optional add tile after the last tile, starts drags in the library drag format that the
/// timeline and the storyboard read, reorders its own tiles on drops and removes tiles.
///
/// The library drag format: the text lists, in selection order, each selected tile's index in
/// the tile list (hidden tiles counted), each followed by ","; the HTML is the list kind's drag
/// key (dragKey()); picture lists (kind 0) also set the int property "OverlayElement" on the
/// mime data to the last selected record's overlayKind. Receivers sort and de-duplicate the
/// indexes before using them.
class MListView : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MListView(ItemType listType, QWidget* parent = nullptr);
    ~MListView() override;

    // --- Configuration. Owners set these after construction and before adding records.
    // Pixel values are already multiplied by uiScale(). The members marked "copied" are
    // copied into each tile when it is added, so a later change affects later tiles only;
    // the others are read whenever the view lays out or handles input.

    /// Width of every tile and of the add tile (read at each layout). Default int(166 × uiScale).
    int itemWidth;
    /// Height of every tile and of the add tile (read at each layout). Default int(150 × uiScale).
    int itemHeight;
    /// Left margin of the grid and gap between columns. Default int(40 × uiScale).
    int spaceX;
    /// Gap between rows; half of it above the first row. Default int(40 × uiScale).
    int spaceY;
    /// Copied: top margin of each new tile's picture area. Default 2.
    int imageMarginTop = 2;
    /// Copied: left and right margin of each new tile's picture area. Default 4.
    int imageMarginSide = 4;
    /// Copied: object name of each new tile (style-sheet selector). Default "MListViewItem".
    QString itemObjectName = QStringLiteral("MListViewItem");
    /// Copied when not empty: replaces each new tile's normal style sheet. Default empty.
    QString itemStyle;
    /// Copied when not empty: replaces each new tile's selected style sheet. Default empty.
    QString itemSelectedStyle;
    /// Copied: new tiles show their close button on hover and offer "Remove". Default true.
    bool bItemClosable = true;
    /// Copied: new tiles show their bottom title line. Default true.
    bool bShowTitle = true;
    /// Copied: tiles keep their duration label hidden whatever its value. Default true.
    bool bShowDuration = true;
    /// Copied: the apply button's hover behaviour of new tiles. Default false.
    bool bApplyOnHover = false;
    /// Copied: new tiles show the kind's icon in their top bar. Default false.
    bool bShowTypeIcon = false;
    /// Read at each add: a newly added tile is selected, with notification. Default false.
    bool bSelectNewItem = false;
    /// Read at each resize: a change of the column count lays the tiles out again. Default true.
    bool bAutoRelayout = true;
    /// Read at each key press: Ctrl and Shift extend the selection. Default true.
    bool bMultiSelect = true;
    /// Read at each layout: scroll to the bottom. Cleared by finishedImport, removeItem and
    /// removeAllItems. Default false.
    bool bScrollToLast = false;
    /// The tile whose context menu was requested last (read by the owner's menu actions).
    /// Default null.
    MListViewItem* popupItem = nullptr;

    /// Fixes the view to width × height, the content to (width − spaceX) wide and at least
    /// int(height − 10 × uiScale) high, the scroll area to (width − spaceX) × height.
    void setViewSize(int width, int height);
    /// Enables drops on the content widget and on new tiles, and the start of drags.
    void setDropEnabled(bool enabled);
    /// Shows the add tile in the cell after the last visible tile, at the tile size.
    void setShowAddItem(bool show);
    /// Vertical scroll bar to 0 (top) or to its maximum.
    void scrollToEdge(bool top);
    /// The scroll area's horizontal and vertical scroll-bar policies (off and as needed at first).
    void setScrollBarPolicies(Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical);

    // --- Queries
    ItemType listType() const { return m_listType; }
    /// The drag key of a list kind: "ItemImage", "ItemAudio", … or "ItemNone".
    static QString dragKey(int listType);
    /// visibleOnly false: the view's own tile list (do not change or delete it); true: a new
    /// heap list of the visible tiles in list order, which the caller deletes.
    QList<MListViewItem*>* getItems(bool visibleOnly);
    /// The visible tiles in list order.
    QList<MListViewItem*> getVisibleItems() const;
    /// The selected tiles in the order in which they were selected (the first is the anchor).
    QList<MListViewItem*> getSelectedItems() const { return m_selection; }
    /// The grid position of the index-th visible cell; (0, 0) for a negative index. Stores the
    /// column count for the current width.
    void getItemPos(int index, int& x, int& y);
    /// The column count for the current width, at least 1.
    int getColumnCount() const;
    /// The grid index under a point of the content widget.
    int indexAt(QPoint contentPos) const;
    /// The content widget that holds the tiles (named "centerPanel").
    QWidget* contentWidget() const { return m_content; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    QPushButton* addItemButton() const { return m_addButton; }

    // --- Order
    /// Moves the tiles named by their indexes (in any order, repeats ignored) to `index`.
    void moveItems(QStringList idList, int index);
    /// Takes the tile at `from` out and inserts it at `to`.
    void moveItem(int to, int from);
    /// Exchanges the two tiles' places in the list and on the grid.
    void swapItems(MListViewItem* a, MListViewItem* b);

    // --- Removal
    /// true: every visible tile is removed one by one with its signals; false: all tiles go
    /// at once with only itemEmpty and itemCountChangedSignal(0).
    void removeAllItems(bool visibleOnly);

    // --- Selection and drag
    void clearSelection();
    /// The mime data of a drag of the selected tiles (null when there is nothing to drag);
    /// the caller owns it.
    QMimeData* createDragMimeData() const;
    /// Runs the drag of the selected tiles; returns when it has been dropped or cancelled.
    void startItemDrag();

    // --- Adding in bulk
    /// Adds the records in list order, a batch per turn of the event loop (TileBatchFeeder),
    /// then ends like an import (finishedImport). The list is copied: the caller may delete it
    /// at once. The records belong to the view from now on; those never added are freed.
    void addItemsAsync(QList<MItemData*>* list);
    /// Adds the files in list order in the GUI thread under a progress dialog with Cancel.
    /// Returns the files that could not be imported (unreadable, no picture or video in
    /// them, sound only, a picture too large to show); `reasons`, when given, receives why
    /// for each of them, as a clause to follow the file's name. The user cancelling leaves
    /// the rest neither imported nor refused.
    QStringList importFiles(QStringList files, bool applyToTimeline, QHash<QString, QString>* reasons = nullptr);
    /// Between these two, tiles added to a view on screen appear together at the end: each
    /// tile shown on its own would make Qt ask the display server where the pointer is and
    /// search the whole grid for the tile under it. Left alone while a mouse button is held
    /// (a click, a rubber band or a drag over the grid). Calls do not nest.
    void beginBulkAdd();
    void endBulkAdd();
    /// Adds the videos with their whole lengths under a progress dialog without Cancel.
    void importVideos(QStringList files);

    // --- Easy-mode export
    /// Replaces the easy-mode project's media items with one per tile (hidden ones included),
    /// in list order, and stores its XML in `xml`. With writeFile the XML becomes a job file
    /// whose path is returned as UTF-8; otherwise (or when it cannot be written) the result
    /// is empty.
    QByteArray buildMedialXml(bool writeFile, QString& xml);

signals:
    void itemEmpty();
    void itemCountChangedSignal(int itemCount);
    void itemAdded(MListViewItem* item);
    void itemSelected(MListViewItem* item);
    void itemUnSelected(MListViewItem* item);
    void itemRemoved(MListViewItem* item);
    void itemDbClick(MListViewItem* item);
    void applyItemeEvent(MListViewItem* item);
    void finishedLoadSign();
    void listViewChanged();
    void onBeginDrag(ItemType itemType);
    void onEndDrag(ItemType itemType);
    void addItemClickedSignal();

public slots:
    void addItem(MItemData* itemData, bool isBatch = false);
    void addVideoItemEx(QString videoFile, qlonglong startTime, qlonglong endTime, qlonglong duration,
                        QString videoImageFile, QString backgrounImage, bool bSimple = true);
    int getVisiableItemCount();
    /// Places the tiles from startIndex on; scrolling is decided by bScrollToLast alone.
    void reLayoutItems(int startIndex, bool scrolltoLast = true);

private slots:
    void addImageItemFromFile(QString imageFile, bool applyToTimeline = false);
    void addVideoItem(QString videoFile, bool bSimple = true);
    void finishedImport();
    void removeItem(MListViewItem* item);
    void selectItem(MListViewItem* item);
    void unSelectItem(MListViewItem* item);
    void dbClickItem(MListViewItem* item);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int columnsForWidth(int width) const;
    QPoint cellPosition(int index, int columns) const;
    void updateContentHeight(bool scrollRequest);
    void connectTile(MListViewItem* tile);
    void removeTileWithSelection(MListViewItem* tile, bool includeSelected);
    void selectByRect(const QRect& rect);
    bool contentDragEnter(QDragEnterEvent* e);
    bool contentDragMove(QDragMoveEvent* e);
    bool contentDrop(QDropEvent* e);
    bool isOwnDrag(const QMimeData* mime) const;
    void paintBand();

    // --- GUI thread only
    const ItemType m_listType;
    const qulonglong m_serial;
    QList<MListViewItem*> m_items;
    QList<MListViewItem*> m_selection;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_addButton = nullptr;
    int m_columns = 1;
    int m_contentHeight = 0;
    bool m_dropEnabled = false;
    bool m_showAddItem = false;
    /// The content is hidden by beginBulkAdd until endBulkAdd.
    bool m_bulkHidden = false;

    QPoint m_pressPoint;
    QPoint m_bandOrigin;
    bool m_bandActive = false;
    bool m_bandSelecting = false;
    bool m_ctrlHeld = false;
    bool m_shiftHeld = false;
    QRect m_previousBand;
    QRect m_currentBand;
};
