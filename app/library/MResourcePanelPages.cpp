// The seven pages of the library panel, their category lists and the handlers that keep
// counters, tile menus, hints and the empty-state pages in step as tiles come and go.

#include "library/MResourcePanel.h"

#include <QAction>
#include <QBoxLayout>
#include <QDebug>
#include <QCheckBox>
#include <QCursor>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QtConcurrent>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "library/MMusicContorl.h"
#include "library/TileBatchFeeder.h"
#include "project/CatalogueLists.h"
#include "project/MCaption.h"
#include "project/MElement.h"
#include "project/MFilter.h"
#include "project/MMusic.h"
#include "project/MOverlay.h"
#include "project/MSample.h"
#include "project/MTransition.h"
#include "project/MusicCatalogue.h"
#include "project/OverlayCatalogues.h"
#include "shell/AppFolders.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

namespace {

// Builds the seven library pages and keeps them in step with their tiles. Each page builder
// creates a top bar and a list view, and catalogue pages also get a heap list of MItemData
// records, each tagged with its catalogue entry and passed to addItemsAsync. Samples and catalogue
// music load 100 ms later: their files are probed on the thread pool, and the tiles are added only
// after the probes end. Category lists are created on first use and filter tiles by record
// category, groupText or catalogue category. The add and remove handlers keep the album and My
// Music counters, tile menus and hints current, and switch the media and music pages between their
// list and the empty-state panel.
const QString kAlbum = QStringLiteral("Album");
const QString kAll = QStringLiteral("All");
const QString kMyMusic = QStringLiteral("MyMusic");

QString categoryKey(const QListWidgetItem* item)
{
    // The key lives in Qt::UserRole, apart from the shown text that carries a count: "Video (3)"
    // has the key "Video". A null item gives an empty key.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QListWidgetItem* addCategoryItem(QListWidget* list, const QString& text, const QString& key)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, key);
    return item;
}

// The Category of a tile's catalogue record.
QString catalogueCategory(const MItemData* record)
{
    // Media samples, overlays, elements and imports return an empty category, so the default
    // filter branch shows such tiles only under "All".
    if (!record || !record->tag)
        return QString();
    if (auto* music = qobject_cast<MMusic*>(record->tag))
        return music->category;
    if (auto* caption = qobject_cast<MCaption*>(record->tag))
        return caption->category;
    if (auto* transition = qobject_cast<MTransition*>(record->tag))
        return transition->category;
    if (auto* filter = qobject_cast<MFilter*>(record->tag))
        return filter->category;
    return QString();
}

QCursor importCursor()
{
    return QCursor(QPixmap(QStringLiteral(":/Skin/hand.ico")));
}

} // namespace

// --- Category lists

QListWidget* MResourcePanel::getCategoryPanel(ResType resType)
{
    // A pointer to the member lets the single creation path below create and store the list for
    // any page.
    QListWidget** slot = nullptr;
    switch (resType) {
    case ResTypeMedia: slot = &m_mediaCategory; break;
    case ResTypeMusic: slot = &m_musicCategory; break;
    case ResTypeTransition: slot = &m_transitionCategory; break;
    case ResTypeCaption: slot = &m_captionCategory; break;
    case ResTypeFilter: slot = &m_filterCategory; break;
    case ResTypeOverlay: slot = &m_overlayCategory; break;
    case ResTypeElement: slot = &m_elementCategory; break;
    }
    // A value outside 0 to 6 matches no case and leaves the slot null.
    if (!slot)
        return nullptr;
    if (*slot)
        return *slot;

    auto* list = new QListWidget(m_categoryColumn);
    list->setObjectName(QStringLiteral("CategoryPanel"));
    list->setSpacing(int(5 * uiScale()));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The policy and the hide together keep a horizontal bar from showing in the narrow category
    // column.
    list->horizontalScrollBar()->hide();
    *slot = list;
    // resType is captured, so one handler serves every page's list.
    connect(list, &QListWidget::itemClicked, this,
            [this, resType](QListWidgetItem* item) { categoryClicked(resType, item); });
    // This fills m_albumItem, m_imageItem and m_videoItem, or m_myMusicItem. They stay null until
    // the media or music list has been created here, and the counter updaters dereference them.
    loadCategoryData(resType, list);
    return list;
}

void MResourcePanel::categoryClicked(ResType resType, QListWidgetItem* item)
{
    if (!item)
        return;
    // Remembered so that mediaFinishedLoad can click the same media category again once loading
    // ends.
    m_lastCategoryItem = item;
    filterByCategorySlot(resType, categoryKey(item));
}

