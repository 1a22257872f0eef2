/*
 * Drives the export window end to end through the fixture. Each test writes a data file, opens an
 * MExportWnd on it and waits for dataLoaded, then presses Export or calls the window's slots
 * directly. It then checks what the fixture recorded: message boxes asked, answers fed back,
 * folders revealed, power-offs, uploads on the fake target and logged events. The target each
 * window renders to comes from FakeTarget::s_result, which a test deletes and replaces before
 * opening a window. Outcomes are read from the window's exit code, the files left in the test
 * folder and a probe of the rendered video.
 */
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "ExportFixture.h"
#include "LogCapture.h"
#include "export/ExportExitCode.h"
#include "export/MExportData.h"
#include "export/MExportPanel.h"
#include "export/FormatProfiles.h"
#include "export/MExportWnd.h"
#include "export/MSavePanel.h"
#include "export/UploadOutcomes.h"
#include "project/MEncodeResult.h"
#include "project/MItemData.h"
#include "shell/MessageBoxShortcuts.h"

// Adds two helpers to the shared fixture: one opens a window that has loaded its data, and one
// counts logged export events. It also holds the QObject passed as the owner to every item a test
// builds.
class ExportWindow : public ExportFixture
{
protected:
    // A shown window on a data file of `items` (ruler frames from their length), loaded.
    std::unique_ptr<MExportWnd> openWindow(const QList<MItemData*>& items, int totalFrames)
    {
        // The frame count the tests pass is 20 per second of content, so 1000 ms gives 20 frames,
        // 60000 ms gives 1200 and 30000 ms gives 600.
        const QString path = writeDataFile(QStringLiteral("exp_1.data"),
                                           exportXml(items, totalFrames, QStringLiteral("Trip")).toUtf8());
        auto window = std::make_unique<MExportWnd>(path, -1);
        window->show();
        MExportWnd* shown = window.get();
        // This uses EXPECT instead of ASSERT because a gtest ASSERT can only be used in a function
        // that returns void. A load that times out is recorded as a failure, and the window is
        // still returned.
        EXPECT_TRUE(waitUntil([shown] { return shown->dataLoaded; }, 30000));
        return window;
    }

    // Counts only hits that carry both the Export category and ev=1. Tests compare the count
    // before and after one export, so one finished export must add exactly one.
    int exportEvents() const
    {
        int count = 0;
        for (const QString& hit : hits->hits())
            count += hit.contains(QStringLiteral("ec=Export")) && hit.contains(QStringLiteral("ev=1"));
        return count;
    }

    // Passed as the owner to every pictureItem and toneItem call of a test.
    QObject owner;
};

TEST_F(ExportWindow, ExportRendersTheFileRevealsItAndCloses)
{
    const QString output = folder.filePath(QStringLiteral("Trip.mp4"));
    // The previous result is deleted before the static pointer is reassigned, so each test starts
    // from a target that writes to its own output.
    delete FakeTarget::s_result;
    FakeTarget::s_result = profileResult(output);
    // A 1000 ms picture and a 1000 ms tone make a one-second render on a 20-frame ruler.
    auto window = openWindow({pictureItem(&owner, 0, 1000), toneItem(&owner, 0, 1000)}, 20);
    // click runs synchronously, so the checks that follow see the window as it is during the
    // render.
    window->btnExport->click();
    EXPECT_FALSE(window->btnExport->isEnabled());
    // The target is fixed while it renders: no other tab or setting can be chosen.
    EXPECT_FALSE(window->savePanel->widget()->isEnabled());
    // A QPointer reads as null once the panel is deleted, instead of dangling.
    QPointer<MExportPanel> panel = window->exportPanel;
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->exportData, window->exportData);
    // The width comes from the target that profileResult built without a size; the duration is the
    // 1000 ms the items last.
    EXPECT_EQ(window->exportData->width, 320);
    EXPECT_EQ(window->exportData->duration, 1000);
    EXPECT_EQ(window->exportData->itemLists, window->itemLists);

    // A second press while it renders starts nothing.
    window->startExport();
    // The same panel pointer shows that the second startExport built no new panel.
    EXPECT_EQ(window->exportPanel, panel);

    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 120000));
    // A success with its default action asks no box and reveals the output file instead.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(services.revealed, QStringList{output});
    EXPECT_EQ(services.powerOffs, 0);
    EXPECT_EQ(exportEvents(), 1);
    // dataLoaded is cleared once the export has run.
    EXPECT_FALSE(window->dataLoaded);
    // clipnum=2 in the build trace matches the two items: the picture and the tone.
    EXPECT_TRUE(window->fullMakeTrace.contains(QStringLiteral("clipnum=2")));
    // Stream 0 of the written file must be h264.
    EXPECT_EQ(probeValue(probe(output), QStringLiteral("codec_name"), 0), QStringLiteral("h264"));
}

