// The editor window's project commands (new, open, recent, save, save as, archive), the
// program commands of its menus and the hand-over of an export to the export process.

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDomDocument>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QUndoStack>
#include <QUrl>

#include "editor/MFullWnd.h"
#include "preview/MVideoPlayerEx.h"
#include "shell/AppFolders.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MAbout.h"
#include "shell/MConfig.h"
#include "shell/MSettingDlg.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/ProcessHelpers.h"
#include "shell/RecentProjects.h"
#include "shell/SharedUtils.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineView.h"

namespace {

const QString kProjectFilter = QStringLiteral("Project file(*.mproj)");
const QString kArchiveFilter = QStringLiteral("Archive file(*.zip)");

} // namespace

QString MFullWnd::projectName(const QString& projectFile)
{
    // Only the last extension goes: "Trip.2019.mproj" is the project "Trip.2019".
    if (projectFile.isEmpty())
        return QStringLiteral("My Movie");
    return QFileInfo(projectFile).completeBaseName();
}

bool MFullWnd::hasUnsavedChanges() const
{
    return m_propertyChanged || !timeline->undoStack()->isClean();
}

void MFullWnd::markSaved()
{
    timeline->undoStack()->setClean();
    m_propertyChanged = false;
}

bool MFullWnd::confirmDiscardChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const int answer = showQuestionBox(tr("Save Project"),
                                       tr("The project has changes that are not saved. Do you want to save them?"));
    if (answer == 1)
        return saveProject();
    return answer == -1;
}

void MFullWnd::menuClickSlot()
{
    QObject* entry = sender();
    if (!entry)
        return;
    if (entry == actNew169 || entry == actNew43) {
        newProject(entry == actNew169 ? 169 : 43);
    } else if (entry == actOpen) {
        openProjectFile();
    } else if (entry == actSave) {
        saveProject();
    } else if (entry == actSaveAs) {
        saveProjectAs();
    } else if (entry == actArchive) {
        archiveProject();
    } else if (entry == actSettings) {
        QPointer<MSettingDlg> dialog = new MSettingDlg(nullptr);
        dialog->setObjectName(QStringLiteral("MSettingDlg"));
        dialog->exec();
    } else if (entry == actImportMedia || entry == actImportFolder || entry == actImportMusic) {
        importFromMenu(entry);
    } else if (entry == actExit) {
        close();
    } else if (m_exportActions.contains(static_cast<QAction*>(entry))) {
        exportTimeline(m_exportActions.indexOf(static_cast<QAction*>(entry)));
    } else if (entry == actOnlineHelp || entry == actContact) {
        QDesktopServices::openUrl(QUrl(g_config.helpUrl.trimmed()));
    } else if (entry == actLogFolder) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs/");
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    } else if (entry == actSendLog) {
        sendLogFile();
    } else if (entry == actUpdate) {
        QString version;
        QString url;
        if (checkUpdate(true, version, url))
            timeline->downloadNewVersion(url, version);
    } else if (entry == actAbout) {
        QPointer<MAbout> about = new MAbout(nullptr);
        about->exec();
    }
}

void MFullWnd::newProject(int aspect)
{
    if (!confirmDiscardChanges())
        return;
    g_config.defaultAspect = aspect;
    saveConfig(QString(), true);
    player->setAspectRatio(aspect);
    timeline->clear();
    currentProjectFile.clear();
    timeline->showStatusText(aspect == 169 ? tr("New Project (16:9)") : tr("New Project (4:3)"), 0);
    markSaved();
}

void MFullWnd::openProjectFile()
{
    openProject(askOpenFileName(this, tr("Open Project"), projectDir(), kProjectFilter));
}

