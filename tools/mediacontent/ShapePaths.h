#pragma once

#include <QPainterPath>
#include <QPointF>

// Outlines shared by the overlays and the elements.
namespace ShapePaths {

// A star of `points` tips on a circle of `outer` radius, the notches at `inner` times that.
QPainterPath star(const QPointF& centre, qreal outer, qreal inner = 0.45, int points = 5, qreal turnDegrees = 0);
// A heart `width` wide and about as high, centred on `centre`.
QPainterPath heart(const QPointF& centre, qreal width);
// A regular polygon with a corner at the top (before turning).
QPainterPath polygon(const QPointF& centre, qreal radius, int corners, qreal turnDegrees = 0);
// A rounded polygon: the corners of `polygon` cut by quadratic curves of `roundness` (0..0.5).
QPainterPath roundedPolygon(const QPointF& centre, qreal radius, int corners, qreal roundness, qreal turnDegrees = 0);
// A cloud: overlapping circles along an ellipse inside `box`.
QPainterPath cloud(const QRectF& box, int puffs);
// A burst: `spikes` points alternating between the outer ellipse `box` and `inner` times it.
QPainterPath burst(const QRectF& box, int spikes, qreal inner);

} // namespace ShapePaths
