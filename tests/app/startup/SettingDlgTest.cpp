/*
 * Tests the settings dialog. Each test first saves a known setup: folders inside a temporary
 * folder, period 2, GPU on and language 0. It then shows a fresh dialog and checks its texts and
 * layout. Ok must write the choices to g_config and the file at once, Cancel must change nothing,
 * and the Find Target buttons must reach the file manager. TearDown closes the dialog and flushes
 * deferred deletes, so no dialog outlives its test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "DialogTestSupport.h"
#include "shell/MConfig.h"
#include "shell/MSettingDlg.h"

namespace {

class SettingDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loadConfig();
        // The folders point into this test's own temporary folder, so nothing outside it is
        // touched.
        g_config.videoTempDir = folder.filePath(QStringLiteral("captured"));
        g_config.youtubeTempDir = folder.filePath(QStringLiteral("youtube"));
        g_config.updatePeriod = 2;
        g_config.enableGPU = true;
        g_config.lang = 0;
        ASSERT_TRUE(saveConfig());
        dialog = new MSettingDlg();
        dialog->setObjectName(QStringLiteral("MSettingDlg"));
        dialog->show();
    }
    void TearDown() override
    {
        // The QPointer is null when Ok has already deleted the dialog, and then closing is
        // skipped.
        if (dialog)
            dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void pressOk() { dialog->dialogButtons()->button(QDialogButtonBox::Ok)->click(); }

    QTemporaryDir folder;
    QPointer<MSettingDlg> dialog;
};

TEST_F(SettingDlgTest, ShowsTheSettingsWithTheirTexts)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Setting"));
    EXPECT_EQ(dialog->width(), 600);
    EXPECT_EQ(dialog->capturedFolderEdit()->getPath(), g_config.videoTempDir);
    EXPECT_EQ(dialog->youtubeFolderEdit()->getPath(), g_config.youtubeTempDir);
    // Index 2 matches the updatePeriod of 2 saved in SetUp: the combo index is the stored period.
    EXPECT_EQ(dialog->checkPeriodBox()->currentIndex(), 2);
    EXPECT_TRUE(dialog->gpuBox()->isChecked());
    EXPECT_EQ(dialog->youtubeFolderButton()->text(), QStringLiteral("Find Target"));
    EXPECT_EQ(dialog->youtubeFolderButton()->width(), 120);
    EXPECT_EQ(dialog->dialogButtons()->size(), QSize(300, 25));
    QStringList periods;
    for (int i = 0; i < dialog->checkPeriodBox()->count(); ++i)
        periods << dialog->checkPeriodBox()->itemText(i);
    EXPECT_EQ(periods, (QStringList{QStringLiteral("Every day"), QStringLiteral("Every month"),
                                    QStringLiteral("Every year"), QStringLiteral("Never")}));
    // Language 0 is the only choice, which is why the Ok test expects lang to stay 0.
    EXPECT_EQ(dialog->languageBox()->count(), 1);
    EXPECT_EQ(dialog->languageBox()->itemText(0), QStringLiteral("English (USA)"));
    EXPECT_EQ(dialog->capturedFolderEdit()->pathDisplay()->objectName(), QStringLiteral("folderTextEdit"));
    EXPECT_EQ(dialog->capturedFolderEdit()->button()->objectName(), QStringLiteral("btnFolder"));
    EXPECT_TRUE(dialog->capturedFolderEdit()->pathDisplay()->isReadOnly());
}

// Ok stores every choice in g_config and in the settings file at once.
TEST_F(SettingDlgTest, OkStoresAndSavesTheChoices)
{
    struct Case {
        int period;
        bool gpu;
        bool pressDefault;
        int storedPeriod;
    };
    // Period 3 with GPU off stores 3. Period 1 with GPU on stores 1. Period 3 followed by Default
    // stores 0, while the GPU choice made before Default is still expected in the file.
    for (const Case& c : {Case{3, false, false, 3}, Case{1, true, false, 1}, Case{3, false, true, 0}}) {
        // Ok deletes the dialog, so every case after the first needs a new one.
        if (!dialog) {
            dialog = new MSettingDlg();
            dialog->show();
        }
        dialog->checkPeriodBox()->setCurrentIndex(c.period);
        dialog->gpuBox()->setChecked(c.gpu);
        if (c.pressDefault)
            dialog->defaultButton()->click();
        // The path is read before Ok because the dialog is gone afterwards. Default may have
        // changed it, so the expected folder is whatever the dialog shows.
        const QString captured = dialog->capturedFolderEdit()->getPath();
        pressOk();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());

        // Setting wrong values before loadConfig proves the checked values came from the file.
        g_config.updatePeriod = -5;
        g_config.enableGPU = !c.gpu;
        loadConfig();
        EXPECT_EQ(g_config.updatePeriod, c.storedPeriod);
        EXPECT_EQ(g_config.enableGPU, c.gpu);
        EXPECT_EQ(g_config.lang, 0);
        EXPECT_EQ(g_config.videoTempDir, captured);
    }
}

TEST_F(SettingDlgTest, PeriodOutsideTheListShowsNoItemAndOkStoresMinusOne)
{
    dialog->close();
    // The list holds indices 0 to 3, so 9 selects nothing (index -1), and Ok writes that -1 back
    // into g_config.
    g_config.updatePeriod = 9;
    dialog = new MSettingDlg();
    dialog->show();
    EXPECT_EQ(dialog->checkPeriodBox()->currentIndex(), -1);
    pressOk();
    EXPECT_EQ(g_config.updatePeriod, -1);
}

TEST_F(SettingDlgTest, CancelLeavesTheSettingsAlone)
{
    dialog->capturedFolderEdit()->setPath(folder.filePath(QStringLiteral("chosen")));
    dialog->checkPeriodBox()->setCurrentIndex(3);
    const QString before = g_config.videoTempDir;
    // Both the in-memory values and the file must keep the values from SetUp.
    dialog->dialogButtons()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(g_config.videoTempDir, before);
    EXPECT_EQ(g_config.updatePeriod, 2);
    loadConfig();
    EXPECT_EQ(g_config.videoTempDir, before);
    EXPECT_EQ(g_config.updatePeriod, 2);
}

TEST_F(SettingDlgTest, FindTargetShowsTheRowsFolderInTheFileManager)
{
    FileManagerRecorder fileManager;
    dialog->youtubeFolderButton()->click();
    dialog->capturedFolderButton()->click();
    // The recorder is the system services instance only for this test, and the folders must be
    // recorded in click order.
    EXPECT_EQ(fileManager.shown, (QStringList{g_config.youtubeTempDir, g_config.videoTempDir}));
}

TEST(FolderTextEdit, FileModeChoosesFiles)
{
    MFolderTextEdit edit(nullptr, 1, 10);
    // Passing 1 as the second argument gives the file-choosing button, named btnFile rather than
    // the btnFolder seen in the dialog.
    EXPECT_EQ(edit.button()->objectName(), QStringLiteral("btnFile"));
    edit.setPath(QStringLiteral("/a/b/c.png"));
    EXPECT_EQ(edit.getPath(), QStringLiteral("/a/b/c.png"));
    // After setPath, the display's cursor sits at 0, the start of the path.
    EXPECT_EQ(edit.pathDisplay()->cursorPosition(), 0);
    edit.resize(200, 30);
    edit.show();
    // Processing events lets the layout settle after show. The button is 22 wide and 2 px shorter
    // than the edit, so 30 high gives 28.
    QApplication::processEvents();
    EXPECT_EQ(edit.button()->width(), 22);
    EXPECT_EQ(edit.button()->height(), edit.height() - 2);
}

} // namespace
