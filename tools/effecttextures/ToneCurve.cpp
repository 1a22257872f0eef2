/*
 * Builds a monotone cubic Hermite curve. The constructor scales the control points from 0..255 to
 * 0..1, takes the secant slope between each pair of neighbours and picks a tangent at each point.
 * It then limits those tangents so that no segment overshoots. at() finds the segment that holds x
 * and evaluates the Hermite polynomial there. The divisions by x differences and the segment
 * search assume the points come in rising x order with distinct x.
 */
#include "ToneCurve.h"

#include <algorithm>
#include <cmath>

ToneCurve::ToneCurve(std::initializer_list<QPointF> points)
{
    for (const QPointF& point : points) {
        m_x.append(point.x() / 255.0);
        m_y.append(point.y() / 255.0);
    }
    const int n = m_x.size();
    QVector<double> secant(std::max(n - 1, 0));
    for (int i = 0; i + 1 < n; ++i)
        secant[i] = (m_y[i + 1] - m_y[i]) / (m_x[i + 1] - m_x[i]);
    m_slope.resize(n);
    for (int i = 0; i < n; ++i) {
        // Each end takes its one adjacent secant. An inner point where the secant changes sign (a
        // peak or valley) gets a flat tangent; any other inner point gets the mean of both sides.
        if (i == 0)
            m_slope[i] = n > 1 ? secant[0] : 0.0;
        else if (i == n - 1)
            m_slope[i] = secant[i - 1];
        else if (secant[i - 1] * secant[i] <= 0.0)
            m_slope[i] = 0.0;
        else
            m_slope[i] = (secant[i - 1] + secant[i]) / 2.0;
    }
    // Fritsch-Carlson limit: keeps every segment monotone.
    for (int i = 0; i + 1 < n; ++i) {
        // A flat segment forces both of its end tangents to zero, so the cubic stays exactly level
        // there.
        if (secant[i] == 0.0) {
            m_slope[i] = m_slope[i + 1] = 0.0;
            continue;
        }
        const double a = m_slope[i] / secant[i];
        const double b = m_slope[i + 1] / secant[i];
        const double length = std::hypot(a, b);
        // Example: tangent ratios a=3 and b=3 give a length of about 4.24, so both are scaled to
        // about 2.12, onto the circle of radius 3.
        if (length > 3.0) {
            m_slope[i] = 3.0 * a / length * secant[i];
            m_slope[i + 1] = 3.0 * b / length * secant[i];
        }
    }
}

double ToneCurve::at(double x) const
{
    x = std::clamp(x, 0.0, 1.0);
    const int n = m_x.size();
    if (x <= m_x.first())
        return std::clamp(m_y.first(), 0.0, 1.0);
    if (x >= m_x.last())
        return std::clamp(m_y.last(), 0.0, 1.0);
    // Linear search; i stops at n-2, so x always falls in a real segment. Example: with points at
    // 0, 0.4 and 1, x=0.5 gives i=1.
    int i = 0;
    while (i + 2 < n && x > m_x[i + 1])
        ++i;
    const double h = m_x[i + 1] - m_x[i];
    const double t = (x - m_x[i]) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double y = (2 * t3 - 3 * t2 + 1) * m_y[i] + (t3 - 2 * t2 + t) * h * m_slope[i]
                     + (-2 * t3 + 3 * t2) * m_y[i + 1] + (t3 - t2) * h * m_slope[i + 1];
    return std::clamp(y, 0.0, 1.0);
}
