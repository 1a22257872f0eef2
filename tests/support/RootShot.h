#pragma once

#include <QImage>
#include <QByteArray>
#include <QRect>
#include <QString>

// The picture of an X screen in the XWD format (as Xvfb keeps its frame buffer): what the
// screen shows, compositor and window manager included (unlike QWidget::grab, which paints a
// widget again).
namespace RootShot {

// Decodes `region` (the whole picture when null) of an XWD dump of a TrueColor screen (24 or
// 32 bits a pixel, either byte order); a null image and `error` for anything else.
QImage fromXwd(const QByteArray& xwd, const QRect& region = QRect(), QString* error = nullptr);

} // namespace RootShot
