/*
 * Edits the subtitle lines of a caption item. The item's ASS text is parsed into an MAssInfo
 * model, each line that is not empty becomes a table row with its font size, and the selected line
 * is edited in an MEditor. Each edit rewrites the model line and emits the whole ASS text through
 * onTextChanged. A row's text cell keeps the index of its dialogue, because skipped empty lines
 * make row numbers and dialogue indices differ.
 */
#include "editor/MCaptionProperty.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "editor/MEditor.h"
#include "project/MAssInfo.h"
#include "project/MDialogue.h"
#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

MCaptionProperty::MCaptionProperty(QWidget* parent)
    : MBaseProperty(parent)
{
    const double s = uiScale();
    lineTable = new QTableWidget(this);
    lineTable->setFixedWidth(int(350 * s));
    lineTable->setColumnCount(2);
    lineTable->setHorizontalHeaderLabels({QStringLiteral("Subtitle"), QStringLiteral("Font Size")});
    lineTable->verticalHeader()->setVisible(false);
    // The table cannot be edited; text changes come only from the editor, through updateLine.
    lineTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lineTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    lineTable->setSelectionMode(QAbstractItemView::SingleSelection);
    lineTable->setAlternatingRowColors(false);
    QHeaderView* header = lineTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    header->setFixedHeight(int(35 * s));
    header->setEnabled(false);
    lineTable->setColumnWidth(0, int(290 * s));

    editor = new MEditor(this);
    // The alignment buttons are hidden, so the editor changes only the text, font and colour.
    editor->leftButton->hide();
    editor->centerButton->hide();
    editor->rightButton->hide();

    auto* body = new MPanel(Qt::Horizontal, this);
    body->addWidget(lineTable);
    body->addSpacing(2);
    body->addWidget(editor);

    auto* footer = new MPanel(Qt::Horizontal, this);
    footer->setFixedHeight(int(60 * s));
    footer->setObjectName(QStringLiteral("CaptionFooterPanel"));
    savePresetButton = new QPushButton(tr("Save as preset"), footer);
    savePresetButton->setFixedSize(int(100 * s), int(25 * s));
    cancelButton = new QPushButton(tr("Cancel"), footer);
    cancelButton->setFixedWidth(int(100 * s));
    cancelButton->setFixedHeight(int(25 * s));
    okButton = new QPushButton(tr("Ok"), footer);
    okButton->setFixedSize(int(100 * s), int(25 * s));
    for (QPushButton* button : {savePresetButton, cancelButton, okButton})
        button->setObjectName(QStringLiteral("BtnNormal"));
    footer->addWidget(savePresetButton);
    footer->addStretch(1);
    footer->addWidget(cancelButton);
    footer->addSpacing(10);
    footer->addWidget(okButton);
    // Save as preset and Cancel are hidden, leaving Ok as the only button that closes the page.
    savePresetButton->hide();
    cancelButton->hide();

    QBoxLayout* layout = getLayout(Qt::Vertical);
    layout->setContentsMargins(int(10 * s), 1, int(10 * s), 1);
    layout->addWidget(body);
    layout->addWidget(footer);

    connect(okButton, SIGNAL(clicked(bool)), this, SLOT(btnClicked()));
    connect(cancelButton, SIGNAL(clicked(bool)), this, SLOT(btnClicked()));
    connect(editor, &MEditor::onTextChangedSignal, this, &MCaptionProperty::updateLine);
    connect(lineTable, SIGNAL(currentItemChanged(QTableWidgetItem*, QTableWidgetItem*)), this,
            SLOT(currentItemChanged(QTableWidgetItem*, QTableWidgetItem*)));
}

// Turns ASS escapes into visible text and trims the result, so a line holding only breaks or
// spaces becomes empty and is left out of the table. For example, "Hi\Nthere" becomes "Hi", a line
// break, then "there".
QString MCaptionProperty::displayText(const QString& assText)
{
    QString text = assText;
    text.replace(QStringLiteral("\\N"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\b"), QStringLiteral(" "));
    text.replace(QStringLiteral("\\h"), QStringLiteral(" "));
    return text.trimmed();
}

QString MCaptionProperty::assText(const QString& typedText)
{
    QString text = typedText;
    // The two-character breaks are replaced before the single ones, so that "\r\n" becomes one
    // "\N" and not two. For example, "a b\r\nc" becomes "a\hb\Nc".
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\\N"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\N"));
    text.replace(QStringLiteral("\n"), QStringLiteral("\\N"));
    text.replace(QStringLiteral("\r"), QStringLiteral("\\N"));
    text.replace(QStringLiteral(" "), QStringLiteral("\\h"));
    return text;
}

