/*
 * Unpacks a zip archive into a folder and refuses the whole archive when any entry is unsafe or
 * fails. Each entry is checked by its name, by its link mode bits and by where its cleaned path
 * lands under the canonical target folder. Only then does extractEntry copy it, in 1 MiB chunks.
 * The first failure stops the walk, and the whole target folder is then removed recursively.
 */
#include "shell/SafeZipExtract.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Entries are copied 1 MiB at a time.
constexpr qint64 kChunk = 1 << 20;

bool copyStream(QIODevice& from, QIODevice& to)
{
    QByteArray buffer;
    while (!from.atEnd()) {
        buffer = from.read(kChunk);
        // An empty read while data remains means the entry could not be read.
        if (buffer.isEmpty() && !from.atEnd())
            return false;
        if (to.write(buffer) != buffer.size())
            return false;
    }
    return true;
}

// Entry names that could land outside the target folder are refused.
bool isSafeEntryName(const QString& name)
{
    // Refuses absolute names, names with a drive-style colon and names containing NUL.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    // Backslashes count as separators here, so a name like a\..\b is caught too.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool isLinkEntry(const QuaZipFileInfo64& info)
{
    // Unix mode bits sit in the high half of the external attributes.
    const quint32 mode = info.externalAttr >> 16;
    // These are the standard file-type mask and symbolic-link type of Unix modes.
    return (mode & 0170000) == 0120000;
}

bool extractEntry(QuaZip& zip, const QString& name, const QString& targetPath)
{
    // A name ending in a slash is a folder entry; only the folder is created.
    if (name.endsWith(QLatin1Char('/')))
        return QDir().mkpath(targetPath);
    if (!QDir().mkpath(QFileInfo(targetPath).absolutePath()))
        return false;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    QFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool copied = copyStream(entry, out);
    out.close();
    entry.close();
    // Closing checks the entry's CRC: a damaged entry shows up here.
    return copied && entry.getZipError() == UNZ_OK && out.error() == QFileDevice::NoError;
}

} // namespace

bool extractZipSafely(const QString& zipPath, const QString& targetFolder, const QString& logPrefix)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip)) {
        qWarning().noquote() << logPrefix << "not a readable archive" << zipPath;
        return false;
    }
    if (!QDir().mkpath(targetFolder)) {
        qWarning().noquote() << logPrefix << "cannot create" << targetFolder;
        return false;
    }
    // canonicalFilePath resolves links, so the prefix test below compares against the real folder.
    // For example, root /tmp/x and name a/b give /tmp/x/a/b, which passes.
    const QString root = QFileInfo(targetFolder).canonicalFilePath();
    bool ok = true;
    // Because ok is part of the loop condition, the walk stops after the first refused or failed
    // entry.
    for (bool more = zip.goToFirstFile(); ok && more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        ok = zip.getCurrentFileInfo(&info);
        const QString name = info.name;
        if (ok && (!isSafeEntryName(name) || isLinkEntry(info))) {
            qWarning().noquote() << logPrefix << "refused entry" << name << "in" << zipPath;
            ok = false;
        }
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + name);
        if (ok && !target.startsWith(root + QLatin1Char('/'))) {
            qWarning().noquote() << logPrefix << "entry leaves the folder" << name << "in" << zipPath;
            ok = false;
        }
        if (ok && !extractEntry(zip, name, target)) {
            qWarning().noquote() << logPrefix << "cannot unpack" << name << "from" << zipPath;
            ok = false;
        }
    }
    // goToNextFile also returns false on a read error. Checking the archive's error makes a walk
    // that stopped early fail instead of counting as complete.
    ok = ok && zip.getZipError() == UNZ_OK;
    zip.close();
    if (!ok) {
        qWarning().noquote() << logPrefix << "archive refused" << zipPath;
        QDir(targetFolder).removeRecursively();
    }
    return ok;
}
