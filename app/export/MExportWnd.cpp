#include "export/MExportWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <memory>

#include "export/ExportExitCode.h"
#include "export/MExportData.h"
#include "export/MExportPanel.h"
#include "export/SavePanelTarget.h"
#include "export/TemporaryRenders.h"
#include "export/UploadOutcomes.h"
#include "export/UploadThread.h"
#include "online/MTraceUrl.h"
#include "online/MUATracker.h"
#include "project/LoadReport.h"
#include "project/MEncodeResult.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MTitleBar.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"
#include "shell/XmlGuard.h"

namespace {

// The timeline ruler counts 20 frames per second; totalframe is in its frames.
const double kRulerFps = 20.0;
// How long closing waits for a cancelled upload's thread; the transfer is broken off at once,
// so only a thread stuck outside the network would take longer.
const int kUploadStopMs = 10000;
// The parts follow the first paint; a window the screen never paints (covered whole) makes
// them after this long all the same.
const int kPartsLatestMs = 1000;

ExportTargetFactory& targetFactory()
{
    static ExportTargetFactory factory;
    return factory;
}

ExportTargetSource* makeTargetSource(int outputType, QWidget* parent)
{
    if (targetFactory())
        return targetFactory()(outputType, parent);
    return SavePanelTarget::create(outputType, parent);
}

bool isUploadTarget(int outputType)
{
    return outputType >= 2 && outputType <= 4;
}

} // namespace

