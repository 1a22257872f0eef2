#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

/// The title bar of every frameless window and dialog: icon, title, a left and a right area
/// for extra widgets, and the minimise, maximise, restore and close buttons. Dragging it
/// moves its window, a double click maximises or restores it, and the maximise and restore
/// buttons follow the window state. The parts carry fixed object names ("MainTitleBar_*")
/// through which the program style sheet draws them.
class MTitleBar : public QWidget
{
    Q_OBJECT
public:
    /// \param window the widget the bar moves, maximises, restores, minimises and closes (not
    ///               owned; may be null, then the bar only reports drags through windowMove)
    MTitleBar(QWidget* window, QWidget* parent);

    void setTitle(const QString& title);
    /// The icon label's object name selects the icon picture in the style sheet.
    void setIconObjectName(const QString& name);
    void setIconVisible(bool visible);
    void setMinVisible(bool visible);
    /// Also allows or forbids maximising by double click and the state tracking.
    void setMaxVisible(bool visible);
    void setCloseVisible(bool visible);
    /// Adds a widget of height bar − 3 × uiScale to the left or right area, then 5 × uiScale spacing.
    void addWidget(QWidget* widget, bool left);

    /// The geometry the restore action returns to.
    QRect savedGeometry() const { return m_savedGeometry; }

signals:
    /// Movement since the last event while a bar without a window is dragged.
    void windowMove(QPoint point);
    /// The close button was clicked; emitted before the window is closed.
    void windowClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void maximizeWindow();
    void restoreWindow();
    void minimizeWindow();
    void closeWindow();
    void showRestoreButton(bool restore);

    bool m_pressed = false;
    QPoint m_currentPoint;
    QPoint m_lastPoint;
    QRect m_savedGeometry;
    bool m_maxAllowed = true;
    QPointer<QLabel> m_iconLabel;
    QPointer<QLabel> m_titleLabel;
    QPointer<QPushButton> m_minButton;
    QPointer<QPushButton> m_maxButton;
    QPointer<QPushButton> m_restoreButton;
    QPointer<QPushButton> m_closeButton;
    QWidget* m_window;
    QHBoxLayout* m_leftArea = nullptr;
    QHBoxLayout* m_rightArea = nullptr;
};
