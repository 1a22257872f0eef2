/*
 * Builds the left column of a trim page and keeps its visible page in step with the working list.
 * The constructor lays a tool bar over a stacked layout of the add panel and both tile lists, and
 * routes the buttons and both lists' signals to its slots. It then runs listViewCheck so the first
 * view matches what the list holds. pageList picks the working list from m_trimType, and most
 * slots act through it. Tile selection, removal and addition go out as videoSelected, videoRemove
 * and addDuration, and importing on the Trim page first empties the trim list.
 */
#include "videoeditor/MClipLeftPanel.h"

#include <QBoxLayout>
#include <QCursor>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"
#include "videoeditor/DesktopDpi.h"

namespace {

// Passed as each of the three picture arguments of setImages, so the add button uses one file in
// all three picture slots.
const QString kAddImage = QStringLiteral(":/Skin/Clip/addfile.png");

} // namespace

MClipLeftPanel::MClipLeftPanel(int width, int height, int trimType, QWidget* parent)
    : MBaseWidget(width, height, parent)
    , m_trimType(trimType)
{
    // The widget's own vertical layout: the tool bar goes on top and the content panel below it.
    QBoxLayout* layout = getLayout(Qt::Vertical);

    m_toolPanel = new MPanel(Qt::Horizontal, this);
    m_toolPanel->setObjectName(QStringLiteral("ClipToolPanel"));
    m_toolPanel->setFixedHeight(uiScaled(40));
    m_importButton = new QPushButton(tr("Import video"), m_toolPanel);
    m_importButton->setFixedSize(uiScaled(150), uiScaled(25));
    m_importButton->setObjectName(QStringLiteral("clipPane_btnAddFile"));
    // 9 pt at a logical dpi of 120 or less, 8 pt above it: 96 dpi gives 9 pt and 144 dpi gives 8
    // pt.
    m_importButton->setStyleSheet(
        QStringLiteral("font-size:%1pt;").arg(DesktopDpi::logicalDpiX() < 121 ? 9 : 8));
    m_removeButton = new QPushButton(m_toolPanel);
    m_removeButton->setFixedSize(uiScaled(25), uiScaled(25));
    m_removeButton->setObjectName(QStringLiteral("clipPane_btnRemove"));
    m_toolPanel->addSpacing(uiScaled(5));
    m_toolPanel->addWidget(m_importButton);
    m_toolPanel->addSpacing(uiScaled(10));
    m_toolPanel->addWidget(m_removeButton);
    m_toolPanel->addStretch(1);

    m_contentPanel = new MPanel(Qt::Vertical, this);
    m_contentPanel->setObjectName(QStringLiteral("contentPanel"));
    // Both lists exist on every page and get the same setup. Only the one pageList returns is
    // worked on; the other stays at its index in the stack.
    m_trimList = new MListView(ItemTypeClip, m_contentPanel);
    m_mergeList = new MListView(ItemTypeMerge, m_contentPanel);
    configureList(m_trimList);
    configureList(m_mergeList);

    m_addPanel = new MPanel(Qt::Horizontal, m_contentPanel);
    m_addButton = new MImageButton(1, uiScaled(6), uiScaled(50), m_addPanel);
    m_addButton->setFixedSize(uiScaled(200), uiScaled(200));
    // This caption is temporary. listViewCheck, at the end of the constructor, sets the caption by
    // page type, and that is the only place the Merge page gets its own text.
    m_addButton->setImages(kAddImage, kAddImage,
                           trimType != 0 ? tr("Add videos here to trim") : tr("Add video here to trim"), kAddImage);
    m_addButton->setIconSize(0, uiScaled(90));
    m_addButton->setChecked(true);
    m_addButton->setCursor(QCursor(QPixmap(QStringLiteral(":/Skin/hand.ico"))));
    connect(m_addButton, SIGNAL(clicked()), this, SLOT(addVideoClick()));
    m_addPanel->getLayout()->addWidget(m_addButton, 0, Qt::AlignCenter);

    // The add order fixes the indices pageStack documents. The slots switch pages by widget, not
    // by index.
    m_pageStack = new QStackedLayout;
    m_pageStack->addWidget(m_addPanel);
    m_pageStack->addWidget(m_trimList);
    m_pageStack->addWidget(m_mergeList);
    m_contentPanel->addStackedLayout(m_pageStack);
    layout->addWidget(m_toolPanel);
    layout->addWidget(m_contentPanel);

    connect(m_importButton, SIGNAL(clicked(bool)), this, SLOT(addVideoClick()));
    connect(m_removeButton, SIGNAL(clicked(bool)), this, SLOT(removeItem()));
    // Both lists feed the same four slots, and none of those slots checks which list sent the
    // signal.
    for (MListView* list : {m_trimList.data(), m_mergeList.data()}) {
        connect(list, SIGNAL(itemSelected(MListViewItem*)), this, SLOT(itemSelected(MListViewItem*)));
        connect(list, SIGNAL(itemRemoved(MListViewItem*)), this, SLOT(itemRemoved(MListViewItem*)));
        connect(list, SIGNAL(itemEmpty()), this, SLOT(listViewCheck()));
        connect(list, SIGNAL(itemAdded(MListViewItem*)), this, SLOT(itemAdded(MListViewItem*)));
    }
    // Each list's count goes out tagged, false for the trim list and true for the merge list, so
    // one receiver can tell them apart.
    connect(m_trimList, &MListView::itemCountChangedSignal, this,
            [this](int count) { emit itemCountChangedSignal(count, false); });
    connect(m_mergeList, &MListView::itemCountChangedSignal, this,
            [this](int count) { emit itemCountChangedSignal(count, true); });
    // Tiles added from now on form one column of full-width rows.
    connect(this, &MBaseWidget::onShow, this, [this](int panelWidth, int) {
        for (MListView* list : {m_trimList.data(), m_mergeList.data()}) {
            if (!list)
                continue;
            // A 400-pixel panel at scale 1 gives tiles 395 wide and 82 high.
            list->itemWidth = panelWidth - uiScaled(5);
            list->itemHeight = uiScaled(82);
        }
    });

    // The first view and caption are settled before the selection is reported. A list that already
    // holds tiles reports its first selected one, and an empty selection reports null.
    listViewCheck();
    MListView* list = pageList();
    const QList<MListViewItem*> selected = list->getSelectedItems();
    itemSelected(selected.isEmpty() ? nullptr : selected.first());
    // isClip is true on the Trim and BatchTrim pages, and isEmpty reflects the working list only.
    emit actionChanged(m_trimType != 2, isEmptyList(list));
}

