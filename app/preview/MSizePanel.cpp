/*
 * A frameless sub-window box that the user moves and sizes over its parent widget, kept in display
 * pixels and reported in canvas pixels through xRatio and yRatio. Mouse input on the content area
 * and the four edge labels reaches eventFilter, which sends presses to mousePressEvent, moves to
 * dragStep and releases to mouseReleaseEvent; the release reports a finished rectangle. Every
 * resize passes through resizeEvent, which applies fittedSize, keeps the box inside its parent,
 * lays out the children, reports a step and rescales the picture. When the box has a native window
 * over its parent, updateSeeThroughMask cuts it to what it paints and watches the parent so that
 * presses on the hollow middle still drag it. After setRangeMode it becomes a range box with only
 * a left and a right end.
 */
#include "preview/MSizePanel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QSizeGrip>
#include <QStyleOption>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "project/MItemData.h"
#include "readers/LocalInput.h"
#include "shell/SharedUtils.h"

namespace {

const QString kHandleStyle = QStringLiteral("border:none;background-color:transparent;");
const QString kGripStyle = QStringLiteral("background-color:yellow;");
const QString kRangeStyle = QStringLiteral("background-color:rgba(112,157,6,66);");
const QString kRangeEndStyle = QStringLiteral(" border-image:url(%1)");

// Nearest integer with halves rounded up, as canvas rectangles are reported.
int roundHalfUp(double value)
{
    // Halves go toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(value + 0.5));
}

QLabel* makeEdgeHandle(QWidget* parent, Qt::CursorShape cursor)
{
    auto* handle = new QLabel(parent);
    // Without mouse tracking the label only gets move events while a button is held, so the filter
    // sees its moves during drags only.
    handle->setMouseTracking(false);
    handle->setCursor(cursor);
    handle->setStyleSheet(kHandleStyle);
    return handle;
}

QSizeGrip* makeGrip(QWidget* parent, int side)
{
    // A QSizeGrip resizes the window that contains it; the box's Qt::SubWindow flag makes that
    // window the box itself.
    auto* grip = new QSizeGrip(parent);
    grip->setFixedSize(side, side);
    auto* effect = new QGraphicsOpacityEffect(grip);
    effect->setOpacity(1.0);
    grip->setGraphicsEffect(effect);
    grip->setStyleSheet(kGripStyle);
    return grip;
}

} // namespace