void MCaptionProperty::clearTable()
{
    // clear() would drop the header labels as well, leaving the column numbers.
    lineTable->clearContents();
    lineTable->setRowCount(0);
}

void MCaptionProperty::setImageData(MItemData* item, int type)
{
    // Giving the page the item it already shows does nothing, which keeps the selected row; a null
    // item is stored and the table is left as it was.
    if (item && item == imageData)
        return;
    imageData = item;
    traceType = type;
    if (!imageData)
        return;

    // Blocks the editor's signals while the table is rebuilt, so that filling the editor does not
    // reach updateLine and write into the new model.
    editor->blockSignals(true);
    clearTable();
    // The previous item's model is of no further use.
    if (assInfo)
        assInfo->deleteLater();
    assInfo = new MAssInfo(this);
    assInfo->fromAssText(imageData->assContent);

    lineTable->setUpdatesEnabled(false);
    for (int i = 0; i < assInfo->dialogues.size(); ++i) {
        MDialogue* line = assInfo->dialogues.at(i);
        const QString shown = displayText(line->plainText);
        if (shown.isEmpty())
            continue;
        const int row = lineTable->rowCount();
        lineTable->insertRow(row);
        auto* textCell = new QTableWidgetItem(shown);
        // The dialogue index that currentItemChanged and updateLine read back.
        textCell->setData(Qt::UserRole, i);
        lineTable->setItem(row, 0, textCell);
        lineTable->setItem(row, 1, new QTableWidgetItem(QString::number(line->tagFontSize)));
        lineTable->setRowHeight(row, 25);
    }
    lineTable->setUpdatesEnabled(true);

    // Leaves the editor empty when the item has no visible lines.
    editor->setText(QString());
    if (lineTable->rowCount() > 0) {
        QTableWidgetItem* first = lineTable->item(0, 0);
        // Emitted by hand so that the editor is filled from the first line even if setCurrentCell
        // does not change the current cell.
        emit lineTable->currentItemChanged(first, first);
        lineTable->setCurrentCell(0, 0);
    }
    editor->blockSignals(false);
}

void MCaptionProperty::currentItemChanged(QTableWidgetItem* item, QTableWidgetItem*)
{
    if (!item || !item->tableWidget() || item->row() < 0 || item->row() >= lineTable->rowCount() || !assInfo)
        return;
    // Reads the index from column 0 of the row, because the item passed in may be the font-size
    // cell.
    QTableWidgetItem* textCell = lineTable->item(item->row(), 0);
    if (!textCell)
        return;
    const int index = textCell->data(Qt::UserRole).toInt();
    if (index < 0 || index >= assInfo->dialogues.size())
        return;
    MDialogue* line = assInfo->dialogues.at(index);
    const FontInfo font = line->getFontInfo();
    setDialogInfo(displayText(line->plainText), font.family, font.size, font.bold, font.italic, font.colour);
    editor->setFocus();
}

void MCaptionProperty::setDialogInfo(QString text, QString fontFamily, int fontSize, bool isBold, bool isItalic,
                                     QColor color)
{
    editor->setText(text);
    editor->setFontInfo(fontFamily, fontSize, isBold, isItalic);
    editor->setFontColor(color);
}

void MCaptionProperty::updateLine(const QString& text, const FontInfo& fontInfo)
{
    // Edits the line in the current row: the table shows the typed text, and the model stores it
    // ASS-escaped. For example, typing "a b" stores "a\hb", and then the whole document is
    // emitted.
    const int row = lineTable->currentRow();
    if (row < 0 || !assInfo)
        return;
    QTableWidgetItem* textCell = lineTable->item(row, 0);
    if (!textCell)
        return;
    textCell->setText(text);
    if (QTableWidgetItem* sizeCell = lineTable->item(row, 1))
        sizeCell->setText(QString::number(fontInfo.size));

    const int index = textCell->data(Qt::UserRole).toInt();
    if (index < 0 || index >= assInfo->dialogues.size())
        return;
    MDialogue* line = assInfo->dialogues.at(index);
    line->plainText = assText(text);
    line->tagFontSize = fontInfo.size;
    line->tagColour = fontInfo.colour;
    line->tagBold = fontInfo.bold;
    line->tagItalic = fontInfo.italic;
    line->tagFontName = fontInfo.family;
    emit onTextChanged(assInfo->toAssText());
}

void MCaptionProperty::btnClicked()
{
    QObject* button = sender();
    if (button == okButton || button == cancelButton)
        emit closeSignal();
    // Any button clears the item, so giving the same item again rebuilds the table, since
    // setImageData returns early only for the item it still holds.
    imageData = nullptr;
}
