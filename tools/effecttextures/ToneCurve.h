#pragma once

#include <QPointF>
#include <QVector>

#include <initializer_list>

// A smooth, monotone tone curve through control points given in 0..255 (input, output). Between
// the points it is a monotone cubic, so a rising curve never overshoots or dips.
class ToneCurve
{
public:
    ToneCurve(std::initializer_list<QPointF> points);

    // Output in 0..1 for an input in 0..1 (clamped at both ends).
    double at(double x) const;

private:
    QVector<double> m_x;
    QVector<double> m_y;
    QVector<double> m_slope;
};

// One curve per colour channel.
struct ChannelCurves {
    ToneCurve red;
    ToneCurve green;
    ToneCurve blue;
};
