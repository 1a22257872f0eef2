/*
 * Checks the caption text editor: its starting font state, when it reports changes, and how its
 * font controls style the text field. A report is an onTextChangedSignal emission that carries the
 * text and a FontInfo. The setters never report, and user edits report only after setFontInfo has
 * loaded a font. The colour dialog is answered through whenDialogShows, which is set up before the
 * click that opens the dialog.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "PropertyTestSupport.h"
#include "editor/MEditor.h"
#include "shell/MColorButton.h"

namespace {

class Editor : public ::testing::Test
{
protected:
    Editor()
    {
        editor.resize(600, 300);
        editor.show();
    }

    // Returns the FontInfo sent as the second argument of the latest report.
    FontInfo lastReport(const QSignalSpy& spy) { return spy.last().at(1).value<FontInfo>(); }

    MEditor editor{nullptr};
};

} // namespace

TEST_F(Editor, StartsWithItsDefaults)
{
    EXPECT_EQ(editor.fontInfo.family, QStringLiteral("Microsoft YaHei"));
    EXPECT_EQ(editor.fontInfo.size, 9);
    EXPECT_EQ(editor.fontInfo.colour, QColor(255, 255, 255, 255));
    EXPECT_FALSE(editor.fontInfo.bold);
    // Before any colour is set, getColor returns a colour that differs from fontInfo.colour.
    EXPECT_EQ(editor.getColor(), QColor(180, 120, 100));
    // The size list holds 10 to 100 in steps of one, which is 91 entries.
    EXPECT_EQ(editor.sizeCombo->count(), 91);
    EXPECT_EQ(editor.sizeCombo->itemText(0), QStringLiteral("10"));
    EXPECT_EQ(editor.sizeCombo->itemText(90), QStringLiteral("100"));
    // The font combo is five bold-button widths wide.
    EXPECT_EQ(editor.fontCombo->width(), 5 * editor.boldButton->width());
    EXPECT_EQ(editor.textEdit->styleSheet(), QStringLiteral("color:white;font-size:20pt;"));
}

TEST_F(Editor, TypingBeforeAnyFontReportsNothing)
{
    QSignalSpy reports(&editor, &MEditor::onTextChangedSignal);
    // Until a font is loaded, neither typing nor bold reports anything, yet the typed text is
    // still kept.
    QTest::keyClicks(editor.textEdit, QStringLiteral("abc"));
    QTest::mouseClick(editor.boldButton, Qt::LeftButton);
    EXPECT_EQ(editor.getText(), QStringLiteral("abc"));
    EXPECT_EQ(reports.count(), 0);
}

TEST_F(Editor, SettersNeverReport)
{
    QSignalSpy reports(&editor, &MEditor::onTextChangedSignal);
    editor.setText(QStringLiteral("one"));
    editor.setFontInfo(QStringLiteral("Arial"), 30, true, false);
    editor.setFontColor(QColor(10, 20, 30));
    editor.setText(QStringLiteral("two"));
    EXPECT_EQ(reports.count(), 0);
    // setFontInfo sets fontLoaded, which turns on reports from user edits.
    EXPECT_TRUE(editor.fontLoaded);

    QTest::keyClick(editor.textEdit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor.textEdit, QStringLiteral("!"));
    ASSERT_EQ(reports.count(), 1) << "once a font is loaded, typing reports";
    // The report carries the whole field text, not only the typed character.
    EXPECT_EQ(reports.last().at(0).toString(), QStringLiteral("two!"));
}

TEST_F(Editor, BoldTwiceReportsTwiceAndEndsNotBold)
{
    editor.setFontInfo(QStringLiteral("Arial"), 20, false, false);
    QSignalSpy reports(&editor, &MEditor::onTextChangedSignal);
    // Each click toggles bold and reports, so two clicks return to not bold.
    QTest::mouseClick(editor.boldButton, Qt::LeftButton);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_TRUE(lastReport(reports).bold);
    QTest::mouseClick(editor.boldButton, Qt::LeftButton);
    ASSERT_EQ(reports.count(), 2);
    EXPECT_FALSE(lastReport(reports).bold);
    QTest::mouseClick(editor.italicButton, Qt::LeftButton);
    EXPECT_TRUE(lastReport(reports).italic);
}

TEST_F(Editor, YaHeiUiIsStoredAsYaHei)
{
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {
        {"Microsoft YaHei UI", "Microsoft YaHei"},
        {"  microsoft yahei ui ", "Microsoft YaHei"},
        {"MICROSOFT YAHEI UI", "Microsoft YaHei"},
        {"Microsoft YaHei", "Microsoft YaHei"},
        {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        // The UI variant of the default family is stored as the default family, in any letter case
        // and with surrounding blanks; other names are kept as given.
        editor.setFontInfo(QString::fromUtf8(c.given), 12, false, false);
        EXPECT_EQ(editor.fontInfo.family, QString::fromUtf8(c.stored)) << c.given;
    }
}

TEST_F(Editor, SizeChangeIsShownAndReportedButNotAppliedToTheField)
{
    editor.setText(QStringLiteral("line"));
    editor.setFontInfo(QStringLiteral("DejaVu Sans"), 20, false, false);
    EXPECT_EQ(editor.sizeCombo->currentText(), QStringLiteral("20"));
    const qreal fieldSize = editor.textEdit->document()->begin().charFormat().fontPointSize();
    QSignalSpy reports(&editor, &MEditor::onTextChangedSignal);
    // The combo shows and reports 48, yet the field's first block keeps its point size.
    editor.sizeCombo->setCurrentText(QStringLiteral("48"));
    EXPECT_EQ(editor.sizeCombo->currentText(), QStringLiteral("48"));
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(lastReport(reports).size, 48);
    EXPECT_EQ(editor.textEdit->document()->begin().charFormat().fontPointSize(), fieldSize);
}

TEST_F(Editor, FormatUpdateStylesTheWholeTextAndLeavesItSelected)
{
    editor.setText(QStringLiteral("some words"));
    editor.setFontInfo(QStringLiteral("DejaVu Serif"), 20, true, true);
    // setFontInfo selects the whole text in order to style it, and leaves that selection in place;
    // weight 75 is bold.
    QTextCursor cursor = editor.textEdit->textCursor();
    EXPECT_EQ(cursor.selectedText(), QStringLiteral("some words"));
    cursor.setPosition(3);
    const QTextCharFormat format = cursor.charFormat();
    EXPECT_EQ(format.fontFamily(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(format.fontWeight(), 75);
    EXPECT_TRUE(format.fontItalic());
}

TEST_F(Editor, PureRedSetsExactlyTheColourRule)
{
    QSignalSpy reports(&editor, &MEditor::onTextChangedSignal);
    // A valid colour replaces the whole style sheet with a single colour rule, which drops the
    // font-size rule.
    editor.setFontColor(QColor(255, 0, 0));
    EXPECT_EQ(editor.textEdit->styleSheet(), QStringLiteral("color:#ff0000;"));
    EXPECT_EQ(editor.getColor(), QColor(255, 0, 0));
    // QColor() is invalid and leaves the rule as it was.
    editor.setFontColor(QColor());
    EXPECT_EQ(editor.textEdit->styleSheet(), QStringLiteral("color:#ff0000;")) << "an invalid colour is ignored";
    EXPECT_EQ(reports.count(), 0);
}

TEST_F(Editor, ColourDialogReportsAChoiceAndNothingWhenCancelled)
{
    editor.setFontColor(QColor(0, 128, 0));
    QSignalSpy reports(&editor, &MEditor::onTextChangedSignal);

    // A rejected dialog reports nothing and keeps the colour.
    whenDialogShows<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(editor.colorButton->swatch(), Qt::LeftButton);
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(editor.fontInfo.colour, QColor(0, 128, 0));

    whenDialogShows<QColorDialog>([](QColorDialog* dialog) {
        dialog->setCurrentColor(QColor(0, 0, 255));
        dialog->accept();
    });
    QTest::mouseClick(editor.colorButton->swatch(), Qt::LeftButton);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(lastReport(reports).colour, QColor(0, 0, 255));
}

TEST_F(Editor, AlignmentButtonsChangeNothing)
{
    editor.setText(QStringLiteral("x"));
    editor.setFontInfo(QStringLiteral("DejaVu Sans"), 20, false, false);
    QSignalSpy reports(&editor, &MEditor::onTextChangedSignal);
    const Qt::Alignment before = editor.textEdit->alignment();
    // The alignment buttons neither report nor change the field's alignment.
    for (QPushButton* button : {editor.leftButton, editor.centerButton, editor.rightButton})
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(editor.textEdit->alignment(), before);

    // setShowFormats hides and shows the format buttons.
    editor.setShowFormats(false);
    EXPECT_FALSE(editor.centerButton->isVisible());
    editor.setShowFormats(true);
    EXPECT_TRUE(editor.centerButton->isVisible());
}
