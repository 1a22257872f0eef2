#pragma once

#include <QImage>
#include <QByteArray>
#include <QString>

// The picture of an X display's root window as `xwd -root` writes it: what the screen shows,
// compositor and window manager included (unlike QWidget::grab, which paints a widget again).
namespace RootShot {

// Decodes an XWD dump of a TrueColor screen (24 or 32 bits a pixel, either byte order);
// a null image and `error` for anything else.
QImage fromXwd(const QByteArray& xwd, QString* error = nullptr);

} // namespace RootShot