MSizePanel::MSizePanel(bool isText, QWidget* parent)
    // As a sub-window the box is the "window" its size grips resize, not the top-level one.
    : QWidget(parent, Qt::SubWindow | Qt::FramelessWindowHint)
    , isText(isText)
    , handleSize(int(8 * uiScale()))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(true);
    // The box paints no background of its own, so it must not count as opaque: what lies
    // under it (the engine's caption text, the clip strip) is repainted and shows through.
    QPalette seeThrough = palette();
    seeThrough.setBrush(QPalette::Window, Qt::transparent);
    setPalette(seeThrough);

    // If this picture fails to load, the marker is neither painted nor added to the mask.
    centerPixmap.load(QStringLiteral(":/Skin/Full/center.png"));
    fontInfo.family = QStringLiteral("Microsoft YaHei");
    fontInfo.size = 9;
    fontInfo.colour = QColor(255, 255, 255, 255);

    // The inner widget fills the box through a zero-margin layout. The content area and the
    // handles are its children, and layoutHandles places them by hand.
    m_inner = new QWidget(this);
    m_inner->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_inner);

    m_content = new QWidget(m_inner);
    m_content->setObjectName(QStringLiteral("sizePanelContent"));
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_content->setCursor(Qt::SizeAllCursor);

    m_leftHandle = makeEdgeHandle(m_inner, Qt::SizeHorCursor);
    m_leftHandle->setObjectName(QStringLiteral("sizePanelLeft"));
    m_leftHandle->setFixedWidth(handleSize);
    m_rightHandle = makeEdgeHandle(m_inner, Qt::SizeHorCursor);
    m_rightHandle->setObjectName(QStringLiteral("sizePanelRight"));
    m_rightHandle->setFixedWidth(handleSize);
    m_topHandle = makeEdgeHandle(m_inner, Qt::SizeVerCursor);
    m_topHandle->setObjectName(QStringLiteral("sizePanelTop"));
    m_topHandle->setFixedHeight(handleSize);
    m_bottomHandle = makeEdgeHandle(m_inner, Qt::SizeVerCursor);
    m_bottomHandle->setObjectName(QStringLiteral("sizePanelBottom"));
    m_bottomHandle->setFixedHeight(handleSize);

    m_topLeftGrip = makeGrip(m_inner, handleSize);
    m_topLeftGrip->setObjectName(QStringLiteral("sizePanelTopLeft"));
    m_topRightGrip = makeGrip(m_inner, handleSize);
    m_topRightGrip->setObjectName(QStringLiteral("sizePanelTopRight"));
    m_bottomLeftGrip = makeGrip(m_inner, handleSize);
    m_bottomLeftGrip->setObjectName(QStringLiteral("sizePanelBottomLeft"));
    m_bottomRightGrip = makeGrip(m_inner, handleSize);
    m_bottomRightGrip->setObjectName(QStringLiteral("sizePanelBottomRight"));

    // The content area is created first and covers the whole box. Raising each handle and grip
    // keeps them above it, so they get their own presses.
    m_content->installEventFilter(this);
    for (QWidget* handle : {static_cast<QWidget*>(m_leftHandle), static_cast<QWidget*>(m_rightHandle),
                            static_cast<QWidget*>(m_topHandle), static_cast<QWidget*>(m_bottomHandle),
                            static_cast<QWidget*>(m_topLeftGrip), static_cast<QWidget*>(m_topRightGrip),
                            static_cast<QWidget*>(m_bottomLeftGrip), static_cast<QWidget*>(m_bottomRightGrip)}) {
        handle->installEventFilter(this);
        handle->raise();
    }
}

// --- Canvas and display pixels

QRect MSizePanel::getVideoRect() const
{
    // Example: with xRatio 2, a box at x 101 that is 300 wide gives left round(50.5) = 51 and
    // width 150, so its right edge is 200.
    const int w = roundHalfUp(width() / xRatio);
    const int h = roundHalfUp(height() / yRatio);
    const int left = x() > 0 ? roundHalfUp(x() / xRatio) : 0;
    const int top = y() > 0 ? roundHalfUp(y() / yRatio) : 0;
    return QRect(QPoint(left, top), QPoint(left + w - 1, top + h - 1));
}

void MSizePanel::reportGeometry(bool finished)
{
    const QRect r = getVideoRect();
    lastRect = r;
    // During a refit the rounded rectangle must not replace the exact one the owner placed.
    if (!m_refitting)
        m_canvasRect = r;
    if (finished)
        emit sizeAndPosChangedFinished(r.width(), r.height(), r.left(), r.top());
    else
        emit sizeAndPosChangedSignal(r.width(), r.height(), r.left(), r.top());
}

void MSizePanel::setSize(int width, int height)
{
    // The conversion truncates. Under a fixed ratio the longer side is derived from the shorter
    // one: 300x100 display pixels at fixRatio 0.5 become 200x100.
    int w = int(width * xRatio);
    int h = int(height * yRatio);
    if (fixRatio > 0) {
        if (w > h)
            w = int(h / fixRatio);
        else
            h = int(w * fixRatio);
    }
    resize(w, h);
}

void MSizePanel::setSize(QRect rect)
{
    // Signals are blocked so that the resize and move caused by placing the box emit no reports.
    // reportGeometry still runs and overwrites m_canvasRect with a rounded rectangle, which is why
    // that rectangle is set again afterwards.
    const bool wasBlocked = blockSignals(true);
    setSize(rect.width(), rect.height());
    setPos(qMax(rect.left(), 0), qMax(rect.top(), 0));
    blockSignals(wasBlocked);
    // The stored origin is clamped to 0 just as setPos clamps it, so refitRect compares against
    // where the box really is.
    m_canvasRect = QRect(qMax(rect.left(), 0), qMax(rect.top(), 0), rect.width(), rect.height());
}