void MResourcePanel::loadCategoryData(ResType resType, QListWidget* categoryPanel)
{
    // Overlays and elements have no count map, so their lists hold only "All (0)".
    QMap<QString, int> counts;
    switch (resType) {
    case ResTypeMedia: counts = sampleCategoryCount; break;
    case ResTypeMusic: counts = musicCategoryCount; break;
    case ResTypeTransition: counts = transitionCategoryCount; break;
    case ResTypeCaption: counts = captionCategoryCount; break;
    case ResTypeFilter: counts = filterCategoryCount; break;
    default: break;
    }
    // Clearing deletes the old items, so the stored category item pointers are assigned afresh
    // below.
    categoryPanel->clear();

    QListWidgetItem* allItem = nullptr;
    if (resType == ResTypeMedia) {
        // The media counts start at zero. updateMediaCounterTexts rewrites these texts as imports
        // arrive.
        m_albumItem = addCategoryItem(categoryPanel, QStringLiteral("My Album (0)"), kAlbum);
        m_imageItem = addCategoryItem(categoryPanel, QStringLiteral("Image (0)"), QStringLiteral("Image"));
        m_videoItem = addCategoryItem(categoryPanel, QStringLiteral("Video (0)"), QStringLiteral("Video"));
    } else {
        allItem = addCategoryItem(categoryPanel, kAll, kAll);
        if (resType == ResTypeMusic)
            m_myMusicItem = addCategoryItem(categoryPanel, QStringLiteral("My Music (0)"), kMyMusic);
    }

    // Captions always offer the six kinds the editor knows, whatever the catalogue holds.
    const QStringList keys = resType == ResTypeCaption
        ? QStringList{QStringLiteral("Opener"), QStringLiteral("End"),   QStringLiteral("Credit"),
                      QStringLiteral("Subtitle"), QStringLiteral("Title"), QStringLiteral("Caption")}
        : counts.keys();
    // The total covers only the categories listed. For captions, with catalogue counts Opener 3,
    // Title 2 and 4 in some seventh kind, "All" shows 5.
    int sum = 0;
    for (const QString& key : keys) {
        const int count = counts.value(key, 0);
        addCategoryItem(categoryPanel, QStringLiteral("%1 (%2)").arg(key).arg(count), key);
        sum += count;
    }
    if (allItem)
        allItem->setText(tr("All (%1)").arg(sum));
}

QListWidgetItem* MResourcePanel::getCategoryItemByName(QString category)
{
    // m_resType starts at 8, so this returns null until a valid page type has been set.
    if (category.isEmpty() || m_resType < ResTypeMedia || m_resType > ResTypeElement)
        return nullptr;
    // This can create the category list as a side effect.
    QListWidget* list = getCategoryPanel(static_cast<ResType>(m_resType));
    for (int i = 0; i < list->count(); ++i) {
        if (isSameText(categoryKey(list->item(i)), category))
            return list->item(i);
    }
    return nullptr;
}

void MResourcePanel::filterByCategorySlot(ResType resType, QString categoryName)
{
    MListView* list = getListView(resType);
    // Overlays and elements are never filtered, so a click in their category lists changes
    // nothing.
    if (!list || resType == ResTypeOverlay || resType == ResTypeElement)
        return;
    // A copy of the tile list is taken before visibility changes start.
    const QList<MListViewItem*> tiles = *list->getItems(false);
    bool anyVisible = false;
    for (MListViewItem* tile : tiles) {
        const MItemData* record = tile->itemData;
        bool visible = false;
        switch (resType) {
        case ResTypeMedia:
            // Imports carry groupText "Album" and a category of "Video" or "Image", so "My Album"
            // shows every import. Samples carry only their catalogue category and appear under
            // that alone.
            visible = record && (isSameText(record->category, categoryName) || isSameText(record->groupText, categoryName));
            break;
        case ResTypeMusic:
            // "All" shows every music tile, including tiles without a record.
            if (categoryName == kAll)
                visible = true;
            else if (record)
                visible = isSameText(record->tag ? catalogueCategory(record) : record->category, categoryName);
            break;
        default:
            // A tile without a record gives an empty category and shows only under "All".
            visible = categoryName == kAll || isSameText(catalogueCategory(record), categoryName);
            break;
        }
        tile->setVisible(visible);
        anyVisible = anyVisible || visible;
    }
    // The grid is laid out again so that hidden tiles leave no gaps.
    list->reLayoutItems(0, true);

    if (resType == ResTypeMedia) {
        // An empty "My Album" leaves the stack as it was, while any other category switches to the
        // list even when nothing in it is visible.
        if (anyVisible || categoryName != categoryKey(m_albumItem))
            m_mediaStack->setCurrentWidget(m_mediaList);
    } else if (resType == ResTypeMusic) {
        // Emitting itemEmpty runs musicItemEmpty, which shows the empty panel and also sets the My
        // Music counter to zero.
        if (anyVisible)
            m_musicStack->setCurrentWidget(m_musicList);
        else
            emit m_musicList->itemEmpty();
    }
}

// --- Page builders

MListView* MResourcePanel::createListView(ItemType kind, const QString& objectName, QWidget* parent)
{
    const double scale = uiScale();
    auto* list = new MListView(kind, parent);
    list->setObjectName(objectName);
    // Tile sizes follow the UI scale: at 1.5 a tile is 225 by 120 * 1.5 = 180.
    list->itemWidth = int(150 * scale);
    list->itemHeight = int(120 * scale);
    list->imageMarginTop = 1;
    list->imageMarginSide = 1;
    // These are the defaults for every page. The page builders change them where a page differs.
    list->bItemClosable = false;
    list->bShowTypeIcon = true;
    list->bApplyOnHover = true;
    list->bMultiSelect = false;
    list->setDropEnabled(true);
    return list;
}

