#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include "playback/PlayState.h"
#include "project/ProjectFileReader.h"
#include "project/ProjectFileStamp.h"
#include "shell/MBaseFrame.h"
#include "timeline/TraceType.h"

class MAudioProperty;
class MBaseProperty;
class MCaptionProperty;
class MExportData;
class MFilterProperty;
class MImageButton;
class MItemData;
class MListView;
class MListViewItem;
class MMedialProperty;
class MPanel;
class MProgressDlg;
class MResourcePanel;
class MStackedLayout;
class MTimeline;
class MTimelineItem;
class MTimelineView;
class MTransProperty;
class MVideoPlayerEx;
class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplashScreen;
class QSplitter;

/// The full-feature editor window, the main window of the normal mode: the media library
/// (or, in its place, the property page with the five property dialogs) beside the preview,
/// the tab bar that picks the library page, and the timeline below. It keeps the preview's
/// engine timeline in step with the timeline's items, opens the dialog of the edited item,
/// runs the project and menu commands and hands exports to a second process.
///
/// A project with changes that are not saved is never dropped silently: New Project, Open
/// Project, a recent entry and closing the window ask to save it first.
class MFullWnd : public MBaseFrame
{
    Q_OBJECT
public:
    MFullWnd(QWidget* parent, QSplashScreen* splash);
    ~MFullWnd() override;

    /// The resize edges for a point `pos` inside a window of `size`, with a sensitive rim of
    /// `border` pixels: top wins over bottom and left over right when the rims overlap.
    static Qt::Edges borderEdges(const QSize& size, const QPoint& pos, int border);

    /// The project name of a project file: its file name without folder and last extension,
    /// "My Movie" for none.
    static QString projectName(const QString& projectFile);

    /// True while the project has changes that are not saved.
    bool hasUnsavedChanges() const;
    QString currentProject() const { return currentProjectFile; }

    // The parts of the window, for the gallery and the tests.
    MVideoPlayerEx* previewPlayer() const { return player; }
    MTimeline* timelineWidget() const { return timeline; }
    MTimelineView* timelineView() const;
    MResourcePanel* libraryPanel() const { return resourcePanel; }
    MStackedLayout* leftPages() const { return leftStack; }
    MPanel* libraryPageWidget() const { return libraryPage; }
    MPanel* propertyPageWidget() const { return propertyPage; }
    MStackedLayout* propertyPages() const { return propertyStack; }
    MMedialProperty* mediaDialog() const { return mediaProperty; }
    MAudioProperty* audioDialog() const { return audioProperty; }
    MTransProperty* transitionDialog() const { return transProperty; }
    MCaptionProperty* captionDialog() const { return captionProperty; }
    MFilterProperty* filterDialog() const { return filterProperty; }
    QList<MImageButton*> tabButtons() const { return m_tabs; }
    QPushButton* timeDisplay() const { return durationLabel; }
    QMenuBar* menus() const { return menuBar; }
    QMenu* recentProjectsMenu() const { return recentMenu; }
    /// "Archive Project", which no menu shows.
    QAction* archiveAction() const { return actArchive; }
    qint64 previewDuration() const { return timelineDuration; }
    /// How many preview rebuilds ran since construction.
    int rebuildCount() const { return m_rebuilds; }

signals:
    void signalShow();

public slots:
    void exportTimeline(int outputType);
    void applyToTimeLine(QList<MItemData*>* dataList);
    void randonApplyItemSlot(MListView* listView);
    void applyToAllSlot(MListViewItem* item);
    void setPlayTimeline(bool reload = true);
    void setSeekPostion(qint64 frameNumber);
    Q_INVOKABLE void setPlayTimelineSync(bool reload);

private slots:
    void setSelectTab(MImageButton* selectedBtn);
    void tabBtnClick();
    void createNewRectMenu();
    void setDuration(qint64 duration, qint64 framenumber, bool isMain);
    void editItem(MTimelineItem* data, TraceType traceType, bool force = true, int flag = 0);
    void showSizePanel(MTimelineItem* item, bool seekStart = true);
    void beforeDrop(MTimelineItem* itemData);
    void selectItemDataSlot(MTimelineItem* itemData);
    void editTimelineItemslot(MTimelineItem* item, int flag = 0);
    void applyToAllDurSlot(qint64 duration, bool isTrans);
    void propertyTabCloseSlot();
    void propertyChangedSlot(MItemData* data);
    void playerStateChanged(PlayState state);
    void itemsDbClickSlot(MListViewItem* item);
    void addToTimelineSlot(MItemData* item, int flag);
    void menuClickSlot();
    void openProject(QString projectFile);
    void transModeChangedSlot(int mode);
    void itemsSelectedSlot(MListViewItem* item);
    void exportFinishedSlot(int status, int actionType, QString msg, MExportData* result);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildPlayArea();
    void buildLeftArea();
    void buildTabBar();
    void buildTimelineArea();
    void buildMenus();
    void connectParts();
    void connectLibrary();
    MImageButton* makeTab(const QString& text, const QString& picture);
    QAction* addMenuEntry(QMenu* menu, const QString& text, int standardKey = -1);
    void runDelayedStartTasks();
    void showPage(QWidget* page);
    void showMediaDialog(MTimelineItem* item, TraceType traceType, int flag);
    // The library panel's part of the start, tabs and close.
    void selectLibraryPage(int resType);
    void reloadLibraryMedia();
    void saveLibraryMedia();
    void importFromMenu(QObject* entry);