MExportWnd::MExportWnd(QString dataFile, int outputType, QWidget* parent)
    : MBaseFrame(true, parent)
    , outputType(outputType)
    , dataFile(std::move(dataFile))
{
    const double s = uiScale();
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    loadStyleSheet(this, QStringLiteral(":/qss/main.qss"));
    setFixedSize(int(1220 * s), int(600 * s));
    setAppName(QStringLiteral("ExportWnd"));
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(tr("Export "));
    TemporaryRenders::removeLeftovers();

    MTitleBar* bar = createTitleBar(QStringLiteral("SimpleMainIcon"), true, true, true);
    bar->setTitle(tr("Export..."));
    bar->setIconVisible(true);
    bar->setMaxVisible(false);
    bar->setCloseVisible(true);

    MPanel* content = getContentPanel(Qt::Vertical);
    content->setObjectName(QStringLiteral("ExportDlgPanel"));
    content->setContentsMargins(int(10 * s), int(10 * s), int(10 * s), 2);

    // The chooser comes into this place after the first paint.
    m_chooserHost = new MPanel(Qt::Vertical, this);
    m_chooserHost->setMarginAndSpaceing(0, 0);
    m_chooserHost->installEventFilter(this);

    footPanel = new MPanel(Qt::Horizontal, this);
    footPanel->setFixedHeight(int(60 * s));
    footPanel->setObjectName(QStringLiteral("ExportDlgFootPanel"));
    btnClose = new QPushButton(tr("Close"), footPanel);
    btnClose->setObjectName(QStringLiteral("ExportClose"));
    btnExport = new QPushButton(tr("Export"), footPanel);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    for (QPushButton* button : {btnClose, btnExport}) {
        button->setFixedSize(int(120 * s), int(40 * s));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    footPanel->addStretch(0);
    footPanel->addWidget(btnClose);
    footPanel->addSpacing(int(20 * s));
    footPanel->addWidget(btnExport);
    footPanel->addSpacing(int(20 * s));

    content->addWidget(m_chooserHost);
    content->addWidget(footPanel);

    connect(btnExport, &QPushButton::clicked, this, &MExportWnd::startExport);
    connect(btnClose, &QPushButton::clicked, this, &MExportWnd::close);
    connect(UploadOutcomes::instance(), &UploadOutcomes::ended, this,
            [this](const QString& render, bool uploaded) { uploadEnded(render, uploaded); });
}

MExportWnd::~MExportWnd()
{
    UploadThread::abortAll(kUploadStopMs);
    qDeleteAll(itemLists);
}

void MExportWnd::setTargetFactory(ExportTargetFactory factory)
{
    targetFactory() = std::move(factory);
}

ExportTargetSource* MExportWnd::chooser()
{
    if (savePanel)
        return savePanel;
    savePanel = makeTargetSource(outputType, m_chooserHost);
    savePanel->setTargetChangedHandler([this] { targetChangedInChooser(); });
    m_chooserHost->addWidget(savePanel->widget());
    if (isVisible())
        savePanel->widget()->show();
    updateExportButton();
    return savePanel;
}

bool MExportWnd::makeNextPart()
{
    if (!savePanel)
        chooser();
    else if (!m_loadTried)
        loadExportData();
    else
        return false;
    return true;
}

void MExportWnd::makePartsInTurns()
{
    if (makeNextPart())
        QTimer::singleShot(0, this, &MExportWnd::makePartsInTurns);
}

void MExportWnd::targetChangedInChooser()
{
    if (m_exportWaiting && savePanel->canBuildTarget()) {
        m_exportWaiting = false;
        // After the page's own selection code, which is still on its way.
        QTimer::singleShot(0, this, &MExportWnd::startExport);
    } else if (m_exportWaiting && !savePanel->isFilling()) {
        // Filled without a target: the page has nothing to export with.
        m_exportWaiting = false;
        setCursor(Qt::ArrowCursor);
    }
    updateExportButton();
}

void MExportWnd::loadExportData()
{
    chooser();
    m_loadTried = true;
    m_loadFailed = true;
    btnExport->setEnabled(false);
    m_exitCode = ExportBadData;
    if (dataFile.isEmpty()) {
        qInfo() << "Export Failed,File:" << dataFile;
        showErrorBox(tr("Failed"), tr("Your export data is incorrect."));
        close();
        return;
    }
    const QString text = readTextFile(dataFile);
    if (text.isEmpty()) {
        showErrorBox(tr("Bad data"), tr("Data is empty."));
        return;
    }
    QDomDocument document;
    int line = 0;
    int column = 0;
    QString depthError;
    // QDom descends once per nesting level: a file nested too deep is refused before it parses.
    const bool tooDeep = XmlGuard::nestsTooDeep(text.toUtf8(), &depthError);
    if (tooDeep || !document.setContent(text, nullptr, &line, &column) || document.isNull()) {
        const QString message = tr("Export data is incorrect,error:")
            + (tooDeep ? depthError : QString::number(line) + QStringLiteral(",") + QString::number(column));
        qInfo() << "Export Failed::" << dataFile << message;
        showErrorBox(tr("Bad data"), message);
        close();
        return;
    }

    const QDomElement root = document.documentElement();
    const int aspect = root.attribute(QStringLiteral("aspect")).toInt();
    // QString::toInt gives 0 for junk and for values beyond 32 bits.
    const int totalFrames = root.attribute(QStringLiteral("totalframe")).toInt();
    projectName = root.attribute(QStringLiteral("name"));
    qInfo() << "Export Load Data,Clip Count" << root.childNodes().count() << aspect << projectName;
    savePanel->setName(projectName);

    auto* items = new QList<MItemData*>;
    LoadReport report;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement() || node.nodeName() != QLatin1String("ItemData"))
            continue;
        auto* item = new MItemData(this);
        item->fromXml(node);
        if (report.admit(*item, node.toElement()))
            items->append(item);
        else
            delete item;
    }
    itemLists.append(items);
    qInfo() << "Export Load export data finished";
    report.show(tr("Export data loaded with problems"));

    duration = qint64(std::trunc(totalFrames / kRulerFps * 1000));
    savePanel->setDuration(duration);
    dataLoaded = true;
    m_loadFailed = false;
    m_exitCode = ExportNotRun;
    updateExportButton();
}

