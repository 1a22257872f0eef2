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
#include "project/ProjectFileStamp.h"
#include "shell/MProgressDlg.h"
#include "shell/AppFolders.h"
#include "shell/ExportDataFiles.h"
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

// These filters and suffixes are shared by the open, save and archive file dialogs. The suffix is
// passed to askSaveFileName with its filter.
const QString kProjectFilter = QStringLiteral("Project file(*.mproj)");
const QString kArchiveFilter = QStringLiteral("Archive file(*.zip)");
const QString kProjectSuffix = QStringLiteral("mproj");
const QString kArchiveSuffix = QStringLiteral("zip");

} // namespace

QString MFullWnd::projectName(const QString& projectFile)
{
    // Only the last extension goes: "Trip.2019.mproj" is the project "Trip.2019".
    if (projectFile.isEmpty())
        return QStringLiteral("My Movie");
    // A name without any extension, such as "/tmp/Draft", gives "Draft".
    return QFileInfo(projectFile).completeBaseName();
}

bool MFullWnd::hasUnsavedChanges() const
{
    // Changes come from two places: dialog edits flagged in m_propertyChanged, and timeline edits
    // kept on the undo stack. Either one makes the project dirty.
    return m_propertyChanged || !timeline->undoStack()->isClean();
}

void MFullWnd::markSaved()
{
    // Both sources are reset together. The undo history stays; only its clean point moves to the
    // present.
    timeline->undoStack()->setClean();
    m_propertyChanged = false;
}

bool MFullWnd::confirmDiscardChanges()
{
    if (!hasUnsavedChanges())
        return true;
    const int answer = showQuestionBox(tr("Save Project"),
                                       tr("The project has changes that are not saved. Do you want to save them?"));
    // An answer of 1 saves, -1 goes on without saving, and any other answer stops the command. If
    // the user answers 1 but then abandons the save, or the save fails, this returns false and the
    // asking command stops too.
    if (answer == 1)
        return saveProject();
    return answer == -1;
}

void MFullWnd::menuClickSlot()
{
    // The action is known only through sender(), so this slot does its work only when it is
    // reached through a signal.
    QObject* entry = sender();
    if (!entry)
        return;
    if (entry == actNew169 || entry == actNew43) {
        // 169 and 43 are the aspect codes that the status text below shows as 16:9 and 4:3.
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
        // The action's position in m_exportActions is the output type handed on, from 0 to 4.
        exportTimeline(m_exportActions.indexOf(static_cast<QAction*>(entry)));
    } else if (entry == actOnlineHelp || entry == actContact) {
        openHelpPage(entry == actOnlineHelp ? tr("Online Help") : tr("Contact Service"));
    } else if (entry == actLogFolder) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs/");
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    } else if (entry == actSendLog) {
        sendLogFile();
    } else if (entry == actUpdate) {
        QString version;
        QString url;
        // checkUpdate fills version and url; a download starts only when it returns true.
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
    // The chosen aspect becomes the saved default before the timeline is cleared.
    g_config.defaultAspect = aspect;
    saveConfig(QString(), true);
    player->setAspectRatio(aspect);
    timeline->clear();
    currentProjectFile.clear();
    // With no project file, the stamp describes an empty path. A later first save to a new path
    // then differs from m_stampedFile and is never mistaken for a file changed by another program.
    stampProjectFile();
    timeline->showStatusText(aspect == 169 ? tr("New Project (16:9)") : tr("New Project (4:3)"), 0);
    // markSaved comes last, so clearing the timeline is not counted as an unsaved change.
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
    // The open project stays untouched until the new file is read whole.
    ProjectFileReader reader;
    // The stamp is taken before the read. If another program changes the file after this point,
    // the next save still notices it.
    const ProjectFileStamp stamp = ProjectFileStamp::of(projectFile);
    const ProjectFileReader::Result result = readProjectFile(projectFile, reader);
    // Both a cancel and a failure return before anything else is touched, so the open project
    // stays exactly as it was.
    if (result == ProjectFileReader::Result::Cancelled)
        return;
    if (result == ProjectFileReader::Result::Failed) {
        qInfo() << "Project:cannot load" << projectFile << reader.error();
        showErrorBox(tr("Load Failed"), tr("Project file is incorrect,error:") + reader.error());
        return;
    }
    // The save question comes only after the new file was read in full, so an unreadable file
    // never asks the user to save first.
    if (!confirmDiscardChanges())
        return;
    QPointer<MProgressDlg> progress = newLoadProgress();
    progress->setCancelVisible(false);
    // The second box counts loaded items. Its maximum is at least 1, so a project with no items
    // still gets a valid range.
    progress->setProgressMax(qMax(1, reader.itemCount()));
    const QMetaObject::Connection link = connect(timelineView(), &MTimelineView::projectItemLoaded, progress.data(),
                                                 &MProgressDlg::setProgress);
    timeline->clear();
    // The project keeps the aspect it was made with; its preview and its export follow it.
    const int aspect = reader.root().attribute(QStringLiteral("aspect")).toInt();
    // Only 169 and 43 are accepted. A missing or other attribute, which toInt turns into 0 or some
    // other number, keeps the current default.
    if ((aspect == 169 || aspect == 43) && aspect != g_config.defaultAspect) {
        g_config.defaultAspect = aspect;
        saveConfig(QString(), true);
    }
    player->setAspectRatio(g_config.defaultAspect);
    timelineView()->fromXmlDom(reader.root());
    // The item counter is connected only while fromXmlDom runs.
    disconnect(link);
    reader.clear();
    timeline->zoomTimelineFit();
    // The preview is rebuilt synchronously before the project counts as loaded and saved.
    setPlayTimelineSync(true);
    currentProjectFile = projectFile;
    m_stampedFile = projectFile;
    // The stamp from before the read is kept rather than a fresh one, for the reason given where
    // it was taken.
    m_projectFileStamp = stamp;
    timeline->showStatusText(projectName(projectFile), 0);
    markSaved();
    // The box is held by a QPointer because it may already be gone when the load ends.
    if (progress)
        progress->accept();
    player->openPause();
}