void MSizePanel::setPos(int x, int y)
{
    move(int(x * xRatio), int(y * yRatio));
}

void MSizePanel::setContentPos(int x, int y)
{
    // The box lands four handle sizes up and to the left of the converted point: with handleSize
    // 8, ratio 1 and x 100, it moves to 68.
    move(int(x * xRatio - 4 * handleSize), int(y * yRatio - 4 * handleSize));
}

// --- Ratios, flags and locks

void MSizePanel::setWHRatio(double fixRatio)
{
    // NaN and infinity are dropped. A negative ratio is accepted and frees the proportions, just
    // as 0 does.
    if (std::isfinite(fixRatio))
        this->fixRatio = fixRatio;
}

void MSizePanel::setXYRatio(double xRatio, double yRatio)
{
    // The negated comparisons also reject NaN, since every comparison with NaN is false.
    if (!(xRatio > 0) || !(yRatio > 0) || !std::isfinite(xRatio) || !std::isfinite(yRatio))
        return;
    if (xRatio == this->xRatio && yRatio == this->yRatio)
        return;
    // New ratios mean the display under the box was refitted (the window changed size): the
    // box keeps its place on the canvas, so it is laid out again over the same part of the
    // picture. The canvas rectangle does not change, so nothing is reported.
    const QRect canvas = refitRect();
    this->xRatio = xRatio;
    this->yRatio = yRatio;
    // A range box records the new ratios but keeps its display geometry.
    if (rangeMode)
        return;
    // The flag stops the reports fired by setSize's resize and move from replacing m_canvasRect
    // with a rounded rectangle.
    m_refitting = true;
    setSize(canvas);
    m_refitting = false;
}

QRect MSizePanel::refitRect() const
{
    // The rectangle last placed or reported, while the box still shows it: the shown box
    // converted back would lose up to a canvas pixel at every refit, and a box that window
    // size changes shrank and grew again would creep. A box moved since without a report
    // (hidden, by its geometry) is taken as shown.
    const QRect shown = getVideoRect();
    // The slack is one display pixel's worth of canvas pixels plus one. At ratio 0.25 it is 4 + 1
    // = 5; at ratio 2 it is 1 + 1 = 2.
    const int slack = int(std::ceil(1.0 / std::min(xRatio, yRatio))) + 1;
    const auto near = [slack](int a, int b) { return std::abs(a - b) <= slack; };
    if (m_canvasRect.isValid() && near(shown.left(), m_canvasRect.left()) && near(shown.top(), m_canvasRect.top())
        && near(shown.right(), m_canvasRect.right()) && near(shown.bottom(), m_canvasRect.bottom()))
        return m_canvasRect;
    return shown;
}

void MSizePanel::setText(QString)
{
}

void MSizePanel::setIsText(bool isText)
{
    this->isText = isText;
    // isText decides whether the picture is part of the mask.
    updateSeeThroughMask();
}

bool MSizePanel::IsText()
{
    return isText;
}

void MSizePanel::setShowCenterFlag(bool bShow)
{
    showCenterFlag = bShow;
}

void MSizePanel::setWidthFixed(bool widthFixed)
{
    this->widthFixed = widthFixed;
}

void MSizePanel::setTransparence(int transVal)
{
    // transVal is taken as a percentage, so 50 gives 0.5. Only the picture is drawn at this
    // opacity.
    opacity = transVal / 100.0;
    update();
}

void MSizePanel::setFixedPos(bool isFixedPos)
{
    this->isFixedPos = isFixedPos;
}

void MSizePanel::setFixedWH(bool isFixedWh)
{
    this->isFixedWh = isFixedWh;
    // Only the grips are disabled here; edge-handle drags check isFixedWh in dragStep.
    for (QSizeGrip* grip : {m_topLeftGrip, m_topRightGrip, m_bottomLeftGrip, m_bottomRightGrip})
        grip->setEnabled(!isFixedWh);
}

// --- Layout and the resize rule

