/*
 * Makes a flat library-bar button of fixed height that prefers its designed size but may lose
 * width, handing FontFitter the room beside the text so the font can shrink to fit.
 */
#include "library/BarButton.h"

#include "shell/FontFitter.h"


BarButton::BarButton(const QString& text, QSize designed, QWidget* parent)
    : QPushButton(text, parent)
    , m_designed(designed)
{
    setFlat(true);
    setObjectName(QStringLiteral("btnImportFile_Full"));
    setFixedHeight(designed.height());
    setMaximumWidth(designed.width());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The room the style's frame and padding take beside the text.
    ensurePolished();
    // Measured after polishing so the style's padding is known: a hint of 120 for a text 96 wide
    // leaves 24; never below 0.
    const int beside = QPushButton::sizeHint().width() - fontMetrics().horizontalAdvance(text);
    FontFitter::keep(this, qMax(0, beside));
}

QSize BarButton::sizeHint() const
{
    return m_designed;
}

QSize BarButton::minimumSizeHint() const
{
    // A square of the designed height is the least the layout may shrink it to.
    return QSize(m_designed.height(), m_designed.height());
}