MProgressDlg* MFullWnd::newLoadProgress()
{
    auto* progress = new MProgressDlg(tr("Load Project..."), this);
    progress->setObjectName(QStringLiteral("LoadProjectProgress"));
    progress->setPercentVisible(true);
    // The load lets events through to keep the box painted; the editor must not take clicks
    // meanwhile.
    progress->setWindowModality(Qt::ApplicationModal);
    progress->exec();
    return progress;
}

ProjectFileReader::Result MFullWnd::readProjectFile(const QString& projectFile, ProjectFileReader& reader)
{
    QPointer<MProgressDlg> progress = newLoadProgress();
    // The reader reports progress as a percent, so the range is 0 to 100.
    progress->setProgressMax(100);
    bool cancelled = false;
    const QMetaObject::Connection link =
        connect(progress.data(), &MProgressDlg::cancelSignal, this, [&cancelled] { cancelled = true; });
    // processEvents lets a click on Cancel arrive during the read. Returning false from the
    // callback then tells the reader to stop.
    const ProjectFileReader::Result result = reader.read(projectFile, [&](int percent) {
        if (progress)
            progress->setProgress(percent);
        QCoreApplication::processEvents();
        return !cancelled;
    });
    disconnect(link);
    if (progress)
        progress->accept();
    // A Cancel that arrived during the read makes the result Cancelled, even when the reader
    // finished anyway.
    return cancelled ? ProjectFileReader::Result::Cancelled : result;
}

bool MFullWnd::saveProject()
{
    const QString previous = currentProjectFile;
    // Only an unnamed project asks for a file; a named one is written in place.
    if (currentProjectFile.isEmpty())
        currentProjectFile = askSaveFileName(this, tr("Save Project"), projectDir(), kProjectFilter, kProjectSuffix);
    if (currentProjectFile.isEmpty())
        return false;
    if (writeProject())
        return true;
    // If the write fails, the old name comes back, so a failed first save leaves the project
    // unnamed.
    currentProjectFile = previous;
    return false;
}