void MResourcePanel::connectTileSignals(MListView* list)
{
    // String-based connections are matched by name when they are made, so these signatures must
    // keep matching the slots declared in the header.
    connect(list, SIGNAL(itemDbClick(MListViewItem*)), this, SLOT(itemDBClickSlot(MListViewItem*)));
    connect(list, SIGNAL(itemSelected(MListViewItem*)), this, SLOT(itemSelectSlot(MListViewItem*)));
    connect(list, SIGNAL(applyItemeEvent(MListViewItem*)), this, SLOT(applyToTimelineSlot(MListViewItem*)));
}

QWidget* MResourcePanel::createMediaPanel()
{
    const double scale = uiScale();
    // The three counter keys start at zero. Only mediaItemAdded raises them and mediaItemRemoved
    // lowers them.
    m_mediaCounters.insert(kAll, 0);
    m_mediaCounters.insert(QStringLiteral("Video"), 0);
    m_mediaCounters.insert(QStringLiteral("Image"), 0);

    auto* page = new MPanel(Qt::Vertical, this);
    page->setObjectName(QStringLiteral("ResourcePanel"));
    page->addWidget(createTopPanel(ResTypeMedia, page));

    m_mediaStack = new QStackedLayout;
    m_mediaEmptyPanel = new MPanel(Qt::Horizontal, page);
    auto* column = new MPanel(Qt::Vertical, m_mediaEmptyPanel);
    column->setFixedSize(int(220 * scale), int(120 * scale));
    m_mediaImportButton = new MImageButton(1, 0, int(10 * scale), column);
    m_mediaImportButton->setIconSize(int(170 * scale), int(80 * scale));
    m_mediaImportButton->setImages(QStringLiteral(":/Skin/Full/import.png"), QString(), tr("Import images and videos"),
                                   QString());
    m_mediaImportButton->setCursor(importCursor());
    m_mediaImportButton->setFixedSize(int(180 * scale), int(100 * scale));
    // The empty-state box copies the bar's box, so m_importAddTLBar must already exist here. It is
    // dereferenced straight after createTopPanel.
    m_importAddTLEmpty = new QCheckBox(m_importAddTLBar->text(), column);
    m_importAddTLEmpty->setObjectName(m_importAddTLBar->objectName());
    m_importAddTLEmpty->setFixedHeight(m_importAddTLBar->height());
    m_importAddTLEmpty->setToolTip(m_importAddTLBar->toolTip());
    column->addStretch(1);
    column->addWidget(m_mediaImportButton);
    column->addWidget(m_importAddTLEmpty);
    column->addStretch(1);
    column->getLayout()->setAlignment(m_mediaImportButton, Qt::AlignHCenter | Qt::AlignVCenter);
    column->getLayout()->setAlignment(m_importAddTLEmpty, Qt::AlignHCenter | Qt::AlignVCenter);
    m_mediaEmptyPanel->addStretch(1);
    m_mediaEmptyPanel->addWidget(column);
    m_mediaEmptyPanel->addStretch(1);
    // Both boxes read g_config.importAddTL. importAddTLToggled keeps them mirrored, blocking the
    // other box's signal so the toggle does not bounce back.
    setupImportCheckBox(m_importAddTLBar);
    setupImportCheckBox(m_importAddTLEmpty);

    m_mediaList = createListView(ItemTypeVideo, QStringLiteral("MListViewFull"), page);
    m_mediaList->imageMarginTop = int(scale);
    m_mediaList->imageMarginSide = int(scale);
    m_mediaList->bItemClosable = true;
    m_mediaList->bShowDuration = false;
    m_mediaList->bMultiSelect = true;
    m_mediaList->setShowAddItem(true);
    // The empty panel is added first, so a QStackedLayout shows it until a tile arrives.
    m_mediaStack->addWidget(m_mediaEmptyPanel);
    m_mediaStack->addWidget(m_mediaList);
    page->addStackedLayout(m_mediaStack);

    connectTileSignals(m_mediaList);
    connect(m_mediaList, SIGNAL(addItemClickedSignal()), this, SLOT(addFile()));
    connect(m_mediaImportButton, SIGNAL(clicked()), this, SLOT(addFile()));
    connect(this, SIGNAL(loadSampleSignal()), this, SLOT(loadSampleSlot()));
    connect(m_mediaList, &MListView::finishedLoadSign, this, &MResourcePanel::mediaFinishedLoad);
    // Only a count of zero is handled here. A non-zero count brings the list back through
    // mediaItemAdded.
    connect(m_mediaList, &MListView::itemCountChangedSignal, this, [this](int count) {
        if (count == 0)
            showMediaEmptyPage();
    });
    connect(m_mediaList, &MListView::itemAdded, this, &MResourcePanel::mediaItemAdded);
    connect(m_mediaList, &MListView::itemRemoved, this, &MResourcePanel::mediaItemRemoved);
    connect(m_mediaList, &MListView::itemEmpty, this, &MResourcePanel::showMediaEmptyPage);
    // Samples load 100 ms later through the panel's own signal, so the page can show before the
    // records are built.
    QTimer::singleShot(100, this, &MResourcePanel::loadSampleSignal);
    return page;
}

