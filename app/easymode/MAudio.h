#pragma once

#include <QObject>
#include <QString>

// One entry of a theme's music list. Made without a parent by loadThemeAudioList and kept in
// themeAudioList.
class MAudio : public QObject
{
    Q_OBJECT
public:
    explicit MAudio(QObject* parent = nullptr) : QObject(parent) {}

    /// Probes filePath: durationMs in milliseconds (0 when it cannot be read) and
    /// durationText as "mm:ss".
    void updateDuration();

    QString id;
    QString name;
    QString filePath; // the list file's folder + "/" + its FileName
    QString style;
    QString durationText; // "mm:ss"
    qint64 durationMs = 0;
};