TEST_F(ExportWindow, ACancelBeforeTheRenderStartsReportsTheRecordAndWritesNothing)
{
    const QString output = folder.filePath(QStringLiteral("early.mp4"));
    delete FakeTarget::s_result;
    FakeTarget::s_result = profileResult(output);
    auto window = openWindow({pictureItem(&owner, 0, 1000)}, 20);
    // The capture starts before Export is pressed, so it catches the "not started" line that is
    // written later.
    LogCapture log;
    window->btnExport->click();
    ASSERT_TRUE(window->exportPanel);
    // The queued answer 1 confirms the Cancel Export question that slotCancel asks.
    answers = {1};
    // This is called right after the panel appears, before the render has begun.
    window->exportPanel->slotCancel(false);
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 30000));
    // Past the moment the render would have started.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("Export:not started")); }, 30000));
    EXPECT_FALSE(QFile::exists(output));
    // Two boxes are expected: the question, then the notice. The event is still counted once.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Cancel Export"));
    // A cancelled export says so.
    EXPECT_EQ(boxes.last().kind, int(MessageBoxKind::Info));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Export cancelled"));
    EXPECT_EQ(boxes.last().text, QStringLiteral("You have canceled export task,you can run it again."));
    EXPECT_EQ(exportEvents(), 1);
}

TEST_F(ExportWindow, ClosingWhileRenderingAsksThePanelsQuestion)
{
    const QString output = folder.filePath(QStringLiteral("long.mp4"));
    delete FakeTarget::s_result;
    FakeTarget::s_result = profileResult(output);
    // 60000 ms of content keeps the render running long enough for both close calls.
    auto window = openWindow({pictureItem(&owner, 0, 60000)}, 1200);
    window->btnExport->click();
    QPointer<MExportPanel> panel = window->exportPanel;
    // Waiting for Running makes close meet a render in progress rather than one still being set
    // up.
    ASSERT_TRUE(waitUntil([&] { return panel && panel->state == MExportPanel::Running; }, 30000));

    // The question is answered at once: the window has stayed or gone when close returns.
    answers = {-1};
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(panel && panel->isVisible());
    // The answer 1 accepts, so the render is cancelled and the window hides.
    answers = {1};
    window->close();
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 30000));
    // Three boxes are expected: the two Exit questions, then the cancelled notice that follows the
    // accepted one.
    ASSERT_EQ(boxes.size(), 3);
    for (const AskedBox& box : boxes.mid(0, 2)) {
        EXPECT_EQ(box.title, QStringLiteral("Exit"));
        EXPECT_EQ(box.text, QStringLiteral("Do you want to cancel current export task?"));
    }
    EXPECT_EQ(boxes.last().title, QStringLiteral("Export cancelled"));
    EXPECT_FALSE(QFile::exists(output));
}