QWidget* MResourcePanel::createMusicPanel()
{
    const double scale = uiScale();
    // This one action is shared by every music tile's menu. menuItemAdded inserts it, and
    // enableSharedActions runs for the popped tile.
    m_musicDownloadAction = new QAction(tr("Download"), this);
    connect(m_musicDownloadAction, SIGNAL(triggered(bool)), this, SLOT(applyMenuClickSlot()));
    m_musicDownloadMenu = new QMenu(this);
    m_musicDownloadMenu->addAction(m_musicDownloadAction);

    auto* page = new MPanel(Qt::Vertical, this);
    page->setObjectName(QStringLiteral("ResourcePanel"));
    page->addWidget(createTopPanel(ResTypeMusic, page));

    m_musicStack = new QStackedLayout;
    m_musicEmptyPanel = new MPanel(Qt::Horizontal, page);
    m_musicImportButton = new MImageButton(1, 0, int(10 * scale), m_musicEmptyPanel);
    m_musicImportButton->setIconSize(int(170 * scale), int(170 * scale));
    m_musicImportButton->setImages(QStringLiteral(":/Skin/Full/import.png"), QString(), tr("Import musics here"),
                                   QString());
    m_musicImportButton->setCursor(importCursor());
    m_musicImportButton->setFixedSize(int(200 * scale), int(200 * scale));
    m_musicEmptyPanel->addStretch(1);
    m_musicEmptyPanel->addWidget(m_musicImportButton);
    m_musicEmptyPanel->addStretch(1);

    m_musicList = createListView(ItemTypeAudio, QStringLiteral("ImageListViewFull"), page);
    m_musicList->bShowDuration = false;
    m_musicList->setShowAddItem(true);
    m_musicStack->addWidget(m_musicEmptyPanel);
    m_musicStack->addWidget(m_musicList);

    m_musicControl = new MMusicContorl(page);
    m_musicControl->setFixedHeight(int(25 * scale));
    m_musicControl->getVideoWidget();
    // The play control starts hidden below the list.
    m_musicControl->hide();

    page->addStackedLayout(m_musicStack);
    page->addSpacing(int(5 * scale));
    page->addWidget(m_musicControl);

    connect(m_musicImportButton, SIGNAL(clicked()), this, SLOT(addMusicFile()));
    connect(m_musicList, SIGNAL(addItemClickedSignal()), this, SLOT(addMusicFile()));
    connectTileSignals(m_musicList);
    connect(m_musicList, &MListView::finishedLoadSign, this, &MResourcePanel::musicFinishedLoad);
    connect(m_musicList, &MListView::itemCountChangedSignal, this, [this](int count) {
        if (count == 0)
            m_musicStack->setCurrentWidget(m_musicEmptyPanel);
    });
    connect(m_musicList, &MListView::itemAdded, this, &MResourcePanel::musicItemAdded);
    connect(m_musicList, &MListView::itemRemoved, this, &MResourcePanel::musicItemRemoved);
    connect(m_musicList, &MListView::itemEmpty, this, &MResourcePanel::musicItemEmpty);
    connect(this, SIGNAL(loadMusicSignal()), this, SLOT(loadMusicSlot()));
    // Catalogue music loads later on the same 100 ms timer as the samples.
    QTimer::singleShot(100, this, &MResourcePanel::loadMusicSignal);
    // m_musicBar is dereferenced here, so it must exist once createTopPanel for the music page has
    // run.
    m_musicBar->show();
    return page;
}

QWidget* MResourcePanel::createTextPanel()
{
    m_captionDownloadAction = new QAction(tr("Download"), this);
    connect(m_captionDownloadAction, SIGNAL(triggered(bool)), this, SLOT(applyMenuClickSlot()));
    m_captionDownloadMenu = new QMenu(this);
    m_captionDownloadMenu->addAction(m_captionDownloadAction);

    auto* page = new MPanel(Qt::Vertical, this);
    page->setObjectName(QStringLiteral("ResourcePanel"));
    page->addWidget(createTopPanel(ResTypeCaption, page));
    m_captionList = createListView(ItemTypeCaption, QStringLiteral("ImageListView_Full"), page);
    // The margin is the scale truncated to whole pixels: 1.5 gives 1 and 2.25 gives 2.
    const int whole = int(uiScale());
    m_captionList->imageMarginTop = whole;
    m_captionList->imageMarginSide = whole;
    m_captionList->bShowTypeIcon = false;
    m_captionList->setShowAddItem(false);
    page->addWidget(m_captionList);
    connectTileSignals(m_captionList);
    connect(m_captionList, &MListView::itemAdded, this, &MResourcePanel::captionItemAdded);

    m_captionRecords = new QList<MItemData*>;
    for (MCaption* caption : captionList) {
        const QString base = caption->rootDir + caption->folder + QLatin1Char('/');
        // The emptiness test is needed because, with no thumbnail name, the path is the caption
        // folder itself, which exists. A missing name or file falls back to
        // DEFAULT_DOWNLOAD_IMAGE.
        const QString thumbnail =
            QFileInfo::exists(base + caption->thumImag) && !caption->thumImag.isEmpty() ? base + caption->thumImag
                                                                                        : DEFAULT_DOWNLOAD_IMAGE;
        auto* record = new MItemData(thumbnail, caption->name, caption->description);
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->tag = caption;
        record->itemtype = ItemTypeCaption;
        record->itemid = caption->id;
        record->captionHasDuration = caption->hasDuration;
        // The subtitle text is read now, and stays empty when the caption names no such file.
        record->assContent = caption->assFile.isEmpty() ? QString() : readTextFile(base + caption->assFile);
        record->initDuration(caption->duration);
        // downloaded follows caption->isReady, which downloadCaptionFinished sets again after a
        // download.
        record->downloaded = caption->isReady;
        record->title = caption->name;
        m_captionRecords->append(record);
    }
    m_captionList->addItemsAsync(m_captionRecords);
    qInfo().noquote() << "MResourcePanel::createTextPanel finished.";
    return page;
}

