/*
 * Turns one ProfileFile into the bytes of its XML file: a Product root with one FormatInfo per
 * profile, holding Name, Description and, when present, VideoEnc and AudioEnc, each with one
 * EncParam per entry. Values are written exactly as the table reader expanded them, and empty ones
 * still appear as empty attributes. The text is built in a QString and then encoded as UTF-16
 * little-endian with a byte-order mark, matching the declaration written at the top.
 */
#include "ProfileXmlWriter.h"

#include <QXmlStreamWriter>
#include <QtEndian>

#include "ProfileTable.h"

namespace {

void writeVideo(QXmlStreamWriter& xml, const ProfileRecord& profile)
{
    // Profile-level defaults go on VideoEnc; the per-entry values follow in EncParam children.
    xml.writeStartElement(QStringLiteral("VideoEnc"));
    xml.writeAttribute(QStringLiteral("defVideoFourCC"), profile.defVideoCode);
    xml.writeAttribute(QStringLiteral("defResolution"), profile.defResolution);
    for (const VideoEntry& entry : profile.video) {
        xml.writeStartElement(QStringLiteral("EncParam"));
        xml.writeAttribute(QStringLiteral("VideoFourCC"), entry.code);
        xml.writeAttribute(QStringLiteral("Resolution"), entry.resolution);
        xml.writeAttribute(QStringLiteral("defVideoBitrate"), entry.bitrate);
        xml.writeAttribute(QStringLiteral("defFrameRate"), entry.frameRate);
        xml.writeStartElement(QStringLiteral("VideoBitrate"));
        // LW, MI and HI are always written, even when empty. The ladder text follows as character
        // content, because attributes must come before any content of an element.
        xml.writeAttribute(QStringLiteral("LW"), entry.lw);
        xml.writeAttribute(QStringLiteral("MI"), entry.mi);
        xml.writeAttribute(QStringLiteral("HI"), entry.hi);
        xml.writeCharacters(entry.bitrateList);
        xml.writeEndElement();
        xml.writeTextElement(QStringLiteral("FrameRate"), entry.frameRateList);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void writeAudio(QXmlStreamWriter& xml, const ProfileRecord& profile)
{
    // The audio counterpart of writeVideo, with Channel and the sample-rate values in place of
    // resolution and frame rate.
    xml.writeStartElement(QStringLiteral("AudioEnc"));
    xml.writeAttribute(QStringLiteral("defAudioFourCC"), profile.defAudioCode);
    xml.writeAttribute(QStringLiteral("defChannel"), profile.defChannel);
    for (const AudioEntry& entry : profile.audio) {
        xml.writeStartElement(QStringLiteral("EncParam"));
        xml.writeAttribute(QStringLiteral("AudioFourCC"), entry.code);
        xml.writeAttribute(QStringLiteral("Channel"), entry.channel);
        xml.writeAttribute(QStringLiteral("defSampleRate"), entry.sampleRate);
        xml.writeAttribute(QStringLiteral("defAudioBitrate"), entry.bitrate);
        xml.writeStartElement(QStringLiteral("AudioBitrate"));
        // As for video, the attributes are written even when empty, and the bit-rate list follows
        // them as character content.
        xml.writeAttribute(QStringLiteral("LW"), entry.lw);
        xml.writeAttribute(QStringLiteral("MI"), entry.mi);
        xml.writeAttribute(QStringLiteral("HI"), entry.hi);
        xml.writeCharacters(entry.bitrateList);
        xml.writeEndElement();
        xml.writeTextElement(QStringLiteral("SampleRate"), entry.sampleRateList);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

QByteArray profileXml(const ProfileFile& file)
{
    // The declaration is written by hand: the writer names the encoding only when it writes to
    // a device, and then in upper case.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>");
    // The writer appends after the hand-written declaration; writeStartDocument is never called,
    // so no second declaration appears.
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("Product"));
    for (const ProfileRecord& profile : file.profiles) {
        xml.writeStartElement(QStringLiteral("FormatInfo"));
        xml.writeAttribute(QStringLiteral("ID"), profile.id);
        xml.writeAttribute(QStringLiteral("Icon"), profile.icon);
        xml.writeAttribute(QStringLiteral("Format"), profile.format);
        xml.writeAttribute(QStringLiteral("Enabled"), profile.enabled);
        xml.writeAttribute(QStringLiteral("FourCC"), profile.fourCC);
        xml.writeTextElement(QStringLiteral("Name"), profile.name);
        xml.writeTextElement(QStringLiteral("Description"), profile.description);
        if (profile.hasVideo)
            writeVideo(xml, profile);
        if (profile.hasAudio)
            writeAudio(xml, profile);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    // Ends the text with a newline after the closing root tag.
    text += QLatin1Char('\n');

    QByteArray bytes;
    // Two bytes for the byte-order mark plus two for each UTF-16 code unit.
    bytes.reserve(2 + 2 * text.size());
    // FF FE is the little-endian UTF-16 byte-order mark.
    bytes.append('\xFF').append('\xFE');
    for (const QChar c : qAsConst(text)) {
        // Each QChar is one UTF-16 code unit, so surrogate pairs pass through as two units.
        // qToLittleEndian fixes the byte order on any host: 'A' (0x0041) becomes the bytes 41 00.
        const quint16 unit = qToLittleEndian(c.unicode());
        bytes.append(reinterpret_cast<const char*>(&unit), 2);
    }
    return bytes;
}
