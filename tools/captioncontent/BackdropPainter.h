#pragma once

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSize>
#include <QString>

class QPainter;

// Paints a backdrop picture from a list of layers, each a JSON object whose "paint" names the
// kind; positions and sizes are fractions of the picture's width and height, so one recipe
// gives the same picture at any size. Kinds:
//   fill     {"colour"}
//   linear   {"angle" (degrees, 0 = left to right, 90 = top to bottom), "stops": [[at, colour], ...]}
//   radial   {"x", "y", "radius" (of the width), "stops"}
//   dots     {"count", "seed", "minRadius", "maxRadius" (of the width), "colours": [...],
//             "softness" (0 hard edge .. 1 all glow), "area": [x, y, w, h]}
//   stripes  {"angle", "width" (of the width), "colours": [...]}
//   rect     {"x", "y", "w", "h", "colour", "radius" (of the height)}
//   ring     {"x", "y", "radius" (of the height), "width" (of the height), "colour"}
//   text     {"text", "x", "y" (centre), "size" (of the height), "colour", "font", "bold"}
// Colours are Qt colour names ("#rrggbb" or "#aarrggbb").
class BackdropPainter
{
public:
    explicit BackdropPainter(QSize size);

    // The picture of the layers; false with a message for a layer it does not know.
    bool paint(const QJsonArray& layers, QImage* picture, QString* error) const;

private:
    bool paintLayer(QPainter& painter, const QJsonObject& layer, QString* error) const;
    void paintLinear(QPainter& painter, const QJsonObject& layer) const;
    void paintRadial(QPainter& painter, const QJsonObject& layer) const;
    void paintDots(QPainter& painter, const QJsonObject& layer) const;
    void paintStripes(QPainter& painter, const QJsonObject& layer) const;
    void paintRect(QPainter& painter, const QJsonObject& layer) const;
    void paintRing(QPainter& painter, const QJsonObject& layer) const;
    void paintText(QPainter& painter, const QJsonObject& layer) const;

    QSize m_size;
};
