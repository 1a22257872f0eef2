#include "editor/MFullWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplashScreen>
#include <QSplitter>
#include <QTimer>

#include "editor/MAudioProperty.h"
#include "editor/MCaptionProperty.h"
#include "editor/MFilterProperty.h"
#include "editor/MMedialProperty.h"
#include "editor/MStackedLayout.h"
#include "editor/MTransProperty.h"
#include "library/MResourcePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MTimelineUtils.h"
#include "shell/FontFitter.h"
#include "shell/MConfig.h"
#include "shell/MHintDlg.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/MTitleBar.h"
#include "shell/MWindowResizer.h"
#include "shell/SharedUtils.h"
#include "shell/ScreenFit.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

// The automatic update check and the usage event wait until the start has settled.
const int kDelayedStartMs = 30000;

} // namespace

MFullWnd::MFullWnd(QWidget* parent, QSplashScreen* splashScreen)
    : MBaseFrame(true, parent)
    , splash(splashScreen)
{
    loadStyleSheet(this, QStringLiteral(":/qss/main.qss"));
    setAppName(QStringLiteral("MainFull"));
    setMinimumSize(uiScaled(1300), uiScaled(800));
    setWindowState(Qt::WindowMaximized);
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(g_config.appName + tr(" - FULL FUNCTION"));
    createTitleBar(QStringLiteral("SimpleMainIcon"), true, true, true);
    titleBar()->setTitle(QString());

    mainSplitter = new QSplitter(Qt::Vertical);
    mainSplitter->setOpaqueResize(false);
    mainSplitter->setLineWidth(2);
    topSplitter = new QSplitter(Qt::Horizontal, mainSplitter);
    topSplitter->setOpaqueResize(true);
    topSplitter->setLineWidth(1);
    topSplitter->setMidLineWidth(1);

    buildPlayArea();
    buildLeftArea();
    buildTabBar();
    buildTimelineArea();

    mainSplitter->addWidget(topSplitter);
    mainSplitter->addWidget(tabPanel);
    mainSplitter->addWidget(footerPanel);
    getContentPanel(Qt::Vertical)->addWidget(mainSplitter);

    buildMenus();
    connectParts();
    connectLibrary();

    // The border is the window's own 5 unscaled pixels, with its own corner precedence.
    MWindowResizer::instance()->setEdgeFinder(
        this, [this](const QSize& size, const QPoint& pos) { return borderEdges(size, pos, borderWidth); });

    btnExport->setButtonEnabled(false);
    qInfo() << "MainWindow is created.";
    createNewRectMenu();
    QTimer::singleShot(kDelayedStartMs, this, [this] { runDelayedStartTasks(); });
}

MFullWnd::~MFullWnd()
{
    // The preview stops its engine threads in its own destructor, before the rest of the
    // window goes. It stays in the widget tree until then: a preview taken out of the window
    // and deleted later kept native child windows that belonged to the window's own, already
    // destroyed one.
    delete player;
    player = nullptr;
    MTimelineUtils::release();
}

void MFullWnd::buildPlayArea()
{
    playPanel = new MPanel(Qt::Vertical);
    playPanel->setObjectName(QStringLiteral("playPanel"));
    player = new MVideoPlayerEx(2, playPanel);
    player->setShowDuration(false);
    player->setShowVol(false);
    player->setShowSnapshot(false);
    player->setShowSetStartEnd(false);
    // The project being edited has the configured aspect (it is saved with it).
    player->setAspectRatio(g_config.defaultAspect);
    playPanel->addWidget(player);
}

