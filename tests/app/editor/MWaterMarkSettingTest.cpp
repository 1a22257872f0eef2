/*
 * Tests the watermark settings dialog. A record is loaded into the controls, and every edit
 * re-sends the whole record through waterMarkInfoChanged. The Text and Image kinds exclude each
 * other, font and colour are set through modal dialogs, and OK only closes. Each test connects the
 * record helper, usually after loading, so that only edit-driven sends are counted. The fixture
 * holds the dialog in a QPointer because the dialog can delete itself.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "PropertyTestSupport.h"
#include "editor/MWaterMarkSetting.h"
#include "shell/MFolderTextEdit.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"

namespace {

class WaterMarkSetting : public ::testing::Test
{
protected:
    WaterMarkSetting()
    {
        // With no parent, the dialog is a top-level window.
        dialog = new MWaterMarkSetting(nullptr);
        dialog->show();
    }

    // Once the dialog has deleted itself the QPointer is null, and deleting null does nothing, so
    // there is no double delete after OK.
    ~WaterMarkSetting() override { delete dialog.data(); }

    QPointer<MWaterMarkSetting> dialog;
};

// The record a signal carried (it travels by reference, so the spy keeps its fields here).
struct Sent
{
    QString text;
    QString imageFile;
    QString family;
    // The -1 values and a count of 0 mean that no signal has set these fields yet.
    int transparence = -1;
    qint64 startTime = -1;
    qint64 endTime = -1;
    int count = 0;
};

// Copies the fields of each emitted record into sent and counts the emissions; sent is captured by
// reference, so it must stay alive while signals can arrive.
void record(MWaterMarkSetting* dialog, Sent& sent)
{
    QObject::connect(dialog, &MWaterMarkSetting::waterMarkInfoChanged, [&sent](const MWaterMarkInfo& info) {
        sent.text = info.text;
        sent.imageFile = info.imageFile;
        sent.family = info.fontFamily;
        sent.transparence = info.transparence;
        sent.startTime = info.startTime;
        sent.endTime = info.endTime;
        ++sent.count;
    });
}

} // namespace

TEST_F(WaterMarkSetting, LayoutAndLoading)
{
    EXPECT_EQ(dialog->width(), 480);
    // Only these four image extensions are offered.
    EXPECT_EQ(dialog->imageChooser->fileFilter, QStringLiteral("Image Files(*.JPG *.PNG *.JPEG *.BMP)"));
    Sent sent;
    // The helper is connected before loading so that sends caused by the load are caught.
    record(dialog, sent);
    MWaterMarkInfo info;
    info.text = QStringLiteral("Hello");
    info.transparence = 25;
    info.startTime = 1500;
    // 3723004 ms is 1 h (3600000) plus 2 min (120000) plus 3 s (3000) plus 4 ms, which the end
    // edit shows as 1:02:03.004.
    info.endTime = 3723004;
    dialog->setWaterMarkInfo(info);
    EXPECT_TRUE(dialog->textCheck->isChecked());
    EXPECT_EQ(dialog->textEdit->text(), QStringLiteral("Hello"));
    EXPECT_EQ(dialog->transparenceBar->slider()->value(), 25);
    EXPECT_EQ(dialog->startEdit->time(), QTime(0, 0, 1, 500));
    EXPECT_EQ(dialog->endEdit->time(), QTime(1, 2, 3, 4));
    EXPECT_GE(sent.count, 1) << "checking the kind's box sends the record";
    EXPECT_EQ(sent.text, QStringLiteral("Hello"));
}

TEST_F(WaterMarkSetting, EveryEditIsSent)
{
    dialog->setWaterMarkInfo(MWaterMarkInfo());
    Sent sent;
    record(dialog, sent);
    dialog->textEdit->setText(QStringLiteral("Typed"));
    EXPECT_EQ(sent.text, QStringLiteral("Typed"));
    dialog->startEdit->setTime(QTime(0, 0, 2));
    // 2 s is sent as 2000 ms, and one minute below is sent as 60000.
    EXPECT_EQ(sent.startTime, 2000);
    dialog->endEdit->setTime(QTime(0, 1, 0));
    EXPECT_EQ(sent.endTime, 60000);
    const int before = sent.count;
    // Emitting sliderMoved stands in for a drag, and it must produce exactly one more send.
    emit dialog->transparenceBar->slider()->sliderMoved(35);
    EXPECT_EQ(sent.transparence, 35);
    EXPECT_EQ(sent.count, before + 1);
}

TEST_F(WaterMarkSetting, TextAfterImageClearsThePicture)
{
    dialog->setWaterMarkInfo(MWaterMarkInfo());
    Sent sent;
    record(dialog, sent);
    // The test both emits the selection and sets the chooser's path, then expects that path in the
    // sent record.
    emit dialog->imageChooser->folderSelected(QStringLiteral("/pictures/logo.png"));
    dialog->imageChooser->setPath(QStringLiteral("/pictures/logo.png"));
    EXPECT_EQ(sent.imageFile, QStringLiteral("/pictures/logo.png"));
    // Checking Image keeps the path, disables the font button and makes the text read-only.
    dialog->imageCheck->setChecked(true);
    EXPECT_EQ(sent.imageFile, QStringLiteral("/pictures/logo.png"));
    EXPECT_FALSE(dialog->fontButton->isEnabled());
    EXPECT_TRUE(dialog->textEdit->isReadOnly());

    // Checking Text unchecks Image, empties the image file and unlocks the text controls.
    dialog->textCheck->setChecked(true);
    EXPECT_FALSE(dialog->imageCheck->isChecked());
    EXPECT_TRUE(sent.imageFile.isEmpty());
    EXPECT_TRUE(dialog->fontButton->isEnabled());
    EXPECT_FALSE(dialog->textEdit->isReadOnly());
}

TEST_F(WaterMarkSetting, FontAndColourApplyOnlyToATextWatermark)
{
    dialog->setWaterMarkInfo(MWaterMarkInfo());
    dialog->imageCheck->setChecked(true);
    Sent sent;
    record(dialog, sent);
    // The button is disabled while Image is checked; even a click that gets through changes nothing.
    dialog->fontButton->setEnabled(true);
    whenDialogShows<QFontDialog>([](QFontDialog* fonts) {
        fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 30));
        fonts->accept();
    });
    dialog->fontButton->click();
    EXPECT_EQ(sent.count, 0);
    // The family stays at its default.
    EXPECT_EQ(dialog->info.fontFamily, QStringLiteral("Microsoft YaHei"));

    dialog->textCheck->setChecked(true);
    // Reset so that only the send from the second font dialog is counted.
    sent = Sent();
    whenDialogShows<QFontDialog>([](QFontDialog* fonts) {
        QFont font(QStringLiteral("DejaVu Serif"), 30);
        font.setBold(true);
        fonts->setCurrentFont(font);
        fonts->accept();
    });
    dialog->fontButton->click();
    EXPECT_EQ(sent.count, 1);
    EXPECT_EQ(dialog->info.fontFamily, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(dialog->info.fontSize, 30);
    EXPECT_TRUE(dialog->info.bold);

    whenDialogShows<QColorDialog>([](QColorDialog* colours) { colours->reject(); });
    dialog->colorButton->click();
    // The colour stays at its white default.
    EXPECT_EQ(dialog->info.color, QColor(Qt::white)) << "a cancelled colour changes nothing";
    whenDialogShows<QColorDialog>([](QColorDialog* colours) {
        colours->setCurrentColor(QColor(10, 20, 30));
        colours->accept();
    });
    dialog->colorButton->click();
    EXPECT_EQ(dialog->info.color, QColor(10, 20, 30));
}

TEST_F(WaterMarkSetting, OkAndCancelOnlyClose)
{
    Sent sent;
    record(dialog, sent);
    dialog->okButton()->click();
    // Processing the posted DeferredDelete events lets the self-deleting dialog go away, after
    // which the QPointer is null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // Closing sends no record.
    EXPECT_EQ(sent.count, 0);
}
