#pragma once

#include <QString>

// Turns the authored music recipes ("music.ini") into the shipped "music_ex.ini": each track is
// synthesized, encoded to MP3 with the project's ffmpeg into music_ex/<category>/, given a
// thumbnail beside it, and listed with the duration the engine's reader measures for the file,
// so the library never has to measure it again.
class MusicCatalogue
{
public:
    static bool make(const QString& sourceFolder, const QString& contentFolder, const QString& ffmpeg, QString* error);
};