void MExportWnd::startExport()
{
    if (isExporting())
        return;
    chooser();
    if (!dataLoaded)
        loadExportData();
    if (!dataLoaded)
        return;
    if (itemLists.isEmpty() || itemLists.first()->isEmpty()) {
        m_exitCode = ExportBadData;
        showInfoBox(tr("Export failed"), tr("There is nothing to export."));
        return;
    }
    if (!savePanel->canBuildTarget() && savePanel->isFilling()) {
        // The press is kept until the page can say what to write.
        m_exportWaiting = true;
        setCursor(Qt::BusyCursor);
        updateExportButton();
        return;
    }
    m_exportWaiting = false;
    const std::unique_ptr<MEncodeResult> result(savePanel->getEncodeResult());
    if (!result) {
        setCursor(Qt::ArrowCursor);
        // The page has told the user why; nothing starts until it can build a target.
        updateExportButton();
        return;
    }
    btnExport->setEnabled(false);
    // The target is fixed now: the chooser stays as it is until the export has reported.
    savePanel->widget()->setEnabled(false);

    auto* record = new MExportData;
    record->fillFrom(*result);
    record->itemLists = itemLists;
    record->duration = duration;
    exportData = record;

    setCursor(Qt::BusyCursor);
    auto* panel = new MExportPanel(this);
    exportPanel = panel;
    panel->setExportData(record);
    connect(panel, &MExportPanel::signalExportFinished, this, &MExportWnd::exportFinishedSlot, Qt::QueuedConnection);
    panel->show();
    QTimer::singleShot(500, panel, [panel, record] { panel->runExport(record); });
    setCursor(Qt::ArrowCursor);
}

void MExportWnd::exportFinishedSlot(int status, int actionType, QString msg, MExportData* result)
{
    if (exportPanel)
        exportPanel->hide();
    savePanel->widget()->setEnabled(true);
    const bool uploadTarget = result && isUploadTarget(result->outputType);
    if (uploadTarget && status != MExportPanel::Finished)
        TemporaryRenders::release(result->outputPath);
    const int clipCount = itemLists.isEmpty() ? 0 : itemLists.first()->size();
    fullMakeTrace = MTraceUrl::fullMake(g_config.appId, clipCount, duration, result ? result->extension : QString(),
                                        g_config.userID);

    auto release = [result] {
        if (result)
            result->deleteLater();
    };
    auto closeWindow = [this] {
        dataLoaded = false;
        m_closeWanted = true;
        close();
    };

    m_uploadingRender.clear();
    if (status == MExportPanel::Finished && uploadTarget)
        m_exitCode = ExportNotUploaded; // until its upload says it reached the site
    else if (status == MExportPanel::Finished)
        m_exitCode = ExportSucceeded;
    else if (status == MExportPanel::Cancelled)
        m_exitCode = ExportCancelled;
    else
        m_exitCode = exportPanel && exportPanel->failureCode() != 0 ? exportPanel->failureCode() : ExportWriteFailed;
    if (status == MExportPanel::Cancelled) {
        showInfoBox(tr("Export cancelled"), msg);
        sendExportEvent();
        release();
        closeWindow();
        return;
    }
    if (status == MExportPanel::Failed) {
        showErrorBox(tr("Export failed"), msg);
        sendExportEvent();
        release();
        closeWindow();
        return;
    }
    if (status != MExportPanel::Finished) {
        showInfoBox(tr("Export finished"), msg);
        sendExportEvent();
        release();
        closeWindow();
        return;
    }
    const QString outputPath = result ? result->outputPath : QString();
    if (uploadTarget) {
        m_uploadingRender = outputPath;
        savePanel->uploadExported(result->outputType, outputPath);
        sendExportEvent();
        release();
        dataLoaded = false;
        updateExportButton();
        return;
    }
    switch (actionType) {
    case 0:
        showInfoBox(tr("Export successfully"), msg);
        break;
    case 1:
        if (revealInExplorer(outputPath)) {
            showMinimized();
        } else {
            // Without a file manager the window would just vanish: say where the video is.
            qInfo() << "Export:no file manager to show" << outputPath;
            QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(outputPath));
            showInfoBox(tr("Export successfully"), finishedWithoutFolderText(outputPath));
        }
        break;
    case 2:
        // The window stays while the system goes down; nothing else is done.
        sendExportEvent();
        shutdownComputer();
        return;
    default:
        break;
    }
    sendExportEvent();
    release();
    closeWindow();
}

void MExportWnd::uploadEnded(const QString& render, bool uploaded)
{
    // The question whether to cancel it is over with it.
    if (m_uploadQuestion)
        m_uploadQuestion->taskEnded();
    // Only the upload of the last export decides; an older render's late report changes nothing.
    if (render.isEmpty() || render != m_uploadingRender)
        return;
    m_uploadingRender.clear();
    m_exitCode = uploaded ? ExportSucceeded : ExportNotUploaded;
}

