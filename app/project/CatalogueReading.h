#pragma once

#include <QMap>
#include <QString>

#include <memory>

class QSettings;

// What every catalogue loader shares: where its file lies, how the ini file is opened and its
// values read (a missing key gives empty, 0 or false), the category counts, and the rule that
// no text of a catalogue may lead a path out of the catalogue's folder.

/// `path`, or the app data folder + "/" + fileName when `path` is empty.
QString catalogueFilePath(const QString& path, const QString& fileName);
/// The catalogue file as ini settings with the UTF-8 codec; a missing file has no groups. Null,
/// with a log line, for a file larger than 4 MB or with a section line never closed by "]".
std::unique_ptr<QSettings> openCatalogue(const QString& path);

QString readText(const QSettings& settings, const QString& key);
/// QVariant::toInt of the value: 0 when missing or no number.
int readInt(const QSettings& settings, const QString& key);
qint64 readInt64(const QSettings& settings, const QString& key);
/// QVariant::toBool of the value: false when missing, "", "0" or "false".
bool readBool(const QSettings& settings, const QString& key);

/// Adds 1 to the category's count; an empty category is not counted.
void countCategory(QMap<QString, int>& counts, const QString& category);

/// Whether folder + relative names the folder itself or something below it once "." and ".."
/// parts are resolved. A text holding a NUL character never does.
bool staysInside(const QString& folder, const QString& relative);
/// Logs that a group of a catalogue file was left out because a text of it leads elsewhere.
void logOutsideFolder(const QString& catalogue, const QString& group, const QString& relative);
