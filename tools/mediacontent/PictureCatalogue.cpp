/*
 * Turns the overlay and element catalogues into shipped pictures. Each ini is checked entry by
 * entry against the drawing set, every listed picture is rendered and saved, and only after all
 * saves succeed is the ini copied beside them unchanged. Overlays are drawn once for each project
 * aspect, elements once at their drawing's natural size. Any failure stops the run with a message
 * naming the file and group.
 */
#include "PictureCatalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include "DrawingSet.h"
#include "PictureFile.h"

namespace {

// suffix goes into the overlay's file name, and size is the picture rendered for that aspect.
struct Aspect {
    const char* suffix;
    QSize size;
};
// The two aspects a project can have, at the height of a 720p project.
const Aspect kAspects[] = {{"169", QSize(1280, 720)}, {"43", QSize(960, 720)}};

} // namespace

bool PictureCatalogue::makeOverlays(const QString& sourceFolder, const QString& contentFolder, QString* error) const
{
    const QString source = sourceFolder + QStringLiteral("/overlay.ini");
    QList<Entry> entries;
    if (!readEntries(source, entries, error))
        return false;
    for (const Entry& entry : qAsConst(entries)) {
        QString name = entry.picture;
        // Removing ".png" in any case gives the drawing name, the same way readEntries checked
        // that it exists. Each overlay is then saved as <name>_169.png and <name>_43.png.
        name.replace(QStringLiteral(".png"), QString(), Qt::CaseInsensitive);
        for (const Aspect& aspect : kAspects) {
            const QString path = QStringLiteral("%1/overlay/%2_%3.png").arg(contentFolder, name, QLatin1String(aspect.suffix));
            if (!PictureFile::save(m_drawings.render(name, aspect.size), path, error))
                return false;
        }
    }
    return copyCatalogue(source, contentFolder + QStringLiteral("/overlay.ini"), error);
}

bool PictureCatalogue::makeElements(const QString& sourceFolder, const QString& contentFolder, QString* error) const
{
    const QString source = sourceFolder + QStringLiteral("/element.ini");
    QList<Entry> entries;
    if (!readEntries(source, entries, error))
        return false;
    for (const Entry& entry : qAsConst(entries)) {
        // endsWith is case-sensitive here, so a picture ending in ".PNG" is refused, and
        // chopped(4) then drops exactly the suffix.
        if (!entry.picture.endsWith(QLatin1String(".png"))) {
            *error = QStringLiteral("%1 [%2]: the picture must be a .png file").arg(source, entry.group);
            return false;
        }
        const QString name = entry.picture.chopped(4);
        const QString path = QStringLiteral("%1/element/%2").arg(contentFolder, entry.picture);
        if (!PictureFile::save(m_drawings.render(name, m_drawings.naturalSize(name)), path, error))
            return false;
    }
    return copyCatalogue(source, contentFolder + QStringLiteral("/element.ini"), error);
}

bool PictureCatalogue::readEntries(const QString& iniPath, QList<Entry>& entries, QString* error) const
{
    if (!QFileInfo(iniPath).isFile()) {
        *error = QStringLiteral("missing %1").arg(iniPath);
        return false;
    }
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    QSet<QString> ids;
    for (const QString& group : settings.childGroups()) {
        settings.beginGroup(group);
        const QString name = settings.value(QStringLiteral("Name")).toString();
        const QString id = settings.value(QStringLiteral("ID")).toString();
        const QString picture = settings.value(QStringLiteral("Thumimage")).toString();
        // Every entry must be enabled; a disabled one fails the run rather than being skipped.
        const bool enabled = settings.value(QStringLiteral("Enable")).toBool();
        settings.endGroup();

        const QString where = QStringLiteral("%1 [%2]").arg(iniPath, group);
        if (name.isEmpty() || id.isEmpty() || picture.isEmpty() || !enabled) {
            *error = where + QStringLiteral(": needs Enable=1, Name, ID and Thumimage");
            return false;
        }
        if (ids.contains(id)) {
            *error = where + QStringLiteral(": the id %1 is used twice").arg(id);
            return false;
        }
        ids.insert(id);
        QString drawing = picture;
        drawing.replace(QStringLiteral(".png"), QString(), Qt::CaseInsensitive);
        // Checked here so a missing drawing is reported before any picture is rendered.
        if (!m_drawings.has(drawing)) {
            *error = where + QStringLiteral(": no drawing named %1").arg(drawing);
            return false;
        }
        entries.append({group, picture});
    }
    // A file that is unreadable or has no groups is reported as a single error.
    if (settings.status() != QSettings::NoError || entries.isEmpty()) {
        *error = QStringLiteral("%1 is unreadable or has no entries").arg(iniPath);
        return false;
    }
    return true;
}

bool PictureCatalogue::copyCatalogue(const QString& from, const QString& to, QString* error)
{
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(from, to);
        return false;
    }
    // The source may be read-only in a checkout; the shipped copy is the user's to change.
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    return true;
}