QWidget* MResourcePanel::createTransitionPanel()
{
    m_randomToAllAction = new QAction(tr("Random to All"), this);
    m_applyToAllAction = new QAction(tr("Apply to All"), this);
    connect(m_randomToAllAction, SIGNAL(triggered(bool)), this, SLOT(applyMenuClickSlot()));
    connect(m_applyToAllAction, SIGNAL(triggered(bool)), this, SLOT(applyMenuClickSlot()));

    auto* page = new MPanel(Qt::Vertical, this);
    page->setObjectName(QStringLiteral("ResourcePanel"));
    page->addWidget(createTopPanel(ResTypeTransition, page));
    m_transitionList = createListView(ItemTypeTransition, QStringLiteral("ImageListView_Full"), page);
    m_transitionList->setShowAddItem(false);
    page->addWidget(m_transitionList);
    connectTileSignals(m_transitionList);
    connect(m_transitionList, &MListView::itemAdded, this,
            [this](MListViewItem* tile) { menuItemAdded(m_transitionList, tile); });
    connect(m_transitionList, &MListView::finishedLoadSign, this, [this]() { setHintOnAll(m_transitionList); });

    m_transitionRecords = new QList<MItemData*>;
    for (MTransition* transition : transitionList) {
        const QString thumbnail = transitionDir() + transition->category + QLatin1Char('/') + transition->thumImage;
        // Transitions without a thumbnail file get no tile, so the page can hold fewer tiles than
        // the catalogue has entries.
        if (!QFileInfo::exists(thumbnail))
            continue;
        auto* record = new MItemData(thumbnail, transition->name, transition->description);
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->tag = transition;
        record->itemtype = ItemTypeTransition;
        record->itemid = transition->transId;
        // Transitions start at 3000 ms, while filters, overlays and elements start at 5000 ms.
        record->initDuration(3000);
        m_transitionRecords->append(record);
    }
    m_transitionList->addItemsAsync(m_transitionRecords);
    qInfo().noquote() << "MResourcePanel::createTransitionPanel finished.";
    return page;
}

QWidget* MResourcePanel::createFilterPanel()
{
    auto* page = new MPanel(Qt::Vertical, this);
    page->setObjectName(QStringLiteral("ResourcePanel"));
    page->addWidget(createTopPanel(ResTypeFilter, page));
    m_filterList = createListView(ItemTypeFilter, QStringLiteral("ImageListView_Full"), page);
    page->addWidget(m_filterList);
    connectTileSignals(m_filterList);
    connect(m_filterList, &MListView::itemAdded, this, [this](MListViewItem* tile) { menuItemAdded(m_filterList, tile); });
    connect(m_filterList, &MListView::finishedLoadSign, this, [this]() { setHintOnAll(m_filterList); });

    m_filterRecords = new QList<MItemData*>;
    for (MFilter* filter : filterList) {
        const QString thumbnail = filterDir() + filter->category + QLatin1Char('/') + filter->thumImage;
        if (!QFileInfo::exists(thumbnail))
            continue;
        auto* record = new MItemData(thumbnail, filter->name, filter->description);
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->tag = filter;
        record->itemtype = ItemTypeFilter;
        record->itemid = filter->filterId;
        record->initDuration(5000);
        m_filterRecords->append(record);
    }
    m_filterList->addItemsAsync(m_filterRecords);
    qInfo().noquote() << "MResourcePanel::createFilterPanel finished.";
    return page;
}

