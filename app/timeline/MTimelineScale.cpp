/*
 * Maps the timeline's length and zoom to ruler geometry. setMaxDuration turns a length in
 * milliseconds into a frame count. When that count changes enough, it rebuilds a zoom table in
 * which each doubling of the labelled division has a base entry followed by finer steps.
 * changeViewZoom picks an entry counted from the coarse end, derives pixels per frame from it,
 * resizes the ruler and reports the new width. paintEvent draws labels and ten ticks per division
 * over the exposed area only, and the mouse and wheel handlers turn pointer input into a clicked
 * frame or a drag offset.
 */
#include "timeline/MTimelineScale.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "project/MTimelineUtils.h"
#include "shell/SharedUtils.h"

namespace {

// Levels per doubling of the division: the doubling's base entry and five steps after it.
constexpr int zoomLevelsPerDoubling = 6;
// Every ruler covers at least ten minutes.
constexpr qint64 kShortestRulerMs = 600000;
// Far beyond any real project; keeps the frame count and the widths in range for huge inputs.
constexpr qint64 kLongestRulerMs = 1000LL * 3600 * 1000;

const QColor kLabelColor(170, 170, 170);
const QColor kTickColor(131, 131, 131);

} // namespace

MTimelineScale::MTimelineScale(QWidget* parent)
    : QWidget(parent)
    , m_minimumWidth(int(1000 * uiScale()))
{
    qRegisterMetaType<ScalePoint>();
    qRegisterMetaType<QList<ScalePoint>>();
    setFixedHeight(int(40 * uiScale()));
    // With m_totalFrames still 0, any positive frame count builds the first table here.
    setMaxDuration(1800000);
}

void MTimelineScale::setMaxDuration(qlonglong maxDuration)
{
    const qint64 duration = std::clamp<qint64>(maxDuration, kShortestRulerMs, kLongestRulerMs);
    const qint64 total = MTimelineUtils::getFrameNumber(float(duration / 1000.0), float(kFramesPerSecond));
    // A length that is not longer, and longer than three quarters of the current one, keeps
    // the table: the zoom slider does not jump while the timeline changes a little.
    if (m_totalFrames >= total && m_totalFrames * 3 / 4 < total)
        return;
    // Example: at 36000 frames, a new 30000 keeps the table (27000 < 30000), but 24000 or 40000
    // rebuilds it.
    m_totalFrames = total;
    rebuildZoomTable(total);
    emit onTimeArrayChanged(m_zoomTable);
    // Reapplies the same zoom value; because it counts from the coarse end, it may select a
    // different entry in the new table, and a value past the new table's end is ignored and leaves
    // the old width.
    changeViewZoom(m_currentZoom);
}

void MTimelineScale::rebuildZoomTable(qint64 total)
{
    m_zoomTable.clear();
    m_zoomTable.append({10, 0});
    // 10 / 6 is 1 in integer arithmetic, so the first doubling is 10, 11, 12, 13, 14, 15.
    for (int k = 1; k < zoomLevelsPerDoubling; ++k)
        m_zoomTable.append({10 + k * (10 / zoomLevelsPerDoubling), k});

    // The loop ends on a base entry of at least a third of the length, so the coarsest level shows
    // about three divisions. Example for 12000 frames (third 4000): bases 20, 40, … 2560, each
    // followed by five steps (20 has 23, 26, 29, 32, 35), then 5120 with none.
    const qint64 third = total / 3;
    // Lengths under 30 frames keep only the first doubling.
    if (third < 10)
        return;
    int d = 10;
    for (;;) {
        d *= 2;
        m_zoomTable.append({d, 0});
        if (third <= d)
            break;
        const int e = d / zoomLevelsPerDoubling;
        for (int k = 1; k < zoomLevelsPerDoubling; ++k)
            m_zoomTable.append({d + k * e, k});
    }
}

void MTimelineScale::changeViewZoom(int zoomVal)
{
    const int n = m_zoomTable.size();
    if (zoomVal < 0 || zoomVal >= n)
        return;
    m_currentZoom = zoomVal;
    // Zoom value 0 selects the last, coarsest entry.
    const int selected = n - 1 - zoomVal;
    const ScalePoint& point = m_zoomTable.at(selected);
    // Stepping back by level reaches the doubling's base entry, whose frame count becomes the
    // labelled division.
    const int base = m_zoomTable.at(selected - point.level).frameCount;
    m_baseFrames = base;
    // A base entry gets 400 px per division and each step shrinks that. Example: entry 23 with
    // base 20 gives 400 − 3/20·200 = 370 px, so 18.5 px per frame; 35 gives 250 px, and the next
    // base, 40, returns to 400 px.
    const int pixelsPerDivision = int(400.0 - double(point.frameCount - base) / double(base) * 200.0);
    m_frameWidth = double(pixelsPerDivision) / double(base);

    // Adds 300·s of slack past the last frame; the width never drops below m_minimumWidth or
    // exceeds QWIDGETSIZE_MAX.
    const double wanted = 300 * uiScale() + m_frameWidth * double(m_totalFrames);
    const int width = std::max(m_minimumWidth, int(std::min(wanted, double(QWIDGETSIZE_MAX))));
    setFixedWidth(width);
    repaint();
    emit signScaleChanged(width, m_frameWidth);
}

