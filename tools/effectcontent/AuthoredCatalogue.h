#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One authored catalogue ("transition.ini", "filter.ini" or "motion.ini"), read the way the
// program reads it, and held against the engine's effect catalogue: every effect of the type
// must have exactly one enabled entry, and no entry may name an effect the engine lacks.
class AuthoredCatalogue
{
public:
    struct Entry {
        QString group;
        QString effectId;
        QString name;
        QString description; // empty for motions
        QString category; // empty for motions
        QString thumbnail; // the ThumImage value
    };

    // `idKey` is "TransID", "FilterID" or "MotionID"; `effectType` an STEffectsInfo type.
    // Texts are read as the program reads them: an unquoted text with a comma would read as
    // a list, which the program sees as empty.
    AuthoredCatalogue(const QString& path, const QString& idKey, int effectType);

    const QVector<Entry>& entries() const { return m_entries; }
    // What is wrong with the catalogue, one line each; empty when it is complete.
    const QStringList& problems() const { return m_problems; }

private:
    void check(const QString& path, int effectType);

    QVector<Entry> m_entries;
    QStringList m_problems;
};
