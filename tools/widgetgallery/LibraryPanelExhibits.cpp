/*
 * Builds the library-panel exhibits, one resource panel per page. Some pages have a category
 * clicked, one has no samples, and one shows a caption tile downloading. A singleton copies the
 * shipped content into a temporary folder and loads its catalogues there. Each panel is then built
 * while XDG_DATA_HOME points at that copy, and the panel waits for its tiles and their thumbnails
 * before it is returned.
 */
#include "GalleryExhibits.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "library/MResourcePanel.h"
#include "project/CatalogueLists.h"
#include "project/CatalogueLoading.h"
#include "shell/SharedUtils.h"

namespace {

// The shipped content, copied once into an app data folder of the gallery's own: the panel
// reads its catalogues and files from the app data folder, which must not be the user's.
class ContentFolder
{
public:
    static ContentFolder& instance()
    {
        static ContentFolder folder;
        return folder;
    }

    // Runs `work` with the app data folder pointed at the copy.
    template <typename Work>
    void use(Work work)
    {
        const QByteArray previous = qgetenv("XDG_DATA_HOME");
        // The data folder is the temporary root itself, so the app data location falls inside it.
        qputenv("XDG_DATA_HOME", m_root.path().toUtf8());
        work();
        if (previous.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previous);
    }

private:
    ContentFolder()
    {
        use([this] {
            // Resolved while the variable is overridden, so this is the app data folder under the
            // copy, never the user's.
            const QString target = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            const QString source = QStringLiteral(VORLIN_CONTENT_DIR);
            QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                // The path relative to the content folder is kept: a file at source +
                // "/music/a.mp3" lands at target + "/music/a.mp3".
                const QString to = target + file.mid(source.size());
                QDir().mkpath(QFileInfo(to).path());
                QFile::copy(file, to);
            }
            // Catalogues are loaded while the override is in place, so they are read from the
            // copied files.
            loadCatalogues(true);
        });
    }

    QTemporaryDir m_root;
};

// A panel on one page, shown once its tiles have arrived with their thumbnails.
MResourcePanel* panelOn(ResType type, bool withSamples = true)
{
    MResourcePanel* panel = nullptr;
    ContentFolder::instance().use([&] {
        // The global sample list is saved, emptied for the empty-page exhibits, and restored once
        // the panel is built, so later exhibits still see the samples.
        const QList<MSample*> samples = sampleList;
        if (!withSamples)
            sampleList.clear();
        panel = new MResourcePanel;
        loadStyleSheet(panel, QStringLiteral(":/qss/main.qss"));
        panel->resize(1000, 560);
        panel->setResType(type);
        panel->show();
        MListView* list = panel->getListView(type);
        // Waits up to 3 s for any tile. A page with no tiles waits the full time, then 400 ms more
        // before the list is restored.
        waitFor([&] { return list->getItems(false)->size() > 0; }, 3000);
        QTest::qWait(400);
        sampleList = samples;
    });
    // The thumbnail wait runs after the override is lifted, and checks only the tiles in view, for
    // up to 5 s.
    MListView* list = panel->getListView(type);
    waitFor(
        [&] {
            for (MListViewItem* tile : list->getVisibleItems()) {
                if (tile->thumbnail().isNull())
                    return false;
            }
            return true;
        },
        5000);
    return panel;
}

QWidget* clickCategory(MResourcePanel* panel, ResType type, int row)
{
    QListWidget* categories = panel->categoryList(type);
    // A row past the end leaves the panel on its current category.
    if (row < categories->count()) {
        categories->setCurrentRow(row);
        // Setting the current row does not raise itemClicked, which comes from the mouse, so the
        // signal is emitted by hand to make the panel load that category.
        emit categories->itemClicked(categories->item(row));
    }
    QTest::qWait(300);
    return panel;
}

QWidget* mediaPage()
{
    // The first sample category, so the shipped pictures show.
    return clickCategory(panelOn(ResTypeMedia), ResTypeMedia, 3);
}

QWidget* emptyMediaPage()
{
    return panelOn(ResTypeMedia, false);
}

QWidget* emptyMusicPage()
{
    MResourcePanel* panel = panelOn(ResTypeMusic);
    return clickCategory(panel, ResTypeMusic, 1); // My Music, which has no tiles yet
}

QWidget* downloadingCaption()
{
    MResourcePanel* panel = panelOn(ResTypeCaption);
    // Without the built content there is no caption to show downloading.
    const QList<MListViewItem*>* tiles = panel->getListView(ResTypeCaption)->getItems(false);
    // An empty or missing list returns the panel unchanged.
    if (!tiles || tiles->isEmpty())
        return panel;
    MListViewItem* tile = tiles->first();
    // The first tile is marked not downloaded and disabled, with the progress bar at 45.
    tile->setDownloaded(false);
    tile->setItemEnabled(false);
    tile->showProgressBar(true);
    tile->setProgressVal(45);
    QTest::qWait(100);
    return panel;
}

} // namespace

QVector<GalleryExhibit> libraryPanelExhibits()
{
    return {
        {QStringLiteral("library_panel_media"), QStringLiteral("Library panel: media page with the shipped samples"),
         mediaPage},
        {QStringLiteral("library_panel_media_empty"), QStringLiteral("Library panel: media page before any import"),
         emptyMediaPage},
        {QStringLiteral("library_panel_music"), QStringLiteral("Library panel: music page"),
         [] { return panelOn(ResTypeMusic); }},
        {QStringLiteral("library_panel_music_empty"), QStringLiteral("Library panel: My Music without tracks"),
         emptyMusicPage},
        {QStringLiteral("library_panel_captions"), QStringLiteral("Library panel: captions page"),
         [] { return panelOn(ResTypeCaption); }},
        {QStringLiteral("library_panel_caption_download"),
         QStringLiteral("Library panel: a caption tile while its video downloads"), downloadingCaption},
        {QStringLiteral("library_panel_transitions"), QStringLiteral("Library panel: transitions page"),
         [] { return panelOn(ResTypeTransition); }},
        {QStringLiteral("library_panel_filters"), QStringLiteral("Library panel: filters page"),
         [] { return panelOn(ResTypeFilter); }},
        {QStringLiteral("library_panel_overlays"), QStringLiteral("Library panel: overlays page"),
         [] { return panelOn(ResTypeOverlay); }},
        {QStringLiteral("library_panel_elements"), QStringLiteral("Library panel: elements page"),
         [] { return panelOn(ResTypeElement); }},
    };
}
