#pragma once

#include <QSettings>
#include <QString>
#include <QVector>

#include "Chord.h"

// One track of the authored music file: the catalogue keys it ships with and how it is played.
struct MusicRecipe {
    // Catalogue keys, written to "music_ex.ini" as they are.
    QString group;
    QString id;
    QString name;
    QString category;
    QString file;
    QString thumImage;
    int order = 100;
    bool fixed = true;

    // How it is played.
    int tempo = 90; // beats per minute, four beats to the bar
    int bars = 8;
    QVector<Chord> chords; // one per bar, repeated
    QString lead; // "bell", "keys", "pluck" or "none"
    QString arpeggio; // "up", "updown" or "broken"
    int steps = 8; // lead notes per bar
    QString bass; // "whole", "half", "walk" or "pulse"
    QString drums; // "none", "soft", "beat" or "four"

    double barSeconds() const { return 240.0 / tempo; }

    // Reads the group the settings are in; false with the reason in `error` for a value this
    // generator cannot play.
    static bool read(QSettings& settings, const QString& group, MusicRecipe& recipe, QString* error);
};