QWidget* MResourcePanel::createOverlayPanel()
{
    auto* page = new MPanel(Qt::Vertical, this);
    page->setObjectName(QStringLiteral("ResourcePanel"));
    page->addWidget(createTopPanel(ResTypeOverlay, page));
    m_overlayList = createListView(ItemTypeOverlay, QStringLiteral("ImageListView_Full"), page);
    m_overlayList->bMultiSelect = true;
    page->addWidget(m_overlayList);
    connectTileSignals(m_overlayList);
    connect(m_overlayList, &MListView::itemAdded, this, [this](MListViewItem* tile) { menuItemAdded(m_overlayList, tile); });
    connect(m_overlayList, &MListView::finishedLoadSign, this, [this]() { appendHintOnAll(m_overlayList); });

    m_overlayRecords = new QList<MItemData*>;
    for (MOverlay* overlay : overlayList) {
        const QString picture = getOverlayImagePath(overlay);
        if (!QFileInfo::exists(picture)) {
            qInfo().noquote() << "createOverlayPanel:Failed to overlayObj:" << picture;
            continue;
        }
        auto* record = new MItemData(picture, overlay->name, overlay->name);
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->itemtype = ItemTypeOverlay;
        // overlayKind is 1 for overlays and 2 for elements; otherwise the records are built the
        // same way.
        record->overlayKind = 1;
        record->tag = overlay;
        record->itemid = overlay->id;
        record->initDuration(5000);
        m_overlayRecords->append(record);
    }
    m_overlayList->addItemsAsync(m_overlayRecords);
    qInfo().noquote() << "MResourcePanel::createOverlayPanel finished.";
    return page;
}

QWidget* MResourcePanel::createElementPanel()
{
    auto* page = new MPanel(Qt::Vertical, this);
    page->setObjectName(QStringLiteral("ResourcePanel"));
    page->addWidget(createTopPanel(ResTypeElement, page));
    m_elementList = createListView(ItemTypeElement, QStringLiteral("ImageListView_Full"), page);
    page->addWidget(m_elementList);
    connectTileSignals(m_elementList);
    connect(m_elementList, &MListView::itemAdded, this, [this](MListViewItem* tile) { menuItemAdded(m_elementList, tile); });
    connect(m_elementList, &MListView::finishedLoadSign, this, [this]() { appendHintOnAll(m_elementList); });

    m_elementRecords = new QList<MItemData*>;
    for (MElement* element : elementList) {
        const QString picture = getElementImagePath(element);
        if (!QFileInfo::exists(picture))
            continue;
        auto* record = new MItemData(picture, element->name, element->name);
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->itemtype = ItemTypeElement;
        record->overlayKind = 2;
        record->tag = element;
        record->itemid = element->id;
        record->initDuration(5000);
        m_elementRecords->append(record);
    }
    m_elementList->addItemsAsync(m_elementRecords);
    qInfo().noquote() << "MResourcePanel::createElementPanel finished.";
    return page;
}

// --- Timed loads

void MResourcePanel::loadSampleSlot()
{
    qInfo().noquote() << "MResourcePanel: loadSampleSlot begin.";
    // Sample records carry their MSample in tag and its category, start hidden, and get closable
    // 0, where imported music gets 1.
    m_sampleRecords = new QList<MItemData*>;
    for (MSample* sample : qAsConst(sampleList)) {
        auto* record = new MItemData;
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->tag = sample;
        record->itemtype = ItemTypeVideo;
        record->category = sample->category;
        record->visible = false;
        record->closable = 0;
        m_sampleRecords->append(record);
    }
    // Probed on the pool, then added a batch per turn: a video sample's probe or a long list
    // would otherwise hold the window. The records are nobody else's until the probes end.
    m_sampleProbes.setFuture(QtConcurrent::map(*m_sampleRecords, [](MItemData* record) {
        // Each call touches only its own record, so the probes can run in parallel. The record's
        // file path is set and probed from the sample's path.
        record->setFilePath(static_cast<MSample*>(record->tag)->path, true);
    }));
    connect(&m_sampleProbes, &QFutureWatcher<void>::finished, this, [this]() {
        // When every probe has ended, the feeder adds the records to the media list in batches.
        auto* feeder = new TileBatchFeeder(m_mediaList, *m_sampleRecords);
        // From here on the media list owns the records.
        m_sampleRecordsHanded = true;
        connect(feeder, &TileBatchFeeder::finished, this,
                [] { qInfo().noquote() << "MResourcePanel: loadSampleSlot finished."; });
    });
}