MListView* MClipLeftPanel::pageList() const
{
    // trimType 2 is Merge; 0, 1 and any other value work on the trim list.
    return m_trimType == 2 ? m_mergeList : m_trimList;
}

void MClipLeftPanel::configureList(MListView* list)
{
    list->setScrollBarPolicies(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAsNeeded);
    list->imageMarginTop = uiScaled(5);
    list->imageMarginSide = uiScaled(5);
    list->spaceX = uiScaled(1);
    list->spaceY = uiScaled(5);
    list->bSelectNewItem = true;
    list->setDropEnabled(true);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Scoped to the tile: unscoped, the selected tile's background reached its time boxes,
    // whose dark text then stood on it at less than 2:1.
    list->itemStyle = QStringLiteral("#lstViewItemCutFile{border-color:black; border-width:2px;}");
    list->itemSelectedStyle =
        QStringLiteral("#lstViewItemCutFile{border-color:green; border-width:2px; background-color:#535e7a;}");
    list->itemObjectName = QStringLiteral("lstViewItemCutFile");
}

// A null pointer, which is what a QPointer yields once its list is deleted, counts as empty, so
// callers need no check of their own.
bool MClipLeftPanel::isEmptyList(MListView* list)
{
    // Hidden tiles count too.
    return !list || list->getItems(false)->isEmpty();
}

// Runs once after construction and again whenever a list reports itemEmpty. With an empty working
// list it shows the add panel with a caption for the page type and emits actionChanged with
// isEmpty true. With tiles it only shows the list and emits nothing about actions.
// showTotalDuration goes out either way, true only on the Merge page.
void MClipLeftPanel::listViewCheck()
{
    const bool merge = m_trimType == 2;
    MListView* list = pageList();
    if (isEmptyList(list)) {
        m_pageStack->setCurrentWidget(m_addPanel);
        const QString text = merge             ? tr("Add files here to merge")
                             : m_trimType == 1 ? tr("Add videos here to trim")
                                               : tr("Add video here to trim");
        // Only the caption changes: setting the pictures again would size the picture to
        // the image and undo the button's own picture height.
        m_addButton->textLabel()->setText(text);
        m_addButton->setChecked(true);
        // isClip is false only on the Merge page.
        emit actionChanged(!merge, true);
    } else {
        m_pageStack->setCurrentWidget(list);
    }
    emit showTotalDuration(merge);
}

