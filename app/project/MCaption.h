#pragma once

#include <QList>
#include <QObject>
#include <QString>

class MCationTextItem;

// One caption template of "caption_new.ini": a short video, an ASS script and a thumbnail in
// a folder of their own below rootDir. Made only by loadCaptionList and owned by captionList.
class MCaption : public QObject
{
    Q_OBJECT
public:
    MCaption() = default;
    // Deletes the text items as well: nothing else holds them.
    ~MCaption() override;

    /// rootDir + folder + "/" + video: the template's video file.
    QString getFolderPath() const;

    QString groupName;
    QString id;
    QString category;
    QString name;
    QString description;
    QString folder;
    QString thumImag;
    QString video;
    QString assFile;
    QString downloadUrl;
    QString rootDir; // the ini file's folder + "/mcatpion/"
    qint64 duration = 0; // ms
    bool hasDuration = false; // duration above 100 ms
    bool isReady = false; // the video is present, or the template needs none
    int order = 100;
    int inMainTrack = 0; // 1 opener, end and credit captions, -1 the others
    int noVideo = 0; // above 0: the template has no video file
    QList<MCationTextItem*> textItems;
};
