#pragma once

#include <QHash>
#include <QSet>
#include <QString>

class MItemData;

/// Builds a project archive in a work folder and packs it into a zip, and unpacks one.
///
/// Media of pictures, videos, audio, overlays and elements are copied into "media/" once per
/// source file; two different files of one name get distinct names there. The zip is written
/// under a temporary name beside the target and renamed over it only when everything
/// succeeded, so a failed archive never damages an existing one.
class MProjectArchive
{
public:
    explicit MProjectArchive(const QString& workFolder);

    /// Copies the record's media file (kinds 0, 1, 11 and 12) and gives the record the name
    /// it has in "media/"; other kinds are left alone. False (logged) when the copy fails.
    bool addMedia(MItemData* record);
    /// Packs every file under the work folder, names relative to it, into `zipPath`.
    bool writeZip(const QString& zipPath);

    /// Unpacks `zipPath` entry by entry into `targetFolder` (created here). Absolute names,
    /// ".." parts, links and names leaving the folder are refused; on any refusal or error the
    /// folder is removed again and false is returned (logged).
    static bool extract(const QString& zipPath, const QString& targetFolder);

    QString workFolder() const { return m_workFolder; }
    QString mediaFolder() const;

private:
    QString uniqueName(const QString& fileName);

    QString m_workFolder;
    QHash<QString, QString> m_nameBySource;   // canonical source path -> name in media/
    QSet<QString> m_usedNames;
};
