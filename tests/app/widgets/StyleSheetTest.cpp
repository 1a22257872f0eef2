/*
 * Checks the program style sheet held in the resource ":/qss/main.qss". Every url() it names must
 * exist, and a gallery of the kit's widgets and dialogs shown under it must produce no style-sheet
 * complaints in the log. A parentless message box must also take the program's colours. LogCapture
 * records Qt's messages while it lives, and styleSheetWarnings filters them down to the
 * style-sheet engine's complaints.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include "LogCapture.h"
#include "shell/MBaseFrame.h"
#include "shell/MColorButton.h"
#include "shell/MColorSelecter.h"
#include "shell/MDuartionEdit.h"
#include "shell/MImageButton.h"
#include "shell/MLoadingDlg.h"
#include "shell/MMessageBox.h"
#include "shell/MPanel.h"
#include "shell/MProgressDlg.h"
#include "shell/MTitleBar.h"
#include "shell/MValueSliderBar.h"
#include "shell/QBalloonTip.h"
#include "shell/SharedUtils.h"

namespace {

// The complaints of Qt's style-sheet engine: syntax errors, unknown properties, pictures
// that do not load.
QStringList styleSheetWarnings(const LogCapture& log)
{
    // Lines containing "parse" or "stylesheet" match in any case; the two other messages match
    // only as prefixes. Every other log line is ignored.
    QStringList found;
    for (const QString& line : log.messages()) {
        if (line.contains(QLatin1String("parse"), Qt::CaseInsensitive) ||
            line.contains(QLatin1String("stylesheet"), Qt::CaseInsensitive) ||
            line.startsWith(QLatin1String("Unknown property")) || line.startsWith(QLatin1String("Could not create pixmap")))
            found << line;
    }
    return found;
}

QString programSheet()
{
    QFile file(QStringLiteral(":/qss/main.qss"));
    // An unreadable resource gives an empty string, which the first test treats as a fatal
    // failure.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

TEST(ProgramStyleSheet, EveryPictureItNamesExists)
{
    const QString sheet = programSheet();
    ASSERT_FALSE(sheet.isEmpty());
    // The sheet is expected to open with a universal rule that sets the font family.
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("*{font-family:Microsoft YaHei;}")));
    // The capture runs from "url(" to the first ")", and the path is used as written, so a quoted
    // url would keep its quotes and fail the exists check.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("url\\(([^)]*)\\)")).globalMatch(sheet);
    int pictures = 0;
    while (it.hasNext()) {
        const QString path = it.next().captured(1);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        ++pictures;
    }
    // A floor on the count makes sure the pattern actually found the sheet's pictures instead of
    // silently matching nothing.
    EXPECT_GT(pictures, 30);
    // These three message-box icons are checked by name as well.
    for (const char* icon : {":/msgbox/Skin/MsgBox/error.png", ":/msgbox/Skin/MsgBox/info.png",
                             ":/msgbox/Skin/MsgBox/question.png"})
        EXPECT_TRUE(QFile::exists(QString::fromLatin1(icon))) << icon;
}

TEST(ProgramStyleSheet, WidgetsOfTheKitShowWithoutParseWarnings)
{
    // The log is captured before any widget is built, so warnings raised during construction and
    // polishing are counted too.
    LogCapture log;

    MBaseFrame frame(false);
    loadStyleSheet(&frame, QStringLiteral(":/qss/main.qss"));
    frame.setWindowTitle(QStringLiteral("Gallery"));
    frame.createTitleBar(QStringLiteral("SimpleMainIcon"));
    MPanel* content = frame.getContentPanel(Qt::Vertical);
    auto* button = new MImageButton(1);
    button->setImages(QStringLiteral(":/msgbox/Skin/MsgBox/info.png"), QString(), QStringLiteral("Info"), QString());
    content->addWidget(button);
    content->addWidget(new MValueSliderBar(nullptr, 10, QStringLiteral("x"), 4));
    content->addWidget(new MColorButton);
    content->addWidget(new MDuartionEdit(nullptr));
    // This button gets no images at all, and the Enter event sent below runs its hover handling in
    // that state.
    auto* fresh = new MImageButton(0);
    content->addWidget(fresh);
    frame.resize(600, 400);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(fresh, &enter);

    // The dialogs have no parent, so they are held in QPointer and deleted at the end.
    QPointer<MMessageBox> box = new MMessageBox;
    box->setQuestionAllMessage(QStringLiteral("Question"), QStringLiteral("Replace <b>all</b>?"));
    box->show();
    QPointer<MProgressDlg> progress = new MProgressDlg(QStringLiteral("Working"));
    progress->setPercentVisible(true);
    progress->setProgress(30);
    progress->show();
    QPointer<MLoadingDlg> loading = new MLoadingDlg(QStringLiteral("Loading..."));
    loading->show();
    QPointer<MColorSelecter> picker = new MColorSelecter;
    picker->show();
    // The balloon tip is shown through a static call, and current() gives the tip widget that the
    // wait loop below needs.
    vorlin::QBalloonTip::showTip(2, QStringLiteral("Tip"), QStringLiteral("Text"), QPoint(300, 300), 0, true);
    // A style sheet complains when its widgets are polished and painted: once each window is
    // exposed, however long a loaded machine takes.
    for (QWidget* window : {static_cast<QWidget*>(box.data()), static_cast<QWidget*>(progress.data()),
                            static_cast<QWidget*>(loading.data()), static_cast<QWidget*>(picker.data()),
                            static_cast<QWidget*>(vorlin::QBalloonTip::current())})
        ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window, 30000));

    // Warnings are read only after every window has been exposed, so all polishing and painting
    // has already happened.
    const QStringList warnings = styleSheetWarnings(log);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();

    // The tip is hidden before the dialogs are deleted.
    vorlin::QBalloonTip::hideTip();
    for (QDialog* dialog : {static_cast<QDialog*>(box.data()), static_cast<QDialog*>(progress.data()),
                            static_cast<QDialog*>(loading.data()), static_cast<QDialog*>(picker.data())})
        delete dialog;
}

TEST(ProgramStyleSheet, DialogWithoutParentTakesTheProgramLook)
{
    QPointer<MMessageBox> box = new MMessageBox;
    box->setInfoMessage(QStringLiteral("Info"), QStringLiteral("Done"), false);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.data()));
    const QImage shot = box->grab().toImage();
    // One pixel near the bottom centre and one in the title bar are compared with the colours the
    // program sheet is expected to give a dialog without a parent.
    EXPECT_EQ(shot.pixelColor(box->width() / 2, box->height() - 5), QColor(0x71, 0xC8, 0xD1));
    EXPECT_EQ(shot.pixelColor(box->width() / 2, 10), QColor(253, 254, 255)) << "title bar";
    delete box;
}
