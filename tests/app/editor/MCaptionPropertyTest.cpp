/*
 * Checks how the caption page turns the subtitle script stored in an item into a table of lines
 * plus an editor, and how edits go back as a whole script. The helpers build scripts with one
 * override block per dialogue line, and parse a script back into its dialogue texts. The fixture
 * stores every script the page announces into the item, as the editor window does, so later
 * assertions can read the item. Loading fills the table and editor without announcing anything.
 * Typed keys and font changes write the full script back.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include "editor/MCaptionProperty.h"
#include "editor/MEditor.h"
#include "project/MAssInfo.h"
#include "project/MDialogue.h"
#include "project/MItemData.h"

namespace {

// A script of dialogue lines, each given as the text after its override block; an empty
// line has neither.
QString script(const QStringList& lines)
{
    // The header and event format use CRLF line ends, and every dialogue line runs from 0 to 5 s
    // in style Default.
    QString text = QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: 720\r\n\r\n"
                                  "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                                  "Effect, Text\r\n");
    for (const QString& line : lines) {
        text += QStringLiteral("Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0000,0000,0000,,");
        // The override block sets family, size 30, a colour that loads as red, bold on and italic
        // off; an empty entry yields a bare Dialogue line.
        if (!line.isEmpty())
            text += QStringLiteral("{\\fnDejaVu Sans\\fs30\\c&H0000FF&\\b1\\i0}") + line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

// The dialogue texts of a script, in order.
QStringList dialogueTexts(const QString& assText)
{
    // Parsing with the real model checks the announced text as a script rather than as a string.
    MAssInfo model;
    model.fromAssText(assText);
    QStringList texts;
    for (MDialogue* line : model.dialogues)
        texts << line->plainText;
    return texts;
}

class CaptionPage : public ::testing::Test
{
protected:
    CaptionPage()
    {
        page.resize(1000, 500);
        page.show();
        item.itemtype = ItemTypeCaption;
        // The editor window stores each announced script in the item.
        QObject::connect(&page, &MCaptionProperty::onTextChanged,
                         [this](const QString& text) { item.assContent = text; });
    }

    // Replaces the item's script and shows it on the text track.
    void show(const QStringList& lines)
    {
        item.assContent = script(lines);
        page.setImageData(&item, TraceTypeText);
    }

    // Puts the cursor at the end of the editor's text and types.
    void typeAtEnd(const QString& text)
    {
        QTest::keyClick(page.editor->textEdit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(page.editor->textEdit, text);
    }

    MCaptionProperty page{nullptr};
    MItemData item;
};

} // namespace

TEST(MCaptionPropertyText, DisplayAndStoredForms)
{
    // In display form, a hard blank and \b show as a space, \N shows as a line break, and leading
    // or trailing hard blanks are dropped. Storing turns each space into \h, and every line-end
    // form, including a lone CR or LF-CR, into \N.
    const struct {
        const char* stored;
        const char* shown;
    } display[] = {
        {"Hello\\hWorld", "Hello World"},
        {"First\\NSecond", "First\nSecond"},
        {"a\\bb", "a b"},
        {"\\h\\hpadded\\h", "padded"},
        {"", ""},
    };
    for (const auto& c : display)
        EXPECT_EQ(MCaptionProperty::displayText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;

    const struct {
        const char* typed;
        const char* stored;
    } stored[] = {
        {"Hello World", "Hello\\hWorld"},
        {"a\nb", "a\\Nb"},
        {"a\r\nb", "a\\Nb"},
        {"a\n\rb", "a\\Nb"},
        {"a\rb", "a\\Nb"},
        {"two  blanks", "two\\h\\hblanks"},
    };
    for (const auto& c : stored)
        EXPECT_EQ(MCaptionProperty::assText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

TEST_F(CaptionPage, LoadsOneRowPerNonEmptyLineKeepingTheHeaderLabels)
{
    EXPECT_EQ(page.lineTable->horizontalHeaderItem(0)->text(), QStringLiteral("Subtitle"));
    QSignalSpy announced(&page, &MCaptionProperty::onTextChanged);
    // Of the four lines, the empty one and the one made only of hard blanks display as nothing and
    // get no row. The rows therefore point to dialogue 0 and 3 through their UserRole data.
    show({QStringLiteral("Hello\\hWorld"), QString(), QStringLiteral("\\h\\h"), QStringLiteral("First\\NSecond")});
    ASSERT_EQ(page.lineTable->rowCount(), 2);
    EXPECT_EQ(page.lineTable->item(0, 0)->text(), QStringLiteral("Hello World"));
    EXPECT_EQ(page.lineTable->item(0, 0)->data(Qt::UserRole).toInt(), 0);
    EXPECT_EQ(page.lineTable->item(0, 1)->text(), QStringLiteral("30"));
    EXPECT_EQ(page.lineTable->item(1, 0)->text(), QStringLiteral("First\nSecond"));
    EXPECT_EQ(page.lineTable->item(1, 0)->data(Qt::UserRole).toInt(), 3);
    // The editor takes the first row's text, and the font from that row's override block.
    EXPECT_EQ(page.editor->getText(), QStringLiteral("Hello World"));
    EXPECT_EQ(page.editor->fontInfo.family, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(page.editor->fontInfo.bold);
    EXPECT_EQ(page.editor->fontInfo.colour, QColor(255, 0, 0));
    EXPECT_EQ(announced.count(), 0) << "loading announces nothing";

    // Shown twice: each load empties the table first, and the labels must outlive that.
    MItemData other;
    other.assContent = script({QStringLiteral("Again")});
    // The new script has one line, so the row count drops from 2 to 1.
    page.setImageData(&other, TraceTypeText);
    ASSERT_EQ(page.lineTable->rowCount(), 1);
    ASSERT_NE(page.lineTable->horizontalHeaderItem(0), nullptr);
    ASSERT_NE(page.lineTable->horizontalHeaderItem(1), nullptr);
    EXPECT_EQ(page.lineTable->horizontalHeaderItem(0)->text(), QStringLiteral("Subtitle"));
    EXPECT_EQ(page.lineTable->horizontalHeaderItem(1)->text(), QStringLiteral("Font Size"));
}

TEST_F(CaptionPage, FirstEditAnnouncesTheWholeScriptWithOverrideTags)
{
    show({QStringLiteral("Hello\\hWorld"), QStringLiteral("Other")});
    QSignalSpy announced(&page, &MCaptionProperty::onTextChanged);
    // Each of the six typed characters announces once, and the last announcement holds the full
    // edit, with the typed space stored as \h.
    typeAtEnd(QStringLiteral(" again"));
    ASSERT_EQ(announced.count(), QStringLiteral(" again").size());
    const QString text = announced.last().at(0).toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Script Info]")));
    EXPECT_EQ(dialogueTexts(text), (QStringList{QStringLiteral("Hello\\hWorld\\hagain"), QStringLiteral("Other")}));
    EXPECT_TRUE(text.contains(QStringLiteral("\\fnDejaVu Sans")));
    EXPECT_TRUE(text.contains(QStringLiteral("\\fs30")));
    EXPECT_TRUE(text.contains(QStringLiteral("\\b1")));
    // The table row follows the edit in display form.
    EXPECT_EQ(page.lineTable->item(0, 0)->text(), QStringLiteral("Hello World again"));
}

TEST_F(CaptionPage, TypedLineBreakAndHardBlankAreStoredInScriptForm)
{
    // The loaded \b shows as a space and is written back as \h, and Return becomes \N.
    show({QStringLiteral("a\\bb")});
    EXPECT_EQ(page.editor->getText(), QStringLiteral("a b"));
    QTest::keyClick(page.editor->textEdit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(page.editor->textEdit, Qt::Key_Return);
    QTest::keyClicks(page.editor->textEdit, QStringLiteral("c"));
    EXPECT_EQ(dialogueTexts(item.assContent), QStringList{QStringLiteral("a\\hb\\Nc")});
}

TEST_F(CaptionPage, SkippedLinesKeepTheRowsOnTheirOwnLines)
{
    // Only A, B and C get rows, so table row 1 is dialogue 3; the edit lands there, and all five
    // dialogue lines keep their order.
    show({QStringLiteral("A"), QString(), QStringLiteral("\\h\\b"), QStringLiteral("B"), QStringLiteral("C")});
    ASSERT_EQ(page.lineTable->rowCount(), 3);
    page.lineTable->setCurrentCell(1, 0);
    EXPECT_EQ(page.editor->getText(), QStringLiteral("B"));
    typeAtEnd(QStringLiteral("2"));
    const QStringList texts = dialogueTexts(item.assContent);
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts.at(0), QStringLiteral("A"));
    EXPECT_EQ(texts.at(3), QStringLiteral("B2"));
    EXPECT_EQ(texts.at(4), QStringLiteral("C"));
}

TEST_F(CaptionPage, FontChangesReachTheLineAndTheSizeColumn)
{
    show({QStringLiteral("Size")});
    // A size change updates the size column and writes \fs64; bold was loaded as on, so one click
    // writes \b0.
    page.editor->sizeCombo->setCurrentText(QStringLiteral("64"));
    EXPECT_EQ(page.lineTable->item(0, 1)->text(), QStringLiteral("64"));
    EXPECT_TRUE(item.assContent.contains(QStringLiteral("\\fs64")));
    QTest::mouseClick(page.editor->boldButton, Qt::LeftButton);
    EXPECT_TRUE(item.assContent.contains(QStringLiteral("\\b0")));
}

TEST_F(CaptionPage, SameItemIsNotReloadedUntilOk)
{
    show({QStringLiteral("One")});
    // The row text is changed by hand so that any reload would be visible.
    page.lineTable->item(0, 0)->setText(QStringLiteral("marked"));
    // Showing the same item again leaves the table as it is.
    page.setImageData(&item, TraceTypeText);
    EXPECT_EQ(page.lineTable->item(0, 0)->text(), QStringLiteral("marked"));

    QSignalSpy closed(&page, &MBaseProperty::closeSignal);
    QTest::mouseClick(page.okButton, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(page.getData(), nullptr);
    EXPECT_EQ(page.lineTable->rowCount(), 1) << "the table stays filled after Ok";
    // Once Ok has forgotten the item, showing it reloads from the stored script, which the hand
    // change never touched.
    page.setImageData(&item, TraceTypeText);
    EXPECT_EQ(page.lineTable->item(0, 0)->text(), QStringLiteral("One"));
}

TEST_F(CaptionPage, ScriptsWithoutDialogueOrWithManyLines)
{
    // A script with no Events section yields no rows and an empty editor.
    item.assContent = QStringLiteral("[Script Info]\r\nTitle: none\r\n");
    QSignalSpy announced(&page, &MCaptionProperty::onTextChanged);
    page.setImageData(&item, TraceTypeText);
    EXPECT_EQ(page.lineTable->rowCount(), 0);
    EXPECT_EQ(page.editor->getText(), QString());
    // With no current row, typing writes no line and announces nothing.
    QTest::keyClicks(page.editor->textEdit, QStringLiteral("x"));
    EXPECT_EQ(announced.count(), 0) << "with no current row an edit changes nothing";

    MItemData large;
    QStringList lines;
    // All 5000 lines get rows, and the last one shows its hard blank as a space.
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("Line\\h%1").arg(i);
    large.assContent = script(lines);
    page.setImageData(&large, TraceTypeText);
    ASSERT_EQ(page.lineTable->rowCount(), 5000);
    EXPECT_EQ(page.lineTable->item(4999, 0)->text(), QStringLiteral("Line 4999"));
}
