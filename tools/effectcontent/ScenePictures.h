#pragma once

#include <QImage>
#include <QSize>

// The two pictures the shipped previews show: calm, colourful scenes that differ in every
// respect a transition or filter could show (warm and cool, dusk and noon, hills and sea).
namespace ScenePictures {

// Dusk over hills and a lake.
QImage evening(QSize size);
// A bright day at the seaside.
QImage seaside(QSize size);

}
