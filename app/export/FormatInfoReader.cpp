/*
 * Turns one FormatInfo element into a new MFormatInfo: the top-level attributes are read first,
 * then each child element in document order, where Name and Description give texts and VideoEnc
 * and AudioEnc fill the profile's video and audio lists. Each EncParam child under those becomes a
 * new entry appended to the list, and the list's current entry is then looked up from the defaults
 * just read. Encoder codes pass through codecOf, so the code table must already be filled.
 */
#include "export/FormatInfoReader.h"

#include <QDomElement>

#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"
#include "shell/SharedUtils.h"

namespace {

// Calls `read` with every child element whose name is `name` (isSameText), in order.
template <typename Read>
void forEachChild(const QDomElement& parent, const QString& name, Read read)
{
    // Walks the direct children only, and passes on element nodes alone; text and comment nodes
    // and elements nested deeper are never seen.
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isElement() && isSameText(node.nodeName(), name))
            read(node.toElement());
    }
}

QString codecOf(const QString& code)
{
    // An absent attribute reads as empty and stays empty without a lookup; a blank one such as " "
    // is not empty here and comes back from fourCCToCodec trimmed to "".
    return code.isEmpty() ? code : fourCCToCodec(code);
}

// LW, MI, HI and the offered rates of a VideoBitrate or AudioBitrate element.
template <typename Entry>
void readBitrates(const QDomElement& element, Entry* entry)
{
    // Each call overwrites all four fields, so with several VideoBitrate or AudioBitrate children
    // the last one wins; bitrateList keeps the element's raw text.
    entry->lw = domAttribute(element, QStringLiteral("LW"));
    entry->mi = domAttribute(element, QStringLiteral("MI"));
    entry->hi = domAttribute(element, QStringLiteral("HI"));
    entry->bitrateList = element.text();
}

VideoEncParam* readVideoEntry(const QDomElement& element)
{
    auto* entry = new VideoEncParam;
    entry->encoder = codecOf(domAttribute(element, QStringLiteral("VideoFourCC")));
    entry->resolution = domAttribute(element, QStringLiteral("Resolution"));
    entry->defVideoBitrate = domAttribute(element, QStringLiteral("defVideoBitrate"));
    entry->defFrameRate = domAttribute(element, QStringLiteral("defFrameRate"));
    forEachChild(
        element, QStringLiteral("VideoBitrate"), [entry](const QDomElement& child) { readBitrates(child, entry); });
    // As with the bitrates, a later FrameRate child replaces the list of an earlier one.
    forEachChild(element, QStringLiteral("FrameRate"),
        [entry](const QDomElement& child) { entry->frameRateList = child.text(); });
    return entry;
}

AudioEncParam* readAudioEntry(const QDomElement& element)
{
    auto* entry = new AudioEncParam;
    entry->encoder = codecOf(domAttribute(element, QStringLiteral("AudioFourCC")));
    readDomIntAttribute(element, QStringLiteral("Channel"), entry->channel);
    entry->defSampleRate = domAttribute(element, QStringLiteral("defSampleRate"));
    entry->defAudioBitrate = domAttribute(element, QStringLiteral("defAudioBitrate"));
    forEachChild(
        element, QStringLiteral("AudioBitrate"), [entry](const QDomElement& child) { readBitrates(child, entry); });
    forEachChild(element, QStringLiteral("SampleRate"),
        [entry](const QDomElement& child) { entry->sampleRateList = child.text(); });
    return entry;
}

// A second VideoEnc element adds its entries to the same list; the defaults are those of the
// last one, and the default entry is looked up again over all entries.
void readVideoList(const QDomElement& element, VideoEncoderList* list)
{
    // The list counts as enabled as soon as a VideoEnc element is present, even with no EncParam
    // inside.
    list->enabled = true;
    list->defResolution = domAttribute(element, QStringLiteral("defResolution"));
    list->defEncoder = codecOf(domAttribute(element, QStringLiteral("defVideoFourCC")));
    forEachChild(element, QStringLiteral("EncParam"),
        [list](const QDomElement& child) { list->entries << readVideoEntry(child); });
    // Both sides went through the code table, so "H264" finds an "M264" entry.
    list->current = list->find(list->defEncoder, list->defResolution);
}

void readAudioList(const QDomElement& element, AudioEncoderList* list)
{
    list->enabled = true;
    const QString channel = domAttribute(element, QStringLiteral("defChannel"));
    // An absent or empty defChannel keeps the list's earlier default.
    if (!channel.isEmpty())
        list->defChannel = channel.toInt();
    list->defEncoder = codecOf(domAttribute(element, QStringLiteral("defAudioFourCC")));
    forEachChild(element, QStringLiteral("EncParam"),
        [list](const QDomElement& child) { list->entries << readAudioEntry(child); });
    list->current = list->find(list->defEncoder, list->defChannel);
}

} // namespace

MFormatInfo* readFormatInfo(const QDomElement& element)
{
    auto* profile = new MFormatInfo;
    profile->id = domAttribute(element, QStringLiteral("ID"));
    profile->icon = domAttribute(element, QStringLiteral("Icon"));
    profile->format = domAttribute(element, QStringLiteral("Format"));
    profile->enabled = domAttribute(element, QStringLiteral("Enabled"));
    const QString code = domAttribute(element, QStringLiteral("FourCC"));
    // A blank FourCC leaves both fields as they were; "IPAN" gives the encoder libx264 and the
    // muxer mp4, since that code sits in both tables.
    if (!code.trimmed().isEmpty()) {
        profile->fourCCCodec = fourCCToCodec(code);
        profile->fourCCMuxer = fourCCToMuxer(code);
    }
    // Repeated Name or Description children keep the last text; unknown children are ignored, and
    // Enabled is kept as text for readFormatFile to judge.
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement child = node.toElement();
        const QString childName = child.nodeName();
        if (isSameText(childName, QStringLiteral("Name")))
            profile->name = child.text();
        else if (isSameText(childName, QStringLiteral("Description")))
            profile->description = child.text();
        else if (isSameText(childName, QStringLiteral("VideoEnc")))
            readVideoList(child, profile->videoList);
        else if (isSameText(childName, QStringLiteral("AudioEnc")))
            readAudioList(child, profile->audioList);
    }
    return profile;
}
