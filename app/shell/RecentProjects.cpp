/*
 * Keeps the recent-projects list in history.log. Loading reads up to five non-empty lines and
 * drops repeats. Adding loads that list, moves the path to the front and rewrites the whole file
 * through QSaveFile.
 */
#include "shell/RecentProjects.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

constexpr int kReadLines = 5;

QString historyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history.log");
}

} // namespace

QStringList loadRecentProjects()
{
    QStringList paths;
    QFile file(historyPath());
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        QString line;
        // Only kept lines count toward the limit, so empty lines are skipped without using it up.
        while (paths.size() < kReadLines && stream.readLineInto(&line)) {
            if (!line.isEmpty())
                paths << line;
        }
    }
    // Repeats are removed after the limit is reached, so fewer than five paths can come back.
    paths.removeDuplicates();
    return paths;
}

bool addRecentProject(const QString& path)
{
    QStringList paths = loadRecentProjects();
    // Dropping the path before prepending keeps it listed once. Five loaded paths plus a new one
    // give six lines.
    paths.removeAll(path);
    paths.prepend(path);

    // Written aside and renamed, so a failed write leaves the old list.
    QSaveFile file(historyPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    for (const QString& entry : paths)
        stream << entry << '\n';
    stream.flush();
    return file.commit();
}