// A user's first clicks count while the window still makes its chooser and fills its page.
TEST_F(ExportWindow, TakesTheFirstClicksWhileItStillFillsItsPage)
{
    ASSERT_TRUE(prepareProcessSettings()); // the program's own chooser
    // Format list 1 is loaded only when deviceProfiles is still empty, so an earlier load in this
    // process is reused.
    if (deviceProfiles.isEmpty())
        loadFormatList(1);
    const QString path = writeDataFile(
        QStringLiteral("exp_1.data"), exportXml({pictureItem(&owner, 0, 60000)}, 1200, QStringLiteral("Trip")).toUtf8());
    // A throwaway window, destroyed at the end of this block, measures where the Device button
    // sits once the page is built, in window coordinates.
    QPoint deviceTab;
    {
        auto layout = std::make_unique<MExportWnd>(path, 0);
        layout->show();
        MExportWnd* shown = layout.get();
        ASSERT_TRUE(waitUntil([shown] { return shown->dataLoaded; }, 30000));
        deviceTab = centreIn(qobject_cast<MSavePanel*>(layout->chooser()->widget())->deviceButton(), shown);
    }

    // This window is not waited on: it is clicked right after show, before its chooser exists.
    MExportWnd window(path, 0);
    window.show();
    // savePanel must still be null here, or the click below does not exercise an early click.
    ASSERT_EQ(window.savePanel, nullptr) << "made only after the first paint";
    // childAt finds whatever widget lies at the Device button's future spot, and the point is
    // mapped into that widget's coordinates.
    QWidget* under = window.childAt(deviceTab);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&window, deviceTab));
    // The click itself builds the chooser and lands on the Device page, output type 1.
    ASSERT_NE(window.savePanel, nullptr);
    auto* chooser = qobject_cast<MSavePanel*>(window.savePanel->widget());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->currentOutputType(), 1);

    // Export while the Device page still fills its list: it starts once the page has a target.
    ASSERT_TRUE(window.savePanel->isFilling());
    QTest::mouseClick(window.btnExport, Qt::LeftButton);
    // exportPanel appears only once the page has a target, so this waits instead of checking at
    // once.
    ASSERT_TRUE(waitUntil([&] { return window.exportPanel != nullptr; }, 30000));
    EXPECT_EQ(window.exportData->outputType, 1);
    answers = {1};
    window.exportPanel->slotCancel(false);
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }, 30000));
    EXPECT_EQ(window.exitCode(), int(ExportCancelled));
}

TEST_F(ExportWindow, AFailedExportIsShownAsFailed)
{
    delete FakeTarget::s_result;
    // The missing folder under the test folder makes the write fail.
    FakeTarget::s_result = profileResult(folder.filePath(QStringLiteral("missing/folder/out.mp4")));
    auto window = openWindow({pictureItem(&owner, 0, 1000)}, 20);
    window->btnExport->click();
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 30000));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().kind, int(MessageBoxKind::Error));
    EXPECT_EQ(boxes.first().title, QStringLiteral("Export failed"));
    EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("Your export task failed,error:")));
    // A failure reveals nothing and asks the last FakeTarget for no upload.
    EXPECT_TRUE(services.revealed.isEmpty());
    EXPECT_TRUE(FakeTarget::s_last->uploads.isEmpty());
}

TEST_F(ExportWindow, RefusesToStartWithoutItemsOrTarget)
{
    delete FakeTarget::s_result;
    FakeTarget::s_result = profileResult(folder.filePath(QStringLiteral("none.mp4")));
    // With no items, Export refuses with an Info box and builds no panel.
    auto empty = openWindow({}, 20);
    empty->btnExport->click();
    EXPECT_FALSE(empty->exportPanel);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().kind, int(MessageBoxKind::Info));
    EXPECT_EQ(boxes.first().title, QStringLiteral("Export failed"));
    EXPECT_EQ(boxes.first().text, QStringLiteral("There is nothing to export."));
    // The first window is destroyed before the second opens.
    empty.reset();

    delete FakeTarget::s_result;
    // With a null result the window has no target: Export starts disabled, and calling startExport
    // directly still builds nothing.
    FakeTarget::s_result = nullptr;
    auto noTarget = openWindow({pictureItem(&owner, 0, 1000)}, 20);
    EXPECT_FALSE(noTarget->btnExport->isEnabled());
    noTarget->startExport();
    EXPECT_FALSE(noTarget->exportPanel);
    delete FakeTarget::s_result;
    FakeTarget::s_result = profileResult(folder.filePath(QStringLiteral("later.mp4")));
    // Setting a result and announcing the change is enough to enable Export, with no reload of the
    // window.
    FakeTarget::s_last->announceTargetChanged();
    EXPECT_TRUE(noTarget->btnExport->isEnabled());
}

