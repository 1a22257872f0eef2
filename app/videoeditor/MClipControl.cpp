#include "videoeditor/MClipControl.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Narrower than this the two handles would overlap.
constexpr int kMinimumWidth = 36;
// The right handle's pixel position lies this far left of the box's right edge.
constexpr int kRightHandleOffset = 35;
// The handles' width taken off the track when the box is placed from times.
constexpr int kLayoutInset = 38;

} // namespace

MClipControl::MClipControl(int width, int height, QWidget* parent)
    : MBaseWidget(width, height, parent)
{
    setTranslucent(true);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 10, 0, 0);

    leftHandle = makeHandle(QStringLiteral("btnClipLeft"));
    rightHandle = makeHandle(QStringLiteral("btnClipRight"));
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    topBorder = makeBorder();
    bottomBorder = makeBorder();
    column->addWidget(topBorder);
    column->addStretch();
    column->addWidget(bottomBorder);

    layout->addWidget(leftHandle);
    layout->addLayout(column);
    layout->addWidget(rightHandle);

    leftHandle->installEventFilter(this);
    rightHandle->installEventFilter(this);
    setMouseTracking(false);
    connect(this, SIGNAL(buttonMoveEvent(int, bool)), this, SLOT(buttonMove(int, bool)), Qt::QueuedConnection);
}

QPushButton* MClipControl::makeHandle(const QString& objectName)
{
    auto* handle = new QPushButton(this);
    handle->setObjectName(objectName);
    handle->setFlat(true);
    handle->setFixedSize(16, 68);
    handle->setCursor(Qt::SizeHorCursor);
    handle->setMouseTracking(false);
    handle->setFocusPolicy(Qt::NoFocus);
    return handle;
}

QLabel* MClipControl::makeBorder()
{
    auto* border = new QLabel(this);
    border->setObjectName(QStringLiteral("lbBorder"));
    border->setFixedHeight(4);
    return border;
}

bool MClipControl::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return true;
    }
    const bool isLeft = watched == leftHandle;
    if (!isLeft && watched != rightHandle)
        return MBaseWidget::eventFilter(watched, event);

    switch (type) {
    case QEvent::MouseButtonPress:
        pressAnchorX = mapToGlobal(pos()).x();
        pressWidth = width();
        pressRight = x() + width();
        pressLeft = x();
        dragging = true;
        return false; // the handle takes the press too
    case QEvent::MouseMove: {
        if (!dragging)
            break;
        const int mouseX = qRound(static_cast<QMouseEvent*>(event)->screenPos().x());
        int newWidth = 0;
        if (isLeft) {
            // The distance from the mouse to the right edge the box had at the press.
            newWidth = qMin(pressAnchorX + pressWidth - mouseX - pressLeft, pressRight);
        } else {
            // The distance from the box's left edge to the mouse, up to the track's end.
            newWidth = mouseX - pressAnchorX + x();
            if (newWidth >= maxLength - x())
                newWidth = maxLength - x();
        }
        emit buttonMoveEvent(qMax(newWidth, kMinimumWidth), isLeft);
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging = false;
        return true;
    default:
        break;
    }
    return MBaseWidget::eventFilter(watched, event);
}

void MClipControl::buttonMove(int newWidth, bool isLeft)
{
    if (isLeft) {
        const int newX = x() + width() - newWidth; // the right edge stays
        setFixedWidth(newWidth);
        if (newX < 0)
            return;
        move(newX, y());
        startTime = qint64(float(newX) / float(maxLength) * float(duration));
        emit clipTimeChanged(startTime, 0);
        emit valueChanged(newX);
        return;
    }
    setFixedWidth(newWidth);
    const int handleX = x() + newWidth - kRightHandleOffset;
    endTime = qint64(float(handleX) / float(maxLength) * float(duration));
    emit clipTimeChanged(endTime, 1);
    emit valueChanged(handleX);
}

void MClipControl::adjustClipButton(int flag, bool emitMsg)
{
    // Without a duration there is no place for a time on the track: the box stays.
    if (duration <= 0 || flag < 0 || flag > 2)
        return;
    const double track = maxLength - kLayoutInset;
    const int right = int(std::trunc(double(endTime) / double(duration) * track + kLayoutInset));
    if (flag == 2) {
        setFixedWidth(right - x());
        if (emitMsg)
            emit clipTimeChanged(endTime, 1);
        return;
    }
    const int left = int(std::trunc(double(startTime) / double(duration) * track));
    move(left, y());
    setFixedWidth(right - left);
    if (emitMsg) {
        emit clipTimeChanged(startTime, 0);
        if (flag == 0)
            emit clipTimeChanged(endTime, 1);
    }
}

void MClipControl::setStartTime(qint64 time, bool updateUINow)
{
    startTime = time >= endTime ? endTime : time;
    if (duration == 0)
        move(0, y());
    else if (updateUINow)
        adjustClipButton(1, true);
}

void MClipControl::setEndTime(qint64 time, bool updateUINow)
{
    endTime = time <= startTime ? startTime : time;
    if (duration == 0)
        move(maxLength, y());
    else if (updateUINow)
        adjustClipButton(2, true);
}

void MClipControl::setDuration(qint64 value)
{
    duration = value;
}

void MClipControl::setMaxLength(int value)
{
    maxLength = value < 0 ? 100 : value;
}

qint64 MClipControl::getStartTime()
{
    return startTime;
}

qint64 MClipControl::getEndTime()
{
    return endTime;
}

qint64 MClipControl::getDuration()
{
    return duration;
}

void MClipControl::mousePressEvent(QMouseEvent* e)
{
    // Unaccepted, so the selector sees the press too; a copy goes to the widget under the
    // box (the slider), which then jumps to the clicked point.
    e->ignore();
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    const QPoint inParent = mapToParent(e->localPos().toPoint());
    if (QWidget* below = parent->childAt(inParent)) {
        const QPoint inBelow = below->mapFrom(parent, inParent);
        QCoreApplication::postEvent(below,
                                    new QMouseEvent(e->type(), inBelow, e->button(), e->buttons(), e->modifiers()));
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}