void MFullWnd::buildLeftArea()
{
    auto* host = new QWidget;
    leftStack = new MStackedLayout(host);
    leftStack->setContentsMargins(0, 0, 0, 0);

    propertyPage = new MPanel(Qt::Vertical);
    propertyPage->setObjectName(QStringLiteral("playPanel"));
    propertyStack = new MStackedLayout;
    mediaProperty = new MMedialProperty(propertyPage);
    audioProperty = new MAudioProperty(propertyPage);
    transProperty = new MTransProperty(propertyPage);
    captionProperty = new MCaptionProperty(propertyPage);
    filterProperty = new MFilterProperty(propertyPage);
    for (QWidget* dialog : std::initializer_list<QWidget*>{mediaProperty, audioProperty, transProperty,
                                                           captionProperty, filterProperty})
        propertyStack->addWidget(dialog);
    propertyPage->addStackedLayout(propertyStack);

    libraryPage = new MPanel(Qt::Vertical);
    libraryPage->setObjectName(QStringLiteral("playPanel"));

    leftStack->addWidget(libraryPage);
    leftStack->addWidget(propertyPage);

    playPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    playPanel->resize(uiScaled(980), uiScaled(720));
    playPanel->setMinimumWidth(uiScaled(480));
    playPanel->setMaximumWidth(uiScaled(1280));
    playPanel->setMaximumHeight(uiScaled(720));

    // On a short screen the upper area gives way first: the timeline below keeps its minimum,
    // and with it the track rows and "Add Track".
    host->setMinimumHeight(uiScaled(120));
    topSplitter->addWidget(host);
    topSplitter->addWidget(playPanel);
    topSplitter->setStretchFactor(0, 3);
    topSplitter->setStretchFactor(1, 2);
}

MImageButton* MFullWnd::makeTab(const QString& text, const QString& picture)
{
    auto* button = new MImageButton(1, 0, 5, tabPanel);
    button->setImages(QStringLiteral(":/Skin/Timeline/icon_%1.png").arg(picture),
                      QStringLiteral(":/Skin/Timeline/icon_%1_on.png").arg(picture), text, QString());
    // Where the window is narrow for the font (a high DPI on a small screen) the tabs give up
    // width down to their icons, their labels' font shrinking to keep the text whole, rather than
    // overlap each other or push the time display out of the window.
    button->setFixedHeight(uiScaled(50));
    button->setMinimumWidth(uiScaled(36));
    button->setMaximumWidth(uiScaled(120));
    button->textLabel()->setMinimumWidth(1);
    FontFitter::keep(button->textLabel());
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(button, SIGNAL(clicked()), this, SLOT(tabBtnClick()));
    tabPanel->addWidget(button);
    tabPanel->getLayout()->setStretchFactor(button, 1);
    m_tabs.append(button);
    return button;
}

void MFullWnd::buildTabBar()
{
    tabPanel = new MPanel(Qt::Horizontal);
    tabPanel->setObjectName(QStringLiteral("tabControlPanel"));
    tabPanel->setFixedHeight(uiScaled(60));
    tabPanel->setContentsMargins(uiScaled(10), uiScaled(5), uiScaled(10), uiScaled(5));
    // A screen too narrow for the bar at its designed gaps (a large font on a small screen)
    // closes the gaps before the tabs give up width.
    const int gap = ScreenFit::availableArea(this).width() >= uiScaled(1400) ? uiScaled(20) : uiScaled(4);
    tabPanel->setMarginAndSpaceing(0, gap);
    tabPanel->addSpacing(gap);
    btnMedia = makeTab(tr("VIDEO/IMAGE"), QStringLiteral("media"));
    btnMusic = makeTab(tr("MUSIC"), QStringLiteral("music"));
    btnText = makeTab(tr("TEXT/CREDIT"), QStringLiteral("text"));
    btnTransition = makeTab(tr("TRANSITIONS"), QStringLiteral("tran"));
    btnFilter = makeTab(tr("FILTERS"), QStringLiteral("filter"));
    btnOverlay = makeTab(tr("OVERLAYS"), QStringLiteral("overlay"));
    btnElement = makeTab(tr("ELEMENTS"), QStringLiteral("element"));
    btnSplit = makeTab(tr("SPLITS"), QStringLiteral("split"));
    btnExport = makeTab(tr("EXPORT"), QStringLiteral("export"));
    btnSplit->hide();
    tabPanel->addSpacing(gap);
    tabPanel->addStretch(1);

    playMidPanel = new MPanel(Qt::Horizontal, tabPanel);
    playMidPanel->setObjectName(QStringLiteral("playMidPanel"));
    playMidPanel->setFixedHeight(uiScaled(60));
    playMidPanel->setMarginAndSpaceing(0, gap);
    playMidPanel->addStretch(1);
    durationLabel = new QPushButton(QStringLiteral("00:00:00.00"), playMidPanel);
    durationLabel->setFlat(true);
    durationLabel->setObjectName(QStringLiteral("BigDurationLabel"));
    // The tabs give way to the time; where even that is not enough its font shrinks.
    FontFitter::keep(durationLabel);
    playMidPanel->addWidget(durationLabel);
    playMidPanel->addSpacing(uiScaled(10));
    tabPanel->addWidget(playMidPanel);
}

