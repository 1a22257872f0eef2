#pragma once

#include <QString>

#include "shell/MBaseWidget.h"

class QLabel;

/// The picture-and-text button of tool bars, tabs and step bars: a picture label over
/// (type 1) or beside (any other type) a caption label, with a normal, a hover-or-checked
/// and a disabled look applied as style sheets on the two labels. A left press checks the
/// button before the owners' slots run; owners that need one checked button out of
/// several uncheck the others themselves.
class MImageButton : public MBaseWidget
{
    Q_OBJECT
public:
    /// Spacings between picture and caption, used as given (hSpacing beside, vSpacing above).
    MImageButton(int type, int hSpacing, int vSpacing, QWidget* parent = nullptr);
    /// Both spacings 6 × uiScale.
    explicit MImageButton(int type, QWidget* parent = nullptr);

    /// Empty checked or disabled pictures fall back to the normal one. Shows the normal look
    /// whatever the checked and enabled states, and sizes the picture label to the picture
    /// plus 4 pixels.
    void setImages(const QString& normalImage, const QString& checkedImage, const QString& text,
                   const QString& disabledImage);
    /// Changes nothing while the button is disabled.
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    /// Type 1 takes a height above 0, other types a width above 0, for the picture label.
    void setIconSize(int width, int height);
    /// Enables or disables the button; a checked button keeps its checked look and labels.
    virtual void setButtonEnabled(bool enabled);

    QLabel* iconLabel() const { return m_iconLabel; }
    QLabel* textLabel() const { return m_textLabel; }

    // Caption colours (style-sheet colour texts); each look change reads them anew.
    QString normalTextColor = QStringLiteral("#fefefe");
    QString checkedTextColor = QStringLiteral("#92b6ff");
    QString disabledTextColor = QStringLiteral("#50535d");

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void applyLook(const QString& iconStyle, const QString& image, const QString& color);
    /// The picture as the label's background at a scale of 1, else drawn enlarged by uiScale.
    void showPicture(const QString& iconStyle, const QString& image);

    int m_type;
    QLabel* m_iconLabel;
    QLabel* m_textLabel;
    QString m_normalImage;
    QString m_checkedImage;
    QString m_disabledImage;
    bool m_checked = false;
};
