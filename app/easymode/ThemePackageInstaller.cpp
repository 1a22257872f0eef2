#include "easymode/ThemePackageInstaller.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "easymode/ThemeCatalogue.h"
#include "project/CatalogueReading.h"
#include "project/MThemeTemplate.h"
#include "shell/AppFolders.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SafeZipExtract.h"
#include "shell/SharedUtils.h"

namespace {

const QString kLogPrefix = QStringLiteral("Install theme:");

bool renamePath(const QString& from, const QString& to)
{
    // rename() moves a whole folder in one step and never copies across it.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The main file's path relative to the theme's folder; empty when the main file lies
// elsewhere, so that no package of this theme can hold it.
QString mainFileInFolder(const MThemeTemplate& theme, const QString& folder)
{
    if (!staysInside(theme.folder, theme.fileName))
        return QString();
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    const QString main = QDir::cleanPath(QFileInfo(theme.filePath).absoluteFilePath());
    if (!main.startsWith(root) || main.size() == root.size())
        return QString();
    return main.mid(root.size());
}

// Swaps `unpacked` in place of `target`; the old folder is kept aside until the new one is in.
bool swapFolders(const QString& unpacked, const QString& target)
{
    const bool hadOld = QFileInfo::exists(target);
    const QString aside = target + QStringLiteral(".old-") + makeUniqueId(true);
    if (hadOld && !renamePath(target, aside)) {
        qInfo().noquote() << kLogPrefix << "cannot move the old theme aside" << target;
        return false;
    }
    if (!renamePath(unpacked, target)) {
        qInfo().noquote() << kLogPrefix << "cannot move the new theme in" << target;
        if (hadOld)
            renamePath(aside, target);
        return false;
    }
    if (hadOld && !QDir(aside).removeRecursively())
        qInfo().noquote() << kLogPrefix << "old theme files left in" << aside;
    return true;
}

} // namespace

bool ThemePackageInstaller::isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString ThemePackageInstaller::themeFolder(const MThemeTemplate* theme)
{
    if (!theme || !isPlainName(theme->name))
        return QString();
    return templatesDir() + theme->name;
}

bool ThemePackageInstaller::install(MThemeTemplate* theme, const QString& zipFile)
{
    if (!theme)
        return false;
    const QString target = themeFolder(theme);
    if (target.isEmpty()) {
        qInfo().noquote() << kLogPrefix << "refused theme name" << theme->name;
        return false;
    }
    qInfo().noquote() << "ZIP:" << zipFile;
    qInfo().noquote() << "Target:" << target;

    // Beside the target, so the final step is a rename within one file system; the leading dot
    // keeps a half-unpacked theme out of sight.
    const QString unpacked = templatesDir() + QLatin1Char('.') + theme->name + QStringLiteral(".part-")
        + makeUniqueId(true);
    bool ok = extractZipSafely(zipFile, unpacked, kLogPrefix);
    if (ok) {
        const QString main = mainFileInFolder(*theme, target);
        ok = !main.isEmpty() && QFileInfo::exists(unpacked + QLatin1Char('/') + main);
        if (!ok)
            qInfo().noquote() << kLogPrefix << "the package lacks the theme's main file" << theme->fileName;
    }
    ok = ok && swapFolders(unpacked, target);
    if (!ok) {
        QDir(unpacked).removeRecursively();
        theme->installed = isThemeFilePresent(theme);
        showErrorBox(tr("Download theme"), tr("The theme package is broken and was not installed."));
        return false;
    }
    theme->installed = isThemeFilePresent(theme);
    return theme->installed;
}