TEST_F(ExportWindow, FinishedReportsFollowTheFinishTable)
{
    // Each row holds the status and action passed to exportFinishedSlot, the record's output type,
    // and what the window must do next.
    struct Case {
        const char* name;
        int status;
        int action;
        int recordType;
        bool stays;
        const char* boxTitle; // empty: no box
        bool revealed;
        bool poweredOff;
        bool uploaded;
    };
    // With status 0, action 0 shows the success box. Action 1 reveals the file unless the type is
    // 2, which uploads and stays instead. Action 2 powers off and stays. Status -120 gives the
    // cancelled notice, -1 the failure box, and 5 the finished box.
    const Case cases[] = {
        {"cancelled", -120, 1, 0, false, "Export cancelled", false, false, false},
        {"do nothing", 0, 0, 0, false, "Export successfully", false, false, false},
        {"open folder", 0, 1, 0, false, "", true, false, false},
        {"shutdown", 0, 2, 1, true, "", false, true, false},
        {"other action", 0, 7, 0, false, "", false, false, false},
        {"upload page", 0, 1, 2, true, "", false, false, true},
        {"failed", -1, 1, 2, false, "Export failed", false, false, false},
        {"other status", 5, 1, 0, false, "Export finished", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's records are cleared for each row. The event log is not, so its count is
        // taken before the row runs.
        boxes.clear();
        services.revealed.clear();
        services.powerOffs = 0;
        const int eventsBefore = exportEvents();
        auto window = openWindow({pictureItem(&owner, 0, 1000)}, 20);
        // The record is handed to the slot; only the power-off row deletes it below.
        auto* result = new MExportData;
        result->outputPath = folder.filePath(QStringLiteral("done.mp4"));
        result->outputType = c.recordType;
        // Calling the slot directly, with no render, tests only the handling of the finish.
        window->exportFinishedSlot(c.status, c.action, QStringLiteral("the text"), result);

        EXPECT_EQ(window->isVisible(), c.stays);
        // In every row the chooser is enabled again after the finish.
        EXPECT_TRUE(window->savePanel->widget()->isEnabled());
        if (QByteArray(c.boxTitle).isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes.first().title, QString::fromLatin1(c.boxTitle));
            EXPECT_EQ(boxes.first().text, QStringLiteral("the text"));
        }
        EXPECT_EQ(services.revealed, c.revealed ? QStringList{result->outputPath} : QStringList());
        EXPECT_EQ(services.powerOffs, c.poweredOff ? 1 : 0);
        // An upload is recorded as the type, a colon and the path, e.g. 2: followed by the full
        // path of done.mp4.
        EXPECT_EQ(FakeTarget::s_last->uploads,
                  c.uploaded ? QStringList{QStringLiteral("%1:").arg(c.recordType) + result->outputPath} : QStringList());
        EXPECT_EQ(exportEvents(), eventsBefore + 1);
        // A window that stays without powering off is ready for another export: its data is
        // cleared and Export is enabled.
        if (c.stays && !c.poweredOff) {
            EXPECT_FALSE(window->dataLoaded);
            EXPECT_TRUE(window->btnExport->isEnabled());
        }
        if (c.poweredOff)
            delete result; // the window keeps the record while the system goes down
        // Lets queued events of this row's window run before the next window opens.
        QTest::qWait(20);
    }
}

