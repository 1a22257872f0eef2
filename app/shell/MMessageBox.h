#pragma once

#include <QPointer>

#include "shell/MBaseDialog.h"

class QAbstractButton;
class QDialogButtonBox;
class QLabel;

/// The program's message box: an icon, a word-wrapped text and a row of standard buttons
/// in a modal MBaseDialog of fixed size 500 × 260 (scaled). exec() returns the result of
/// the button pressed: Yes 1, Yes to All 2, No −1, No to All −2, Ok −1, Cancel −1;
/// 0 when the box is closed otherwise (title-bar close, Escape).
class MMessageBox : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MMessageBox(QWidget* parent = nullptr);

    /// Error or information icon; button Ok.
    void setInfoMessage(const QString& title, const QString& text, bool error);
    /// Information icon; buttons Ok and Cancel.
    void setInfoCancelMessage(const QString& title, const QString& text);
    /// Question icon; buttons Yes and No.
    void setQuestionMessage(const QString& title, const QString& text);
    /// Question icon; buttons Yes, Yes to All, No, No to All.
    void setQuestionAllMessage(const QString& title, const QString& text);

    QLabel* textLabel() const;
    QDialogButtonBox* buttonBox() const;

public slots:
    void clickSlot(QAbstractButton* btn);

private:
    void setMessage(const QString& iconPicture, const QString& title, const QString& text, int buttons);

    QPointer<QLabel> m_iconLabel;
    QPointer<QLabel> m_textLabel;
    QPointer<QDialogButtonBox> m_buttonBox;
};
