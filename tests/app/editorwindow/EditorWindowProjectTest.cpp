/*
 * Tests of the editor's project commands, driven by triggering menu bar actions found by their
 * text: save, save as, open, open recent, new project, archive, export and help. Each test fills
 * `fileAnswers` and `boxAnswers` before it triggers an entry, then checks what the window asked
 * for, the current project, the unsaved flag, the item count and the files on disk. Error cases
 * build broken, oversized, non-regular or unwritable targets and a lowered file size limit, and
 * check that the open work and any earlier file stay as they were.
 */
#include <QAction>
#include <QDesktopServices>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

#include "EditorWindowFixture.h"
#include "UrlCatcher.h"
#include "editor/MCaptionProperty.h"
#include "editor/MMedialProperty.h"
#include "preview/MSizePanel.h"
#include "project/ProjectFileReader.h"
#include "shell/MImageButton.h"
#include "shell/MProgressDlg.h"
#include "shell/RecentProjects.h"
#include "shell/SharedUtils.h"

// Adds lookup of menu entries by text, plus readers for the item count, the status label and the
// titles of the boxes asked for.
class EditorWindowProject : public EditorWindowFixture
{
protected:
    // The entry of a menu of the menu bar by its text, searching submenus too.
    QAction* entry(const QString& text) const
    {
        // A breadth-first walk per top menu: submenu entries are queued after their menu's own
        // entries, and the first entry with that text in the earliest top menu is returned.
        for (QAction* menu : window->menus()->actions()) {
            QList<QAction*> pending = menu->menu()->actions();
            while (!pending.isEmpty()) {
                QAction* action = pending.takeFirst();
                if (action->text() == text)
                    return action;
                if (action->menu())
                    pending << action->menu()->actions();
            }
        }
        // No entry has that text; `trigger` turns this into a failed assertion.
        return nullptr;
    }

    void trigger(const QString& text)
    {
        QAction* action = entry(text);
        // A failed ASSERT only leaves this helper, so the calling test goes on with its next step.
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
    }

    int itemCount() const
    {
        // The list is new and owned here; deleting it deletes only the list, not the records in
        // it, and a null list counts as zero items.
        QList<MItemData*>* items = timeline()->getItemDataList();
        const int count = items ? items->size() : 0;
        delete items;
        return count;
    }

    QString statusText() const { return timeline()->statusLabel()->text(); }

    QStringList boxTitles() const
    {
        QStringList titles;
        for (const AskedBox& box : boxes)
            titles << box.title;
        return titles;
    }
};

TEST_F(EditorWindowProject, SaveAsksOnceThenWritesTheSameFileAndListsItAsRecent)
{
    window->applyToTimeLine(pictureList(2));
    EXPECT_TRUE(window->hasUnsavedChanges());
    // The dotted name checks that only the last extension is dropped: the status becomes
    // "Trip.2019".
    const QString file = path(QStringLiteral("Trip.2019.mproj"));
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().title, QStringLiteral("Save Project"));
    EXPECT_EQ(files.first().filter, QStringLiteral("Project file(*.mproj)"));
    EXPECT_EQ(window->currentProject(), file);
    EXPECT_FALSE(window->hasUnsavedChanges());
    // The status first reports the save and only later turns back to the project's name.
    EXPECT_EQ(statusText(), QStringLiteral("Save project finished..."));
    ASSERT_TRUE(QTest::qWaitFor([this] { return statusText() == QStringLiteral("Trip.2019"); }, 30000));

    // With the file gone, its reappearance proves the second save wrote to the same path without a
    // dialog.
    QFile::remove(file);
    trigger(QStringLiteral("&Save Project"));
    EXPECT_EQ(files.size(), 1) << "the second save asks nothing";
    EXPECT_TRUE(QFile::exists(file));
    // The recent list keeps the newest project at index 0.
    EXPECT_EQ(loadRecentProjects().value(0), file);
    const QList<QAction*> recent = window->recentProjectsMenu()->actions();
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.first()->text(), QStringLiteral("Trip.2019"));
}