void MSizePanel::layoutHandles()
{
    const int s = handleSize;
    const int w = width();
    const int h = height();
    // Range ends span the full height and are 5 scaled pixels wide. The top and bottom handles are
    // hidden by setRangeMode.
    if (rangeMode) {
        const int endWidth = int(5 * uiScale());
        m_leftHandle->setFixedSize(endWidth, h);
        m_leftHandle->move(0, 0);
        m_rightHandle->setFixedSize(endWidth, h);
        m_rightHandle->move(w - endWidth, 0);
    } else {
        // The edges fill the spans between the corner grips. With s 8 and a 100x60 box, the left
        // edge is (0,8,8,44) and the top edge is (8,0,84,8).
        m_leftHandle->setGeometry(0, s, s, h - 2 * s);
        m_rightHandle->setGeometry(w - s, s, s, h - 2 * s);
        m_topHandle->setGeometry(s, 0, w - 2 * s, s);
        m_bottomHandle->setGeometry(s, h - s, w - 2 * s, s);
    }
    m_content->setFixedSize(w, h);
    m_content->move(0, 0);
    m_topLeftGrip->move(0, 0);
    m_topRightGrip->move(w - s, 0);
    m_bottomRightGrip->move(w - s, h - s);
    m_bottomLeftGrip->move(0, h - s);
    // The mask depends on the size, so it is rebuilt after every layout.
    updateSeeThroughMask();
}

bool MSizePanel::isOverNativeWindow() const
{
    // internalWinId is nonzero only once the widget has a native window handle; a top-level box
    // needs no cut-out.
    return !isWindow() && internalWinId() != 0;
}

void MSizePanel::updateSeeThroughMask()
{
    // Without a native window or in range mode, the transparent background already lets what lies
    // beneath show through, so no mask is needed.
    if (!isOverNativeWindow() || rangeMode) {
        clearMask();
        return;
    }
    const QRect whole = rect();
    // The ring is the frame band, handleSize thick on every side, where the frame line and the
    // grips lie.
    QRegion painted = QRegion(whole).subtracted(QRegion(whole.adjusted(handleSize, handleSize, -handleSize, -handleSize)));
    const QRect content = m_content->geometry();
    if (!shownImage.isNull() && !isText)
        painted += content;
    if (!centerPixmap.isNull())
        painted += QRect(QPoint((content.width() - centerPixmap.width()) / 2, (content.height() - centerPixmap.height()) / 2),
                         centerPixmap.size());
    setMask(painted);
    // When the box has been reparented, the filter moves from the old parent to the new one, so
    // the parent's events reach forwardFromParent.
    if (m_watchedParent != parentWidget()) {
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = parentWidget();
        if (m_watchedParent)
            m_watchedParent->installEventFilter(this);
    }
}

bool MSizePanel::forwardFromParent(QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only the three mouse event types are taken; everything else goes on to the parent untouched.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint local = m_content->mapFrom(m_watchedParent, mouse->localPos().toPoint());
    if (type == QEvent::MouseButtonPress) {
        // A drag may start only inside the content area of a visible, enabled box. After that,
        // m_dragFromParent lets the moves and the release follow it anywhere.
        if (!isVisible() || !isEnabled() || !m_content->rect().contains(local))
            return false;
        m_dragFromParent = true;
    } else if (!m_dragFromParent) {
        return false;
    }
    if (type == QEvent::MouseButtonRelease)
        m_dragFromParent = false;
    // The copy goes straight into eventFilter as if the content area had received it, so the drag
    // takes the same path as a direct press. Accepting the event and returning true keeps it from
    // the parent.
    QMouseEvent onContent(type, local, mouse->windowPos(), mouse->screenPos(), mouse->button(), mouse->buttons(),
                          mouse->modifiers());
    eventFilter(m_content, &onContent);
    mouse->accept();
    return true;
}

void MSizePanel::showEvent(QShowEvent* event)
{
    // Recording the size at show time gives setRotate(0) a size to return to before any press.
    pressSize = size();
    layoutHandles();
    QWidget::showEvent(event);
}

