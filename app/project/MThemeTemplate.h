#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// One theme of the theme catalogue ("template.ini" or a theme description XML). Made without
// a parent by the catalogue readers and kept in themeTemplateList; the theme step stores it
// with its tile and casts it back with qobject_cast. Paths are texts as the catalogue gives
// them: use themeThumbnailPath and themeMusicPath, which refuse texts leading elsewhere.
class MThemeTemplate : public QObject
{
    Q_OBJECT
public:
    explicit MThemeTemplate(QObject* parent = nullptr) : QObject(parent) {}

    QString id; // remembered in "/save/lastTemplateId"
    int orderId = 0; // sort key of the list
    QString name; // tile title; also the theme's folder and package name
    QString filePath; // folder + fileName: the theme's main file
    QString fileName; // relative to the catalogue folder
    QString thumbnail; // relative to the app data folder
    QString sampleUrl;
    QString downloadUrl; // the theme package
    int txtTitleA = 0; // non-zero: the theme has opening line A (B, closing A and B alike)
    int txtTitleB = 0;
    int txtEndA = 0;
    int txtEndB = 0;
    QString audioId;
    QString audioFile; // the theme's music, relative to folder
    QString folder; // the catalogue file's folder, ending in "/"
    QString titleALabel; // captions of the four lines
    QString titleBLabel;
    QString endALabel;
    QString endBLabel;
    QString txtTitleAVal; // default texts of the four lines
    QString txtTitleBVal;
    QString txtEndAVal;
    QString txtEndBVal;
    bool installed = false; // filePath exists (and stays inside the catalogue folder)
    QMap<QString, QString> descriptions; // language id ("ENG") -> description
};

/// Whether the theme's main file exists inside its catalogue folder.
bool isThemeFilePresent(const MThemeTemplate* theme);
/// App data + "/" + thumbnail when that file exists there; otherwise empty.
QString themeThumbnailPath(const MThemeTemplate* theme);
/// folder + audioFile when audioFile is set and stays inside the folder; otherwise empty.
QString themeMusicPath(const MThemeTemplate* theme);
