#pragma once

#include <QList>
#include <QFutureWatcher>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "project/MItemData.h"
#include "shell/MBaseWidget.h"

class QAction;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStackedLayout;
class LibraryPrompts;
class MDownloadThread;
class MImageButton;
class MListView;
class MListViewItem;
class MMusicContorl;
class MPanel;

/// The pages of the library panel, in the order the editor's tabs and the timeline's list of
/// library views use.
enum ResType {
    ResTypeMedia = 0,
    ResTypeMusic = 1,
    ResTypeTransition = 2,
    ResTypeCaption = 3,
    ResTypeFilter = 4,
    ResTypeOverlay = 5,
    ResTypeElement = 6,
};

/// The media library of the editor: a column of category lists beside one page per resource
/// type (imported media, music, captions, transitions, filters, overlays, elements), each a
/// button bar over a grid of tiles. User actions become signals that the owner handles by
/// placing clones of the tiles' records on the timeline or previewing them. Missing caption
/// videos and catalogue music are downloaded on request, one thread per tile.
///
/// The owner (the editor window, or the wizard's music step) connects the signals by name and
/// sets the page with setResType. Lists handed out through applyToTimeLineSignal are new heap
/// lists of record clones: the receiver deletes the list and its records.
class MResourcePanel : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MResourcePanel(QWidget* parent = nullptr);
    ~MResourcePanel() override;

    /// The list of a page (types 0 to 6), null for any other value.
    MListView* getListView(ResType resType);
    /// Writes the user's imported media, in tile order, to "image_video.log", after the
    /// entries read from it that have not become tiles yet. A failed write keeps the previous
    /// file, is reported in a box and returns false.
    bool saveMediaList();
    /// Reads "image_video.log" once, without showing anything: a save before the list is
    /// loaded then keeps its entries.
    void readMediaList();
    /// Reads "image_video.log" back into the media page; reloaded media are never placed.
    void loadMediaList();
    /// Raises or lowers the use counter of the first media tile whose record key is `key`.
    void updateMediaUseCount(QString key, bool increase);
    /// A global point for a guide balloon: 0 the "Import Files" button's bottom centre, 1 the
    /// first media tile, anything else (0, 0).
    QPoint getGuidePoint(int which);
    /// Imports files into the media list without placing them on the timeline.
    void importMediaFiles(QStringList files);
    /// Removes the visible media tiles.
    void clearVisibleMedia();
    /// Replaces the file dialogs and the hint balloon (tests record them instead).
    void setPrompts(std::unique_ptr<LibraryPrompts> prompts);
    /// The music play control below the music list.
    MMusicContorl* musicControl() const { return m_musicControl; }
    /// The category list of a page (created on first use).
    QListWidget* categoryList(ResType resType) { return getCategoryPanel(resType); }
    /// The page shown for `resType`, or null.
    QWidget* page(ResType resType) const;
    int currentType() const { return m_resType; }

signals:
    void applyToTimeLineSignal(QList<MItemData*>* dataList);
    void randonApplyItemSignal(MListView* listView);
    void applyToAllSignal(MListViewItem* item);
    void itemSelectSignal(MListViewItem* item);
    void itemDBClickSignal(MListViewItem* item);
    void loadSampleSignal();
    void loadMusicSignal();
    void addToTimelineSignal(MItemData* item, int flag);

public slots:
    void addFile();
    void addFolder();
    void addMusicFile();
    void searchAddMusic(QString musicFile);
    void setShowMusicPlayer(bool show);
    void stopMusicPlay();
    void popupCaptionMenu(MListViewItem* item);
    void downloadCaption(MListViewItem* item);
    void downloadCaptionFinished(bool success, QString zipFile, MListViewItem* item);
    void popupMusicMenu(MListViewItem* item);
    void downloadMusic(MListViewItem* item);
    void downloadMusicFinished(bool success, QString zipFile, MListViewItem* item);
    void setResType(ResType resType);
    void setShowMusicTopPanel(bool bShow);
    void setShowMedialTopPanel(bool bShow);

