#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>

#include "project/FontInfo.h"
#include "shell/MBaseWidget.h"

class QComboBox;
class QFontComboBox;
class QPushButton;
class QTextEdit;
class MColorButton;
class MPanel;

/// The text editor of one caption line: a style tool bar above a text field. It keeps the
/// line's font and, once a font was given, reports every change of the text or the font.
/// It knows nothing of scripts: its owner turns the reports into the line's text and tags.
class MEditor : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MEditor(QWidget* parent);

    QTextEdit* textEdit;
    MPanel* toolBar;
    QPointer<QFontComboBox> fontCombo;
    QComboBox* sizeCombo;
    MColorButton* colorButton;
    QPushButton* boldButton;
    QPushButton* italicButton;
    QPushButton* leftButton;
    QPushButton* centerButton;
    QPushButton* rightButton;
    FontInfo fontInfo;
    bool fontLoaded = false;

signals:
    void onTextChangedSignal(QString text, FontInfo fontInfo);

public slots:
    /// Shows a text without reporting it.
    void setText(QString text);
    /// Loads a line's font without reporting it; from now on changes are reported.
    void setFontInfo(QString fontFamily, int fontSize, bool isBold, bool isItalic);
    /// Loads a line's colour without reporting it; an invalid colour is ignored.
    void setFontColor(QColor color);
    QString getText();
    /// The text field's own widget font, not the line's font.
    QFont getFont();
    QColor getColor();
    void setShowFormats(bool bShowFormat);
    void setFocus();

private:
    void updateFormat();
    void report();
    void textChanged();
    void boldClicked();
    void italicClicked();
    void familyChanged(const QString& family);
    void sizeChanged(const QString& size);
    void colourChanged(const QColor& colour);
};
