/*
 * Builds profile files on disk and reads them back through the program's own loader. It also fills
 * and frees the shipped profile lists around a test. load wraps a body in a Product document and
 * writes it as UTF-16. loadAllOf rewrites a compiled-in resource so that its disabled profiles
 * load too. ShippedProfiles fills the code table before it loads the three kinds, and it deletes
 * the profiles before it clears the lists.
 */
#include "ProfileFiles.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"
#include "shell/SharedUtils.h"

namespace ProfileFiles {

bool writeUtf16(const QString& path, const QString& text)
{
    // Each code unit is stored little-endian after the little-endian byte-order mark, so the bytes
    // are the same on any host.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        const quint16 unit = qToLittleEndian(c.unicode());
        bytes.append(reinterpret_cast<const char*>(&unit), 2);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString document(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Product>\n") + body
        + QStringLiteral("\n</Product>\n");
}

QList<MFormatInfo*> load(const QString& folder, const QString& body)
{
    const QString path = QDir(folder).filePath(QStringLiteral("profiles.xml"));
    QList<MFormatInfo*> profiles;
    // A failed write leaves the list empty, and the reader is then never called.
    if (writeUtf16(path, document(body)))
        readFormatFile(path, &profiles);
    return profiles;
}

QList<MFormatInfo*> loadAllOf(int kind, const QString& folder)
{
    QString text = readTextFile(formatResourcePath(kind));
    // Blanks every Enabled="False", so those profiles are no longer marked disabled when the file
    // is read.
    text.replace(QStringLiteral("Enabled=\"False\""), QStringLiteral("Enabled=\"\""));
    const QString path = QDir(folder).filePath(QStringLiteral("all-%1.xml").arg(kind));
    QList<MFormatInfo*> profiles;
    if (writeUtf16(path, text))
        readFormatFile(path, &profiles);
    return profiles;
}

} // namespace ProfileFiles

ShippedProfiles::ShippedProfiles()
{
    initFourCCTable();
    for (int kind : {0, 1, 2})
        loadFormatList(kind);
}

ShippedProfiles::~ShippedProfiles()
{
    // The profiles are deleted first because clearFormatLists only empties the lists, as the
    // start-up test shows; without this they would stay allocated.
    qDeleteAll(formatProfiles);
    qDeleteAll(deviceProfiles);
    qDeleteAll(webProfiles);
    clearFormatLists();
}