QSize MSizePanel::fittedSize() const
{
    const QWidget* parent = parentWidget();
    // Without a parent, the box's own size is the bound, so only the proportions and the minimum
    // apply.
    const int parentWidth = parent ? parent->width() : width();
    const int parentHeight = parent ? parent->height() : height();
    int w = qMin(width(), parentWidth);
    int h = qMin(height(), parentHeight);
    // Example: with parent 100x150, box 100x150 and fixRatio 2, w is not larger than h, so h
    // becomes 200; that overflows, so h becomes 150 and w becomes 75.
    if (fixRatio > 0) {
        if (w > h)
            w = int(h / fixRatio);
        else
            h = int(w * fixRatio);
        // The proportions may ask for more than the parent has: the box then shrinks along
        // the side that overflows instead of leaving its parent.
        if (w > parentWidth) {
            w = parentWidth;
            h = int(w * fixRatio);
        }
        if (h > parentHeight) {
            h = parentHeight;
            w = int(h / fixRatio);
        }
    }
    // The minimum is applied last, so a very small parent or an extreme ratio can still yield 5
    // pixels that break the other rules.
    return QSize(qMax(w, kMinimumSide), qMax(h, kMinimumSide));
}

void MSizePanel::resizeEvent(QResizeEvent* event)
{
    const QSize fitted = fittedSize();
    if (fitted != size()) {
        // A shown box gets the new size's resize event at once, which finishes the work.
        const int finishedBefore = m_resizesFinished;
        // For a hidden box, resize only records the size and sends no nested event, so the counter
        // is unchanged and this call finishes the work.
        resize(fitted);
        if (m_resizesFinished != finishedBefore)
            return;
    }
    keepInsideParent();
    layoutHandles();
    reportGeometry(false);
    rescaleImage();
    // The counter is raised only after the work is done, so an outer call can tell that this
    // nested call completed it.
    ++m_resizesFinished;
    QWidget::resizeEvent(event);
}

void MSizePanel::keepInsideParent()
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Example: a box 150 wide at x 300 in a parent 400 wide moves to 250. If the box is wider than
    // its parent, the bound is negative and qMax pins x at 0.
    const int nx = qMax(0, qMin(x(), parent->width() - width()));
    const int ny = qMax(0, qMin(y(), parent->height() - height()));
    if (nx != x() || ny != y())
        move(nx, ny);
}

void MSizePanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Every move reports a step, including the ones made by dragging and by keepInsideParent.
    reportGeometry(false);
}

void MSizePanel::rescaleImage()
{
    // Without a source the shown image is cleared, so paintBox and the mask skip the picture.
    if (sourceImage.isNull())
        shownImage = QImage();
    else
        shownImage = sourceImage.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    updateSeeThroughMask();
}

// --- Mouse

void MSizePanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The press records the start of a drag: pressPoint is in the coordinates of the widget
        // that got the press. onSelected fires on every left press.
        pressSize = size();
        pressPoint = event->localPos().toPoint();
        pressed = true;
        emit onSelected();
    }
    QWidget::mousePressEvent(event);
}

void MSizePanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed = false;
        // A finished report goes out on every left release, even one that followed no drag.
        reportGeometry(true);
    }
    QWidget::mouseReleaseEvent(event);
}

void MSizePanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit onDbClick();
    QWidget::mouseDoubleClickEvent(event);
}

void MSizePanel::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}

bool MSizePanel::isGrip(QObject* watched) const
{
    return watched == m_topLeftGrip || watched == m_topRightGrip || watched == m_bottomLeftGrip ||
           watched == m_bottomRightGrip;
}

bool MSizePanel::isEdgeHandle(QObject* watched) const
{
    return watched == m_leftHandle || watched == m_rightHandle || watched == m_topHandle ||
           watched == m_bottomHandle;
}