TEST_F(EditorWindowProject, SaveAsCancelledLeavesNoProjectFile)
{
    fileAnswers = QStringList{path(QStringLiteral("A.mproj"))};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_EQ(window->currentProject(), path(QStringLiteral("A.mproj")));
    // The only file answer was used by the first save, so this dialog is cancelled, which leaves
    // no current project.
    trigger(QStringLiteral("&Save Project AS..."));
    EXPECT_EQ(files.last().title, QStringLiteral("Save Project As..."));
    EXPECT_TRUE(window->currentProject().isEmpty());
    trigger(QStringLiteral("&Save Project"));
    // Three dialogs: the first save, the cancelled save as, and this save asking again.
    EXPECT_EQ(files.size(), 3) << "the next save asks again";
}

TEST_F(EditorWindowProject, AFailedSaveKeepsThePreviousFileAndIsNotRecent)
{
    // An unwritable place: a read-only folder, or for a user who writes everywhere a file
    // standing where the folder should be.
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString old = folder + QStringLiteral("/Holiday.mproj");
    ASSERT_TRUE(writeTextFile(QStringLiteral("<Traces count='0'/>"), old));
    // Owner read and execute only, so a new file cannot be created inside the folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString target = old;
    // For a user who can still write there, the target becomes a path beneath the existing file,
    // which no write can create.
    if (QFileInfo(folder).isWritable())
        target = old + QStringLiteral("/Holiday.mproj");

    window->applyToTimeLine(pictureList(1));
    fileAnswers = QStringList{path(QStringLiteral("Before.mproj"))};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return statusText() == QStringLiteral("Before"); }, 30000));
    window->applyToTimeLine(pictureList(1));
    fileAnswers = QStringList{target};
    trigger(QStringLiteral("&Save Project AS..."));
    // Write permission comes back straight away so the temporary folder can be removed when the
    // test ends.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Save Failed"));
    EXPECT_EQ(boxes.first().text, QStringLiteral("Project file can not be written:") + target);
    // The earlier file in the locked folder is left with its old text.
    EXPECT_EQ(readTextFile(old), QStringLiteral("<Traces count='0'/>"));
    EXPECT_FALSE(loadRecentProjects().contains(target));
    EXPECT_EQ(statusText(), QStringLiteral("Before"));
    EXPECT_TRUE(window->hasUnsavedChanges());
    EXPECT_EQ(window->currentProject(), path(QStringLiteral("Before.mproj"))) << "still the file last saved";
}

TEST_F(EditorWindowProject, SavedProjectOpensWithTheSameItems)
{
    window->applyToTimeLine(pictureList(3));
    const QString file = path(QStringLiteral("Road.mproj"));
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_TRUE(QFile::exists(file));

    // "16:9" is the New Project entry for that aspect; it empties the timeline.
    trigger(QStringLiteral("16:9"));
    EXPECT_EQ(itemCount(), 0);
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Open Project"));
    EXPECT_EQ(files.last().title, QStringLiteral("Open Project"));
    EXPECT_EQ(itemCount(), 3);
    EXPECT_EQ(window->currentProject(), file);
    // The status shows the file's name without its extension.
    EXPECT_EQ(statusText(), QStringLiteral("Road"));
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(EditorWindowProject, BadProjectFilesShowLoadFailedWithTheReasonAndKeepTheWork)
{
    window->applyToTimeLine(pictureList(2));
    // 100 000 nested elements in a few hundred kilobytes: refused before any parser descends.
    QByteArray deep = "<?xml version=\"1.0\"?>\n<Traces count='1'>";
    // 100 000 opening tags of 3 bytes and as many closing tags of 4 bytes make about 700 000
    // bytes.
    deep += QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "</Traces>";
    // One clip more than the editor opens.
    QByteArray many = "<Traces count='1'><Trace index='0' type='0'>";
    // The count is one past the reader's own limit, so the refusal rests on `kMaxItems` and not on
    // a number fixed here.
    many += QByteArray("<ItemData itemtype='2'/>").repeated(ProjectFileReader::kMaxItems + 1) + "</Trace></Traces>";
    struct Case { QString name; QByteArray text; QString reason; };
    const Case cases[] = {
        {QStringLiteral("truncated.mproj"), "<?xml version=\"1.0\"?>\n<Traces count='1'>\n  <Trace index='0'", QStringLiteral("error:3,")},
        {QStringLiteral("empty.mproj"), QByteArray(), QStringLiteral("Premature end of document")},
        {QStringLiteral("foreign.mproj"), "<html>\n<body/></html>", QStringLiteral("not \"Traces\"")},
        {QStringLiteral("gone.mproj"), "-", QStringLiteral("cannot be read")},
        {QStringLiteral("deep.mproj"), deep, QStringLiteral("nested deeper than 256 levels")},
        {QStringLiteral("many.mproj"), many, QStringLiteral("more than 10000 clips")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        const QString file = path(c.name);
        // The "-" text marks the case in which no file is written, so the path does not exist.
        if (c.text != "-") {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.text);
        }
        fileAnswers = QStringList{file};
        trigger(QStringLiteral("&Open Project"));
        ASSERT_EQ(boxes.size(), 1) << c.name.toStdString();
        EXPECT_EQ(boxes.first().title, QStringLiteral("Load Failed"));
        EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("Project file is incorrect,error:")));
        // Matched case-insensitively, because parser messages and the reader's own reasons may
        // differ in capitals.
        EXPECT_TRUE(boxes.first().text.contains(c.reason, Qt::CaseInsensitive)) << boxes.first().text.toStdString();
        // The two pictures placed before the failed open stay, with no project file and the
        // unsaved flag still set.
        EXPECT_EQ(itemCount(), 2) << c.name.toStdString();
        EXPECT_TRUE(window->currentProject().isEmpty());
        EXPECT_TRUE(window->hasUnsavedChanges());
    }
}

