#pragma once

#include <QImage>
#include <QSize>

// Pictures to show the effects on: two different, colourful scenes with fine detail, flat
// areas and hard edges, each marked with its letter.
namespace TestPictures {

QImage outgoing(QSize size);
QImage incoming(QSize size);
// The outgoing scene shrunk into `box` of a transparent canvas, as a placed clip's picture.
QImage placed(QSize size, const QRect& box);

}
