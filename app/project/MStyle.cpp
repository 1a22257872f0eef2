/*
 * Converts an ASS style between its fields and one comma-joined line. toString writes the eleven
 * text fields and then the twelve numbers in Format-line order, and fromString reads parts back in
 * that same order.
 */
#include "MStyle.h"

#include <QStringList>

MStyle::MStyle(QObject* parent)
    : QObject(parent)
{
}

QString MStyle::toString() const
{
    QStringList fields{Name,          Fontname,  Fontsize, PrimaryColour, SecondaryColour, OutlineColour,
                       BackColour,    Bold,      Italic,   Underline,     StrikeOut};
    // Numbers follow the texts as decimal text; with the defaults the line starts
    // "Default,Microsoft YaHei,20," and ScaleX is written as "100".
    for (int value : {ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR,
                      MarginV, Encoding})
        fields << QString::number(value);
    return fields.join(QLatin1Char(','));
}

void MStyle::fromString(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char(','));
    QString* texts[] = {&Name,       &Fontname, &Fontsize, &PrimaryColour, &SecondaryColour, &OutlineColour,
                        &BackColour, &Bold,     &Italic,   &Underline,     &StrikeOut};
    int* numbers[] = {&ScaleX,      &ScaleY,  &Spacing, &Angle,   &BorderStyle, &Outline,
                      &Shadow,      &Alignment, &MarginL, &MarginR, &MarginV,     &Encoding};
    // Both counts come from the arrays, so the loops stay in step with them: 11 texts, then
    // numbers from part 11 on.
    constexpr int textCount = int(sizeof(texts) / sizeof(texts[0]));
    constexpr int numberCount = int(sizeof(numbers) / sizeof(numbers[0]));
    // A short line leaves the later fields as they were rather than reading past its end.
    for (int i = 0; i < textCount && i < parts.size(); ++i)
        *texts[i] = parts.at(i);
    // Number i sits at part textCount + i, so a 15-part line sets ScaleX, ScaleY, Spacing and
    // Angle and leaves the rest.
    for (int i = 0; i < numberCount && textCount + i < parts.size(); ++i)
        *numbers[i] = parts.at(textCount + i).toInt();
}
