#pragma once

#include <QDialog>
#include <QPoint>

class QHBoxLayout;
class QLayout;
class QPushButton;
class QVBoxLayout;
class MTitleBar;

/// Base of every dialog: frameless and skinned, with the program's title bar on top, a
/// centre panel ("DialogPanel") that the subclass fills, and a row of up to four stock
/// buttons (Ok, Cancel, Yes, No) at the bottom. It fades in over 300 ms, can be dragged by
/// any free spot of its body, and applies ":/qss/main.qss" to itself.
///
/// Every dialog deletes itself when closed or finished: exec() deletes it before it returns,
/// and done()/accept()/reject()/close() on a dialog shown without exec() delete it later.
/// Callers hold dialogs in QPointers and never touch one after exec() returned.
/// exec() returns 1 after Ok or Yes, -1 after Cancel or No, 0 when closed otherwise.
class MBaseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MBaseDialog(QWidget* parent = nullptr);

    /// The bar shows two blanks and the title; the window title is the title itself.
    void setTitle(const QString& title);
    /// Shows a set of stock buttons: 1 Ok ("&Ok"), 2 Ok labelled "&Close", 3 Ok and Cancel,
    /// 4 Yes and No; buttons already shown stay shown. Positive width and height fix every
    /// stock button's size (unscaled); a positive margin sets the row's margins. -1 keeps.
    void setButtonType(int type, int width = -1, int height = -1, int margin = -1);
    void setIconVisible(bool visible);
    void setMinVisible(bool visible);
    void setMaxVisible(bool visible);
    void setCloseVisible(bool visible);
    void hideTitleBar();
    /// Gives the centre panel a zero-margin vertical layout when it has none, then adds `w`.
    void addCenterWidget(QWidget* w);
    /// Installs `layout` on the centre panel; a panel that has one already keeps it (logged).
    void setCenterLayout(QLayout* layout);
    /// Adds `w` at the left of the button row.
    void addToButtonBar(QWidget* w);
    void setDeleteOnClose(bool on);
    void setSizeGripOn(bool on);

    MTitleBar* titleBar() const { return m_titleBar; }
    QWidget* centerPanel() const { return m_centerPanel; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* yesButton() const { return m_yesButton; }
    QPushButton* noButton() const { return m_noButton; }

signals:
    /// 0 after Ok or Yes, -1 after Cancel or No.
    void onBtnClick(int result);

public slots:
    /// The stock buttons' click handler; only the first click of a dialog answers.
    void btnClick();

protected:
    /// A dialog shown as a window is kept inside the available area of its screen.
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

    /// True once the dialog has answered; later clicks on its buttons are ignored, so a
    /// burst of clicks gives one result.
    bool m_answered = false;

private:
    MTitleBar* m_titleBar;
    QWidget* m_centerPanel;
    QVBoxLayout* m_mainLayout;
    QHBoxLayout* m_buttonRow;
    QHBoxLayout* m_buttonRowLeft;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QPushButton* m_yesButton;
    QPushButton* m_noButton;
    QPoint m_lastPos;
    QPoint m_currentPos;
    bool m_dragging = false;
};
