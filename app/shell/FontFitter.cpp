#include "shell/FontFitter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QWidget>

namespace {

// Below this the text is no longer worth reading; it is cut rather than shrunk further.
constexpr qreal kSmallestPoints = 5.0;
constexpr qreal kPointStep = 0.5;

// The size this class adds at the end of the widget's own style sheet: the application's style
// sheet gives labels and buttons their font size, and only a sheet of the widget's own wins over
// it, so the fitted size is set there beside whatever else the owner keeps in that sheet.
const QRegularExpression kFittedSize(QStringLiteral("font-size:[0-9.]+pt;$"));

} // namespace

void FontFitter::keep(QWidget* widget, int beside)
{
    auto* fitter = new FontFitter(widget, beside);
    widget->installEventFilter(fitter);
    fitter->fit();
}

FontFitter::FontFitter(QWidget* widget, int beside)
    : QObject(widget)
    , m_widget(widget)
    , m_beside(beside)
{
}

bool FontFitter::eventFilter(QObject* watched, QEvent* event)
{
    // An owner that sets the widget's own style sheet anew drops the fitted size with it.
    const QEvent::Type type = event->type();
    if (watched == m_widget && (type == QEvent::Show || type == QEvent::Resize || type == QEvent::StyleChange))
        fit();
    return false;
}

void FontFitter::fit()
{
    // Until it is shown the widget may not have its window's style sheet, nor its width.
    if (!m_widget->isVisible())
        return;
    QString sheet = m_widget->styleSheet();
    // Without a fitted size the widget shows the font its style sheets design for it.
    if (!sheet.contains(kFittedSize))
        m_designed = m_widget->font();
    sheet.remove(kFittedSize);
    // A font sized in pixels steps down in points from the same size.
    const qreal designedPoints = m_designed.pointSizeF() > 0 ? m_designed.pointSizeF()
                                                              : m_designed.pixelSize() * 72.0 / m_widget->logicalDpiY();
    if (designedPoints <= 0)
        return;
    const QString text = m_widget->property("text").toString();
    const int room = m_widget->contentsRect().width() - m_beside;
    QFont font = m_designed;
    font.setPointSizeF(designedPoints);
    while (font.pointSizeF() - kPointStep >= kSmallestPoints && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - kPointStep);

    if (font.pointSizeF() < designedPoints)
        sheet += QStringLiteral("font-size:%1pt;").arg(font.pointSizeF());
    if (sheet != m_widget->styleSheet())
        m_widget->setStyleSheet(sheet);
}
