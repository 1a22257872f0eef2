#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVector>

#include <functional>

class QWidget;

/// Lets the user resize frameless top-level windows by dragging their outer border, as a
/// window manager does for framed ones. The children of such a window cover its whole
/// area, so one application-wide event filter watches the pointer over the windows it was
/// given: near the border it shows the sizing cursor, and a left press there hands the
/// drag to the window system (QWindow::startSystemResize). Windows of fixed size and
/// maximised or full-screen windows are left alone.
class MWindowResizer : public QObject
{
    Q_OBJECT
public:
    static MWindowResizer* instance();

    /// Starts watching a top-level window; it is forgotten when destroyed.
    void watch(QWidget* window);

    /// The border edges under `globalPos` of a window at `frame`; none outside the frame.
    /// \param border width of the sensitive rim in pixels
    static Qt::Edges edgesAt(const QRect& frame, const QPoint& globalPos, int border);

    /// The border edges under `pos` (window coordinates) of a window of `size`.
    using EdgeFinder = std::function<Qt::Edges(const QSize& size, const QPoint& pos)>;
    /// Gives a watched window its own border rule in place of edgesAt's.
    void setEdgeFinder(QWidget* window, EdgeFinder finder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MWindowResizer(QObject* parent);
    QWidget* watchedWindowOf(QObject* object) const;
    static bool isResizable(const QWidget* window);
    void showCursorFor(Qt::Edges edges);

    QVector<QPointer<QWidget>> m_windows;
    QHash<const QWidget*, EdgeFinder> m_edgeFinders;
    bool m_cursorOverridden = false;
};
