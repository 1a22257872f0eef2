/*
 * Parses lead-sheet chord symbols into a pitch class and a list of intervals. It turns them into
 * MIDI notes, either stacked up from a floor or folded into one octave, and converts notes to
 * equal-tempered frequencies.
 */
#include "Chord.h"

#include <QMap>

#include <algorithm>
#include <cmath>

bool Chord::parse(const QString& symbol, Chord& chord)
{
    static const QMap<QChar, int> roots{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    static const QMap<QString, QVector<int>> qualities{
        {QString(), {0, 4, 7}},           {QStringLiteral("m"), {0, 3, 7}},        {QStringLiteral("7"), {0, 4, 7, 10}},
        {QStringLiteral("m7"), {0, 3, 7, 10}}, {QStringLiteral("maj7"), {0, 4, 7, 11}}, {QStringLiteral("sus2"), {0, 2, 7}},
        {QStringLiteral("sus4"), {0, 5, 7}},   {QStringLiteral("add9"), {0, 4, 7, 14}},
    };
    if (symbol.isEmpty() || !roots.contains(symbol[0]))
        return false;
    int root = roots.value(symbol[0]);
    int rest = 1;
    if (symbol.size() > 1 && (symbol[1] == '#' || symbol[1] == 'b')) {
        // A sharp or flat shifts the root by a semitone. Cb gives -1, which the modulo below wraps
        // to 11.
        root += symbol[1] == '#' ? 1 : -1;
        rest = 2;
    }
    // Everything after the root must match a quality exactly, so "Cmaj" or "C7b9" is rejected.
    const QString quality = symbol.mid(rest);
    if (!qualities.contains(quality))
        return false;
    chord.m_root = (root + 12) % 12;
    chord.m_intervals = qualities.value(quality);
    return true;
}

QVector<int> Chord::notes(int lowest) const
{
    // Example: root 7 (G) with lowest 50 gives 50 - 2 + 7 = 55, so the notes are 55, 59 and 62.
    int base = lowest - lowest % 12 + m_root;
    if (base < lowest)
        base += 12;
    QVector<int> result;
    for (int interval : m_intervals)
        result << base + interval;
    return result;
}

QVector<int> Chord::voiced(int low) const
{
    QVector<int> result;
    for (int note : notes(low)) {
        // Example: G from 60 gives 67, 71 and 74. Only 74 folds, to 62, and sorting yields 62, 67,
        // 71.
        while (note >= low + 12)
            note -= 12;
        result << note;
    }
    std::sort(result.begin(), result.end());
    return result;
}

double Chord::frequency(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}
