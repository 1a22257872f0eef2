#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// Four quadrants of distinct colours: red, green / blue, yellow, top row first.
inline QImage quadrants(QSize size = QSize(64, 32))
{
    QImage picture(size, QImage::Format_RGBA8888);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixelColor(x, y,
                                  y < h ? (x < w ? QColor(Qt::red) : QColor(Qt::green))
                                        : (x < w ? QColor(Qt::blue) : QColor(Qt::yellow)));
    return picture;
}
