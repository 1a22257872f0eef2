#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <vector>

#include "project/MItemData.h"
#include "shell/MBaseWidget.h"

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QPainter;
class QProgressBar;
class QPushButton;
class QThreadPool;
class QTimeEdit;
class MPanel;

/// One tile of a library list view, bound to one record: a framed cell with a thumbnail and
/// a title, or, in the video editor's clip (kind 2) and merge (kind 3) lists, a thumbnail
/// beside start and end time editors. It carries a progress bar for downloads, a download
/// indicator for catalogue entries whose file is missing, a close button, a "used" badge and a
/// context menu, and reports clicks, double clicks, menu requests, removals, time edits and
/// drops to its list. Tiles are made by MListView::addItem.
///
/// Grid tiles come by the thousand, so they paint their captions, type icon, picture and badge
/// themselves in the places a box layout would give them, and make their buttons and progress
/// bar when first needed (the close button on first hover). The caption font and colour are
/// those the style sheets give a label named "MListViewItemTitle", read from one hidden label
/// per parent widget.
///
/// The tile owns its record and deletes it later when the tile goes. Its thumbnail is made
/// once on the shared thumbnail pool and reaches the tile in the GUI thread only while the
/// tile lives.
class MListViewItem : public MBaseWidget
{
    Q_OBJECT
public:
    MListViewItem(ItemType type, QWidget* parent = nullptr);
    ~MListViewItem() override;

    /// The pool of every tile's thumbnail jobs (at most 5 threads).
    static QThreadPool* thumbnailPool();
    /// The pool (one thread) that makes the full-size video pictures records keep after their
    /// tiles got a picture decoded at their own size.
    static QThreadPool* cachePool();

    void setItemData(MItemData* record);
    /// Makes a record for the file when the tile has none, binds it and hides the close button.
    void setFilePath(QString path);
    void setTitleText(QString text);
    void setTopText(QString text);
    void setItemSize(int width, int height);
    void setItemEnabled(bool enabled);
    bool isItemEnabled() const { return m_enabled; }
    /// Visibility as the list counts it: a tile hidden through setVisible(false) takes no cell.
    void setVisible(bool visible) override;
    bool isItemVisible() const { return !m_hidden; }
    void setSelected(bool selected, bool notify);
    bool isSelected() const { return m_selected; }
    void setClosable(bool closable);
    bool isClosable() const { return m_closable; }
    void setTitleVisible(bool visible);
    void setTopTextVisible(bool visible);
    /// The picture area's margins become (side, top, side, 1).
    void setImageMargins(int top, int side);
    void setStartTime(qint64 ms);
    void setEndTime(qint64 ms);
    void setDuration(qint64 ms);
    void setDownloaded(bool downloaded);
    void setUsed(bool used);
    bool isUsed() const { return m_used; }
    void setTipText(QString text);
    void showTipText(QString text);
    void insertMenuAction(QAction* action);
    void insertSubMenu(QMenu* menu);
    void insertMenuSeparator();
    bool isMenuEnabled() const { return m_menuEnabled; }
    /// Appends a picture to the record's picture list and lays the tile out again.
    void appendImage(QString imageFile);
    void updateTypeIcon();
    /// Gives a parent of many tiles the default frames as one style sheet; tiles with the
    /// default styles made inside it then carry no sheet of their own.
    static void shareFrameStyles(QWidget* parent);
    /// Replaces the normal or the selected style sheet (the list's itemStyle and itemSelectedStyle).
    void setNormalStyle(const QString& style);
    void setSelectedStyle(const QString& style);
    void setShowDuration(bool on) { bShowDuration = on; }
    void setApplyOnHover(bool on) { bApplyOnHover = on; }
    void setShowTypeIcon(bool on);

    Q_INVOKABLE void showProgressBar(bool isShow = false);
    Q_INVOKABLE void setProgressVal(int val);

    ItemType itemType() const { return m_type; }
    /// The scaled picture painted on the picture label (null until the thumbnail job ended).
    QImage thumbnail() const { return m_thumbnail; }
    /// The context menu, made on first use: tiles come by the thousand, and menus sharing the
    /// panel's actions would make each new tile slower than the last.
    QMenu* contextMenu();
    /// Where the picture is drawn, in tile coordinates.
    QRect pictureRect() const;
    /// The title as shown: elided to seven tenths of the tile's width (empty before the tile
    /// was first shown, as a label's text would be).
    QString shownTitle() const;
    bool isTitleShown() const;
    /// The top text as shown, elided like the title.
    QString shownTopText() const;
    bool isTopTextShown() const;
    /// The resource of the kind's icon in the top bar; empty when the kind has none.
    QString typeIcon() const { return m_typeIconPath; }
    bool isTypeIconShown() const;
    /// The font and colour of the captions of a grid tile.
    QFont captionFont() const;
    QColor captionColor() const;
    // The controls below are made on first use.
    QProgressBar* progressBar();
    QPushButton* closeButton();
    QPushButton* applyButton();
    QPushButton* downloadButton();
    QTimeEdit* startEdit() const { return m_startEdit; }
    QTimeEdit* endEdit() const { return m_endEdit; }
    /// The context menu's actions in the order they were made: "Rotate Leftt", "Rotate Right",
    /// "Find Target", "Properties", "Remove".
    QList<QAction*> menuActions();