bool MSizePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Events on the watched parent are handled only by forwardFromParent.
    if (watched == m_watchedParent && watched != nullptr)
        return forwardFromParent(event);
    const bool grip = isGrip(watched);
    if (!grip && watched != m_content && !isEdgeHandle(watched))
        return QWidget::eventFilter(watched, event);

    const QEvent::Type type = event->type();
    // The grip performs its own resize, so its events go on to it (the filter returns false). Only
    // the release is used here, to send the finished report.
    if (grip) {
        if (type == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            mouseReleaseEvent(mouse);
            // Handled here: the grip ends its own drag, and the release must not travel on
            // to the box and be reported a second time.
            mouse->accept();
        }
        return false;
    }

    if (type == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        mousePressEvent(mouse);
        // The right and bottom rules compute in box coordinates, so an edge press point is mapped
        // there. The content area sits at the box origin, so its points already match.
        if (isEdgeHandle(watched) && !isFixedWh)
            pressPoint = static_cast<QWidget*>(watched)->mapTo(this, pressPoint);
        // Consumed and accepted: passed on (or left ignored by the base handler), the press
        // would travel up to the box a second time and announce the selection twice.
        return consume(mouse);
    }
    if (type == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves made without a press, or refused by dragStep, go on unconsumed.
        if (!pressed || !dragStep(static_cast<QWidget*>(watched), mouse))
            return false;
        return consume(mouse);
    }
    if (type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mouseReleaseEvent(mouse);
        return consume(mouse);
    }
    return false;
}

bool MSizePanel::consume(QMouseEvent* event)
{
    event->accept();
    return true;
}

bool MSizePanel::dragStep(QWidget* watched, QMouseEvent* event)
{
    const QWidget* parent = parentWidget();
    // Without a parent there are no bounds to keep, so the move is consumed without any change.
    if (!parent)
        return true;
    const QPoint e = event->localPos().toPoint();
    const QPoint m = watched->mapTo(this, e);
    const int x = this->x();
    const int y = this->y();
    const int w = width();
    const int h = height();
    const int parentWidth = parent->width();
    const int parentHeight = parent->height();

    if (watched == m_content) {
        if (isFixedPos)
            return true;
        // Example: a box at x 50 pressed at 10 in the content area, with the cursor now at 30,
        // goes to 70, then is clamped so it stays inside the parent.
        int nx = qMax(x + e.x() - pressPoint.x(), 0);
        int ny = qMax(y + e.y() - pressPoint.y(), 0);
        nx = qMin(nx, parentWidth - w);
        ny = qMin(ny, parentHeight - h);
        move(nx, ny);
        emit postionChanged(nx, false);
        emit postionChanged(nx + w, true);
        return true;
    }
    if (isFixedWh)
        return true;

    if (watched == m_topHandle) {
        // Above the box, m.y() is negative. With y 100, h 80 and the cursor 20 above the top, ny
        // is 80 and nh is 100. A top edge reaching 0 or a height of 10 or less is refused.
        const int ny = y + m.y();
        const int nh = h - m.y();
        if (ny <= 0 || nh <= kRefusedSide)
            return false;
        int nw = w;
        if (fixRatio > 0) {
            // Under fixed proportions the width follows the new height, and the drag is refused if
            // that would cross the parent's right edge.
            nw = int(nh / fixRatio);
            if (x + nw > parentWidth)
                return false;
        }
        setGeometry(x, ny, nw, nh);
        return false;
    }
    if (watched == m_leftHandle) {
        // The left edge mirrors the top: m.x() left of the box widens the box and moves its x by
        // the same amount.
        const int nx = x + m.x();
        const int nw = w - m.x();
        if (nx <= 0 || nw <= kRefusedSide)
            return true;
        const int nh = fixRatio > 0 ? int(nw * fixRatio) : h;
        if (y + nh > parentHeight || nx + nw > parentWidth)
            return true;
        setGeometry(nx, y, nw, nh);
        emit postionChanged(nx, false);
        return true;
    }
    if (watched == m_rightHandle) {
        // The width grows by the cursor's travel since the press. With pressSize 200, a press at
        // 196 and the cursor now at 230, it becomes 234.
        const int nw = m.x() - pressPoint.x() + pressSize.width();
        if (nw <= kRefusedSide || x + nw > parentWidth)
            return false;
        int nh = h;
        if (fixRatio > 0) {
            nh = int(nw * fixRatio);
            if (y + nh > parentHeight)
                return true;
        }
        resize(nw, nh);
        emit postionChanged(x + nw, true);
        return true;
    }
    // The bottom handle.
    const int nh = m.y() - pressPoint.y() + pressSize.height();
    // The bottom drag is refused at a height of 10 or less, or if it would cross the parent's
    // bottom.
    if (nh <= kRefusedSide || y + nh > parentHeight)
        return false;
    int nw = w;
    if (fixRatio > 0) {
        nw = int(nh / fixRatio);
        if (x + nw > parentWidth)
            return false;
    }
    resize(nw, nh);
    return false;
}