// A pipe would hold the window in open() for good and /dev/zero would grow the read until
// the program dies: paths that are no regular files are refused before they are opened, from
// Open Project as from Open Recent, and the open project stays.
TEST_F(EditorWindowProject, ProjectPathsThatAreNoRegularFilesAreRefusedAndTheProjectStays)
{
    const QString kept = path(QStringLiteral("Kept.mproj"));
    window->applyToTimeLine(pictureList(2));
    fileAnswers = QStringList{kept};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_EQ(window->currentProject(), kept);

    const QString pipe = path(QStringLiteral("pipe.mproj"));
    // A named pipe with owner read and write; opening it for reading would block until a writer
    // comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = path(QStringLiteral("zero.mproj"));
    // A symbolic link to /dev/zero, so the check has to look at what the link points to.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString folder = path(QStringLiteral("folder.mproj"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case { QString file; QString reason; };
    const Case cases[] = {
        {pipe, QStringLiteral("not a regular file")},
        {zero, QStringLiteral("not a regular file")},
        {folder, QStringLiteral("a folder")},
    };
    for (const Case& c : cases) {
        // Each path is tried twice: once through the Open Project dialog and once as the newest
        // entry of the recent menu.
        for (const bool recent : {false, true}) {
            boxes.clear();
            if (recent) {
                addRecentProject(c.file);
                // Rebuilds the recent menu from the stored list, so the path just added becomes
                // its first entry.
                QMetaObject::invokeMethod(window, "createNewRectMenu");
                ASSERT_EQ(window->recentProjectsMenu()->actions().value(0)->text(), MFullWnd::projectName(c.file));
                window->recentProjectsMenu()->actions().value(0)->trigger();
            } else {
                fileAnswers = QStringList{c.file};
                trigger(QStringLiteral("&Open Project"));
            }
            ASSERT_EQ(boxes.size(), 1) << c.file.toStdString();
            EXPECT_EQ(boxes.first().title, QStringLiteral("Load Failed"));
            EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("Project file is incorrect,error:")));
            EXPECT_TRUE(boxes.first().text.contains(c.reason)) << boxes.first().text.toStdString();
            EXPECT_EQ(itemCount(), 2) << c.file.toStdString();
            EXPECT_EQ(window->currentProject(), kept);
            // The project was saved, so after refused opens it stays clean.
            EXPECT_FALSE(window->hasUnsavedChanges());
        }
    }
}

