#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "shell/RecentProjects.h"

// A 16:9 project named "One" whose one clip is a 16:9 photo of one colour, lasting
// `durationMs`, on the program's Open Recent list: its preview shows that colour over the
// whole picture area, and playing it moves the shown time.
class PhotoProject
{
public:
    explicit PhotoProject(const QColor& colour, int durationMs = 5000)
    {
        QImage photo(1280, 720, QImage::Format_RGB32);
        photo.fill(colour);
        const QString photoPath = m_folder.filePath(QStringLiteral("photo.png"));
        const QString project = m_folder.filePath(QStringLiteral("One.mproj"));
        QFile file(project);
        m_ready = photo.save(photoPath) && file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<Traces count='1' aspect='169' totalframe='%2' >"
                                  "<Trace index='0' type='0' canBeRemoved='0' duration='%3' >"
                                  "<ItemData id='1' itemtype='0' timelinePostion='0' timelineLayer='0' starttime='0' "
                                  "endtime='%3' max_duration='%3' width='1280' height='720' "
                                  "filepath='%1' /></Trace></Traces>")
                       .arg(photoPath)
                       .arg(durationMs / 50)
                       .arg(durationMs)
                       .toUtf8());
        file.close();
        // The list as the program keeps it: in its own data folder.
        const QString testName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Vorlin"));
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        m_ready = m_ready && addRecentProject(project);
        QCoreApplication::setApplicationName(testName);
    }

    // Whether the files were written and the project listed.
    bool isReady() const { return m_ready; }

private:
    QTemporaryDir m_folder;
    bool m_ready = false;
};