// --- Painting

void MSizePanel::paintEvent(QPaintEvent*)
{
    // An exception from painting is logged and goes no further than this handler.
    try {
        QPainter painter(this);
        paintBox(painter);
    } catch (...) {
        qInfo("MSizePanel::paintEvent Failed.");
    }
}

void MSizePanel::paintBox(QPainter& painter)
{
    QStyleOption option;
    option.initFrom(this);
    // PE_Widget draws the style-sheet background. A plain QWidget subclass needs this call for the
    // range mode's green sheet to appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // A range box shows only that background and its two end labels.
    if (rangeMode)
        return;

    const QRect content = m_content->geometry();
    if (!shownImage.isNull() && !isText) {
        painter.setOpacity(opacity);
        painter.drawImage(content, shownImage);
    }
    if (!centerPixmap.isNull()) {
        // The centre marker is always drawn at 0.8 opacity, whatever setTransparence set.
        painter.setOpacity(0.8);
        painter.drawPixmap((content.width() - centerPixmap.width()) / 2,
                           (content.height() - centerPixmap.height()) / 2, centerPixmap);
    }
    painter.setOpacity(1.0);
    const int s = handleSize;
    // The frame runs along the middle of the handle band. With s 8, c is 4 and the pen is 8/3 = 2
    // pixels wide.
    const int c = s / 2;
    const int w = width();
    const int h = height();
    painter.setPen(QPen(Qt::yellow, s / 3, Qt::SolidLine));
    painter.drawLine(c, c, w - c, c);
    painter.drawLine(w - c, c, w - c, h - c);
    painter.drawLine(w - c, h - c, c, h - c);
    painter.drawLine(c, h - c, c, c);
}

// --- Pictures and mirrors

void MSizePanel::setImage(QString imageFile)
{
    imagePath = imageFile;
    sourceImage = QImage(imageFile);
    // Loading a picture always switches the box to picture mode and sets the marker flag.
    isText = false;
    showCenterFlag = true;
    rescaleImage();
    repaint();
}

void MSizePanel::setItemData(MItemData* itemData)
{
    if (!itemData)
        return;
    // For a video the thumbnail's path is used; otherwise the item's own file is loaded.
    imagePath = itemData->videoFile.isEmpty() ? itemData->getFilePath() : itemData->getThumbnailPath(0);
    // A pipe or a device would hold the picture's reader in open() for good.
    if (!refusedMediaPath(imagePath).isEmpty())
        imagePath.clear();
    isText = false;
    showCenterFlag = true;
    sourceImage = QImage(imagePath);
    rescaleImage();
    // The stored actions are replayed in order. The mirror actions toggle, so a pair cancels out,
    // and a 0 reloads the picture and drops the mirrors made before it.
    const QVector<int> actions = itemData->rotate;
    for (int action : actions)
        setRotate(action);
    repaint();
}

void MSizePanel::setRotate(int action)
{
    switch (action) {
    case 0:
        // The box goes back to the size recorded at the last press or show, if one exists, before
        // the picture is reloaded.
        if (pressSize.width() > 0 && pressSize.height() > 0)
            resize(pressSize);
        setImage(imagePath);
        break;
    case -10:
        // Both images are mirrored, so the shown one matches without rescaling; mirroring twice
        // restores the original.
        sourceImage = sourceImage.mirrored(true, false);
        shownImage = shownImage.mirrored(true, false);
        repaint();
        break;
    case -20:
        sourceImage = sourceImage.mirrored(false, true);
        shownImage = shownImage.mirrored(false, true);
        repaint();
        break;
    default:
        break;
    }
}

// --- The font record

