#pragma once

#include <QColor>
#include <QString>

/// The selector-less style sheet that MBaseWidget and MPanel build from their settings:
/// background colour (when valid), corner radius (when 0 or more) and border (when its
/// colour is valid), joined by " ;". `backgroundPrefix` goes before the background
/// template (MPanel writes a leading blank). Empty when nothing is set.
/// \param borderStyle 0 solid, any other value dashed
QString boxStyleSheet(const QString& backgroundPrefix, const QColor& background, int radius,
                      const QColor& borderColor, int borderWidth, int borderStyle);