void MClipLeftPanel::addVideoClick()
{
    // Only the Trim page asks for a single file; the last argument allows several files on
    // BatchTrim and Merge.
    const QString title = m_trimType != 0 ? tr("Import Video Files") : tr("Import Video File");
    const QStringList files = askOpenFileNames(this, title, FILTER_VIDEOS, m_trimType != 0);
    // A cancelled dialog returns no files and leaves the lists and the page untouched.
    if (files.isEmpty())
        return;
    MListView* target = pageList();
    // Replacement happens only after files were chosen, and only on the Trim page when its list
    // already holds a video. BatchTrim and Merge append instead.
    if (m_trimType == 0 && !isEmptyList(m_trimList)) {
        // The new video replaces the old one and every segment cut from it. The segment panel
        // lets its tile go first: when none of the new files is readable, no new tile takes
        // the old one's place.
        emit videoSelected(nullptr);
        m_trimList->removeAllItems(false);
    }
    target->importVideos(files);
    // Shows the list just imported into, which is the trim list unless this is the Merge page.
    videoAddEvent(m_trimType != 2);
}

void MClipLeftPanel::videoAddEvent(bool isClip)
{
    m_pageStack->setCurrentWidget(isClip ? m_trimList : m_mergeList);
}

void MClipLeftPanel::removeItem()
{
    // Only the first selected tile is removed, even when several are selected.
    const QList<MListViewItem*> selected = pageList()->getSelectedItems();
    if (!selected.isEmpty())
        selected.first()->remove(false);
}

void MClipLeftPanel::itemRemoved(MListViewItem* item)
{
    // A tile without a record is ignored: no videoRemove, no page check and no change to the
    // duration.
    if (!item || !item->itemData)
        return;
    // Receivers hear of the removal before listViewCheck can switch to the add panel and emit
    // actionChanged.
    emit videoRemove(item);
    listViewCheck();
    // Only the Merge page keeps a running total. Removing a 90000 ms tile sends
    // addDuration(-90000).
    if (m_trimType == 2)
        emit addDuration(-item->itemData->getClipDuration());
}

void MClipLeftPanel::itemSelected(MListViewItem* item)
{
    // Null goes out both for no tile and for a tile without a record, so receivers only see tiles
    // whose record they can read.
    emit videoSelected(item && item->itemData ? item : nullptr);
}

void MClipLeftPanel::itemAdded(MListViewItem* item)
{
    // Sent on every page, while itemRemoved subtracts only on the Merge page.
    if (item && item->itemData)
        emit addDuration(item->itemData->getClipDuration());
}

// Works on every tile of the trim list, hidden ones included, whatever the page. With startTime
// 5000 and endTime 60000, a video ending at 120000 is cut to 60000, while one ending at 45000
// keeps 45000. Every record gets start 5000 and the given preserve flag.
void MClipLeftPanel::applyToAll(qlonglong startTime, qlonglong endTime, bool bPreserve)
{
    const QList<MListViewItem*> tiles = *m_trimList->getItems(false);
    for (MListViewItem* tile : tiles) {
        MItemData* record = tile->itemData;
        if (!record)
            continue;
        record->setStartTime(startTime);
        // The end is only ever lowered, never raised.
        if (record->getEndTime() >= endTime)
            record->setEndTime(endTime);
        // The tile shows the times and writes them back clamped to the source.
        tile->setStartTime(record->getStartTime());
        tile->setEndTime(record->getEndTime());
        record->bPreservTrim = bPreserve;
    }
}

void MClipLeftPanel::trimTypeChanged(bool bPreserve)
{
    // Only the first selected tile of the trim list takes the flag. No selection, or a tile
    // without a record, changes nothing.
    const QList<MListViewItem*> selected = m_trimList->getSelectedItems();
    if (!selected.isEmpty() && selected.first()->itemData)
        selected.first()->itemData->bPreservTrim = bPreserve;
}

void MClipLeftPanel::showEvent(QShowEvent* e)
{
    // Both lists get the space under the tool bar: a 600-pixel panel with a 40-pixel bar gives
    // lists 560 high. The sizes are set before the base handler runs.
    const int listHeight = height() - (m_toolPanel ? m_toolPanel->height() : 0);
    for (MListView* list : {m_trimList.data(), m_mergeList.data()}) {
        if (list)
            list->setViewSize(width(), listHeight);
    }
    MBaseWidget::showEvent(e);
}

MListView* MClipLeftPanel::trimList() const
{
    return m_trimList;
}

MListView* MClipLeftPanel::mergeList() const
{
    return m_mergeList;
}

MImageButton* MClipLeftPanel::addButton() const
{
    return m_addButton;
}

QPushButton* MClipLeftPanel::importButton() const
{
    return m_importButton;
}

QPushButton* MClipLeftPanel::removeButton() const
{
    return m_removeButton;
}

MPanel* MClipLeftPanel::addPanel() const
{
    return m_addPanel;
}

QStackedLayout* MClipLeftPanel::pageStack() const
{
    return m_pageStack;
}