bool MFullWnd::saveProjectAs()
{
    const QString previous = currentProjectFile;
    // Save As always asks for a file, even when the project already has one.
    currentProjectFile = askSaveFileName(this, tr("Save Project As..."), projectDir(), kProjectFilter, kProjectSuffix);
    if (currentProjectFile.isEmpty())
        return false;
    if (writeProject())
        return true;
    // The project still belongs to the file it was last saved to.
    currentProjectFile = previous;
    return false;
}

bool MFullWnd::mayReplaceProjectFile()
{
    // A file another program deleted holds nothing to lose.
    const ProjectFileStamp now = ProjectFileStamp::of(currentProjectFile);
    // There is no question when the target is a different file from the stamped one (a first save
    // or Save As), when the file is unchanged since the stamp, or when it no longer exists.
    if (currentProjectFile != m_stampedFile || now == m_projectFileStamp || !now.exists())
        return true;
    qInfo() << "Project:changed on disk since it was read" << currentProjectFile;
    // Only an answer of 1 lets the write replace the file.
    return showQuestionBox(tr("Project Changed"),
                           tr("The project file was changed by another program after it was opened or saved here. "
                              "Do you want to replace it with this project?"))
        == 1;
}

bool MFullWnd::writeProject()
{
    if (!mayReplaceProjectFile())
        return false;
    const QString text = timelineView()->toXml(QString());
    if (!writeTextFile(text, currentProjectFile)) {
        qInfo() << "Project:cannot write" << currentProjectFile;
        showErrorBox(tr("Save Failed"), tr("Project file can not be written:") + currentProjectFile);
        return false;
    }
    // The file is stamped after the write, so the next save is compared against what this write
    // left on disk.
    stampProjectFile();
    addRecentProject(currentProjectFile);
    timeline->showStatusText(projectName(currentProjectFile), 0);
    timeline->showStatusText(QStringLiteral("Save project finished..."), 2);
    // The recent menu is rebuilt because addRecentProject has just changed the stored list.
    createNewRectMenu();
    markSaved();
    return true;
}

void MFullWnd::stampProjectFile()
{
    m_stampedFile = currentProjectFile;
    m_projectFileStamp = ProjectFileStamp::of(currentProjectFile);
}

void MFullWnd::archiveProject()
{
    // Archiving leaves the current project file, its stamp and its saved state as they were.
    const QString path = askSaveFileName(this, tr("Archive Project"), projectDir(), kArchiveFilter, kArchiveSuffix);
    if (path.isEmpty())
        return;
    QString problem;
    if (timelineView()->archiveProject(path, &problem))
        return;
    qInfo() << "Project:cannot archive to" << path << problem;
    showErrorBox(tr("Archive Failed"), problem);
}

void MFullWnd::createNewRectMenu()
{
    // The menu is cleared and rebuilt from the stored list on every call.
    recentMenu->clear();
    // Newest first, as the list keeps them.
    const QStringList projects = loadRecentProjects();
    for (int index = 0; index < projects.size(); ++index) {
        QAction* entry = recentMenu->addAction(projectName(projects.at(index)));
        entry->setShortcut(QKeySequence());
        // Each entry captures its own copy of the list and its index, so it keeps opening the path
        // it was built with.
        connect(entry, &QAction::triggered, this, [this, projects, index] { openProject(projects.at(index)); });
    }
}

void MFullWnd::exportTimeline(int outputType)
{
    // Only one export window can run. If one exists it is brought forward and no new export
    // starts.
    if (activateWindowByTitle(tr("Exporting..."))) {
        qInfo() << "Export Windows is running.";
        return;
    }
    player->pause(true);
    const QString text = timelineView()->toExportXml(projectName(currentProjectFile));
    // The export process removes this file when it ends.
    const QString path = ExportDataFiles::newPath();
    // The export runs as this same program started with "--export", the output type and the path
    // of the data file.
    const QStringList arguments{QStringLiteral("--export"), QString::number(outputType), path};
    qInfo() << "Export:" << arguments;
    if (!writeTextFile(text, path) || !startProcess(QCoreApplication::applicationFilePath(), arguments, false)) {
        qInfo() << "Export:cannot start the export task with" << path;
        // When writing the file or starting the process fails, no export process will remove the
        // file, so it is removed here.
        ExportDataFiles::removeHandedOver(path);
        showErrorBox(tr("Export failed"), tr("Can not start the export task."));
    }
}
