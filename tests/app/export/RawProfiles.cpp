/*
 * Parses a compiled-in profile resource with a DOM reader, bypassing the program's own loader. It
 * copies each FormatInfo element's attributes, its text and the codes of each entry into a
 * RawProfile. childrenNamed returns the direct children with one tag, in document order, so
 * disabled profiles and all entries keep their authored order.
 */
#include "RawProfiles.h"

#include <QDomDocument>

#include "export/FormatProfiles.h"
#include "shell/SharedUtils.h"

namespace {

QList<QDomElement> childrenNamed(const QDomElement& parent, const QString& name)
{
    QList<QDomElement> found;
    // Only direct children with the given tag are visited. A null parent yields an empty list,
    // which is how a missing VideoEnc or AudioEnc ends up with no entries.
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        found << child;
    return found;
}

} // namespace

QList<RawProfile> rawProfiles(int kind)
{
    QDomDocument document;
    // If the text does not parse, the document element is null and no profiles are returned.
    document.setContent(readTextFile(formatResourcePath(kind)));
    QList<RawProfile> profiles;
    for (const QDomElement& element : childrenNamed(document.documentElement(), QStringLiteral("FormatInfo"))) {
        RawProfile p;
        p.id = element.attribute(QStringLiteral("ID"));
        p.enabled = element.attribute(QStringLiteral("Enabled"));
        p.icon = element.attribute(QStringLiteral("Icon"));
        p.format = element.attribute(QStringLiteral("Format"));
        p.fourCC = element.attribute(QStringLiteral("FourCC"));
        p.name = element.firstChildElement(QStringLiteral("Name")).text();
        p.description = element.firstChildElement(QStringLiteral("Description")).text();
        const QDomElement video = element.firstChildElement(QStringLiteral("VideoEnc"));
        p.hasVideo = !video.isNull();
        // When VideoEnc is missing, the element is null and these attributes read as empty
        // strings; hasVideo is what tells the two cases apart.
        p.defVideoCode = video.attribute(QStringLiteral("defVideoFourCC"));
        p.defResolution = video.attribute(QStringLiteral("defResolution"));
        for (const QDomElement& entry : childrenNamed(video, QStringLiteral("EncParam"))) {
            // The code list and the resolution list grow together, so index i in both refers to
            // the same entry.
            p.videoCodes << entry.attribute(QStringLiteral("VideoFourCC"));
            p.resolutions << entry.attribute(QStringLiteral("Resolution"));
        }
        const QDomElement audio = element.firstChildElement(QStringLiteral("AudioEnc"));
        p.hasAudio = !audio.isNull();
        p.defAudioCode = audio.attribute(QStringLiteral("defAudioFourCC"));
        p.defChannel = audio.attribute(QStringLiteral("defChannel"));
        for (const QDomElement& entry : childrenNamed(audio, QStringLiteral("EncParam"))) {
            p.audioCodes << entry.attribute(QStringLiteral("AudioFourCC"));
            p.channels << entry.attribute(QStringLiteral("Channel"));
        }
        profiles << p;
    }
    return profiles;
}