void MFullWnd::openProject(QString projectFile)
{
    if (projectFile.isEmpty())
        return;
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    const bool parsed = document.setContent(readTextFile(projectFile), &error, &line, &column);
    const QDomElement root = document.documentElement();
    // A well-formed file of another kind would load as an empty project over the user's work.
    if (parsed && root.tagName() != QLatin1String("Traces")) {
        line = root.lineNumber();
        column = root.columnNumber();
    }
    if (!parsed || document.isNull() || root.tagName() != QLatin1String("Traces")) {
        qInfo() << "Project:cannot load" << projectFile << error;
        showErrorBox(tr("Load Failed"), tr("Project file is incorrect,error:") + QString::number(line)
                                            + QStringLiteral(",") + QString::number(column));
        return;
    }
    if (!confirmDiscardChanges())
        return;
    timeline->clear();
    // The project keeps the aspect it was made with; its preview and its export follow it.
    const int aspect = root.attribute(QStringLiteral("aspect")).toInt();
    if ((aspect == 169 || aspect == 43) && aspect != g_config.defaultAspect) {
        g_config.defaultAspect = aspect;
        saveConfig(QString(), true);
    }
    player->setAspectRatio(g_config.defaultAspect);
    timelineView()->fromXmlDom(root);
    timeline->zoomTimelineFit();
    setPlayTimelineSync(true);
    document.clear();
    currentProjectFile = projectFile;
    timeline->showStatusText(projectName(projectFile), 0);
    markSaved();
    player->openPause();
}

bool MFullWnd::saveProject()
{
    const QString previous = currentProjectFile;
    if (currentProjectFile.isEmpty())
        currentProjectFile = askSaveFileName(this, tr("Save Project"), projectDir(), kProjectFilter);
    if (currentProjectFile.isEmpty())
        return false;
    if (writeProject())
        return true;
    currentProjectFile = previous;
    return false;
}

bool MFullWnd::saveProjectAs()
{
    const QString previous = currentProjectFile;
    currentProjectFile = askSaveFileName(this, tr("Save Project As..."), projectDir(), kProjectFilter);
    if (currentProjectFile.isEmpty())
        return false;
    if (writeProject())
        return true;
    // The project still belongs to the file it was last saved to.
    currentProjectFile = previous;
    return false;
}

bool MFullWnd::writeProject()
{
    const QString text = timelineView()->toXml(QString());
    if (!writeTextFile(text, currentProjectFile)) {
        qInfo() << "Project:cannot write" << currentProjectFile;
        showErrorBox(tr("Save Failed"), tr("Project file can not be written:") + currentProjectFile);
        return false;
    }
    addRecentProject(currentProjectFile);
    timeline->showStatusText(projectName(currentProjectFile), 0);
    timeline->showStatusText(QStringLiteral("Save project finished..."), 2);
    createNewRectMenu();
    markSaved();
    return true;
}

void MFullWnd::archiveProject()
{
    const QString path = askSaveFileName(this, tr("Archive Project"), projectDir(), kArchiveFilter);
    if (!path.isEmpty())
        timelineView()->archiveProject(path);
}

void MFullWnd::createNewRectMenu()
{
    recentMenu->clear();
    const QStringList projects = loadRecentProjects();
    for (int index = projects.size() - 1; index >= 0; --index) {
        QAction* entry = recentMenu->addAction(projectName(projects.at(index)));
        entry->setShortcut(QKeySequence());
        connect(entry, &QAction::triggered, this, [this, projects, index] { openProject(projects.at(index)); });
    }
}

void MFullWnd::exportTimeline(int outputType)
{
    if (activateWindowByTitle(tr("Exporting..."))) {
        qInfo() << "Export Windows is running.";
        return;
    }
    player->pause(true);
    const QString text = timelineView()->toExportXml(projectName(currentProjectFile));
    const QString path = QStringLiteral("%1/exp_%2.data").arg(g_config.videoTempDir, makeUniqueId(false));
    const QStringList arguments{QStringLiteral("--export"), QString::number(outputType), path};
    qInfo() << "Export:" << arguments;
    if (!writeTextFile(text, path) || !startProcess(QCoreApplication::applicationFilePath(), arguments, false)) {
        qInfo() << "Export:cannot start the export task with" << path;
        showErrorBox(tr("Export failed"), tr("Can not start the export task."));
    }
}
