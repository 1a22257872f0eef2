#include <QAction>
#include <QDesktopServices>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "EditorWindowFixture.h"
#include "UrlCatcher.h"
#include "shell/MImageButton.h"
#include "shell/RecentProjects.h"
#include "shell/SharedUtils.h"

class EditorWindowProject : public EditorWindowFixture
{
protected:
    // The entry of a menu of the menu bar by its text, searching submenus too.
    QAction* entry(const QString& text) const
    {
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
        return nullptr;
    }

    void trigger(const QString& text)
    {
        QAction* action = entry(text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
    }

    int itemCount() const
    {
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
    const QString file = path(QStringLiteral("Trip.2019.mproj"));
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().title, QStringLiteral("Save Project"));
    EXPECT_EQ(files.first().filter, QStringLiteral("Project file(*.mproj)"));
    EXPECT_EQ(window->currentProject(), file);
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_EQ(statusText(), QStringLiteral("Save project finished..."));
    ASSERT_TRUE(QTest::qWaitFor([this] { return statusText() == QStringLiteral("Trip.2019"); }, 3000));

    QFile::remove(file);
    trigger(QStringLiteral("&Save Project"));
    EXPECT_EQ(files.size(), 1) << "the second save asks nothing";
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(loadRecentProjects().value(0), file);
    const QList<QAction*> recent = window->recentProjectsMenu()->actions();
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.last()->text(), QStringLiteral("Trip.2019"));
}

TEST_F(EditorWindowProject, SaveAsCancelledLeavesNoProjectFile)
{
    fileAnswers = QStringList{path(QStringLiteral("A.mproj"))};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_EQ(window->currentProject(), path(QStringLiteral("A.mproj")));
    trigger(QStringLiteral("&Save Project AS..."));
    EXPECT_EQ(files.last().title, QStringLiteral("Save Project As..."));
    EXPECT_TRUE(window->currentProject().isEmpty());
    trigger(QStringLiteral("&Save Project"));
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
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString target = old;
    if (QFileInfo(folder).isWritable())
        target = old + QStringLiteral("/Holiday.mproj");

    window->applyToTimeLine(pictureList(1));
    fileAnswers = QStringList{path(QStringLiteral("Before.mproj"))};
    trigger(QStringLiteral("&Save Project"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return statusText() == QStringLiteral("Before"); }, 3000));
    window->applyToTimeLine(pictureList(1));
    fileAnswers = QStringList{target};
    trigger(QStringLiteral("&Save Project AS..."));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Save Failed"));
    EXPECT_EQ(boxes.first().text, QStringLiteral("Project file can not be written:") + target);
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

    trigger(QStringLiteral("16:9"));
    EXPECT_EQ(itemCount(), 0);
    fileAnswers = QStringList{file};
    trigger(QStringLiteral("&Open Project"));
    EXPECT_EQ(files.last().title, QStringLiteral("Open Project"));
    EXPECT_EQ(itemCount(), 3);
    EXPECT_EQ(window->currentProject(), file);
    EXPECT_EQ(statusText(), QStringLiteral("Road"));
    EXPECT_FALSE(window->hasUnsavedChanges());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(EditorWindowProject, BadProjectFilesShowLoadFailedAndKeepTheWork)
{
    window->applyToTimeLine(pictureList(2));
    struct Case { QString name; QString text; QString ending; };
    const Case cases[] = {
        {QStringLiteral("truncated.mproj"), QStringLiteral("<?xml version=\"1.0\"?>\n<Traces count='1'>\n  <Trace index='0'"), QStringLiteral("3,19")},
        {QStringLiteral("empty.mproj"), QString(), QString()},
        {QStringLiteral("foreign.mproj"), QStringLiteral("<html>\n<body/></html>"), QStringLiteral("1,6")},
        {QStringLiteral("gone.mproj"), QStringLiteral("-"), QString()},
    };
    for (const Case& c : cases) {
        boxes.clear();
        const QString file = path(c.name);
        if (c.text != QStringLiteral("-"))
            ASSERT_TRUE(writeTextFile(c.text, file));
        fileAnswers = QStringList{file};
        trigger(QStringLiteral("&Open Project"));
        ASSERT_EQ(boxes.size(), 1) << c.name.toStdString();
        EXPECT_EQ(boxes.first().title, QStringLiteral("Load Failed"));
        EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("Project file is incorrect,error:")));
        if (!c.ending.isEmpty())
            EXPECT_TRUE(boxes.first().text.endsWith(c.ending)) << boxes.first().text.toStdString();
        EXPECT_EQ(itemCount(), 2) << c.name.toStdString();
        EXPECT_TRUE(window->currentProject().isEmpty());
    }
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
    EXPECT_EQ(g_config.defaultAspect, 43);
    EXPECT_DOUBLE_EQ(window->previewPlayer()->aspectRatio(), 0.75);
    EXPECT_EQ(statusText(), QStringLiteral("New Project (4:3)"));

    // Yes with a cancelled save dialog abandons the command; Yes with a file saves first.
    window->applyToTimeLine(pictureList(1));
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
    EXPECT_DOUBLE_EQ(window->previewPlayer()->aspectRatio(), 0.5625);
    EXPECT_TRUE(window->currentProject().isEmpty());

    // A clean project asks nothing.
    boxes.clear();
    trigger(QStringLiteral("4:3"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(EditorWindowProject, ClosingWithChangesAsksAndCanBeRefused)
{
    window->applyToTimeLine(pictureList(1));
    boxAnswers = {0};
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
    QFile::remove(file);
    // The newest project is the menu's last entry.
    QAction* newest = window->recentProjectsMenu()->actions().value(window->recentProjectsMenu()->actions().size() - 1);
    ASSERT_NE(newest, nullptr);
    ASSERT_EQ(newest->text(), QStringLiteral("Gone"));
    newest->trigger();
    EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Load Failed")});
}

TEST_F(EditorWindowProject, ExportWritesTheDataFileAndStartsTheExportProcess)
{
    window->applyToTimeLine(pictureList(2));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->tabButtons().last()->isEnabled(); }, 5000));

    QTest::mouseClick(window->tabButtons().last(), Qt::LeftButton);
    const QStringList menuEntries = {"&Create Video...", "&Export to Devices...", "&Upload to Youtube...",
                                     "&Upload to Facebook...", "&Upload to Vimeo..."};
    for (const QString& text : menuEntries)
        trigger(text);
    ASSERT_EQ(processes.size(), 6);
    const QStringList types = {"-1", "0", "1", "2", "3", "4"};
    for (int i = 0; i < processes.size(); ++i) {
        const StartedProcess& started = processes.at(i);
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
        EXPECT_EQ(document.documentElement().elementsByTagName(QStringLiteral("ItemData")).size(), 2);
    }
}