TEST_F(EditorWindowProject, ACancelledLoadKeepsTheOpenProject)
{
    window->applyToTimeLine(pictureList(3));
    const QString file = path(QStringLiteral("Three.mproj"));
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Save Project"));
    trigger(QStringLiteral("16:9"));
    window->applyToTimeLine(pictureList(1));

    // The load's box comes up while the file is read: its Cancel, confirmed, ends the load.
    QTimer::singleShot(0, window, [this] {
        auto* progress = window->findChild<MProgressDlg*>(QStringLiteral("LoadProjectProgress"));
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->windowTitle(), QStringLiteral("Load Project..."));
        // Answer 1 confirms the cancel question that the Cancel button asks.
        boxAnswers = {1};
        progress->cancelTaskButton()->click();
    });
    boxes.clear();
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Open Project"));
    EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Cancel")}) << "only the cancel question";
    // Only the single picture added after the new project remains.
    EXPECT_EQ(itemCount(), 1);
    EXPECT_TRUE(window->currentProject().isEmpty());
    EXPECT_TRUE(window->hasUnsavedChanges());

    // Not cancelled, the same file opens.
    boxAnswers = {-1};
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Open Project"));
    EXPECT_EQ(itemCount(), 3);
    EXPECT_EQ(window->currentProject(), file);
}

TEST_F(EditorWindowProject, SaveDialogsAddTheExtensionAndTheRecentEntryOpensThatFile)
{
    window->applyToTimeLine(pictureList(2));
    // A name typed without an extension gets ".mproj" added, and nothing is written under the bare
    // name.
    fileAnswers = QStringList{path(QStringLiteral("roadtest"))};
    trigger(QStringLiteral("&Save Project"));
    const QString file = path(QStringLiteral("roadtest.mproj"));
    EXPECT_EQ(window->currentProject(), file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("roadtest"))));

    fileAnswers = QStringList{path(QStringLiteral("second"))};
    trigger(QStringLiteral("&Save Project AS..."));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("second.mproj"))));
    // An extension typed in capitals is kept and no second one is added.
    fileAnswers = QStringList{path(QStringLiteral("kept.MPROJ"))};
    trigger(QStringLiteral("&Save Project AS..."));
    EXPECT_EQ(window->currentProject(), path(QStringLiteral("kept.MPROJ"))) << "a typed extension stays";

    // A new project first, so the recent entry is opened from a clean window without a save
    // question.
    trigger(QStringLiteral("16:9"));
    const QList<QAction*> recent = window->recentProjectsMenu()->actions();
    QAction* roadtest = nullptr;
    for (QAction* action : recent) {
        if (action->text() == QStringLiteral("roadtest"))
            roadtest = action;
    }
    ASSERT_NE(roadtest, nullptr);
    roadtest->trigger();
    EXPECT_EQ(window->currentProject(), file);
    EXPECT_EQ(itemCount(), 2);
}

TEST_F(EditorWindowProject, AnArchiveThatCannotBeMadeNamesTheFileInABox)
{
    QList<MItemData*>* pictures = pictureList(2);
    const QString missing = pictures->at(1)->getFilePath();
    window->applyToTimeLine(pictures);
    // The archive's working folder is placed inside the test's temporary folder.
    g_config.videExtractDir = path(QStringLiteral("extract"));
    fileAnswers = QStringList{path(QStringLiteral("pack"))};
    window->archiveAction()->trigger();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().filter, QStringLiteral("Archive file(*.zip)"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("pack.zip"))));
    EXPECT_TRUE(boxes.isEmpty());

    // With the second picture's file gone, the archive cannot be made: the box ends with that path
    // and no partial zip is left.
    QFile::remove(missing);
    fileAnswers = QStringList{path(QStringLiteral("broken"))};
    window->archiveAction()->trigger();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Archive Failed"));
    EXPECT_TRUE(boxes.first().text.endsWith(missing)) << boxes.first().text.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("broken.zip"))));
}