void MTimelineScale::paintEvent(QPaintEvent* event)
{
    const double s = uiScale();
    const int h = height();
    qint64 lastFrame = m_totalFrames;
    // When the content is narrower than the minimum width, labels continue until the minimum width
    // is filled.
    if (m_minimumWidth >= double(m_totalFrames) * m_frameWidth)
        lastFrame = qint64(m_minimumWidth / m_frameWidth);
    // Base entries are 10·2^k, so base/10 is exact and the ten ticks span one division.
    const int minorStep = std::max(1, m_baseFrames / 10);
    const double divisionWidth = m_frameWidth * m_baseFrames;

    QPainter painter(this);
    QFont font = painter.font();
    font.setWeight(50);
    painter.setFont(font);

    // Only the divisions that can reach the exposed rectangle are painted: a label or the ticks
    // of a division reach at most one division width (or one label) to the right of it.
    const QRect exposed = event->rect();
    const int labelReach = painter.fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.00"));
    const double reach = std::max(divisionWidth, double(labelReach));
    // Starts up to one reach earlier so that a label or tick run beginning left of the exposed
    // area but overlapping it is redrawn; the extra division on the right covers rounding.
    const qint64 firstDivision = std::max<qint64>(0, qint64(std::floor((exposed.left() - reach) / divisionWidth)));
    const qint64 lastDivision = qint64(std::ceil(exposed.right() / divisionWidth)) + 1;

    const int labelY = int(h - 20 * s);
    const int tickBottom = int(h - 2 * s);
    for (qint64 i = firstDivision; i <= lastDivision; ++i) {
        const qint64 frame = i * m_baseFrames;
        if (frame > lastFrame)
            break;
        const int x0 = int(double(i) * m_frameWidth * m_baseFrames);
        painter.setPen(kLabelColor);
        painter.drawText(QPoint(x0, labelY), framesToTimeString(frame, kFramesPerSecond));
        painter.setPen(QPen(kTickColor, 1));
        for (int j = 0; j < 10; ++j) {
            const int x = int(j * m_frameWidth * minorStep + x0);
            // Division start 15·s, midpoint 12·s, other ticks 8·s.
            const int length = j == 0 ? int(15 * s) : (j == 5 ? int(12 * s) : int(8 * s));
            painter.drawLine(x, h - length, x, tickBottom);
        }
    }
    painter.setPen(QPen(kTickColor, int(2 * s)));
    painter.drawLine(0, tickBottom, width(), tickBottom);
}

void MTimelineScale::mousePressEvent(QMouseEvent* event)
{
    // Kept as the drag origin. The reported frame is the nearest frame minus 1: at 20 px per
    // frame, x 50 gives round(2.5) − 1 = 2.
    m_pressPoint = QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
    // Halves round away from zero.
    emit signalClickPos(qlonglong(std::round(event->localPos().x() / m_frameWidth)) - 1);
}

void MTimelineScale::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint distance = event->pos() - m_pressPoint;
        if (distance.manhattanLength() >= QApplication::startDragDistance()) {
            setCursor(QCursor(QPixmap(QStringLiteral(":/Skin/Timeline/timeline_drag.png"))));
            // The offset is measured from the press, not from the previous move, so it grows as
            // the drag goes on: 35 px to the right gives 3.
            emit dragTimeScale(int((event->localPos().x() - m_pressPoint.x()) / 10.0));
        }
    }
    QWidget::mouseMoveEvent(event);
}

void MTimelineScale::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::mouseReleaseEvent(event);
}

void MTimelineScale::wheelEvent(QWheelEvent* event)
{
    // A standard wheel notch of 120 gives 24.
    emit dragTimeScale(event->angleDelta().y() / 5);
}

void MTimelineScale::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Union of all screens, so the ruler is at least as wide as the whole desktop; the new minimum
    // takes effect at the next changeViewZoom.
    QRect desktop;
    for (QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    m_minimumWidth = desktop.width();
}
