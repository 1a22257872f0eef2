/*
 * Runs the first wizard step: a header with the import control above a two-page stack, with the
 * start picture on page 0 and the tile list on page 1. The start picture, the list's add tile and
 * the files menu entry all open the file dialog, and the folder entry opens a folder dialog. Both
 * routes end in importAndReport, which fills the list, switches the page and emits
 * itemAddedSignal. When the list empties, the panel falls back to page 0. buildProjectXml later
 * reads the tiles into the shared easyModeXml record.
 */
#include "easymode/ImportImgPanel.h"

#include <QBoxLayout>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedLayout>

#include "easymode/ImportImagButton.h"
#include "easymode/ScaledPixels.h"
#include "library/ImportRefusalBox.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MMedialItem.h"
#include "project/MMedialXml.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MPanel.h"
#include "shell/SharedConstants.h"

// A guarded pointer: it reads null once the panel it holds is destroyed.
QPointer<ImportImgPanel> wizardImportPanel;

namespace {

// A preview renders quickly from the first pictures only.
constexpr int kPreviewMediaLimit = 19;
// A GIF plays as a short clip.
constexpr float kGifSeconds = 2.0f;

} // namespace

ImportImgPanel::ImportImgPanel(QWidget* parent)
    : MBaseWidget(parent)
    , m_nameFilters{FILTER_ALL_SUPPORTED, FILTER_IMAGES, FILTER_VIDEOS}
{
    setTranslucent(true);
    QBoxLayout* layout = getLayout(Qt::Vertical);

    auto* header = new MPanel(Qt::Horizontal, this);
    m_importButton = new ImportImagButton(header);
    m_importButton->setFixedSize(scaledPixels(300), scaledPixels(60));
    header->addStretch(1);
    header->addWidget(m_importButton);
    header->addStretch(1);

    m_centerPanel = new MPanel(Qt::Horizontal, this);
    m_centerPanel->setObjectName(QStringLiteral("centerPanel"));
    m_startButton = new QPushButton(m_centerPanel);
    m_startButton->setObjectName(QStringLiteral("startImg"));
    m_startButton->setFlat(true);
    m_startButton->setFixedSize(scaledPixels(160), scaledPixels(77));
    const QPixmap hand(QStringLiteral(":/Skin/hand.ico"));
    // The hotspot is the picture's centre; when the resource does not load, the button keeps the
    // default cursor.
    if (!hand.isNull())
        m_startButton->setCursor(QCursor(hand, hand.width() / 2, hand.height() / 2));
    m_centerPanel->addStretch(1);
    m_centerPanel->addWidget(m_startButton);
    m_centerPanel->addStretch(1);

    m_listView = new MListView(ItemTypeVideo, this);
    m_listView->setDropEnabled(true);
    m_listView->setShowAddItem(true);
    m_listView->bScrollToLast = true;
    m_listView->bShowTypeIcon = true;

    // The order of these two addWidget calls fixes the indexes that showListPage and currentPage
    // use: 0 is the start panel, 1 is the list.
    m_pages = new QStackedLayout;
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_centerPanel);
    m_pages->addWidget(m_listView);

    layout->addWidget(header);
    layout->addLayout(m_pages);

    connect(m_startButton, &QPushButton::clicked, this, &ImportImgPanel::importImgesClick);
    connect(m_listView, &MListView::addItemClickedSignal, this, &ImportImgPanel::importImgesClick);
    connect(m_importButton, &ImportImagButton::importFilesSignal, this, &ImportImgPanel::importImgesClick);
    connect(m_importButton, &ImportImagButton::importFolderSignal, this, &ImportImgPanel::importImageFolder);
    connect(m_listView, &MListView::itemEmpty, this, &ImportImgPanel::itemEmpty);
    // Any change of the slides makes the prepared video data stale.
    connect(m_listView, &MListView::listViewChanged, this, [] {
        if (easyModeXml)
            easyModeXml->cleanVideoData(true);
    });
}

int ImportImgPanel::currentPage() const
{
    return m_pages ? m_pages->currentIndex() : 0;
}

void ImportImgPanel::showListPage(bool hasItems)
{
    if (m_pages)
        m_pages->setCurrentIndex(hasItems ? 1 : 0);
}

void ImportImgPanel::importImgesClick()
{
    const QStringList files = askOpenFileNames(this, tr("Import Media Files"), QStringLiteral("."), m_nameFilters);
    // A cancelled dialog returns an empty list, and nothing changes.
    if (files.isEmpty() || !m_listView)
        return;
    importAndReport(files);
}

