/*
 * Renders a backdrop picture of a fixed size from a JSON array of layer objects, painting them in
 * order over black so later layers cover earlier ones. paint sets up one antialiased QPainter and
 * hands it to paintLayer for each layer, which picks one drawing method by the layer's "paint"
 * string. Each drawing method scales fractions by the stored size through number() and reads
 * colours through colour(). Painter state is saved and restored around each layer.
 */
#include "BackdropPainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

double number(const QJsonObject& layer, const char* key, double fallback = 0.0)
{
    return layer.value(QLatin1String(key)).toDouble(fallback);
}

QColor colour(const QJsonValue& value)
{
    return QColor(value.toString());
}

// Each stop is a two-element array [position, colour], e.g. [[0, "#000000"], [1, "#ffffff"]] runs
// black to white.
template <typename Gradient>
void addStops(Gradient& gradient, const QJsonArray& stops)
{
    for (const QJsonValue& stop : stops) {
        const QJsonArray pair = stop.toArray();
        gradient.setColorAt(pair.at(0).toDouble(), colour(pair.at(1)));
    }
}

} // namespace

BackdropPainter::BackdropPainter(QSize size)
    : m_size(size)
{
}

bool BackdropPainter::paint(const QJsonArray& layers, QImage* picture, QString* error) const
{
    // Premultiplied ARGB is the format QPainter draws fastest on; the black fill is the base every
    // layer paints over.
    QImage result(m_size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Stops at the first failing layer, leaving *picture untouched and *error as paintLayer set
    // it.
    for (const QJsonValue& layer : layers) {
        if (!paintLayer(painter, layer.toObject(), error))
            return false;
    }
    // The painter must end before the image is converted, as it still paints on it; RGB32 drops
    // the alpha channel from the result.
    painter.end();
    *picture = result.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool BackdropPainter::paintLayer(QPainter& painter, const QJsonObject& layer, QString* error) const
{
    const QString kind = layer.value(QLatin1String("paint")).toString();
    // Restoring on both exits keeps one layer's pen, brush, font or rotation (stripes rotate the
    // painter) from reaching the next, and keeps save and restore balanced.
    painter.save();
    if (kind == QLatin1String("fill"))
        painter.fillRect(QRect(QPoint(), m_size), colour(layer.value(QLatin1String("colour"))));
    else if (kind == QLatin1String("linear"))
        paintLinear(painter, layer);
    else if (kind == QLatin1String("radial"))
        paintRadial(painter, layer);
    else if (kind == QLatin1String("dots"))
        paintDots(painter, layer);
    else if (kind == QLatin1String("stripes"))
        paintStripes(painter, layer);
    else if (kind == QLatin1String("rect"))
        paintRect(painter, layer);
    else if (kind == QLatin1String("ring"))
        paintRing(painter, layer);
    else if (kind == QLatin1String("text"))
        paintText(painter, layer);
    else {
        painter.restore();
        *error = QStringLiteral("unknown paint \"%1\"").arg(kind);
        return false;
    }
    painter.restore();
    return true;
}

void BackdropPainter::paintLinear(QPainter& painter, const QJsonObject& layer) const
{
    // The gradient line runs through the centre, long enough to span the picture at any angle.
    const double angle = qDegreesToRadians(number(layer, "angle"));
    const QPointF centre(m_size.width() / 2.0, m_size.height() / 2.0);
    // half is half the picture's extent along the gradient direction, so the end points sit on its
    // far edges. For 640x360 at 0° half is 320 and the line runs from (0,180) to (640,180); at 45°
    // half is about 353.6 and it runs from about (70,-70) to (570,430).
    const double half = (std::abs(std::cos(angle)) * m_size.width() + std::abs(std::sin(angle)) * m_size.height()) / 2.0;
    const QPointF reach(std::cos(angle) * half, std::sin(angle) * half);
    QLinearGradient gradient(centre - reach, centre + reach);
    addStops(gradient, layer.value(QLatin1String("stops")).toArray());
    painter.fillRect(QRect(QPoint(), m_size), gradient);
}

void BackdropPainter::paintRadial(QPainter& painter, const QJsonObject& layer) const
{
    // The radius is a fraction of the width only, so 0.5 on 640x360 gives 320 px, reaching past
    // the top and bottom.
    const QPointF centre(number(layer, "x", 0.5) * m_size.width(), number(layer, "y", 0.5) * m_size.height());
    QRadialGradient gradient(centre, number(layer, "radius", 0.5) * m_size.width());
    addStops(gradient, layer.value(QLatin1String("stops")).toArray());
    painter.fillRect(QRect(QPoint(), m_size), gradient);
}

void BackdropPainter::paintDots(QPainter& painter, const QJsonObject& layer) const
{
    // A fixed seed, 1 by default, makes the same layer give the same dots on every run.
    QRandomGenerator random(static_cast<quint32>(layer.value(QLatin1String("seed")).toInt(1)));
    const QJsonArray colours = layer.value(QLatin1String("colours")).toArray();
    const QJsonArray area = layer.value(QLatin1String("area")).toArray({0, 0, 1, 1});
    const QRectF box(area.at(0).toDouble() * m_size.width(), area.at(1).toDouble() * m_size.height(),
                     area.at(2).toDouble() * m_size.width(), area.at(3).toDouble() * m_size.height());
    const double smallest = number(layer, "minRadius", 0.002) * m_size.width();
    const double largest = number(layer, "maxRadius", 0.004) * m_size.width();
    // softness sets where the solid tint ends: at 0.25 a dot is solid out to 0.75 of its radius
    // and fades to transparent at its rim.
    const double softness = std::clamp(number(layer, "softness", 0.0), 0.0, 1.0);
    const int count = layer.value(QLatin1String("count")).toInt(50);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF centre(box.left() + random.generateDouble() * box.width(),
                             box.top() + random.generateDouble() * box.height());
        // With the default fractions on a width of 640, radii fall between about 1.3 and 2.6 px.
        const double radius = smallest + random.generateDouble() * (largest - smallest);
        const QColor tint = colours.isEmpty() ? QColor(Qt::white) : colour(colours.at(i % colours.size()));
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0.0, tint);
        glow.setColorAt(1.0 - softness, tint);
        QColor clear = tint;
        clear.setAlpha(0);
        glow.setColorAt(1.0, clear);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
}

void BackdropPainter::paintStripes(QPainter& painter, const QJsonObject& layer) const
{
    const QJsonArray colours = layer.value(QLatin1String("colours")).toArray();
    // Without colours there is nothing to cycle through, and the modulo below would divide by
    // zero.
    if (colours.isEmpty())
        return;
    // At least one pixel, so the loop always advances; 0.1 of 640 gives 64 px stripes.
    const double width = std::max(1.0, number(layer, "width", 0.1) * m_size.width());
    // Stripes fill a square as wide as the diagonal around the centre, which covers the picture at
    // any rotation: on 640x360 the diagonal is about 734 px, so 64 px stripes take 12 steps.
    const double diagonal = std::hypot(m_size.width(), m_size.height());
    painter.translate(m_size.width() / 2.0, m_size.height() / 2.0);
    painter.rotate(number(layer, "angle"));
    int index = 0;
    // Each stripe is half a pixel wider than its step, so neighbours overlap instead of leaving a
    // seam.
    for (double x = -diagonal / 2.0; x < diagonal / 2.0; x += width, ++index)
        painter.fillRect(QRectF(x, -diagonal / 2.0, width + 0.5, diagonal), colour(colours.at(index % colours.size())));
}

void BackdropPainter::paintRect(QPainter& painter, const QJsonObject& layer) const
{
    const QRectF box(number(layer, "x") * m_size.width(), number(layer, "y") * m_size.height(),
                     number(layer, "w") * m_size.width(), number(layer, "h") * m_size.height());
    const double radius = number(layer, "radius") * m_size.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour(layer.value(QLatin1String("colour"))));
    painter.drawRoundedRect(box, radius, radius);
}

