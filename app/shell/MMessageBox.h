#pragma once

#include <QPointer>

#include "shell/MBaseDialog.h"

class QAbstractButton;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

/// The program's message box: an icon, a word-wrapped text and a row of standard buttons
/// in a modal MBaseDialog of fixed size 500 × 260 (scaled); a report shows its text in a
/// larger box, scrolling. exec() returns the result of
/// the button pressed: Yes 1, Yes to All 2, No −1, No to All −2, Ok −1, Cancel −1;
/// 0 when the box is closed otherwise (title-bar close, Escape).
class MMessageBox : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MMessageBox(QWidget* parent = nullptr);

    /// Error or information icon; button Ok.
    void setInfoMessage(const QString& title, const QString& text, bool error);
    /// As setInfoMessage, for a text of any length: the box grows (within the screen) and the
    /// text is shown whole in a read-only field that scrolls, by bar and wheel.
    void setReportMessage(const QString& title, const QString& text, bool error);
    /// Information icon; buttons Ok and Cancel.
    void setInfoCancelMessage(const QString& title, const QString& text);
    /// Question icon; buttons Yes and No.
    void setQuestionMessage(const QString& title, const QString& text);
    /// Question icon; buttons Yes, Yes to All, No, No to All.
    void setQuestionAllMessage(const QString& title, const QString& text);

    QLabel* textLabel() const;
    /// The scrolling text of a report; null for other boxes.
    QPlainTextEdit* reportText() const;
    QDialogButtonBox* buttonBox() const;

public slots:
    void clickSlot(QAbstractButton* btn);

private:
    void setMessage(const QString& iconPicture, const QString& title, const QString& text, int buttons);

    QPointer<QLabel> m_iconLabel;
    QPointer<QLabel> m_textLabel;
    QPointer<QPlainTextEdit> m_reportText;
    QPointer<QVBoxLayout> m_centerLayout;
    QPointer<QDialogButtonBox> m_buttonBox;
};