// What the window leaves as the process's exit code, for every way an export can end.
TEST_F(ExportWindow, EveryEndLeavesItsExitCode)
{
    // gone.png is never written, so any item pointing at it cannot be read.
    const QString gone = folder.filePath(QStringLiteral("gone.png"));
    struct Case {
        const char* name;
        // items is a factory, so each row builds its items only when its own window opens.
        std::function<QList<MItemData*>()> items;
        QString output;
        std::function<void(MExportWnd&)> drive;
        int code;
    };
    const auto pressExport = [](MExportWnd& window) { window.btnExport->click(); };
    const Case cases[] = {
        {"finished", [&] { return QList<MItemData*>{pictureItem(&owner, 0, 1000)}; }, QStringLiteral("ok.mp4"),
         pressExport, ExportSucceeded},
        {"missing medium",
         [&] {
             MItemData* item = pictureItem(&owner, 0, 1000);
             // Swaps the picture's images for the missing file.
             item->imageFiles = QStringList{gone};
             return QList<MItemData*>{item};
         },
         QStringLiteral("missing.mp4"), pressExport, ExportMediaUnreadable},
        {"vanished folder", [&] { return QList<MItemData*>{pictureItem(&owner, 0, 1000)}; },
         QStringLiteral("vanished/folder/out.mp4"), pressExport, ExportWriteFailed},
        {"cancelled", [&] { return QList<MItemData*>{pictureItem(&owner, 0, 60000)}; }, QStringLiteral("long.mp4"),
         [this](MExportWnd& window) {
             window.btnExport->click();
             answers = {1};
             window.exportPanel->slotCancel(false);
         },
         ExportCancelled},
        {"nothing to export", [] { return QList<MItemData*>{}; }, QStringLiteral("none.mp4"), pressExport,
         ExportBadData},
        {"closed before an export", [&] { return QList<MItemData*>{pictureItem(&owner, 0, 1000)}; },
         QStringLiteral("unused.mp4"), [](MExportWnd& window) { window.close(); }, ExportNotRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const QString output = folder.filePath(c.output);
        delete FakeTarget::s_result;
        FakeTarget::s_result = profileResult(output);
        auto window = openWindow(c.items(), 20);
        c.drive(*window);
        // The nothing-to-export row is checked without waiting for the window to hide.
        if (c.code != ExportBadData) {
            ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 120000));
        }
        EXPECT_EQ(window->exitCode(), c.code);
        // Only a success leaves the output file.
        EXPECT_EQ(QFile::exists(output), c.code == ExportSucceeded);
        if (c.code == ExportMediaUnreadable) {
            ASSERT_FALSE(boxes.isEmpty());
            // The last box must name the unreadable path and say the file is missing.
            EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("cannot read ") + gone + QStringLiteral(": the file is missing")))
                << boxes.last().text.toStdString();
        }
    }
}

// A data file naming a medium that is gone loads with its item and says so once; one whose
// numbers make no sense loses that item and says so in the same box.
TEST_F(ExportWindow, LoadProblemsAreListedInOneBox)
{
    const QString gone = folder.filePath(QStringLiteral("gone.mp4"));
    MItemData* missing = pictureItem(&owner, 0, 1000);
    // The first item loses its images and points at a video that does not exist.
    missing->imageFiles.clear();
    missing->videoFile = gone;
    MItemData* reversed = pictureItem(&owner, 1000, 1000);
    // starttime 5000 lies past the item's end, so this item is dropped from the list.
    reversed->starttime = 5000;
    // Three items on a 60-frame ruler; a single box must list both problems.
    auto window = openWindow({missing, reversed, pictureItem(&owner, 2000, 1000)}, 60);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Export data loaded with problems"));
    EXPECT_TRUE(boxes.first().text.contains(gone)) << boxes.first().text.toStdString();
    EXPECT_TRUE(boxes.first().text.contains(QStringLiteral("its end (1000 ms) lies before its start (5000 ms)")))
        << boxes.first().text.toStdString();
    // Two items remain: the missing-medium one first, then the last one.
    ASSERT_EQ(window->itemLists.size(), 1);
    ASSERT_EQ(window->itemLists.first()->size(), 2);
    EXPECT_EQ(window->itemLists.first()->first()->getFilePath(), gone);
}

TEST_F(ExportWindow, OpenOutputFolderWithoutAFileManagerSaysWhereTheVideoIs)
{
    // The fixture's file manager is made to fail.
    services.fileManagerAnswers = false;
    // Without a launcher on PATH the desktop fallback has nothing to start either.
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the test folder while the window opens and finishes, and is restored right
    // after.
    qputenv("PATH", folder.path().toUtf8());
    auto window = openWindow({pictureItem(&owner, 0, 1000)}, 20);
    auto* result = new MExportData;
    // The angle brackets check that the path in the box is escaped as &lt; and &gt;.
    result->outputPath = folder.filePath(QStringLiteral("done <1>.mp4"));
    result->outputType = 0;
    window->exportFinishedSlot(MExportPanel::Finished, 1, QStringLiteral("the text"), result);
    qputenv("PATH", path);

    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Export successfully"));
    EXPECT_TRUE(boxes.first().text.contains(folder.filePath(QStringLiteral("done &lt;1&gt;.mp4"))))
        << boxes.first().text.toStdString();
    // The output path is also put on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), result->outputPath);
    EXPECT_FALSE(window->isVisible());
    QTest::qWait(20);
}

