/*
 * Copies a project's media into a work folder and zips it. addMedia resolves each record's file to
 * its canonical path, copies it once into media/ under a name unique within this archive, and
 * stores that name on the record. writeZip then packs every file below the work folder into a
 * temporary zip and renames it onto the target.
 */
#include "timeline/MProjectArchive.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstdio>

#include "project/MItemData.h"
#include "shell/SafeZipExtract.h"
#include "shell/SharedUtils.h"

namespace {

// Copies run in 1 MiB reads, so a large media file is never held whole in memory.
constexpr qint64 kChunk = 1 << 20;

bool copyStream(QIODevice& from, QIODevice& to)
{
    QByteArray buffer;
    while (!from.atEnd()) {
        buffer = from.read(kChunk);
        // An empty read before the end is a read error, and a short write fails the copy too.
        if (buffer.isEmpty() && !from.atEnd())
            return false;
        if (to.write(buffer) != buffer.size())
            return false;
    }
    return true;
}

} // namespace

MProjectArchive::MProjectArchive(const QString& workFolder) : m_workFolder(workFolder) {}

QString MProjectArchive::mediaFolder() const
{
    return m_workFolder + QStringLiteral("/media");
}

QString MProjectArchive::uniqueName(const QString& fileName)
{
    QString name = fileName;
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Example: with clip.mp4 already used, the next one becomes clip_2.mp4, then clip_3.mp4.
    // completeBaseName keeps inner dots, so a.b.mp4 gives a.b_2.mp4.
    for (int n = 2; m_usedNames.contains(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n) + suffix;
    m_usedNames.insert(name);
    return name;
}

bool MProjectArchive::addMedia(MItemData* record)
{
    // A null record, another kind or an empty path is not a failure, so callers keep going.
    if (!record)
        return true;
    const int kind = record->itemtype;
    if (kind != ItemTypeVideo && kind != ItemTypeAudio && kind != ItemTypeOverlay && kind != ItemTypeElement)
        return true;
    const QString path = record->getFilePath();
    if (path.isEmpty())
        return true;
    // Canonical paths make the same file reached through links or .. parts count once; an empty
    // result means the file is missing.
    const QString source = QFileInfo(path).canonicalFilePath();
    if (source.isEmpty()) {
        qWarning() << "Archive project: media file missing" << path;
        return false;
    }
    auto known = m_nameBySource.constFind(source);
    if (known != m_nameBySource.constEnd()) {
        record->archiveName = known.value();
        return true;
    }
    const QString name = uniqueName(QFileInfo(source).fileName());
    const QString target = mediaFolder() + QLatin1Char('/') + name;
    if (!QDir().mkpath(mediaFolder()) || !QFile::copy(source, target)) {
        qWarning() << "Archive project: cannot copy" << source << "to" << target;
        return false;
    }
    m_nameBySource.insert(source, name);
    record->archiveName = name;
    return true;
}

bool MProjectArchive::writeZip(const QString& zipPath)
{
    const QString temporary = zipPath + QStringLiteral(".part-") + makeUniqueId(true);
    QuaZip zip(temporary);
    if (!zip.open(QuaZip::mdCreate)) {
        qWarning() << "Archive project: cannot create" << temporary;
        return false;
    }
    bool ok = true;
    const QDir root(m_workFolder);
    // Links are skipped and hidden files are included. Each entry is named by its path relative to
    // the work folder.
    QDirIterator it(m_workFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        const QString file = it.next();
        const QString name = root.relativeFilePath(file);
        QFile in(file);
        QuaZipFile entry(&zip);
        ok = in.open(QIODevice::ReadOnly) && entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name, file));
        ok = ok && copyStream(in, entry);
        entry.close();
        // Errors in writing the entry surface when it closes, so they are checked after close();
        // the loop stops at the first failure.
        ok = ok && entry.getZipError() == ZIP_OK;
        if (!ok)
            qWarning() << "Archive project: cannot pack" << file;
    }
    zip.close();
    ok = ok && zip.getZipError() == ZIP_OK;
    // rename() replaces the old archive in one step, and only once the new one is complete.
    if (ok && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(zipPath).constData()) != 0) {
        qWarning() << "Archive project: cannot write" << zipPath;
        ok = false;
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

bool MProjectArchive::extract(const QString& zipPath, const QString& targetFolder)
{
    return extractZipSafely(zipPath, targetFolder, QStringLiteral("Extract project:"));
}
