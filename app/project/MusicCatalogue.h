#pragma once

#include <QString>

class MMusic;

/// Reads "music_ex.ini" (empty path: the app data folder's) into musicList and
/// musicCategoryCount. Present tracks keep an Order of 99 or less; present tracks with a larger
/// Order are numbered from catalogueOrderCounter + 10 in group order; missing tracks get 200.
/// Sorted by order, then name. A group whose Category, File or ThumImage lead out of the music
/// folder is left out.
void loadMusicList(const QString& path);

/// Rewrites the catalogue file (empty path: the app data folder's) from musicList with every
/// key the loader reads; Order is written as it was read. The file is written before the
/// function returns. Serialised within the process.
void saveMusicList(const QString& path);

/// musicDir() + category + "/" + file.
QString getMusicFilePath(const MMusic* music);
/// The music download address followed by the percent-encoded file name.
QString getMusicDownloadUrl(const MMusic* music);
/// The track's thumbnail (its ThumImage, or the audio file's base name + ".jpg") when that file
/// exists, otherwise empty.
QString getMusicThumbnailPath(const MMusic* music);
