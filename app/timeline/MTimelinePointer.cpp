/*
 * Draws and drives the timeline play head. The play head is a 10·s-wide widget whose pointed head
 * and line are painted in paintEvent. The constructor also creates two siblings under the same
 * parent: a split button, and a stem widget that carries the line further down. Both siblings are
 * watched through eventFilter. The stem's paint events are drawn by paintStem, and the split
 * button's mouse events go to filterSplitButton, which fires the cut on press and lets a left drag
 * slide the button vertically. moveEvent keeps both siblings attached to the play head whenever
 * the owner moves it.
 */
#include "timeline/MTimelinePointer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

#include "shell/SharedUtils.h"

namespace {

// Shared by the head polygon and the stem so both read as one continuous line.
const QColor kPointerColor(57, 167, 180);

} // namespace

MTimelinePointer::MTimelinePointer(QWidget* parent)
    : MBaseWidget(parent)
    , m_splitButtonLowestY(int(320 * uiScale()))
    , m_splitButtonY(int(160 * uiScale()))
{
    const double s = uiScale();
    setFixedWidth(int(10 * s));
    m_movable = true;
    setBaseEventsEnabled(false);

    // Parented to the play head's parent, not to the play head, so it can sit outside the play
    // head's narrow width; placeSplitButton positions it in that parent's coordinates.
    m_splitButton = new QPushButton(parentWidget());
    m_splitButton->setFixedSize(int(15 * s), int(15 * s));
    m_splitButton->setFlat(true);
    m_splitButton->setToolTip(tr("Split clip in here."));
    m_splitButton->setObjectName(QStringLiteral("TimelinePointCut"));
    connect(m_splitButton, &QPushButton::clicked, this, &MTimelinePointer::signalCut);
    m_splitButton->hide();
    m_splitButton->installEventFilter(this);

    // Grab area over the top 15·s of the play head, the same height as the painted head; it only
    // carries the drag cursor.
    m_handle = new QWidget(this);
    m_handle->setGeometry(0, 0, width(), int(15 * s));
    m_handle->setAttribute(Qt::WA_TranslucentBackground);
    m_handle->setCursor(QCursor(QPixmap(QStringLiteral(":/Skin/Timeline/drag_point.png"))));

    // Also a sibling, so the line can run below the play head's own height; it lets mouse events
    // through to the widgets underneath, and its painting comes from eventFilter.
    m_stem = new QWidget(parentWidget());
    m_stem->setFixedSize(width(), int(1000 * s));
    m_stem->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stem->installEventFilter(this);
}

void MTimelinePointer::placeSplitButton()
{
    m_splitButton->move(x() + width(), m_splitButtonY);
}

void MTimelinePointer::refreshSplitButton(bool splitEnabled)
{
    Q_UNUSED(splitEnabled)
    placeSplitButton();
}

bool MTimelinePointer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_splitButton)
        return filterSplitButton(event);
    // The event is not consumed, so the stem's own paint handling still runs after paintStem.
    if (watched == m_stem && event->type() == QEvent::Paint)
        paintStem();
    return QObject::eventFilter(watched, event);
}

bool MTimelinePointer::filterSplitButton(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Press y in button-local coordinates; a drag keeps this offset so the button does not
        // jump under the pointer.
        m_splitPressY = qRound(mouse->localPos().y());
        m_splitButtonPressed = true;
        // The split happens at the press; the button's own press handling does not run, so
        // the release cannot click a second time.
        m_splitButton->click();
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton) || !m_splitButtonPressed)
            break;
        const double s = uiScale();
        // Example at scale 1: button at y 160, press at local 5, pointer now at local 30 gives 30
        // − 5 + 160 = 185. The result is clamped to 40·s at the top and m_splitButtonLowestY at
        // the bottom; if the lowest y is above 40·s, the lowest y wins because it is applied
        // second.
        int y = qRound(mouse->localPos().y()) - m_splitPressY + m_splitButton->y();
        if (y < 40 * s)
            y = int(40 * s);
        if (y > m_splitButtonLowestY)
            y = m_splitButtonLowestY;
        // Stored so later placeSplitButton calls, such as those from moveEvent, keep the dragged
        // height.
        m_splitButtonY = y;
        m_splitButton->move(m_splitButton->x(), y);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Not consumed, so the button still receives the release.
        m_splitButtonPressed = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(m_splitButton, event);
}

void MTimelinePointer::mousePressEvent(QMouseEvent* event)
{
    // Right presses never reach the base widget's handling.
    if (event->button() == Qt::RightButton)
        return;
    MBaseWidget::mousePressEvent(event);
}

void MTimelinePointer::paintEvent(QPaintEvent* event)
{
    MBaseWidget::paintEvent(event);
    const double s = uiScale();
    const int penWidth = std::max(1, int(s));
    const double w = width();
    // Integer division happens before the conversion: at scale 1, width 10 and pen 1 give c = 4,
    // so the line spans x 4 to 5.
    const double c = (width() - penWidth) / 2;
    const double length = int(1000 * s);
    // Outline starting at the top-left: down the left edge to 10·s, inward to the line at 15·s,
    // down the line to 1000·s, across and back up, out to the right edge and along the top;
    // whatever lies below the widget's height is clipped.
    m_headPolygon[0] = QPointF(0, 0);
    m_headPolygon[1] = QPointF(0, 10 * s);
    m_headPolygon[2] = QPointF(c, 15 * s);
    m_headPolygon[3] = QPointF(c, length);
    m_headPolygon[4] = QPointF(c + penWidth, length);
    m_headPolygon[5] = QPointF(c + penWidth, 15 * s);
    m_headPolygon[6] = QPointF(w, 10 * s);
    m_headPolygon[7] = QPointF(w, 0);
    m_headPolygon[8] = QPointF(0, 0);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kPointerColor, penWidth));
    painter.setBrush(QBrush(kPointerColor, Qt::SolidPattern));
    painter.drawPolygon(m_headPolygon, 9, Qt::OddEvenFill);
}

void MTimelinePointer::paintStem()
{
    const int penWidth = std::max(1, int(uiScale()));
    const double c = (width() - penWidth) / 2;
    const double h = m_stem->height();
    // Same c and pen width as the head's line, so the stem continues it exactly.
    const QPointF rectangle[5] = {{c, 0}, {c, h}, {c + penWidth, h}, {c + penWidth, 0}, {c, 0}};
    QPainter painter(m_stem);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kPointerColor, penWidth));
    painter.setBrush(QBrush(kPointerColor, Qt::SolidPattern));
    painter.drawPolygon(rectangle, 5);
}

void MTimelinePointer::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeSplitButton();
    // The stem starts at the bottom of the handle, which has the height of the painted head.
    m_stem->move(x(), y() + m_handle->height());
}

void MTimelinePointer::showEvent(QShowEvent* event)
{
    MBaseWidget::showEvent(event);
    // Puts the grab area back at the play head's top-left each time it is shown.
    m_handle->move(0, 0);
}
