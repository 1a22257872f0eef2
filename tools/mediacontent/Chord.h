#pragma once

#include <QString>
#include <QVector>

// A chord written as a lead-sheet symbol: a root (C, F#, Bb...) and a quality ("", m, 7, m7,
// maj7, sus2, sus4, add9).
class Chord
{
public:
    // False for a symbol this class does not read.
    static bool parse(const QString& symbol, Chord& chord);

    // Equal temperament, A4 (note 69) at 440 Hz.
    static double frequency(int midiNote);

    int root() const { return m_root; } // pitch class, 0 = C
    // MIDI notes of the chord in close position, the root the lowest note at or above `lowest`.
    QVector<int> notes(int lowest) const;
    // The same notes moved by octaves into [low, low + 12), sorted: smooth voice leading for pads.
    QVector<int> voiced(int low) const;

private:
    int m_root = 0;
    QVector<int> m_intervals;
};