void MFullWnd::buildTimelineArea()
{
    footerPanel = new MPanel(Qt::Vertical);
    footerPanel->setObjectName(QStringLiteral("footerPanel_clip"));
    timeline = new MTimeline(footerPanel);
    footerPanel->addWidget(timeline);
    // The tracks scroll: on a small screen with a large font the timeline gives up height
    // rather than push its Add Track row out of the window.
    footerPanel->setMinimumHeight(qMin(uiScaled(380), ScreenFit::availableArea(this).height() * 2 / 5));
}

QAction* MFullWnd::addMenuEntry(QMenu* menu, const QString& text, int standardKey)
{
    QAction* action = menu->addAction(text);
    if (standardKey >= 0)
        action->setShortcut(QKeySequence(QKeySequence::StandardKey(standardKey)));
    connect(action, &QAction::triggered, this, &MFullWnd::menuClickSlot);
    return action;
}

void MFullWnd::buildMenus()
{
    menuBar = new QMenuBar(this);

    fileMenu = menuBar->addMenu(tr("&FILE"));
    newProjectMenu = fileMenu->addMenu(tr("&New Project"));
    actNew169 = addMenuEntry(newProjectMenu, tr("16:9"));
    actNew43 = addMenuEntry(newProjectMenu, tr("4:3"));
    actOpen = addMenuEntry(fileMenu, tr("&Open Project"), QKeySequence::Open);
    recentMenu = fileMenu->addMenu(tr("&Open Recent..."));
    fileMenu->addSeparator();
    actSave = addMenuEntry(fileMenu, tr("&Save Project"), QKeySequence::Save);
    actSaveAs = addMenuEntry(fileMenu, tr("&Save Project AS..."), QKeySequence::SaveAs);
    fileMenu->addSeparator();
    actSettings = addMenuEntry(fileMenu, tr("&Settings"));
    importMenu = fileMenu->addMenu(tr("&Import Media"));
    actImportMedia = addMenuEntry(importMenu, tr("&Import Image&&Video"));
    actImportFolder = addMenuEntry(importMenu, tr("&Import Folder"));
    importMenu->addSeparator();
    actImportMusic = addMenuEntry(importMenu, tr("&Import Music"));
    fileMenu->addSeparator();
    actExit = addMenuEntry(fileMenu, tr("&Exit"), QKeySequence::Quit);

    // Archiving has its command but no entry in any menu.
    actArchive = new QAction(tr("&Archive Project"), this);
    connect(actArchive, &QAction::triggered, this, &MFullWnd::menuClickSlot);

    exportMenu = menuBar->addMenu(tr("&EXPORT"));
    m_exportActions << addMenuEntry(exportMenu, tr("&Create Video..."))
                    << addMenuEntry(exportMenu, tr("&Export to Devices..."));
    exportMenu->addSeparator();
    m_exportActions << addMenuEntry(exportMenu, tr("&Upload to Youtube..."))
                    << addMenuEntry(exportMenu, tr("&Upload to Facebook..."))
                    << addMenuEntry(exportMenu, tr("&Upload to Vimeo..."));

    helpMenu = menuBar->addMenu(tr("&HELP"));
    actOnlineHelp = addMenuEntry(helpMenu, tr("&Online Help"));
    actContact = addMenuEntry(helpMenu, tr("&Contact Service"));
    helpMenu->addSeparator();
    actLogFolder = addMenuEntry(helpMenu, tr("&Open Log Folder"));
    actSendLog = addMenuEntry(helpMenu, tr("&Send Log..."));
    helpMenu->addSeparator();
    actUpdate = addMenuEntry(helpMenu, tr("&Check for Updates"));
    helpMenu->addSeparator();
    actAbout = addMenuEntry(helpMenu, tr("&About us"));

    menuBar->setStyleSheet(QStringLiteral("padding-top:%1px;margin:%2px;")
                               .arg(3 * uiScale(), 0, 'g')
                               .arg(0 * uiScale(), 0, 'g'));
    titleBar()->addWidget(menuBar, true);
}

MTimelineView* MFullWnd::timelineView() const
{
    return timeline->timelineView();
}

void MFullWnd::showPage(QWidget* page)
{
    leftStack->setCurrentWidget(page);
}

