#pragma once

#include <QObject>
#include <QPointF>
#include <QVector>

/// The key points of an edit rectangle, clockwise from the top-left corner: 0 top-left,
/// 1 top midpoint, 2 top-right, 3 right midpoint, 4 bottom-right, 5 bottom midpoint,
/// 6 bottom-left, 7 left midpoint. Entry 8 is kept but never used.
class FKeyPoint : public QObject
{
    Q_OBJECT
public:
    explicit FKeyPoint(QObject* parent = nullptr);

    /// (0, 0) for an index outside the nine entries.
    QPointF point(int index) const;
    /// An index outside the nine entries changes nothing.
    void setPoint(int index, QPointF point);

private:
    QVector<QPointF> m_points;
};
