#pragma once

#include <QCoreApplication>
#include <QString>

class MThemeTemplate;

/// Puts a downloaded theme package in place of the theme's folder below the templates folder.
///
/// The package is unpacked entry by entry into a new temporary folder beside the theme's
/// folder. Only when every entry unpacked and the theme's main file is among them does that
/// folder replace the old one (renames); otherwise it is removed, the installed theme stays
/// as it was and the user is told the package is broken. GUI thread.
class ThemePackageInstaller
{
    Q_DECLARE_TR_FUNCTIONS(ThemePackageInstaller)

public:
    /// Whether a theme name may name a folder and a package file: one plain path component
    /// (not empty, not "." or "..", no "/", "\", NUL or control character).
    static bool isPlainName(const QString& name);
    /// The theme's folder below the templates folder (no trailing "/"); empty for a name that
    /// is not plain.
    static QString themeFolder(const MThemeTemplate* theme);

    /// Installs `zipFile` as the theme's folder and updates the theme's `installed`. False
    /// (after a log line, and the error box for a package that is not usable) when the theme
    /// was not installed from it.
    static bool install(MThemeTemplate* theme, const QString& zipFile);
};