// A question about the export belongs to it: when the export ends while it is asked, it is
// taken back, and the answer that comes late changes nothing: the video stays, the code is the
// export's, and the window goes on as after any finished export.
TEST_F(ExportWindow, AQuestionStillOpenWhenTheExportEndsIsTakenBackAndItsLateYesChangesNothing)
{
    struct Case {
        const char* name;
        const char* title;
        int outputType;
        // ask raises the question, either with the panel's Cancel button or by closing the window.
        std::function<void(MExportWnd&, MExportPanel&)> ask;
    };
    const Case cases[] = {
        {"Cancel", "Cancel Export", 0, [](MExportWnd&, MExportPanel& panel) { panel.btnCancel->click(); }},
        {"closing the window", "Exit", 0, [](MExportWnd& window, MExportPanel&) { window.close(); }},
        {"Cancel on an upload page", "Cancel Export", 2,
         [](MExportWnd&, MExportPanel& panel) { panel.btnCancel->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        withdrawn.clear();
        const QString output = folder.filePath(QStringLiteral("late.mp4"));
        // Removes a file left by an earlier row, so the existence check below belongs to this row.
        QFile::remove(output);
        delete FakeTarget::s_result;
        FakeTarget::s_result = profileResult(output);
        // Type 2 makes the target an upload page, as in the finish table.
        FakeTarget::s_result->outputType = c.outputType;
        auto window = openWindow({pictureItem(&owner, 0, 1000)}, 20);
        window->btnExport->click();
        QPointer<MExportPanel> panel = window->exportPanel;
        ASSERT_TRUE(waitUntil([&] { return panel && panel->state == MExportPanel::Running; }, 30000));

        bool endedWhileAsked = false;
        // Replaces the fixture's answer for this one question. It blocks until the panel is gone
        // or finished, pauses, then says yes.
        answerQuestion = [&](const AskedBox&) {
            // A user slow to answer: the export ends while the question is open.
            endedWhileAsked = waitUntil([&] { return !panel || panel->finished; }, 120000);
            // A condition that is never true turns this into a 200 pause that still runs events.
            waitUntil([] { return false; }, 200);
            return 1;
        };
        c.ask(*window, *panel);
        // Cleared so that later boxes get the plain queued answers.
        answerQuestion = nullptr;

        EXPECT_TRUE(endedWhileAsked);
        // withdrawn lists the questions taken back: exactly the one this row asked.
        EXPECT_EQ(withdrawn, QStringList{QString::fromLatin1(c.title)});
        QStringList titles;
        for (const AskedBox& box : boxes)
            titles << box.title;
        EXPECT_FALSE(titles.contains(QStringLiteral("Export cancelled"))) << titles.join(',').toStdString();
        EXPECT_TRUE(QFile::exists(output));
        if (c.outputType == 0) {
            EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 5000));
            EXPECT_EQ(window->exitCode(), int(ExportSucceeded));
        } else {
            // The upload page has the render; the window offers Export again.
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->btnExport->isEnabled());
            EXPECT_TRUE(window->savePanel->widget()->isEnabled());
            EXPECT_EQ(FakeTarget::s_last->uploads.size(), 1);
            EXPECT_EQ(window->exitCode(), int(ExportNotUploaded));
        }
    }
}