void MResourcePanel::loadMusicSlot()
{
    m_musicRecords = new QList<MItemData*>;
    qInfo().noquote() << "MResourcePanel: loadMusicSlot start.";
    // Shared, so the finish handler reads the same flags: one per track, in record order, true
    // where the stored duration is under 10.
    auto unknownLengths = std::make_shared<QList<bool>>();
    for (MMusic* music : musicList) {
        auto* record = new MItemData(getMusicThumbnailPath(music), music->name, QString());
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->tag = music;
        record->itemtype = ItemTypeAudio;
        record->itemid = music->id;
        record->category = music->category;
        record->setTitle(music->name);
        record->initDuration(music->duration);
        record->downloaded = QFileInfo::exists(getMusicFilePath(music));
        record->imageFiles.append(getMusicThumbnailPath(music));
        record->closable = 0;
        unknownLengths->append(music->duration < 10);
        m_musicRecords->append(record);
    }

    // Every track is probed at each start: on the pool, so the window stays responsive. The
    // records are nobody else's until the probes have ended.
    const QList<MItemData*> records = *m_musicRecords;
    // Every track's file path is set and probed in parallel; each call touches only its own
    // record.
    m_musicProbes.setFuture(QtConcurrent::map(*m_musicRecords, [](MItemData* record) {
        record->setFilePath(getMusicFilePath(static_cast<MMusic*>(record->tag)), true);
    }));
    connect(&m_musicProbes, &QFutureWatcher<void>::finished, this, [this, records, unknownLengths]() {
        // The probed durations are written back to the catalogue entries, pairing each record with
        // its entry by index.
        for (int i = 0; i < records.size(); ++i)
            static_cast<MMusic*>(records.at(i)->tag)->duration = records.at(i)->getDuration();
        // The catalogue is saved only when some track began with a duration under 10. A single
        // entry of 0 saves the whole list.
        if (unknownLengths->contains(true))
            saveMusicList(QString());
        m_musicList->addItemsAsync(m_musicRecords);
        m_musicRecordsHanded = true;
        qInfo().noquote() << "MResourcePanel: loadMusicSlot finished.";
    });
}

// --- Media handlers

void MResourcePanel::updateMediaCounterTexts()
{
    // These three items exist only after the media category list has been created.
    m_albumItem->setText(tr("My Album (%1)").arg(m_mediaCounters.value(kAll)));
    m_videoItem->setText(tr("Video (%1)").arg(m_mediaCounters.value(QStringLiteral("Video"))));
    m_imageItem->setText(tr("Image (%1)").arg(m_mediaCounters.value(QStringLiteral("Image"))));
}

void MResourcePanel::mediaItemAdded(MListViewItem* tile)
{
    MItemData* record = tile->itemData;
    // The page switches before the counting below, so a first visible import replaces the empty
    // panel at once.
    if (m_mediaStack->currentWidget() == m_mediaEmptyPanel && m_mediaList->getVisiableItemCount() > 0)
        m_mediaStack->setCurrentWidget(m_mediaList);
    // Only records without a category count, and those are imports, because samples bring their
    // category from loadSampleSlot. A video file makes the record a Video, a record with neither
    // video nor audio an Image, and an audio-only import raises only the "All" counter.
    if (record && record->category.isEmpty()) {
        record->groupText = kAlbum;
        ++m_mediaCounters[kAll];
        if (!record->videoFile.isEmpty()) {
            record->category = QStringLiteral("Video");
            ++m_mediaCounters[record->category];
        } else if (record->audioFile.isEmpty()) {
            record->category = QStringLiteral("Image");
            ++m_mediaCounters[record->category];
        }
        updateMediaCounterTexts();
    }
    const QList<QListWidgetItem*> selected = m_mediaCategory->selectedItems();
    if (!selected.isEmpty()) {
        const QString key = categoryKey(selected.first());
        // With a category selected, a new tile shows only under "My Album" or its own category:
        // with "Image" selected, a new video tile is hidden.
        tile->setVisible(!(key != kAlbum && record && key != record->category));
    }
    menuItemAdded(m_mediaList, tile);
    // With no visible tile the count signal that follows shows the empty-state page again;
    // showing the list in between would hide and show every tile of it once per added tile.
    if (m_mediaList->getVisiableItemCount() > 0)
        m_mediaStack->setCurrentWidget(m_mediaList);
    // Records flagged applyToTimeline are forwarded with flag 0, between the -1 and the 1 that
    // importWithBracket emits around an import.
    if (record && record->applyToTimeline)
        emit addToTimelineSignal(record, 0);
}

void MResourcePanel::mediaItemRemoved(MListViewItem* tile)
{
    const MItemData* record = tile->itemData;
    // Tiles whose category is neither Video nor Image leave the counters alone.
    if (!record || (record->category != QLatin1String("Video") && record->category != QLatin1String("Image")))
        return;
    // Both counters stop at zero rather than going negative.
    m_mediaCounters[kAll] = qMax(0, m_mediaCounters.value(kAll) - 1);
    m_mediaCounters[record->category] = qMax(0, m_mediaCounters.value(record->category) - 1);
    updateMediaCounterTexts();
}

void MResourcePanel::mediaFinishedLoad()
{
    if (m_mediaList->getItems(false)->isEmpty()) {
        showMediaEmptyPage();
        return;
    }
    m_mediaStack->setCurrentWidget(m_mediaList);
    for (MListViewItem* tile : *m_mediaList->getItems(false))
        tile->setTipText(tr("Drag to timeline to apply"));
    // m_lastCategoryItem is set by clicks on any page's list, so anything that is not a media
    // category falls back to "My Album".
    QListWidgetItem* item = m_lastCategoryItem;
    if (item != m_albumItem && item != m_imageItem && item != m_videoItem)
        item = m_albumItem;
    // Emitting the list's own signal runs categoryClicked, which filters the tiles and remembers
    // the item again.
    emit m_mediaCategory->itemClicked(item);
}

void MResourcePanel::showMediaEmptyPage()
{
    m_mediaStack->setCurrentWidget(m_mediaEmptyPanel);
}

