/*
 * Keeps nine points, all starting at the origin, and checks each read and write against their
 * bounds.
 */
#include "preview/FKeyPoint.h"

FKeyPoint::FKeyPoint(QObject* parent)
    : QObject(parent)
    , m_points(9, QPointF(0, 0))
{
}

QPointF FKeyPoint::point(int index) const
{
    return m_points.value(index);
}

void FKeyPoint::setPoint(int index, QPointF point)
{
    if (index >= 0 && index < m_points.size())
        m_points[index] = point;
}