void ImportImgPanel::importImageFolder()
{
    const QString folder = askExistingFolder(this, tr("Import Media Folder"), QStringLiteral("."),
                                              QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty() || !m_listView)
        return;
    // Only the folder itself: QDir matches the patterns without regard to case unless told
    // otherwise, and leaves hidden files out.
    const QDir dir(folder);
    // Sorting by name without regard to case gives a stable slide order; for example, b.PNG, a.jpg
    // and c.mp4 import as a.jpg then b.PNG. Only these five extensions are taken, so videos and
    // GIFs in the folder are left out.
    const QStringList names = dir.entryList(
        {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.ico"),
         QStringLiteral("*.tif")},
        QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (names.isEmpty())
        return;
    QStringList paths;
    for (const QString& name : names)
        paths << folder + QLatin1Char('/') + name;
    // The list page shows before the import runs; announceImport goes back to page 0 if no tile
    // results.
    showListPage(true);
    importAndReport(paths);
}

void ImportImgPanel::importAndReport(const QStringList& files)
{
    const QPointer<ImportImgPanel> self(this);
    QHash<QString, QString> reasons;
    const QStringList refused = m_listView->importFiles(files, false, &reasons);
    // If the panel was destroyed while importFiles ran, self is null and the panel is not touched
    // again.
    if (!self)
        return;
    announceImport();
    showImportRefusals(refused, reasons);
}

void ImportImgPanel::announceImport()
{
    // Files the list could not read add no tile: with none at all the wizard must not go on
    // to a slideshow without pictures.
    if (!m_listView || m_listView->getItems(false)->isEmpty()) {
        showListPage(false);
        return;
    }
    showListPage(true);
    emit itemAddedSignal();
}

void ImportImgPanel::itemEmpty()
{
    showListPage(false);
    emit itemEmptySignal();
}

int ImportImgPanel::totalFileSize()
{
    int total = 0;
    if (!m_listView)
        return total;
    // Each tile adds its kilobytes times 1024, cut to an int at every step: tiles of 1.5 KB and 2
    // KB give 1536 + 2048 = 3584 bytes. Tiles without data add nothing.
    for (MListViewItem* tile : *m_listView->getItems(false)) {
        if (tile->itemData)
            total = int(total + tile->itemData->fileSizeKB * 1024.0);
    }
    return total;
}

QByteArray ImportImgPanel::buildProjectXml(QString& xml, bool preview, bool writeFile)
{
    if (!m_listView || !easyModeXml)
        return QByteArray();
    const QList<MListViewItem*>& tiles = *m_listView->getItems(false);
    if (tiles.isEmpty())
        return QByteArray();

    // The old media items are deleted, not only removed, before the list is cleared, so each
    // rebuild starts empty.
    qDeleteAll(*easyModeXml->mediaItems);
    easyModeXml->mediaItems->clear();
    for (MListViewItem* tile : tiles) {
        // In preview the loop stops once 19 items are in; tiles without data are skipped and do
        // not count toward that limit.
        if (preview && easyModeXml->mediaItems->size() >= kPreviewMediaLimit)
            break;
        MItemData* record = tile->itemData;
        if (!record)
            continue;
        auto* item = new MMedialItem;
        item->filePath = record->getFilePath();
        item->arWidth = record->getWidth();
        item->arHeight = record->getHeight();
        if (!record->videoFile.isEmpty()) {
            // Video lengths go in as seconds: a maximum duration of 7500 ms gives 7.5. Videos and
            // GIFs get type 1 with a length, and other pictures get type 2 with length 0.
            item->duration = float(record->getMaxDuration(false) / 1000.0);
            item->mediaItemType = 1;
        } else if (QFileInfo(record->getThumbnailPath(0)).suffix().compare(QLatin1String("GIF"), Qt::CaseInsensitive)
                   == 0) {
            // A GIF is recognised by the suffix of its first thumbnail path in any case, e.g.
            // party.gif or PARTY.GIF.
            item->duration = kGifSeconds;
            item->mediaItemType = 1;
        } else {
            item->duration = 0;
            item->mediaItemType = 2;
        }
        easyModeXml->mediaItems->append(item);
    }

    xml = easyModeXml->toProjectXml();
    // An empty but non-null array, so callers can tell a built but unwritten project from the null
    // array returned when there are no tiles.
    if (!writeFile)
        return QByteArray("");
    return writeMedialXmlJobFile(xml);
}