    // Project commands; each returns false when the user abandoned it or it failed.
    void newProject(int aspect);
    bool saveProject();
    bool saveProjectAs();
    bool writeProject();
    void archiveProject();
    void openProjectFile();
    /// Reads the file behind a progress box with Cancel; the open project is not touched.
    ProjectFileReader::Result readProjectFile(const QString& projectFile, ProjectFileReader& reader);
    /// The shown, application-modal "Load Project..." box; it deletes itself once accepted.
    MProgressDlg* newLoadProgress();
    /// False when the file to be written was changed by another program since this window
    /// read or wrote it and the user does not want it replaced.
    bool mayReplaceProjectFile();
    /// Remembers how the current project file looks now.
    void stampProjectFile();
    /// Asks to save a changed project; false when the command that asked must not go on.
    bool confirmDiscardChanges();
    void markSaved();

    int borderWidth = 5;
    qint64 timelineDuration = 0;
    QString currentProjectFile;
    QString m_stampedFile;                  // the file m_projectFileStamp describes
    ProjectFileStamp m_projectFileStamp;
    QPointer<QSplashScreen> splash;

    QSplitter* mainSplitter = nullptr;
    QSplitter* topSplitter = nullptr;
    MStackedLayout* leftStack = nullptr;
    MPanel* libraryPage = nullptr;
    MPanel* propertyPage = nullptr;
    MResourcePanel* resourcePanel = nullptr;
    MStackedLayout* propertyStack = nullptr;
    MMedialProperty* mediaProperty = nullptr;
    MAudioProperty* audioProperty = nullptr;
    MTransProperty* transProperty = nullptr;
    MCaptionProperty* captionProperty = nullptr;
    MFilterProperty* filterProperty = nullptr;
    MPanel* playPanel = nullptr;
    MVideoPlayerEx* player = nullptr;
    MPanel* tabPanel = nullptr;
    MPanel* playMidPanel = nullptr;
    QPushButton* durationLabel = nullptr;
    MImageButton* btnMedia = nullptr;
    MImageButton* btnMusic = nullptr;
    MImageButton* btnText = nullptr;
    MImageButton* btnTransition = nullptr;
    MImageButton* btnFilter = nullptr;
    MImageButton* btnOverlay = nullptr;
    MImageButton* btnElement = nullptr;
    MImageButton* btnSplit = nullptr;
    MImageButton* btnExport = nullptr;
    QList<MImageButton*> m_tabs;
    MPanel* footerPanel = nullptr;
    MTimeline* timeline = nullptr;
    QMenuBar* menuBar = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* exportMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QMenu* newProjectMenu = nullptr;
    QMenu* recentMenu = nullptr;
    QMenu* importMenu = nullptr;

    QAction* actNew169 = nullptr;
    QAction* actNew43 = nullptr;
    QAction* actOpen = nullptr;
    QAction* actSave = nullptr;
    QAction* actSaveAs = nullptr;
    QAction* actArchive = nullptr; // no menu shows it
    QAction* actSettings = nullptr;
    QAction* actImportMedia = nullptr;
    QAction* actImportFolder = nullptr;
    QAction* actImportMusic = nullptr;
    QAction* actExit = nullptr;
    QList<QAction*> m_exportActions; // output types 0 to 4 in order
    QAction* actOnlineHelp = nullptr;
    QAction* actContact = nullptr;
    QAction* actLogFolder = nullptr;
    QAction* actSendLog = nullptr;
    QAction* actUpdate = nullptr;
    QAction* actAbout = nullptr;

    bool m_propertyChanged = false; // a dialog changed an item since the last new, open or save
    QMetaObject::Connection m_rotateToBox; // the media dialog's rotations to the shown box
    bool m_closeConfirmed = false;
    bool m_shownBefore = false;
    int m_rebuilds = 0;
    // A rebuild of the preview asked for before the preview made its timeline (and whether
    // it was a reload), run when the timeline is opened.
    bool m_rebuildWaiting = false;
    bool m_rebuildWaitingReload = false;
};
