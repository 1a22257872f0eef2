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
    /// "client_id", "ca_file", "part_size" and "timeout" (seconds without an answer before an
    /// exchange counts as dropped).
    static QVariantMap forKind(int kind);
    /// The sign-in redirect address prefix the bridge watches for: the redirect base address
    /// followed by "/youtube.html?".
    static QString redirectPrefix();
    /// The file the settings are read from.
    static QString filePath();
    /// The site's name as the user reads it: "YouTube", "Facebook", "Vimeo".
    static QString displayName(int kind);
    /// Why an upload of `kind` cannot work with these settings, as a sentence naming the site,
    /// the file and the key; empty when nothing is missing. The upload address is always
    /// needed; the client id and the sign-in addresses only when `signInNeeded`.
    static QString problem(int kind, bool signInNeeded);
    /// Whether the modules accept `address`: https with a host, or plain http on 127.0.0.1.
    static bool isAcceptedAddress(const QString& address);
};
