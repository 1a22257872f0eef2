/*
 * Checks the full export dialog on the output choice fixture: its fixed layout, the signalExport
 * flag that tells Close (true) from Export (false), that both buttons only hide the dialog, the
 * export record read from the selected save page, which tab setOutputType opens, and that an
 * upload after a create-video export is only logged.
 */
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

#include "LogCapture.h"
#include "OutputChoiceFixture.h"
#include "export/MExportData.h"
#include "export/MFullExport.h"
#include "export/MSavePanel.h"
#include "export/MYoutubUpload.h"
#include "shell/MPanel.h"

namespace {

class FullExport : public OutputChoiceTest {
};

} // namespace

TEST_F(FullExport, IsTheFixedSizeDialogAroundTheChooser)
{
    MFullExport dialog(0);
    EXPECT_EQ(dialog.size(), QSize(1220, 600));
    EXPECT_EQ(dialog.windowTitle(), "Export settings");
    EXPECT_EQ(dialog.centerPanel()->objectName(), "ExportDlgPanel");
    EXPECT_EQ(dialog.footPanel->objectName(), "ExportDlgFootPanel");
    EXPECT_EQ(dialog.btnExport->objectName(), "btnExport");
    EXPECT_EQ(dialog.btnClose->text(), "Close");
    // The save panel opens on a page of kind 0.
    ASSERT_NE(dialog.savePanel->currentPage(), nullptr);
    EXPECT_EQ(dialog.savePanel->currentPage()->kind(), 0);
}

TEST_F(FullExport, CloseAndExportReportTheirButtonAndHideTheDialogWhichStaysReadable)
{
    g_config.lastFormatId = "1003";
    auto* dialog = new MFullExport(0);
    // Turns null if the dialog is deleted; the deferred deletes sent below would run any
    // deleteLater the close scheduled.
    QPointer<MFullExport> alive(dialog);
    dialog->setDuration(90000);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 30000));
    QSignalSpy spy(dialog, &MFullExport::signalExport);

    QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.takeFirst().first().toBool());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    EXPECT_FALSE(dialog->isVisible());

    // Without a selected target the page gives no record, as the next test shows, so the selection
    // is awaited first.
    ASSERT_TRUE(waitForSelection(dialog->savePanel->currentPage()));
    // The caller owns the returned record.
    const std::unique_ptr<MExportData> data(dialog->getExportData());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->profileId, "1003");
    EXPECT_EQ(data->width, 1280);
    EXPECT_EQ(data->height, 720);
    EXPECT_EQ(data->outputType, 0);
    EXPECT_TRUE(data->outputPath.endsWith("My Movie.mp4"));
    EXPECT_TRUE(data->itemLists.isEmpty());
    EXPECT_EQ(data->duration, 0);

    dialog->show();
    QTest::mouseClick(dialog->btnExport, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.takeFirst().first().toBool());
    EXPECT_FALSE(dialog->isVisible());
    // Neither button deletes the dialog, so the test does.
    delete dialog;
}

TEST_F(FullExport, GivesNoRecordWhileThePageHasNoTarget)
{
    MFullExport dialog(0);
    EXPECT_EQ(dialog.getExportData(), nullptr);
}

TEST_F(FullExport, SetOutputTypeOpensItsTabWhateverIsStored)
{
    MFullExport dialog(0);
    dialog.setOutputType(3);
    EXPECT_EQ(dialog.savePanel->currentPage()->kind(), 3);
    EXPECT_EQ(dialog.outputType, 3);
    g_config.lastCategoryId = "2";
    // A stored category does not outweigh the type asked for.
    dialog.setOutputType(3);
    EXPECT_EQ(dialog.savePanel->currentPage()->kind(), 3);
    dialog.setOutputType(-1);
    EXPECT_EQ(dialog.savePanel->currentPage()->kind(), 3) << "the tab chosen last";
}

TEST_F(FullExport, AnUploadAfterACreateVideoExportIsOnlyLogged)
{
    MFullExport dialog(0);
    // The YouTube button switches the panel to the page of kind 2.
    QTest::mouseClick(dialog.savePanel->youTubeButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.savePanel->currentPage()->kind(), 2);
    LogCapture log;
    dialog.uploadExported("/tmp/none.mp4");
    EXPECT_TRUE(log.contains("Export failed,can not upload."));
    EXPECT_FALSE(dialog.savePanel->currentPage()->youtubePage()->isUploadRequested());
}