// --- Music handlers

void MResourcePanel::setMyMusicCount(int count)
{
    // The counter never falls below zero, even after more removals than additions.
    m_myMusicCount = qMax(0, count);
    m_myMusicItem->setText(tr("My Music (%1)").arg(m_myMusicCount));
}

void MResourcePanel::musicItemAdded(MListViewItem* tile)
{
    MItemData* record = tile->itemData;
    if (m_musicStack->currentWidget() == m_musicEmptyPanel && m_musicList->getVisiableItemCount() > 0)
        m_musicStack->setCurrentWidget(m_musicList);
    if (record && record->category.isEmpty()) {
        // An import has no category. It becomes "MyMusic", grouped under "All", and only these
        // tiles move the My Music counter.
        record->category = kMyMusic;
        record->groupText = kAll;
        setMyMusicCount(m_myMusicCount + 1);
    }
    menuItemAdded(m_musicList, tile);
    const QList<QListWidgetItem*> selected = m_musicCategory->selectedItems();
    if (!selected.isEmpty()) {
        const QString key = categoryKey(selected.first());
        // Unlike the media page, the key is compared exactly, not with isSameText.
        tile->setVisible(key == kAll || (record && key == record->category));
    }
}

void MResourcePanel::musicItemRemoved(MListViewItem* tile)
{
    if (tile->itemData && tile->itemData->category == kMyMusic)
        setMyMusicCount(m_myMusicCount - 1);
}

void MResourcePanel::musicItemEmpty()
{
    setMyMusicCount(0);
    m_musicStack->setCurrentWidget(m_musicEmptyPanel);
}

void MResourcePanel::musicFinishedLoad()
{
    const QString hint = tr("Drag to timeline to apply");
    for (MListViewItem* tile : *m_musicList->getItems(false)) {
        // Tiles that already show the hint keep their text, so a repeated load does not reset it.
        if (!tile->toolTip().contains(hint))
            tile->setTipText(hint);
    }
}

// --- Catalogue page handlers

void MResourcePanel::captionItemAdded(MListViewItem* tile)
{
    menuItemAdded(m_captionList, tile);
    const auto* caption = tile->itemData ? qobject_cast<MCaption*>(tile->itemData->tag) : nullptr;
    // A caption with inMainTrack of zero or more is listed as text with video, any other as text
    // only.
    const QString kind = caption && caption->inMainTrack >= 0 ? tr("Text & Video") : tr("Text Only");
    // The tooltip is rich text: the title and kind, a line break, then the drag hint.
    tile->setTipText(tr("%1 &nbsp;(%2)<br/>Drag to timeline to apply")
                         .arg(tile->itemData ? tile->itemData->title : QString(), kind));
}

// The shared actions at the top of a new tile's menu; inserted bottom first, since each
// insertion goes above the entries already there.
void MResourcePanel::menuItemAdded(MListView* list, MListViewItem* tile)
{
    // A null entry stands for a separator.
    QList<QAction*> top;
    if (list == m_mediaList || list == m_filterList)
        top = {m_previewAction, m_addToTimelineAction, nullptr};
    else if (list == m_musicList)
        top = {m_addToTimelineAction, m_previewAction, m_musicDownloadAction, nullptr};
    else if (list == m_captionList)
        top = {m_addToTimelineAction, m_previewAction, m_captionDownloadAction, nullptr};
    else if (list == m_transitionList)
        top = {m_addToTimelineAction, m_previewAction, nullptr, m_randomToAllAction, m_applyToAllAction, nullptr};
    else if (list == m_overlayList || list == m_elementList)
        top = {m_addToTimelineAction, nullptr};
    // Walking the list backwards with each insertion going above the last gives the transition
    // menu the order Add, Preview, separator, Random to All, Apply to All, separator.
    for (int i = top.size() - 1; i >= 0; --i) {
        if (top.at(i))
            tile->insertMenuAction(top.at(i));
        else
            tile->insertMenuSeparator();
    }
    // Music and caption tiles can be missing their files, so the shared actions are enabled again
    // for each tile as its menu pops up.
    if (list == m_musicList || list == m_captionList)
        connect(tile, &MListViewItem::popupMenuItem, tile, [this](MListViewItem* item) { enableSharedActions(item); });
}

void MResourcePanel::enableSharedActions(MListViewItem* tile)
{
    // A tile without a record, or with one not yet downloaded, disables preview and add to
    // timeline.
    const bool available = tile && tile->itemData && tile->itemData->downloaded;
    m_previewAction->setEnabled(available);
    m_addToTimelineAction->setEnabled(available);
}

void MResourcePanel::setHintOnAll(MListView* list)
{
    for (MListViewItem* tile : *list->getItems(false))
        tile->setTipText(tr("Drag to timeline to apply"));
}

void MResourcePanel::appendHintOnAll(MListView* list)
{
    for (MListViewItem* tile : *list->getItems(false))
        tile->setTipText(tile->toolTip() + QStringLiteral("\r\n") + tr("Drag to timeline to apply"));
}
