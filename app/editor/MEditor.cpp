/*
 * Builds the caption line editor: a tool bar of font family, size, bold, italic, alignment and
 * colour above a rich text field, all driven by one FontInfo. Each tool bar change updates
 * fontInfo, reapplies it to the whole text through updateFormat and reports text and font through
 * report; typing in the field reports too. The set methods load a line with the field's signals
 * blocked, so loading never comes back as an edit. Nothing is reported until setFontInfo or
 * setFontColor has run once.
 */
#include "editor/MEditor.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "shell/MColorButton.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

MEditor::MEditor(QWidget* parent)
    : MBaseWidget(parent)
{
    // Defaults until a line is loaded; the first updateFormat also puts this colour into the
    // swatch, replacing the grey set below.
    fontInfo.family = QStringLiteral("Microsoft YaHei");
    fontInfo.size = 9;
    fontInfo.colour = QColor(255, 255, 255, 255);

    textEdit = new QTextEdit(this);
    textEdit->setStyleSheet(QStringLiteral("color:white;font-size:20pt;"));

    toolBar = new MPanel(Qt::Horizontal, this);
    toolBar->setObjectName(QStringLiteral("ToolBarPanel"));
    toolBar->setFixedHeight(int(35 * uiScale()));
    toolBar->setMarginAndSpaceing(1, 1);

    fontCombo = new QFontComboBox(toolBar);
    fontCombo->setEditable(false);
    fontCombo->setDuplicatesEnabled(false);
    sizeCombo = new QComboBox(toolBar);
    // Sizes 10 to 100, 91 entries; each entry's text is the number that sizeChanged parses back
    // with toInt.
    for (int size = 10; size <= 100; ++size)
        sizeCombo->addItem(QIcon(), QString::number(size));

    colorButton = new MColorButton(toolBar);
    colorButton->setObjectName(QStringLiteral("BtnColor"));
    colorButton->setColor(QColor(180, 120, 100));

    auto makeButton = [this](const char* name) {
        auto* button = new QPushButton(toolBar);
        button->setFlat(true);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    boldButton = makeButton("BtnBlod");
    italicButton = makeButton("BtnItalic");
    leftButton = makeButton("BtnLeftJust");
    centerButton = makeButton("BtnCenter");
    rightButton = makeButton("BtnRight");

    // Widths follow the UI scale: at 1.5, w is 45, the size box 72 and the font box 225 pixels.
    const int w = int(30 * uiScale());
    for (QWidget* widget : std::initializer_list<QWidget*>{boldButton, italicButton, leftButton, centerButton,
                                                            rightButton, colorButton})
        widget->setFixedWidth(w);
    // A box of one tool-button width cannot show "100" beside its arrow.
    sizeCombo->setFixedWidth(w * 8 / 5);
    fontCombo->setFixedWidth(5 * w);

    toolBar->addWidget(fontCombo);
    toolBar->addSpacing(2);
    toolBar->addWidget(sizeCombo);
    toolBar->addSpacing(5);
    toolBar->addWidget(boldButton);
    toolBar->addSpacing(2);
    toolBar->addWidget(italicButton);
    toolBar->addSpacing(2);
    toolBar->addWidget(leftButton);
    toolBar->addSpacing(2);
    toolBar->addWidget(centerButton);
    toolBar->addSpacing(2);
    toolBar->addWidget(rightButton);
    toolBar->addSpacing(5);
    toolBar->addWidget(colorButton);
    toolBar->addStretch(1);

    QBoxLayout* layout = getLayout(Qt::Vertical);
    layout->addWidget(toolBar);
    layout->addWidget(textEdit);

    // Each tool bar signal reaches a handler that changes fontInfo, reformats and reports; a text
    // change only reports.
    connect(textEdit, &QTextEdit::textChanged, this, &MEditor::textChanged);
    connect(boldButton, &QPushButton::clicked, this, &MEditor::boldClicked);
    connect(italicButton, &QPushButton::clicked, this, &MEditor::italicClicked);
    connect(fontCombo, &QComboBox::currentTextChanged, this, &MEditor::familyChanged);
    connect(sizeCombo, &QComboBox::currentTextChanged, this, &MEditor::sizeChanged);
    connect(colorButton, &MColorButton::currentColorChanged, this, &MEditor::colourChanged);
}

void MEditor::updateFormat()
{
    // Reformatting the document would raise textChanged and with it a report; the block keeps
    // updateFormat silent, and its callers report once themselves.
    textEdit->blockSignals(true);
    // The swatch is not blocked: should setColor signal a change, colourChanged finds
    // fontInfo.colour again and returns.
    colorButton->setColor(fontInfo.colour);

    // Only family, italic and weight go into the text; the size only selects the combo entry, and
    // the text colour comes from setFontColor's style sheet.
    QTextCharFormat format;
    format.setFontFamily(fontInfo.family);
    format.setFontItalic(fontInfo.italic);
    format.setFontWeight(fontInfo.bold ? 75 : 50);
    QTextCursor cursor = textEdit->textCursor();
    // Selecting the whole document applies the format to every character, and setting the cursor
    // back leaves that selection in the field.
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    textEdit->setTextCursor(cursor);
    // Text typed into an empty field takes the current format.
    textEdit->mergeCurrentCharFormat(format);

    // Blocked so that setting the combos does not re-enter familyChanged or sizeChanged, which
    // would reformat and report again.
    fontCombo->blockSignals(true);
    fontCombo->setCurrentText(fontInfo.family);
    fontCombo->blockSignals(false);
    sizeCombo->blockSignals(true);
    sizeCombo->setCurrentText(QString::number(fontInfo.size));
    sizeCombo->blockSignals(false);
    textEdit->blockSignals(false);
}

void MEditor::report()
{
    // Before the first load through setFontInfo or setFontColor, edits change fontInfo but are not
    // reported.
    if (fontLoaded)
        emit onTextChangedSignal(textEdit->toPlainText(), fontInfo);
}

void MEditor::textChanged()
{
    report();
}

void MEditor::boldClicked()
{
    fontInfo.bold = !fontInfo.bold;
    updateFormat();
    report();
}

void MEditor::italicClicked()
{
    fontInfo.italic = !fontInfo.italic;
    updateFormat();
    report();
}

void MEditor::familyChanged(const QString& family)
{
    fontInfo.family = family;
    updateFormat();
    report();
}

void MEditor::sizeChanged(const QString& size)
{
    // Every entry is a whole number, so toInt succeeds for any choice from the list.
    fontInfo.size = size.toInt();
    updateFormat();
    report();
}

void MEditor::colourChanged(const QColor& colour)
{
    // The swatch reports its unchanged colour when its dialog was cancelled: that, like an
    // invalid colour, is no change and is not reported.
    if (!colour.isValid() || colour == fontInfo.colour)
        return;
    fontInfo.colour = colour;
    updateFormat();
    report();
}

void MEditor::setText(QString text)
{
    textEdit->blockSignals(true);
    textEdit->setPlainText(text);
    textEdit->blockSignals(false);
}

void MEditor::setFontInfo(QString fontFamily, int fontSize, bool isBold, bool isItalic)
{
    textEdit->blockSignals(true);
    // Set before updateFormat so that later edits report; the load itself reports nothing, as
    // report is not called.
    fontLoaded = true;
    // A family that isSameText matches to the UI variant is stored under the constructor's default
    // family name.
    fontInfo.family = isSameText(fontFamily, QStringLiteral("Microsoft YaHei UI")) ? QStringLiteral("Microsoft YaHei")
                                                                                   : fontFamily;
    fontInfo.size = fontSize;
    fontInfo.italic = isItalic;
    fontInfo.bold = isBold;
    updateFormat();
    textEdit->blockSignals(false);
}

void MEditor::setFontColor(QColor color)
{
    if (!color.isValid())
        return;
    // Replaces the whole style sheet set in the constructor, its font size included.
    textEdit->setStyleSheet(QStringLiteral("color:%1;").arg(color.name()));
    fontLoaded = true;
    fontInfo.colour = color;
    updateFormat();
}

QString MEditor::getText()
{
    return textEdit->toPlainText();
}

QFont MEditor::getFont()
{
    return textEdit->font();
}

QColor MEditor::getColor()
{
    // The swatch's colour, which updateFormat keeps equal to fontInfo.colour.
    return colorButton->getColor();
}

void MEditor::setShowFormats(bool bShowFormat)
{
    // Only the alignment buttons are hidden; family, size, bold, italic and colour stay.
    leftButton->setVisible(bShowFormat);
    centerButton->setVisible(bShowFormat);
    rightButton->setVisible(bShowFormat);
}

void MEditor::setFocus()
{
    // Focus goes to the text field rather than to the editor widget itself.
    textEdit->setFocus();
}