bool MExportWnd::isExporting() const
{
    return exportPanel && !exportPanel->finished;
}

void MExportWnd::updateExportButton()
{
    // Offered before the chooser is made and while its page fills: a press then is kept.
    const bool offered = !savePanel || savePanel->canBuildTarget() || savePanel->isFilling();
    btnExport->setEnabled(!m_loadFailed && !isExporting() && !m_exportWaiting && offered);
}

void MExportWnd::sendExportEvent()
{
    MUATracker::instance()->sendEventTracker(QStringLiteral("Export"), g_config.appId, appVersion(), 1);
}

void MExportWnd::showEvent(QShowEvent* e)
{
    MBaseFrame::showEvent(e);
    QTimer::singleShot(kPartsLatestMs, this, [this] {
        if (!m_partsQueued) {
            m_partsQueued = true;
            makePartsInTurns();
        }
    });
}

void MExportWnd::paintEvent(QPaintEvent* e)
{
    MBaseFrame::paintEvent(e);
    // The window is on the screen first; its parts follow in the next turns of the loop.
    if (!m_partsQueued) {
        m_partsQueued = true;
        QTimer::singleShot(0, this, &MExportWnd::makePartsInTurns);
    }
}

bool MExportWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_chooserHost)
        return MBaseFrame::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && !savePanel) {
        // Clicked before the chooser was made: it is made and laid out now, and the press goes
        // to the control under it, as if the chooser had been there all along.
        chooser();
        m_chooserHost->layout()->activate();
        auto* press = static_cast<QMouseEvent*>(event);
        m_pressTarget = m_chooserHost->childAt(press->pos());
        if (!m_pressTarget)
            return false;
        QMouseEvent forwarded(type, m_pressTarget->mapFrom(m_chooserHost, press->pos()), press->windowPos(),
                              press->screenPos(), press->button(), press->buttons(), press->modifiers());
        QApplication::sendEvent(m_pressTarget, &forwarded);
        return true;
    }
    if ((type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) && m_pressTarget) {
        // The rest of that click: the pointer is still held by the place it was pressed on.
        auto* mouse = static_cast<QMouseEvent*>(event);
        QPointer<QWidget> target = m_pressTarget;
        if (type == QEvent::MouseButtonRelease)
            m_pressTarget = nullptr;
        QMouseEvent forwarded(type, target->mapFrom(m_chooserHost, mouse->pos()), mouse->windowPos(),
                              mouse->screenPos(), mouse->button(), mouse->buttons(), mouse->modifiers());
        QApplication::sendEvent(target, &forwarded);
        return true;
    }
    return false;
}

void MExportWnd::closeEvent(QCloseEvent* e)
{
    if (isExporting()) {
        // The panel asks; its cancel report closes the window afterwards. An export that ended
        // while the question was open has reported already, and a close it asked for could not
        // happen inside this one: it happens now.
        exportPanel->close();
        if (!m_closeWanted) {
            e->ignore();
            return;
        }
    }
    if (UploadThread::anyRunning()) {
        auto* question = new TaskQuestion(this);
        m_uploadQuestion = question;
        const int answer = question->ask(tr("Exit"), tr("Do you want to cancel current upload task?"));
        const bool ended = question->hasEnded();
        question->deleteLater();
        // An upload that ended while this was asked has told its page; the window stays.
        if (answer != 1 || ended) {
            e->ignore();
            return;
        }
        // The upload thread calls into the interpreter: it ends before the process does.
        UploadThread::abortAll(kUploadStopMs);
    }
    MBaseFrame::closeEvent(e);
    // The process ends with its window. Qt's own quit on the last closed window is not relied
    // on: a close taken early, while the window still builds its parts, left it running.
    if (e->isAccepted())
        emit quit();
}

QString MExportWnd::finishedWithoutFolderText(const QString& path)
{
    return tr("Your export task is finished. No file manager could be opened to show it; the video "
              "is at:<br/><b>%1</b><br/>The path has been copied to the clipboard.")
        .arg(QDir::toNativeSeparators(path).toHtmlEscaped());
}