void MFullWnd::setSelectTab(MImageButton* selectedBtn)
{
    for (MImageButton* tab : qAsConst(m_tabs))
        tab->setChecked(false);
    if (selectedBtn)
        selectedBtn->setChecked(true);
}

void MFullWnd::tabBtnClick()
{
    player->pause(true);
    auto* tab = qobject_cast<MImageButton*>(sender());
    setSelectTab(tab);
    if (!tab)
        return;
    showPage(libraryPage);
    // The library page each tab shows, in the library's resource-type numbers.
    const QList<QPair<MImageButton*, int>> pages = {{btnMedia, 0},  {btnMusic, 1},   {btnText, 3},
                                                    {btnTransition, 2}, {btnFilter, 4}, {btnOverlay, 5},
                                                    {btnElement, 6}};
    for (const auto& page : pages) {
        if (page.first == tab)
            selectLibraryPage(page.second);
    }
    MTimelineView* view = timelineView();
    MTimelineTrace* track = nullptr;
    if (tab == btnMedia && !view->traceList()->isEmpty())
        track = view->traceList()->first();
    else if (tab == btnMusic)
        track = view->findTrace(ItemTypeAudio, false);
    else if (tab == btnFilter)
        track = view->findTrace(ItemTypeFilter, false);
    if (track)
        track->setSelected(true, true);
    if (tab == btnExport)
        exportTimeline(-1);
}

void MFullWnd::showEvent(QShowEvent* e)
{
    MBaseFrame::showEvent(e);
    // Restoring the minimised window shows it again; the start steps belong to the first show.
    if (m_shownBefore)
        return;
    m_shownBefore = true;
    QTimer::singleShot(100, this, [this] {
        if (splash) {
            splash->hide();
            splash->deleteLater();
            splash = nullptr;
        }
        emit signalShow();
    });
    timeline->clear();
    markSaved();
    selectLibraryPage(0);
    // Read at once, shown after the guide: a window closed before that keeps the list.
    resourcePanel->readMediaList();
    if (g_config.showStartHint < 0) {
        QTimer::singleShot(200, this, [this] {
            if (isVisible())
                reloadLibraryMedia();
        });
        return;
    }
    QTimer::singleShot(500, this, [this] {
        if (!isVisible())
            return;
        // The window may be closed and deleted while the guide's own event loop runs; it
        // then deletes the guide with its other children, so the guide must not live on
        // this stack frame.
        const QPointer<MFullWnd> self(this);
        QPointer<MHintDlg> guide = new MHintDlg(this);
        guide->exec();
        delete guide.data();
        if (self && isVisible())
            reloadLibraryMedia();
    });
}

void MFullWnd::runDelayedStartTasks()
{
    if (!isVisible())
        return;
    traceAction(QStringLiteral("FULL"));
    QString version;
    QString url;
    if (checkUpdate(false, version, url))
        timeline->downloadNewVersion(url, version);
}

void MFullWnd::closeEvent(QCloseEvent* e)
{
    // Exit, the title bar and a desktop log-out all arrive here: the project's changes are
    // offered for saving before anything stops.
    if (!m_closeConfirmed && !confirmDiscardChanges()) {
        e->ignore();
        return;
    }
    m_closeConfirmed = true;
    player->stop(true);
    saveLibraryMedia();
    MBaseFrame::closeEvent(e);
    emit quit();
    e->accept();
}

bool MFullWnd::eventFilter(QObject* watched, QEvent* event)
{
    return MBaseFrame::eventFilter(watched, event);
}

void MFullWnd::resizeEvent(QResizeEvent* e)
{
    MBaseFrame::resizeEvent(e);
}

Qt::Edges MFullWnd::borderEdges(const QSize& size, const QPoint& pos, int border)
{
    const int x = pos.x();
    const int y = pos.y();
    const int w = size.width();
    const int h = size.height();
    const bool left = x >= 0 && x <= border;
    const bool right = x >= w - border && x <= w;
    const bool top = y >= 0 && y <= border;
    const bool bottom = y >= h - border && y <= h;
    Qt::Edges edges;
    if (left)
        edges |= Qt::LeftEdge;
    else if (right)
        edges |= Qt::RightEdge;
    if (top)
        edges |= Qt::TopEdge;
    else if (bottom)
        edges |= Qt::BottomEdge;
    return edges;
}
