/*
 * Keeps one resizer for the application, and its filter sees every event of every object. Mouse
 * moves, presses and leave events are mapped to the top-level window of their receiver, and only
 * watched windows go on. For those, the edges under the pointer come from a per-window finder or
 * from edgesAt. On moves without buttons they set the override cursor; on a left press they start
 * a system resize.
 */
#include "shell/MWindowResizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "shell/SharedUtils.h"

MWindowResizer* MWindowResizer::instance()
{
    // Parented to the application object, so one must exist before the first call, and the resizer
    // goes when it does.
    static MWindowResizer* resizer = new MWindowResizer(qApp);
    return resizer;
}

MWindowResizer::MWindowResizer(QObject* parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

void MWindowResizer::watch(QWidget* window)
{
    if (!window || m_windows.contains(window))
        return;
    // Destroyed windows leave null pointers behind, and these are purged before each new window is
    // added.
    m_windows.removeAll(QPointer<QWidget>());
    m_windows.append(window);
}

void MWindowResizer::setEdgeFinder(QWidget* window, EdgeFinder finder)
{
    if (!window)
        return;
    // The destroyed connection is made only for a window's first finder; a later call just
    // replaces the finder. The captured raw pointer serves only as the hash key.
    if (!m_edgeFinders.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { m_edgeFinders.remove(window); });
    m_edgeFinders.insert(window, std::move(finder));
}

Qt::Edges MWindowResizer::edgesAt(const QRect& frame, const QPoint& globalPos, int border)
{
    Qt::Edges edges;
    // A pointer outside the frame, or a border of zero or less, yields no edges.
    if (!frame.contains(globalPos) || border <= 0)
        return edges;
    // Example: for frame (0, 0, 100 × 100), right() is 99. With border 5, x below 5 is the left
    // edge and x above 94 the right edge. If y is also below 5, the result is the top-left corner.
    if (globalPos.x() < frame.left() + border)
        edges |= Qt::LeftEdge;
    else if (globalPos.x() > frame.right() - border)
        edges |= Qt::RightEdge;
    if (globalPos.y() < frame.top() + border)
        edges |= Qt::TopEdge;
    else if (globalPos.y() > frame.bottom() - border)
        edges |= Qt::BottomEdge;
    return edges;
}

QWidget* MWindowResizer::watchedWindowOf(QObject* object) const
{
    if (!object->isWidgetType())
        return nullptr;
    QWidget* window = static_cast<QWidget*>(object)->window();
    // A receiver counts when its top-level window was watched, so events of children anywhere
    // inside that window are handled too.
    return m_windows.contains(window) ? window : nullptr;
}

bool MWindowResizer::isResizable(const QWidget* window)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return false;
    // Equal minimum and maximum sizes mean a fixed-size window.
    return window->minimumSize() != window->maximumSize();
}

void MWindowResizer::showCursorFor(Qt::Edges edges)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (edges & (Qt::TopEdge | Qt::BottomEdge))
        shape = Qt::SizeVerCursor;

    // Only one override cursor is ever pushed: later shapes replace it, and a result with no edges
    // pops it.
    if (edges == Qt::Edges()) {
        if (m_cursorOverridden) {
            QApplication::restoreOverrideCursor();
            m_cursorOverridden = false;
        }
        return;
    }
    if (m_cursorOverridden)
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
    m_cursorOverridden = true;
}

bool MWindowResizer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::Leave)
        return false;
    QWidget* window = watchedWindowOf(watched);
    if (!window)
        return false;

    if (type == QEvent::Leave) {
        // Leave events of children are ignored; only leaving the window itself resets the cursor.
        if (watched == window)
            showCursorFor(Qt::Edges());
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The rim is 5 × uiScale pixels wide, but never narrower than 1.
    const int border = qMax(1, int(5 * uiScale()));
    Qt::Edges edges;
    if (isResizable(window)) {
        const EdgeFinder finder = m_edgeFinders.value(window);
        if (!finder)
            edges = edgesAt(window->frameGeometry(), mouse->globalPos(), border);
        else if (window->frameGeometry().contains(mouse->globalPos()))
            edges = finder(window->size(), window->mapFromGlobal(mouse->globalPos()));
    }

    if (type == QEvent::MouseMove) {
        // While buttons are held during a drag, the cursor is left as it is.
        if (mouse->buttons() == Qt::NoButton)
            showCursorFor(edges);
        return false;
    }
    // Right or middle presses, presses off the border, and windows without a native handle all
    // pass through.
    if (mouse->button() != Qt::LeftButton || edges == Qt::Edges() || !window->windowHandle())
        return false;
    // Consume the press only when the window system took over the drag.
    return window->windowHandle()->startSystemResize(edges);
}
