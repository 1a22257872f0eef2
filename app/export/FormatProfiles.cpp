/*
 * Keeps the three profile lists and fills them from the resources: loadFormatList picks the
 * resource and the list for a kind, readFormatFile parses it and reads each top-level FormatInfo
 * element through readFormatInfo, keeping only enabled profiles, and findFormatInfo searches a
 * list by id.
 */
#include "export/FormatProfiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>

#include "export/FormatInfoReader.h"
#include "export/MFormatInfo.h"
#include "shell/SharedUtils.h"

QList<MFormatInfo*> formatProfiles;
QList<MFormatInfo*> deviceProfiles;
QList<MFormatInfo*> webProfiles;

namespace {

// Any kind but 0, 1 and 2 gives null, so readFormatFile reads that file and deletes every profile
// it makes.
QList<MFormatInfo*>* listOfKind(int kind)
{
    switch (kind) {
    case 0:
        return &formatProfiles;
    case 1:
        return &deviceProfiles;
    case 2:
        return &webProfiles;
    default:
        return nullptr;
    }
}

void logLoadFailure(const QString& path, int line, int column)
{
    qInfo().noquote() << "Load format failed"
                      << QCoreApplication::translate("MFormatInfo", "Format file is incorrect,error:")
            + QString::number(line) + QLatin1Char(',') + QString::number(column)
                      << path;
}

} // namespace

QString formatResourcePath(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral(":/resource/output/device.xml");
    case 2:
        return QStringLiteral(":/resource/output/web.xml");
    default:
        return QStringLiteral(":/resource/output/format.xml");
    }
}

void loadFormatList(int kind)
{
    readFormatFile(formatResourcePath(kind), listOfKind(kind));
}

bool readFormatFile(const QString& path, QList<MFormatInfo*>* profiles)
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    // A file that fails to parse leaves the list untouched; the logged line and column are those
    // setContent reports.
    if (!document.setContent(readTextFile(path), &error, &line, &column) || document.isNull()) {
        logLoadFailure(path, line, column);
        return false;
    }
    const QDomElement root = document.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement() || !isSameText(node.nodeName(), QStringLiteral("FormatInfo")))
            continue;
        // An absent Enabled attribute reads as empty, which is not "False", so such a profile is
        // kept.
        MFormatInfo* profile = readFormatInfo(node.toElement());
        // A disabled profile is never listed nor used, so it is not kept either.
        if (profiles && !isSameText(profile->enabled, QStringLiteral("False")))
            profiles->append(profile);
        else
            delete profile;
    }
    return true;
}

MFormatInfo* findFormatInfo(int kind, const QString& id)
{
    // Unlike listOfKind, any kind other than 0 and 1 searches the web list, so kind 5 finds web
    // profiles.
    const QList<MFormatInfo*>& profiles = kind == 0 ? formatProfiles : kind == 1 ? deviceProfiles : webProfiles;
    for (MFormatInfo* profile : profiles) {
        // File order decides: of two profiles with the same id only the earlier is ever found.
        if (profile->id.compare(id, Qt::CaseInsensitive) == 0)
            return profile;
    }
    return nullptr;
}

void clearFormatLists()
{
    formatProfiles.clear();
    deviceProfiles.clear();
    webProfiles.clear();
}
