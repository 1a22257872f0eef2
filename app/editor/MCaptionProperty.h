#pragma once

#include <QColor>

#include "editor/MBaseProperty.h"
#include "project/FontInfo.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class MAssInfo;
class MEditor;

/// The page of caption items: the dialogue lines of the item's script in a table and the
/// text editor for the selected line. Every edit is written into the line at once and the
/// whole script is announced with onTextChanged; the editor window stores it in the item.
class MCaptionProperty : public MBaseProperty
{
    Q_OBJECT
public:
    explicit MCaptionProperty(QWidget* parent);

    /// A line's ASS text as the table and the editor show it: "\N" breaks the line, "\b"
    /// and "\h" are blanks, and the ends are trimmed.
    static QString displayText(const QString& assText);
    /// Typed text as a line's ASS text: line breaks of any platform become "\N", blanks "\h".
    static QString assText(const QString& typedText);

    MEditor* editor;
    QPushButton* savePresetButton;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QTableWidget* lineTable;
    MAssInfo* assInfo = nullptr;

signals:
    void onTextChanged(QString assContent);

public slots:
    void setImageData(MItemData* imageData, TraceType traceType) override;
    void btnClicked() override;
    void setDialogInfo(QString text, QString fontFamily, int fontSize, bool isBold, bool isItalic, QColor color);

private slots:
    void currentItemChanged(QTableWidgetItem* item, QTableWidgetItem* preItem);

private:
    void updateLine(const QString& text, const FontInfo& fontInfo);
    void clearTable();
};
