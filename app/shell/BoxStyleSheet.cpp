/*
 * Turns a box's background, corner radius and border settings into one style sheet fragment,
 * adding each part only when it is set.
 */
#include "shell/BoxStyleSheet.h"

QString boxStyleSheet(const QString& backgroundPrefix, const QColor& background, int radius,
                      const QColor& borderColor, int borderWidth, int borderStyle)
{
    QString text;
    if (background.isValid()) {
        text = backgroundPrefix + QStringLiteral("background-color:rgba(%1,%2,%3,%4);")
                                      .arg(background.red())
                                      .arg(background.green())
                                      .arg(background.blue())
                                      .arg(background.alpha());
    }
    if (radius >= 0) {
        // The separator goes only between parts; for example, radius 4 alone gives "
        // border-radius: 4px; " with no leading " ;".
        if (!text.isEmpty())
            text += QStringLiteral(" ;");
        text += QStringLiteral(" border-radius: %1px; ").arg(radius);
    }
    if (borderColor.isValid()) {
        if (!text.isEmpty())
            text += QStringLiteral(" ;");
        // Example: width 2, style 1 and red give " border:2px dashed #ff0000;". name() writes the
        // colour as #rrggbb, without its alpha.
        text += QStringLiteral(" border:%1px %2 %3;")
                    .arg(borderWidth)
                    .arg(borderStyle != 0 ? QStringLiteral("dashed") : QStringLiteral("solid"))
                    .arg(borderColor.name());
    }
    return text;
}
