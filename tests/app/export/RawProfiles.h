#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A compiled-in profile resource read as written, before any code conversion, so tests can
// compare the codes and entry orders with the authored figures.
struct RawProfile {
    QString id, name, enabled, icon, format, fourCC, description;
    bool hasVideo = false;
    QString defVideoCode, defResolution;
    QStringList videoCodes; // per entry, in file order
    QStringList resolutions;
    bool hasAudio = false;
    QString defAudioCode, defChannel;
    QStringList audioCodes;
    QStringList channels;
};

/// The profiles of the resource of `kind`, disabled ones included, in file order.
QList<RawProfile> rawProfiles(int kind);
