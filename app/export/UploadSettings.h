#pragma once

#include <QString>
#include <QVariantMap>

// The service addresses and client ids of the upload modules. They live in "upload.ini" of
// the application data folder, which the program only reads (whoever packages the program,
// or a test, writes it). Every address defaults to the site's public https endpoint and the
// redirect page to ours; client ids default to empty, so a build without registered ids
// cannot sign in. The modules themselves refuse plain http except on 127.0.0.1.
class UploadSettings
{
public:
    /// The site name of an upload kind: "youtube", "facebook", "vimeo"; empty for others.
    static QString siteName(int kind);
    /// The settings of `kind` as handed to its module: "redirect", "auth", "token", "upload",
    /// "client_id", "ca_file" and "part_size".
    static QVariantMap forKind(int kind);
    /// The sign-in redirect address prefix the bridge watches for: the redirect base address
    /// followed by "/youtube.html?".
    static QString redirectPrefix();
    /// The file the settings are read from.
    static QString filePath();
};