    /// The bound record; deleted later by the tile when it goes.
    MItemData* itemData = nullptr;
    /// The use counter of the library panel; the tile does not read it.
    int useCount = 0;
    /// The tile's strip of still frames, made once by the trim range selector; empty until then.
    QString stripPath;
    /// The thumbnail job was started; clear it to make createBackImage build a new one.
    bool thumbnailRequested = false;
    bool bApplyOnHover = false;
    bool bShowDuration = true;
    bool bShowTypeIcon = false;

signals:
    void removeItem(MListViewItem* item, bool bIncludeSelecteds = false);
    void selectItem(MListViewItem* item);
    void unSelectItem(MListViewItem* item);
    void doubleClickItem(MListViewItem* item);
    void popupMenuItem(MListViewItem* item);
    void timeChanged(qlonglong value, int flag);
    void applyItemeEvent(MListViewItem* item);
    void dropInsertSignal(MListViewItem* item, QStringList idList);
    void repaintSignal();

public slots:
    void setSpinBoxValue(qlonglong value, int flag);
    void remove(bool bIncludeSelected);
    /// Lays the tile out and, unless thumbnailRequested is set, starts its thumbnail job.
    void createBackImage();

private slots:
    void spinBoxValueChanged(QTime value);
    void contextMenuPopup(QPoint pos);
    void menutItemClick();
    void applyItem();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    friend class MListViewItemThumbnailJob;

    /// Where a box layout would put the parts of a grid tile.
    struct GridGeometry
    {
        QRect topText;
        QRect typeIcon;
        QRect closeButton;
        QRect picture;
        QRect title;
        QRect progressBar;
    };

    bool isClipLayout() const { return m_type == ItemTypeClip || m_type == ItemTypeMerge; }
    void buildClipLayout();
    MPanel* buildTopBar();
    void buildMenu();
    /// Runs a change of the menu now, or when the menu is made.
    void editMenu(std::function<void(QMenu*)> step);
    /// Shows t on a time editor with its signals blocked.
    static void showTime(QTimeEdit* edit, qint64 ms);
    GridGeometry gridGeometry() const;
    /// The hidden label whose polished font and colour the captions take.
    QLabel* captionProbe() const;
    QString elided(const QString& text) const;
    /// Elides the captions to the tile's width from now on and places the controls.
    void layoutWidget();
    void placeControls();
    void showDownloadButton(bool shown);
    void startThumbnailJob();
    void startCacheJob();
    void deliverThumbnail(const QImage& picture, const QString& newPicture);
    void paintPicture(QPainter& painter, const QRect& area);
    void paintGrid(QPainter& painter);
    void applyStyle();
    static bool isItemImageDrag(const QMimeData* mime);

    // --- GUI thread only
    const ItemType m_type;
    QString m_titleText;
    QString m_topText;
    QString m_tipText;
    QString m_typeIconPath;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_closable = true;
    bool m_menuEnabled = false;
    bool m_hidden = false;
    bool m_used = false;
    bool m_progressShown = false;
    /// The captions are elided and shown once the tile was laid out on its first show.
    bool m_laidOut = false;
    bool m_titleShown = true;
    bool m_topTextShown = true;
    int m_progressValue = 0;
    QMargins m_imageMargins;
    QImage m_thumbnail;
    QImage m_badge;
    QString m_normalStyle;
    QString m_selectedStyle;

    // Clip and merge tiles only.
    MPanel* m_topBar = nullptr;
    MPanel* m_imageArea = nullptr;
    MPanel* m_bottomPanel = nullptr;
    QLabel* m_typeIcon = nullptr;
    QLabel* m_topLabel = nullptr;
    QLabel* m_imageLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QTimeEdit* m_startEdit = nullptr;
    QTimeEdit* m_endEdit = nullptr;

    // Made on first use.
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_downloadButton = nullptr;

    QMenu* m_menu = nullptr;
    std::vector<std::function<void(QMenu*)>> m_menuSteps;
    QAction* m_rotateLeftAction = nullptr;
    QAction* m_rotateRightAction = nullptr;
    QAction* m_findTargetAction = nullptr;
    QAction* m_propertiesAction = nullptr;
    QAction* m_removeAction = nullptr;
};
