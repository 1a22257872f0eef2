#pragma once

#include <QString>
#include <QVector>

// The output profiles as authored in profiles.table, expanded into every entry with all of its
// values as the resources spell them (units included).

struct VideoEntry {
    QString code; // as written, blanks and case included
    QString resolution;
    QString bitrate; // default, "4000 kbps"
    QString lw, mi, hi;
    QString bitrateList;
    QString frameRate; // default, "30 fps"
    QString frameRateList;
};

struct AudioEntry {
    QString code;
    QString channel;
    QString sampleRate; // default, "44100 Hz"
    QString sampleRateList;
    QString bitrate; // default, "128 kbps"
    QString bitrateList;
    QString lw, mi, hi; // empty in most entries
};

struct ProfileRecord {
    QString id, name, enabled, icon, format, fourCC, description;
    bool hasVideo = false;
    QString defVideoCode, defResolution;
    QVector<VideoEntry> video;
    bool hasAudio = false;
    QString defAudioCode, defChannel;
    QVector<AudioEntry> audio;
};

struct ProfileFile {
    QString name; // "format.xml"
    QVector<ProfileRecord> profiles;
};

/// Reads the table; false with `error` naming the line on the first fault.
bool readProfileTable(const QString& path, QVector<ProfileFile>& files, QString* error);
