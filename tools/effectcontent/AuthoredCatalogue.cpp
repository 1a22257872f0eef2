/*
 * Reads one authored INI catalogue group by group into entries, keeping only groups whose Enable
 * value is true. It then checks the kept entries against the engine's effect map held by
 * OvGlobalContext. Every finding becomes one problem line naming the file and group. Reading never
 * stops at a problem, so one run reports all of them.
 */
#include "AuthoredCatalogue.h"

#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include "render/OvGlobalContext.h"

AuthoredCatalogue::AuthoredCatalogue(const QString& path, const QString& idKey, int effectType)
{
    // An unreadable file leaves the entries empty and skips the check, so this is the only problem
    // reported.
    if (!QFileInfo(path).isReadable()) {
        m_problems.append(QStringLiteral("%1: cannot be read").arg(path));
        return;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    for (const QString& group : settings.childGroups()) {
        settings.beginGroup(group);
        Entry entry;
        entry.group = group;
        entry.effectId = settings.value(idKey).toString();
        entry.name = settings.value(QStringLiteral("Name")).toString();
        entry.description = settings.value(QStringLiteral("Description")).toString();
        entry.category = settings.value(QStringLiteral("Category")).toString();
        entry.thumbnail = settings.value(QStringLiteral("ThumImage")).toString();
        const bool enabled = settings.value(QStringLiteral("Enable")).toBool();
        settings.endGroup();
        // Disabled groups are reported and left out, so they neither count as seen nor satisfy the
        // completeness pass at the end.
        if (!enabled)
            m_problems.append(QStringLiteral("%1 [%2]: not enabled").arg(path, group));
        else
            m_entries.append(entry);
    }
    check(path, effectType);
}

void AuthoredCatalogue::check(const QString& path, int effectType)
{
    const QMap<QString, STEffectsInfo>& engine = OvGlobalContext::instance()->m_mapeffectsinfo;
    const QStringList& editorOnly = OvGlobalContext::editorOnlyFilterIds();
    QSet<QString> seen;
    QSet<QString> files;
    for (const Entry& entry : m_entries) {
        const QString where = QStringLiteral("%1 [%2]").arg(path, entry.group);
        // QMap::value gives a default-constructed info for an id the engine lacks, and its type is
        // compared like any other.
        if (engine.value(entry.effectId).type != effectType)
            m_problems.append(QStringLiteral("%1: %2 is no effect of this kind").arg(where, entry.effectId));
        if (editorOnly.contains(entry.effectId))
            m_problems.append(QStringLiteral("%1: %2 belongs to the video editor only").arg(where, entry.effectId));
        if (seen.contains(entry.effectId))
            m_problems.append(QStringLiteral("%1: %2 listed twice").arg(where, entry.effectId));
        seen.insert(entry.effectId);
        if (entry.name.isEmpty() || entry.thumbnail.isEmpty())
            m_problems.append(QStringLiteral("%1: no name or no thumbnail").arg(where));
        // Motions have neither: their tile shows the name twice and they have no category list.
        if (effectType != STEffectsInfo::Motion && (entry.description.isEmpty() || entry.category.isEmpty()))
            m_problems.append(QStringLiteral("%1: no description or no category").arg(where));
        // Motion previews are named after the thumbnail's base name, so those must differ too.
        const QString file = entry.category + QLatin1Char('/') + QFileInfo(entry.thumbnail).baseName();
        // The key joins category and base name, so "a.png" and "a.jpg" in one category collide
        // while the same name in two categories does not.
        if (files.contains(file))
            m_problems.append(QStringLiteral("%1: thumbnail name %2 used twice").arg(where, entry.thumbnail));
        files.insert(file);
    }
    // In the reverse pass, each engine effect of this type that no enabled entry named and that is
    // not editor-only is reported as missing.
    for (auto it = engine.begin(); it != engine.end(); ++it)
        if (it->type == effectType && !seen.contains(it.key()) && !editorOnly.contains(it.key()))
            m_problems.append(QStringLiteral("%1: no entry for %2 (%3)").arg(path, it.key(), it->effectName));
}