void MSizePanel::setFont(QString fontName, int fontSize, QColor color, bool bBlod, bool bItalic)
{
    fontInfo.family = fontName;
    fontInfo.colour = color;
    fontInfo.bold = bBlod;
    fontInfo.italic = bItalic;
    // The stored size is fontSize scaled by xRatio / 3 and truncated. With xRatio 1.5, a 13 gives
    // 6, and canvasFontSize turns that back into 12.
    fontInfo.size = int(xRatio / 3 * fontSize);
}

void MSizePanel::setFontSize(int fontSize)
{
    // The argument is a canvas size; the family, colour and style are kept.
    setFont(fontInfo.family, fontSize, fontInfo.colour, fontInfo.bold, fontInfo.italic);
}

void MSizePanel::setFontInfoX(FontInfo fontInfo)
{
    this->fontInfo = fontInfo;
    // The incoming size is treated as a canvas size and scaled by setFont, so the stored record
    // differs from the one passed in.
    setFont(fontInfo.family, fontInfo.size, fontInfo.colour, fontInfo.bold, fontInfo.italic);
}

void MSizePanel::setFontName(QString fontName)
{
    fontInfo.family = fontName;
    setFont(fontInfo.family, canvasFontSize(), fontInfo.colour, fontInfo.bold, fontInfo.italic);
}

void MSizePanel::setFontColor(QColor color)
{
    fontInfo.colour = color;
    setFont(fontInfo.family, canvasFontSize(), fontInfo.colour, fontInfo.bold, fontInfo.italic);
}

void MSizePanel::setFont(QFont font)
{
    fontInfo.family = font.family();
    // The point size is scaled by xRatio here and then converted through canvasFontSize and
    // setFont, so it is stored in the same scaled form as the other setters.
    fontInfo.size = int(font.pointSizeF() * xRatio);
    fontInfo.bold = font.weight() > 57;
    fontInfo.italic = font.style() != QFont::StyleNormal;
    setFont(fontInfo.family, canvasFontSize(), fontInfo.colour, fontInfo.bold, fontInfo.italic);
}

int MSizePanel::canvasFontSize() const
{
    return int(fontInfo.size / (xRatio / 3));
}

// --- Owners and range mode

void MSizePanel::disconnectSignals()
{
    // With the receiver and method left null, these calls drop every connection of each signal,
    // whatever the receiver.
    disconnect(this, SIGNAL(sizeAndPosChangedSignal(int,int,int,int)), nullptr, nullptr);
    disconnect(this, SIGNAL(textChangedSignal(QString)), nullptr, nullptr);
    disconnect(this, SIGNAL(sizeAndPosChangedFinished(int,int,int,int)), nullptr, nullptr);
    disconnect(this, SIGNAL(onSelected()), nullptr, nullptr);
    disconnect(this, SIGNAL(onDbClick()), nullptr, nullptr);
    disconnect(this, SIGNAL(postionChanged(int,bool)), nullptr, nullptr);
}

void MSizePanel::setRangeMode(QString leftImage, QString rightImage, QColor color)
{
    rangeMode = true;
    rangeColor = color;
    const int endWidth = int(5 * uiScale());
    // The ends are sized here too, and layoutHandles below lays them out fully.
    m_leftHandle->setFixedSize(endWidth, height());
    m_rightHandle->setFixedSize(endWidth, height());
    m_leftHandle->setStyleSheet(kRangeEndStyle.arg(leftImage));
    m_rightHandle->setStyleSheet(kRangeEndStyle.arg(rightImage));
    // This sheet is painted through PE_Widget in paintBox.
    setStyleSheet(kRangeStyle);
    // In this code nothing shows the grips or the top and bottom edges again.
    for (QWidget* hidden : {static_cast<QWidget*>(m_topLeftGrip), static_cast<QWidget*>(m_topRightGrip),
                            static_cast<QWidget*>(m_bottomLeftGrip), static_cast<QWidget*>(m_bottomRightGrip),
                            static_cast<QWidget*>(m_topHandle), static_cast<QWidget*>(m_bottomHandle)})
        hidden->hide();
    // layoutHandles also clears the mask, since range mode needs none.
    layoutHandles();
    repaint();
}