TEST_F(EditorWindowProject, AProjectFileChangedOnDiskIsReplacedOnlyWhenTheUserSaysSo)
{
    window->applyToTimeLine(pictureList(2));
    const QString file = path(QStringLiteral("Shared.mproj"));
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_TRUE(boxes.isEmpty());

    // Another program writes the file; this window then saves its own changes.
    const QByteArray theirs = "<?xml version=\"1.0\"?><Traces count='0'></Traces>";
    {
        QFile other(file);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(theirs);
    }
    // The modification time is put 5 s ahead, so the window sees a change even if both writes fall
    // within the same second.
    QFile(file).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    window->applyToTimeLine(pictureList(1));
    // -1 is the No answer: the window keeps the other program's file and its own changes stay
    // unsaved.
    boxAnswers = {-1};
    trigger(QStringLiteral("&Save Project"));
    EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Project Changed")});
    EXPECT_EQ(readTextFile(file).toUtf8(), theirs) << "their file is kept whole";
    EXPECT_TRUE(window->hasUnsavedChanges());
    // Three items: the two saved pictures and the one added since.
    EXPECT_EQ(itemCount(), 3);

    // Asked again, Yes replaces it; the save after that asks nothing.
    boxAnswers = {1};
    trigger(QStringLiteral("&Save Project"));
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_NE(readTextFile(file).toUtf8(), theirs);
    // A further edit, so the next save has something to write.
    window->applyToTimeLine(pictureList(1));
    trigger(QStringLiteral("&Save Project"));
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(EditorWindowProject, AFullDiskKeepsThePreviousFileAndTheProject)
{
    window->applyToTimeLine(pictureList(2));
    const QString file = path(QStringLiteral("Full.mproj"));
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Save Project"));
    const QString saved = readTextFile(file);
    ASSERT_FALSE(saved.isEmpty());

    // A file size limit below the project's size fails its writes as a full disk does.
    window->applyToTimeLine(pictureList(2));
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the test
    // program.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // 512 bytes for the current size limit only; the hard limit stays as it was.
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    trigger(QStringLiteral("&Save Project"));
    // Limit and handler come back at once, so later writes and TearDown are not cut short.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Save Failed")});
    EXPECT_EQ(readTextFile(file), saved);
    EXPECT_TRUE(window->hasUnsavedChanges());
    // Four items: two saved pictures and two added before the failed save.
    EXPECT_EQ(itemCount(), 4);
    // Hidden files are listed too, so a leftover temporary next to the project would show up; only
    // the project file itself may remain.
    QStringList leftovers = QDir(media.path()).entryList({QStringLiteral("Full.mproj*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(leftovers, QStringList{QStringLiteral("Full.mproj")});
}

TEST_F(EditorWindowProject, UnsavedChangesAreOfferedForSaving)
{
    // No: the command goes on. A box closed otherwise: everything stays.
    window->applyToTimeLine(pictureList(1));
    boxAnswers = {0};
    trigger(QStringLiteral("4:3"));
    EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Save Project")});
    EXPECT_EQ(boxes.first().text, QStringLiteral("The project has changes that are not saved. Do you want to save them?"));
    EXPECT_EQ(itemCount(), 1);

    boxAnswers = {-1};
    trigger(QStringLiteral("4:3"));
    EXPECT_EQ(itemCount(), 0);
    // 43 is the 4:3 aspect, which the preview shows as height over width, 3 / 4 = 0.75.
    EXPECT_EQ(g_config.defaultAspect, 43);
    EXPECT_DOUBLE_EQ(window->previewPlayer()->aspectRatio(), 0.75);
    EXPECT_EQ(statusText(), QStringLiteral("New Project (4:3)"));

    // Yes with a cancelled save dialog abandons the command; Yes with a file saves first.
    window->applyToTimeLine(pictureList(1));
    // Yes with no file answer cancels the save dialog, so the new project is not made.
    boxAnswers = {1};
    trigger(QStringLiteral("16:9"));
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(g_config.defaultAspect, 43);

    const QString file = path(QStringLiteral("Kept.mproj"));
    boxAnswers = {1};
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("16:9"));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(g_config.defaultAspect, 169);
    // 9 / 16 = 0.5625 for the 16:9 aspect.
    EXPECT_DOUBLE_EQ(window->previewPlayer()->aspectRatio(), 0.5625);
    // The save went to Kept.mproj, but the new project that follows it has no file.
    EXPECT_TRUE(window->currentProject().isEmpty());

    // A clean project asks nothing.
    boxes.clear();
    trigger(QStringLiteral("4:3"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(EditorWindowProject, CaptionRotationAndBoxEditsAreUnsavedChangesButShowingTheBoxIsNot)
{
    // A picture on the first track, one on an overlay track, and a caption record.
    window->applyToTimeLine(pictureList(1));
    // The overlay track is selected first, so the inserted picture is found on track 1.
    trace(1)->setSelected(true, true);
    std::unique_ptr<MItemData> overlay(pictureRecord(QStringLiteral("pip.png"), Qt::magenta));
    ASSERT_TRUE(timeline()->insertItem(overlay.get(), -1, true));
    window->setPlayTimelineSync(true);
    MTimelineItem* main = clips(0).value(0);
    MTimelineItem* pip = trace(1)->findChildren<MTimelineItem*>().value(0);
    ASSERT_TRUE(main && pip);
    MItemData captionRecord;
    captionRecord.itemtype = ItemTypeCaption;
    captionRecord.assContent = QStringLiteral("[Script Info]\nold");
    // The caption item is not on the timeline; only its edit signals reach the window.
    MTimelineItem caption(captionRecord.clone(true), 30);

    const QString file = path(QStringLiteral("Edits.mproj"));
    auto save = [&] {
        fileAnswers = QStringList{file};
        trigger(QStringLiteral("&Save Project"));
        ASSERT_FALSE(window->hasUnsavedChanges());
    };
    save();
    const QString recentFile = path(QStringLiteral("Recent.mproj"));
    // A copy of the saved project for the "recent" command, so opening it does not read the file
    // that `save` keeps writing.
    ASSERT_TRUE(QFile::copy(file, recentFile));
    addRecentProject(recentFile);
    QMetaObject::invokeMethod(window, "createNewRectMenu");

    // Showing the box writes its place back into the record: no edit.
    emit timeline()->onSelectItem(pip);
    ASSERT_TRUE(window->previewPlayer()->isSizePanelVisible());
    EXPECT_FALSE(window->hasUnsavedChanges());
    emit timeline()->onEditItem(&caption, 0);
    // The same script sent again must not count as an edit.
    emit window->captionDialog()->onTextChanged(caption.itemData->assContent);
    EXPECT_FALSE(window->hasUnsavedChanges()) << "the same script again";

    struct Edit { const char* name; std::function<void()> make; };
    const Edit edits[] = {
        {"caption text", [&] { emit window->captionDialog()->onTextChanged(caption.itemData->assContent + "!"); }},
        {"rotate", [&] {
             emit timeline()->onEditItem(main, 0);
             window->mediaDialog()->rotate90BButton->click();
         }},
        {"flip", [&] {
             emit timeline()->onEditItem(main, 0);
             window->mediaDialog()->flipHButton->click();
         }},
        {"box move", [&] {
             emit timeline()->onSelectItem(pip);
             QWidget* box = window->previewPlayer()->sizePanel();
             box->move(box->pos() + QPoint(7, 5));
         }},
        {"box size", [&] {
             emit timeline()->onSelectItem(pip);
             QWidget* box = window->previewPlayer()->sizePanel();
             box->resize(box->size() - QSize(20, 12));
         }},
    };
    struct Command { const char* name; std::function<void()> run; };
    const Command commands[] = {
        {"new", [&] { trigger(QStringLiteral("16:9")); }},
        {"open", [&] {
             fileAnswers = QStringList{file};
             trigger(QStringLiteral("&Open Project"));
         }},
        {"recent", [&] { window->recentProjectsMenu()->actions().last()->trigger(); }},
        {"close", [&] { EXPECT_FALSE(window->close()); }},
    };
    for (const Edit& edit : edits) {
        for (const Command& command : commands) {
            // Each pair starts from a freshly saved, clean project.
            save();
            edit.make();
            EXPECT_TRUE(window->hasUnsavedChanges()) << edit.name;
            boxes.clear();
            boxAnswers = {0}; // the box closed: the command is abandoned
            command.run();
            EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Save Project")}) << edit.name << " / " << command.name;
            // Two items, the main picture and the overlay, show that the command did nothing.
            EXPECT_EQ(itemCount(), 2) << edit.name << " / " << command.name;
            EXPECT_TRUE(window->isVisible());
        }
    }
}

TEST_F(EditorWindowProject, ClosingWithChangesAsksAndCanBeRefused)
{
    window->applyToTimeLine(pictureList(1));
    boxAnswers = {0};
    // Answer 0 refuses the close and the window stays shown; -1 lets it close.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    boxAnswers = {-1};
    EXPECT_TRUE(window->close());
}

TEST_F(EditorWindowProject, ARecentEntryWhoseFileIsGoneShowsLoadFailed)
{
    const QString file = path(QStringLiteral("Gone.mproj"));
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Save Project"));
    // The file is removed after its save, so the recent entry points to nothing.
    QFile::remove(file);
    // The newest project is the menu's first entry.
    QAction* newest = window->recentProjectsMenu()->actions().value(0);
    ASSERT_NE(newest, nullptr);
    ASSERT_EQ(newest->text(), QStringLiteral("Gone"));
    newest->trigger();
    EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Load Failed")});
}

// Saving puts the project first in "Open Recent..."; opening one leaves the list as it is.
TEST_F(EditorWindowProject, OpenRecentListsTheNewestSaveFirstAndOpeningChangesNothing)
{
    auto menuTexts = [this] {
        QStringList texts;
        for (QAction* action : window->recentProjectsMenu()->actions())
            texts << action->text();
        return texts;
    };
    window->applyToTimeLine(pictureList(1));
    fileAnswers = QStringList{path(QStringLiteral("Older.mproj"))};
    trigger(QStringLiteral("&Save Project"));
    window->applyToTimeLine(pictureList(1));
    fileAnswers = QStringList{path(QStringLiteral("Newer.mproj"))};
    trigger(QStringLiteral("&Save Project AS..."));
    ASSERT_GE(menuTexts().size(), 2);
    EXPECT_EQ(menuTexts().mid(0, 2), (QStringList{QStringLiteral("Newer"), QStringLiteral("Older")}));
    EXPECT_EQ(loadRecentProjects().mid(0, 2), (QStringList{path(QStringLiteral("Newer.mproj")), path(QStringLiteral("Older.mproj"))}));

    const QStringList before = loadRecentProjects();
    // Index 1 is Older.mproj, because the later Save As put Newer first.
    window->recentProjectsMenu()->actions().at(1)->trigger();
    ASSERT_EQ(window->currentProject(), path(QStringLiteral("Older.mproj")));
    // Opening a recent project leaves the stored order as it was.
    EXPECT_EQ(loadRecentProjects(), before);
    EXPECT_EQ(menuTexts().mid(0, 2), (QStringList{QStringLiteral("Newer"), QStringLiteral("Older")}));
}

TEST_F(EditorWindowProject, ExportWritesTheDataFileAndStartsTheExportProcess)
{
    window->applyToTimeLine(pictureList(2));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->tabButtons().last()->isEnabled(); }, 30000));

    // The EXPORT tab starts the first process; the five menu entries then start one each, in the
    // order listed.
    QTest::mouseClick(window->tabButtons().last(), Qt::LeftButton);
    const QStringList menuEntries = {"&Create Video...", "&Export to Devices...", "&Upload to Youtube...",
                                     "&Upload to Facebook...", "&Upload to Vimeo..."};
    for (const QString& text : menuEntries)
        trigger(text);
    ASSERT_EQ(processes.size(), 6);
    // The tab's process gets type -1 and the menu entries 0 to 4 in menu order.
    const QStringList types = {"-1", "0", "1", "2", "3", "4"};
    for (int i = 0; i < processes.size(); ++i) {
        const StartedProcess& started = processes.at(i);
        // The export runs in this same program, started with the "--export" argument.
        EXPECT_EQ(started.program, QCoreApplication::applicationFilePath());
        EXPECT_FALSE(started.wait);
        ASSERT_EQ(started.arguments.size(), 3);
        EXPECT_EQ(started.arguments.at(0), QStringLiteral("--export"));
        EXPECT_EQ(started.arguments.at(1), types.at(i));
        const QFileInfo data(started.arguments.at(2));
        EXPECT_EQ(data.absolutePath(), QDir(g_config.videoTempDir).absolutePath());
        EXPECT_TRUE(data.fileName().startsWith(QStringLiteral("exp_")) && data.fileName().endsWith(QStringLiteral(".data")));
        EXPECT_TRUE(data.exists());
    }

    // The project name: none, a plain name, a name with dots and one with an apostrophe.
    struct Case { QString file; QString name; };
    // With no project file the name is "My Movie"; a dotted name loses only its last extension,
    // and an apostrophe survives as it is written in the XML attribute.
    for (const Case& c : {Case{QString(), "My Movie"}, Case{"Holiday.mproj", "Holiday"},
                          Case{"Trip.2019.mproj", "Trip.2019"}, Case{"Tom's trip.mproj", "Tom's trip"}}) {
        if (!c.file.isEmpty()) {
            fileAnswers = QStringList{path(c.file)};
            trigger(QStringLiteral("&Save Project AS..."));
        }
        trigger(QStringLiteral("&Create Video..."));
        QDomDocument document;
        ASSERT_TRUE(document.setContent(readTextFile(processes.last().arguments.at(2)))) << c.file.toStdString();
        EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("Project"));
        EXPECT_EQ(document.documentElement().attribute(QStringLiteral("name")), c.name);
        // The data file carries the two pictures of the timeline.
        EXPECT_EQ(document.documentElement().elementsByTagName(QStringLiteral("ItemData")).size(), 2);
    }
}

TEST_F(EditorWindowProject, AnExportThatCannotStartIsReported)
{
    // Every recorded start reports failure to the window.
    startSucceeds = false;
    trigger(QStringLiteral("&Create Video..."));
    EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Export failed")});
    EXPECT_EQ(boxes.first().text, QStringLiteral("Can not start the export task."));

    // An unwritable temporary folder: no process, the same report.
    startSucceeds = true;
    // A folder two levels beneath one that does not exist, so the data file cannot be written and
    // nothing is started.
    g_config.videoTempDir = path(QStringLiteral("missing/deeper"));
    const int started = processes.size();
    trigger(QStringLiteral("&Create Video..."));
    EXPECT_EQ(processes.size(), started);
    // The second report is a box just like the first.
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(EditorWindowProject, HelpEntriesOpenTheHelpAddressAndTheLogFolder)
{
    // Going by what the checks read, `web` gathers the https addresses the window opens and
    // `files` the file addresses.
    UrlCatcher web(QStringLiteral("https"));
    UrlCatcher files(QStringLiteral("file"));
    trigger(QStringLiteral("&Online Help"));
    trigger(QStringLiteral("&Contact Service"));
    trigger(QStringLiteral("&Open Log Folder"));
    ASSERT_EQ(web.urls.size(), 2);
    // The fixture's help address had a trailing space, which is dropped before it is opened.
    EXPECT_EQ(web.urls.at(0), QUrl(QStringLiteral("https://help.example.test/guide")));
    EXPECT_EQ(web.urls.at(1), web.urls.at(0));
    ASSERT_EQ(files.urls.size(), 1);
    // The log folder is opened as a file address ending in "/logs/".
    EXPECT_TRUE(files.urls.first().toLocalFile().endsWith(QStringLiteral("/logs/")));
}

// The preview makes its timeline after the window's first paint: a project opened before then
// makes it at once and is shown in it.
TEST_F(EditorWindowProject, AProjectOpenedBeforeThePreviewHasItsTimelineIsShownInIt)
{
    window->applyToTimeLine(pictureList(2));
    const QString file = path(QStringLiteral("Early.mproj"));
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_TRUE(QFile::exists(file));

    // A second window that is shown but not waited for, so its preview has no timeline yet.
    auto early = std::make_unique<MFullWnd>(nullptr, nullptr);
    early->showNormal();
    MVideoPlayerEx* preview = early->previewPlayer();
    ASSERT_FALSE(preview->hasTimeline());
    // The project is opened by name through the meta-object system, before any paint.
    ASSERT_TRUE(QMetaObject::invokeMethod(early.get(), "openProject", Q_ARG(QString, file)));
    EXPECT_TRUE(preview->hasTimeline());
    EXPECT_EQ(early->currentProject(), file);
    // The new timeline starts paused rather than playing.
    EXPECT_EQ(preview->playState(), StatePaused);
    EXPECT_TRUE(QTest::qWaitFor([&] { return early->previewDuration() == 4000; }, 30000)) << early->previewDuration();
    // Any box asked on closing gets No; the unique_ptr deletes the window when the test ends.
    boxAnswers = {-1};
    early->close();
}