TEST_F(EditorWindowProject, AnExportThatCannotStartIsReported)
{
    startSucceeds = false;
    trigger(QStringLiteral("&Create Video..."));
    EXPECT_EQ(boxTitles(), QStringList{QStringLiteral("Export failed")});
    EXPECT_EQ(boxes.first().text, QStringLiteral("Can not start the export task."));

    // An unwritable temporary folder: no process, the same report.
    startSucceeds = true;
    g_config.videoTempDir = path(QStringLiteral("missing/deeper"));
    const int started = processes.size();
    trigger(QStringLiteral("&Create Video..."));
    EXPECT_EQ(processes.size(), started);
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(EditorWindowProject, HelpEntriesOpenTheHelpAddressAndTheLogFolder)
{
    UrlCatcher web(QStringLiteral("https"));
    UrlCatcher files(QStringLiteral("file"));
    trigger(QStringLiteral("&Online Help"));
    trigger(QStringLiteral("&Contact Service"));
    trigger(QStringLiteral("&Open Log Folder"));
    ASSERT_EQ(web.urls.size(), 2);
    EXPECT_EQ(web.urls.at(0), QUrl(QStringLiteral("https://help.example.test/guide")));
    EXPECT_EQ(web.urls.at(1), web.urls.at(0));
    ASSERT_EQ(files.urls.size(), 1);
    EXPECT_TRUE(files.urls.first().toLocalFile().endsWith(QStringLiteral("/logs/")));
}