// After an upload page's export the code waits for the upload of that render: 0 only when it
// reached the site; the end of another render's upload changes nothing.
TEST_F(ExportWindow, AnUploadPagesExportEndsWithNineUnlessItsRenderWasUploaded)
{
    // thisRender picks which path is reported to UploadOutcomes: the render's own or another file.
    struct Report {
        bool thisRender;
        bool uploaded;
    };
    struct Case {
        const char* name;
        QList<Report> reports;
        int code;
    };
    // Only a single successful report for this render gives 0. A failed report first still leaves
    // ExportNotUploaded after a later success.
    const Case cases[] = {
        {"upload still running", {}, ExportNotUploaded},
        {"uploaded", {{true, true}}, ExportSucceeded},
        {"not uploaded", {{true, false}}, ExportNotUploaded},
        {"another render uploaded", {{false, true}}, ExportNotUploaded},
        {"a late second report", {{true, false}, {true, true}}, ExportNotUploaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = openWindow({pictureItem(&owner, 0, 1000)}, 20);
        auto* result = new MExportData;
        result->outputPath = folder.filePath(QStringLiteral("yt_render.mp4"));
        // Type 3 puts the window into waiting for its upload.
        result->outputType = 3;
        window->exportFinishedSlot(MExportPanel::Finished, 1, QStringLiteral("the text"), result);
        for (const Report& report : c.reports) {
            // UploadOutcomes is one shared instance; each row reports only after its own finish.
            UploadOutcomes::instance()->report(report.thisRender ? result->outputPath : folder.filePath(QStringLiteral("other.mp4")),
                                               report.uploaded);
        }
        EXPECT_EQ(window->exitCode(), c.code);
        QTest::qWait(20);
    }
}

// Two windows export to the same file at once (two processes started from the editor, one
// after the other): each writes its own hidden file, so the video that stays is one of them
// whole, never a mix, and nothing else is left.
TEST_F(ExportWindow, TwoExportsToOneFileAtOnceLeaveOneWholeVideo)
{
    const QString output = folder.filePath(QStringLiteral("both.mp4"));
    delete FakeTarget::s_result;
    FakeTarget::s_result = profileResult(output);
    // Both windows are loaded before either starts, so the two renders overlap.
    auto first = openWindow({pictureItem(&owner, 0, 2000), toneItem(&owner, 0, 1000)}, 40);
    auto second = openWindow({pictureItem(&owner, 0, 2000), toneItem(&owner, 0, 1000)}, 40);
    first->btnExport->click();
    second->btnExport->click();
    ASSERT_TRUE(waitUntil([&] { return !first->isVisible() && !second->isVisible(); }, 240000));
    EXPECT_EQ(first->exitCode(), int(ExportSucceeded));
    EXPECT_EQ(second->exitCode(), int(ExportSucceeded));
    const QStringList info = probe(output);
    EXPECT_EQ(probeValue(info, QStringLiteral("codec_name"), 0), QStringLiteral("h264"));
    // The 2000 ms picture sets the length: about 2 seconds, within 0.1.
    EXPECT_NEAR(probeValue(info, QStringLiteral("duration"), 0).toDouble(), 2.0, 0.1);
    // No hidden file named after the output may remain: .both.mp4 followed by anything.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral(".both.mp4*")}, QDir::Files | QDir::Hidden), QStringList());
}

// A disk that fills up during the render: the export fails with the reason, the process code
// says the output could not be written, and neither the video nor its hidden file is left.
TEST_F(ExportWindow, AFullDiskFailsTheExportClearlyAndLeavesNothing)
{
    // A small file system of this process's own: a mount namespace keeps it from the machine.
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "a private mount namespace needs root";
    // The mount point is made inside the test folder.
    const QString small = folder.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(small));
    // A 64k tmpfs is visible only inside this process's own namespace.
    ASSERT_EQ(mount("tmpfs", small.toUtf8().constData(), "tmpfs", 0, "size=64k"), 0);
    const QString output = QDir(small).filePath(QStringLiteral("full.mp4"));
    delete FakeTarget::s_result;
    FakeTarget::s_result = profileResult(output, QSize(640, 480));
    // The sound alone is several times what the file system holds.
    auto window = openWindow({pictureItem(&owner, 0, 30000), toneItem(&owner, 0, 30000)}, 600);
    window->btnExport->click();
    const bool ended = waitUntil([&] { return !window->isVisible(); }, 240000);
    // The listing is taken while mounted, because after umount the path shows the empty directory
    // underneath.
    const QStringList left = QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Unmounts before any ASSERT, so a failed check does not return with the tmpfs still mounted.
    umount(small.toUtf8().constData());
    ASSERT_TRUE(ended);
    EXPECT_EQ(window->exitCode(), int(ExportWriteFailed));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Export failed"));
    // The box must carry the system's text for ENOSPC and the output path.
    EXPECT_TRUE(boxes.first().text.contains(QString::fromLocal8Bit(strerror(ENOSPC)))) << boxes.first().text.toStdString();
    EXPECT_TRUE(boxes.first().text.contains(output)) << boxes.first().text.toStdString();
    EXPECT_EQ(left, QStringList());
}