private slots:
    void applyToTimelineSlot(MListViewItem* item);
    void applyAllVideo();
    void itemSelectSlot(MListViewItem* item);
    void itemDBClickSlot(MListViewItem* item);
    void filterByCategorySlot(ResType resType, QString categoryName);
    void loadSampleSlot();
    void loadMusicSlot();
    QListWidgetItem* getCategoryItemByName(QString category);
    void applyMenuClickSlot();
    QListWidget* getCategoryPanel(ResType resType);
    void loadCategoryData(ResType resType, QListWidget* categoryPanel);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class MResourcePanelTestAccess;

    MPanel* createTopPanel(ResType resType, QWidget* parent);
    QWidget* createMediaPanel();
    QWidget* createMusicPanel();
    QWidget* createTextPanel();
    QWidget* createTransitionPanel();
    QWidget* createFilterPanel();
    QWidget* createOverlayPanel();
    QWidget* createElementPanel();
    MListView* createListView(ItemType kind, const QString& objectName, QWidget* parent);
    QPushButton* createBarButton(const QString& text, int width, const QString& toolTip, QWidget* parent);
    void connectTileSignals(MListView* list);

    // Page handlers
    void mediaItemAdded(MListViewItem* tile);
    void mediaItemRemoved(MListViewItem* tile);
    void mediaFinishedLoad();
    void showMediaEmptyPage();
    void musicItemAdded(MListViewItem* tile);
    void musicItemRemoved(MListViewItem* tile);
    void musicItemEmpty();
    void musicFinishedLoad();
    void captionItemAdded(MListViewItem* tile);
    void menuItemAdded(MListView* list, MListViewItem* tile);
    void setHintOnAll(MListView* list);
    void appendHintOnAll(MListView* list);
    void enableSharedActions(MListViewItem* tile);
    void updateMediaCounterTexts();
    void setMyMusicCount(int count);
    void categoryClicked(ResType resType, QListWidgetItem* item);
    void showPage(int type);

    // Apply path
    void applySelection(QObject* sender);
    void showHint(const QString& text, QPushButton* button);
    void emitClones(const QList<MListViewItem*>& tiles, bool discardEmpty);

    // Imports
    void importAddTLToggled(bool checked);
    void setupImportCheckBox(QCheckBox* box);
    void importWithBracket(const QStringList& files);
    static QString fileIdentity(const QString& path);

    // Downloads
    void startDownload(MListViewItem* tile, bool caption);
    void forgetDownload(MListViewItem* tile);
    void cancelDownloads();

    QStackedLayout* m_pageStack = nullptr;
    QStackedLayout* m_categoryStack = nullptr;
    int m_resType = 8;
    MPanel* m_categoryColumn = nullptr;
    QListWidget* m_mediaCategory = nullptr;
    QListWidget* m_musicCategory = nullptr;
    QListWidget* m_captionCategory = nullptr;
    QListWidget* m_transitionCategory = nullptr;
    QListWidget* m_filterCategory = nullptr;
    QListWidget* m_overlayCategory = nullptr;
    QListWidget* m_elementCategory = nullptr;
    QWidget* m_mediaPage = nullptr;
    QWidget* m_musicPage = nullptr;
    QWidget* m_captionPage = nullptr;
    QWidget* m_transitionPage = nullptr;
    QWidget* m_filterPage = nullptr;
    QWidget* m_overlayPage = nullptr;
    QWidget* m_elementPage = nullptr;

    QStackedLayout* m_mediaStack = nullptr;
    MPanel* m_mediaEmptyPanel = nullptr;
    MImageButton* m_mediaImportButton = nullptr;
    MListView* m_mediaList = nullptr;
    MPanel* m_mediaBar = nullptr;
    QPushButton* m_importFilesButton = nullptr;
    QPushButton* m_importFolderButton = nullptr;
    QPushButton* m_addAllButton = nullptr;
    QPushButton* m_mediaAddButton = nullptr;
    QStringList m_mediaFilters;
    QCheckBox* m_importAddTLBar = nullptr;
    QCheckBox* m_importAddTLEmpty = nullptr;
    QAction* m_previewAction = nullptr;
    QAction* m_addToTimelineAction = nullptr;
    QListWidgetItem* m_albumItem = nullptr;
    QListWidgetItem* m_lastCategoryItem = nullptr;
    QMap<QString, int> m_mediaCounters;
    QList<MItemData*>* m_sampleRecords = nullptr;
    QFutureWatcher<void> m_sampleProbes;
    bool m_sampleRecordsHanded = false; // the media list owns the records once they are handed over

    QStackedLayout* m_musicStack = nullptr;
    MImageButton* m_musicImportButton = nullptr;
    MPanel* m_musicEmptyPanel = nullptr;
    QPushButton* m_loadMusicButton = nullptr;
    QPushButton* m_musicApplyButton = nullptr;
    MListView* m_musicList = nullptr;
    QList<MItemData*>* m_musicRecords = nullptr;
    QFutureWatcher<void> m_musicProbes;
    bool m_musicRecordsHanded = false; // the music list owns the records once they are handed over
    MPanel* m_musicBar = nullptr;
    QStringList m_audioFilters;
    QMenu* m_musicDownloadMenu = nullptr;
    QAction* m_musicDownloadAction = nullptr;

    MListView* m_captionList = nullptr;
    QList<MItemData*>* m_captionRecords = nullptr;
    MPanel* m_captionBar = nullptr;
    QPushButton* m_captionApplyButton = nullptr;
    QPointer<QMenu> m_captionDownloadMenu;
    QAction* m_captionDownloadAction = nullptr;

    QListWidgetItem* m_myMusicItem = nullptr;
    QListWidgetItem* m_videoItem = nullptr;
    QListWidgetItem* m_imageItem = nullptr;
    MMusicContorl* m_musicControl = nullptr;
    int m_myMusicCount = 0;

    MListView* m_transitionList = nullptr;
    QList<MItemData*>* m_transitionRecords = nullptr;
    QAction* m_applyToAllAction = nullptr;
    QAction* m_randomToAllAction = nullptr;
    MPanel* m_transitionBar = nullptr;
    QPushButton* m_randomToAllButton = nullptr;
    QPushButton* m_applyToAllButton = nullptr;

    MListView* m_filterList = nullptr;
    QList<MItemData*>* m_filterRecords = nullptr;
    MPanel* m_filterBar = nullptr;
    QPushButton* m_filterApplyButton = nullptr;

    MListView* m_overlayList = nullptr;
    QList<MItemData*>* m_overlayRecords = nullptr;
    MListView* m_elementList = nullptr;
    QList<MItemData*>* m_elementRecords = nullptr;

    MListView* m_currentList = nullptr;

    MPanel* m_overlayBar = nullptr;
    QPushButton* m_overlayApplyButton = nullptr;
    MPanel* m_elementBar = nullptr;
    QPushButton* m_elementApplyButton = nullptr;

    std::unique_ptr<LibraryPrompts> m_prompts;
    // "image_video.log" entries of earlier runs that are not tiles (yet).
    QStringList m_unloadedMediaList;
    bool m_mediaListRead = false;
    // Running downloads by tile; a tile leaves the map when its finish was handled.
    QMap<MListViewItem*, MDownloadThread*> m_downloads;
};
