/*
 * Strips a profile value's unit word and converts what remains; every occurrence of the unit goes,
 * so "5000 kbps" with "kbps" gives 5000.
 */
#include "export/ProfileValues.h"

namespace {

QString withoutUnit(const QString& text, const QString& unit)
{
    QString number = text;
    if (!unit.isEmpty())
        number.remove(unit, Qt::CaseInsensitive);
    return number.trimmed();
}

} // namespace

int profileInt(const QString& text, const QString& unit)
{
    return withoutUnit(text, unit).toInt();
}

double profileDouble(const QString& text, const QString& unit)
{
    return withoutUnit(text, unit).toDouble();
}
