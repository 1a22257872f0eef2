#include "project/CatalogueReading.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include "shell/IniFileCheck.h"

QString catalogueFilePath(const QString& path, const QString& fileName)
{
    if (!path.isEmpty())
        return path;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + fileName;
}

std::unique_ptr<QSettings> openCatalogue(const QString& path)
{
    // Real catalogues are a few hundred kilobytes; a larger or malformed file would stall the
    // start for minutes in Qt's ini reader (see IniFileCheck.h).
    constexpr qint64 kLargest = 4 * 1024 * 1024;
    QFile input(path);
    if (input.size() > kLargest) {
        qInfo() << "Catalogue file refused, larger than 4 MB:" << path;
        return nullptr;
    }
    if (input.open(QIODevice::ReadOnly) && hasUnclosedSection(input.readAll())) {
        qInfo() << "Catalogue file refused, a section is never closed:" << path;
        return nullptr;
    }
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    return settings;
}

QString readText(const QSettings& settings, const QString& key)
{
    // An unquoted value with commas reads as a list, which would convert to an empty text:
    // a name or description written by hand as "Warm, soft light" must survive.
    const QVariant value = settings.value(key);
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

int readInt(const QSettings& settings, const QString& key)
{
    return settings.value(key).toInt();
}

qint64 readInt64(const QSettings& settings, const QString& key)
{
    return settings.value(key).toLongLong();
}

bool readBool(const QSettings& settings, const QString& key)
{
    return settings.value(key).toBool();
}

void countCategory(QMap<QString, int>& counts, const QString& category)
{
    if (!category.isEmpty())
        ++counts[category];
}

bool staysInside(const QString& folder, const QString& relative)
{
    // The system cuts a path at a NUL, so the text after it would escape any check made here.
    if (relative.contains(QChar(0)))
        return false;
    const QString base = QDir::cleanPath(folder);
    const QString full = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    return full == base || full.startsWith(base + QLatin1Char('/'));
}

void logOutsideFolder(const QString& catalogue, const QString& group, const QString& relative)
{
    qInfo() << "Catalogue entry skipped, path outside its folder:" << catalogue << group << relative;
}
