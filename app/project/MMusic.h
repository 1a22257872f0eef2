#pragma once

#include <QObject>
#include <QString>

// One track of "music_ex.ini"; its files lie in musicDir() + category + "/". Made only by
// loadMusicList, owned by musicList.
class MMusic : public QObject
{
    Q_OBJECT
public:
    MMusic() = default;

    QString id;
    QString groupName;
    QString name;
    QString thumImage; // may be empty: the thumbnail is then named after the audio file
    QString category;
    QString file; // audio file name, also its name under the music download address
    QString downloadUrl; // kept and written back; downloads use getMusicDownloadUrl
    qint64 duration = 0; // ms
    bool fixed = false;
    bool fileExists = false; // the audio file was present when the catalogue was read
    int order = 100;
    int fileOrder = 0; // Order as the file has it; written back instead of the computed order
};