void BackdropPainter::paintRing(QPainter& painter, const QJsonObject& layer) const
{
    const QPointF centre(number(layer, "x", 0.5) * m_size.width(), number(layer, "y", 0.5) * m_size.height());
    const double radius = number(layer, "radius", 0.3) * m_size.height();
    // The pen width is a fraction of the height too, and the stroke is centred on the circle, so
    // half of it lies inside the radius.
    painter.setPen(QPen(colour(layer.value(QLatin1String("colour"))), number(layer, "width", 0.01) * m_size.height()));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

void BackdropPainter::paintText(QPainter& painter, const QJsonObject& layer) const
{
    QFont font(layer.value(QLatin1String("font")).toString(QStringLiteral("DejaVu Sans")));
    // Pixel size must be positive, hence the floor of 1; the default 0.1 on a height of 360 gives
    // 36 px.
    font.setPixelSize(std::max(1, static_cast<int>(number(layer, "size", 0.1) * m_size.height())));
    font.setBold(layer.value(QLatin1String("bold")).toBool(false));
    painter.setFont(font);
    painter.setPen(colour(layer.value(QLatin1String("colour"))));
    const QPointF centre(number(layer, "x", 0.5) * m_size.width(), number(layer, "y", 0.5) * m_size.height());
    // A box twice the picture's size centred on (x, y), so AlignCenter puts the text's centre on
    // that point even near an edge.
    const QRectF box(centre.x() - m_size.width(), centre.y() - m_size.height(), 2.0 * m_size.width(),
                     2.0 * m_size.height());
    painter.drawText(box, Qt::AlignCenter, layer.value(QLatin1String("text")).toString());
}
