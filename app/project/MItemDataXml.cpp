// The ItemData XML element of MItemData: writer, reader and debug text.

#include <QDomElement>
#include <QDomNode>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QVector>

#include "project/CatalogueLists.h"
#include "project/MCaption.h"
#include "project/MFilter.h"
#include "project/MItemData.h"
#include "project/MTransition.h"
#include "readers/LocalInput.h"
#include "shell/SharedUtils.h"

namespace {

using Attribute = QPair<QString, QString>;

// Booleans are written as 1 and 0, and the reader's boolean() treats only the number 1 as true, so
// a hand-edited "2" or "true" reads back as false.
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Joins the rotate steps with commas and no spaces. For example {1, -1, 2} gives "1,-1,2". An
// empty list gives an empty string, which fromXml splits back into an empty list because it skips
// empty parts.
QString joinedSteps(const QVector<int>& steps)
{
    QStringList parts;
    for (int step : steps)
        parts << QString::number(step);
    return parts.join(QLatin1Char(','));
}

// A CDATA section cannot hold "]]>", so that sequence is split over two sections; nor any
// character XML forbids, which a subtitle file may have brought in.
QString cdata(const QString& text)
{
    QString safe = xmlChars(text);
    // Text "a]]>b" becomes "a]]]]><![CDATA[>b". A parser reads that as a section holding "a]]" and
    // a section holding ">b", and QDomElement::text() joins them back to "a]]>b".
    safe.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + safe + QStringLiteral("]]>");
}

// The value is single-quoted and passed through xmlEscape, but the name is written as given, so
// every attribute name used here must already be a valid XML name.
QString attributeText(const Attribute& attribute)
{
    return attribute.first + QStringLiteral("='") + xmlEscape(attribute.second) + QLatin1Char('\'');
}

// An absent attribute, or one that is not a whole number such as "1.5" or "abc", reads as 0
// because QString::toInt returns 0 when it fails.
int number(const QDomElement& element, const QString& name)
{
    return domAttribute(element, name).toInt();
}

// Only the exact number 1 counts as true; any other number or any text reads as false.
bool boolean(const QDomElement& element, const QString& name)
{
    return number(element, name) == 1;
}

// The picture settings, in the order both the element and the debug text list them.
QVector<Attribute> pictureAttributes(const MItemData& item)
{
    return {
        {QStringLiteral("cropBorderColor"), item.cropBorderColor.name()},
        {QStringLiteral("transparence"), QString::number(item.transparence, 'g', 6)},
        {QStringLiteral("brightness"), QString::number(item.brightness)},
        {QStringLiteral("contrast"), QString::number(item.contrast)},
        {QStringLiteral("staturation"), QString::number(item.staturation)},
        {QStringLiteral("speed"), QString::number(item.speed)},
        {QStringLiteral("temperature"), QString::number(item.temperature)},
        {QStringLiteral("tint"), QString::number(item.tint)},
        {QStringLiteral("stabilization"), QString::number(item.stabilization)},
    };
}

// The caption files and the sound settings, in the order both lists have them.
QVector<Attribute> captionAndSoundAttributes(const MItemData& item)
{
    // toXml and toDebugString both use this list, so the two texts show these fields with the same
    // names, order and 1/0 flag form.
    return {
        {QStringLiteral("srtFile"), item.srtFile},
        {QStringLiteral("assFile"), item.assFile},
        {QStringLiteral("srtTopY"), QString::number(item.srtTopY)},
        {QStringLiteral("volume"), QString::number(item.volume)},
        {QStringLiteral("bRemoveOrignal"), flag(item.bRemoveOrignal)},
        {QStringLiteral("bRepeat"), flag(item.bRepeat)},
        {QStringLiteral("bFadein"), flag(item.bFadein)},
        {QStringLiteral("bFadeout"), flag(item.bFadeout)},
        {QStringLiteral("bPitch"), flag(item.bPitch)},
        {QStringLiteral("bRemoveNoise"), flag(item.bRemoveNoise)},
        {QStringLiteral("bReversPlayer"), flag(item.bReversPlayer)},
        {QStringLiteral("fadeInTime"), QString::number(item.fadeInTime)},
        {QStringLiteral("fadeOutTime"), QString::number(item.fadeOutTime)},
        {QStringLiteral("pitchValue"), QString::number(item.pitchValue)},
        {QStringLiteral("timelinePostion"), QString::number(item.timelinePostion)},
    };
}

// An archived file is looked for by its bare name in the archive's media folder only, so a
// crafted path cannot reach files outside the archive.
QString archivedPath(const QString& archiveFolder, const QString& filepath)
{
    // QFileInfo::fileName drops every directory part, so "../../x/clip.mp4" becomes
    // "<archiveFolder>/media/clip.mp4". "." and ".." are refused because they would name the media
    // folder itself or its parent. The empty result also covers an unset archiveFolder.
    const QString name = QFileInfo(filepath).fileName();
    if (archiveFolder.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return archiveFolder + QStringLiteral("/media/") + name;
}

// A linear search of a catalogue list that compares the field picked by the pointer-to-member id
// with isSameText. Null entries are skipped, the first match wins, and no match returns null, in
// which case the caller leaves tag as it was.
template <typename Entry, typename Id>
Entry* findEntry(const QList<Entry*>& list, const QString& itemid, Id id)
{
    for (Entry* entry : list) {
        if (entry && isSameText(entry->*id, itemid))
            return entry;
    }
    return nullptr;
}

} // namespace

QString MItemData::toXml()
{
    // The path depends on the save. On an archive save archiveName wins when it is set. Otherwise
    // only video and audio items are cut to the bare name, so with archiveFolder set, archiveName
    // empty, itemtype 1 and "C:/m/song.mp3", the element holds "song.mp3". Any other type, and any
    // save with no archive folder, keeps getFilePath().
    QString path = getFilePath();
    if (!archiveFolder.isEmpty() && !archiveName.isEmpty())
        path = archiveName;
    else if (!archiveFolder.isEmpty() && (itemtype == ItemTypeVideo || itemtype == ItemTypeAudio))
        path = QFileInfo(path).fileName();
    // The size pair is chosen by whether videoFile is set: the video width and height when it is,
    // the picture pair otherwise. fromXml fills a pair by the same test after it has set the file.
    const bool hasVideo = !videoFile.isEmpty();
    QVector<Attribute> attributes = {
        {QStringLiteral("itemtype"), QString::number(itemtype)},
        {QStringLiteral("itemid"), itemid},
        {QStringLiteral("filepath"), path},
        {QStringLiteral("starttime"), QString::number(starttime)},
        {QStringLiteral("endtime"), QString::number(endtime)},
        {QStringLiteral("max_duration"), QString::number(max_duration)},
        {QStringLiteral("transMode"), QString::number(transMode)},
        {QStringLiteral("cropWidth"), QString::number(cropWidth)},
        {QStringLiteral("cropHeight"), QString::number(cropHeight)},
        {QStringLiteral("posX"), QString::number(posX)},
        {QStringLiteral("posY"), QString::number(posY)},
    };
    attributes += pictureAttributes(*this);
    attributes += QVector<Attribute>{{QStringLiteral("montionId"), montionId}, {QStringLiteral("effectId"), effectId}};
    attributes += captionAndSoundAttributes(*this);
    attributes += QVector<Attribute>{
        {QStringLiteral("rotate"), joinedSteps(rotate)},
        {QStringLiteral("overlayPosX"), QString::number(overlayPosX)},
        {QStringLiteral("overlayPosY"), QString::number(overlayPosY)},
        {QStringLiteral("overlayMaxW"), QString::number(overlayMaxW)},
        {QStringLiteral("overlayMaxH"), QString::number(overlayMaxH)},
        {QStringLiteral("isArchieve"), flag(!archiveFolder.isEmpty())},
        {QStringLiteral("transIndexKey"), QString::number(transIndexKey)},
        {QStringLiteral("timelineLayer"), QString::number(timelineLayer)},
        {QStringLiteral("width"), QString::number(hasVideo ? videowidth : imageWidth)},
        {QStringLiteral("height"), QString::number(hasVideo ? videoHeight : imageHeight)},
    };
    // The id attribute goes first and alone on the opening line. Every other attribute follows
    // after the CRLF.
    QString text = QStringLiteral("<ItemData ") + attributeText({QStringLiteral("id"), id}) + QStringLiteral(" \r\n");
    for (int i = 0; i < attributes.size(); ++i) {
        // The extra space before transIndexKey only changes the layout; XML parsers ignore
        // whitespace between attributes.
        if (i > 0)
            text += attributes.at(i).first == QLatin1String("transIndexKey") ? QStringLiteral("  ")
                                                                            : QStringLiteral(" ");
        text += attributeText(attributes.at(i));
    }
    text += QStringLiteral(" >");
    // Only assContent is written as a child element. fromXml also accepts an SrtContent child.
    text += QStringLiteral("<AssContent>") + cdata(assContent) + QStringLiteral("</AssContent>");
    text += QStringLiteral("</ItemData>");
    return text;
}

// The record's archiveFolder must be set before the call when the element comes from an archive.
// With it empty, archivedPath returns an empty path, which setFilePath ignores, so the item comes
// back with no file. The file is read before the size attributes because videoFile decides which
// width and height pair they fill.
void MItemData::fromXml(const QDomNode& node)
{
    const QDomElement element = node.toElement();
    itemtype = number(element, QStringLiteral("itemtype"));
    itemid = domAttribute(element, QStringLiteral("itemid"));

    const bool archived = number(element, QStringLiteral("isArchieve")) == 1;
    QString path = domAttribute(element, QStringLiteral("filepath"));
    if (archived)
        path = archivedPath(archiveFolder, path);
    // A missing file, or one that refusedMediaPath gives a reason for, is only named through
    // keepFilePath and never opened. An existing file is set without a probe. An empty path goes
    // to setFilePath, which changes nothing.
    if (!path.isEmpty() && (!QFile::exists(path) || !refusedMediaPath(path).isEmpty()))
        keepFilePath(path);
    else
        setFilePath(path, false);

    // tag changes only when a catalogue entry matches itemid. With an empty itemid, or no match,
    // tag keeps whatever it held before the call.
    if (!itemid.isEmpty()) {
        if (itemtype == ItemTypeTransition) {
            if (MTransition* entry = findEntry(transitionList, itemid, &MTransition::transId))
                tag = entry;
        } else if (itemtype == ItemTypeFilter) {
            if (MFilter* entry = findEntry(filterList, itemid, &MFilter::filterId))
                tag = entry;
        } else if (itemtype == ItemTypeCaption) {
            // A matched caption template also gives the record its hasDuration flag and its name
            // as the title, replacing the title taken from the file.
            if (MCaption* entry = findEntry(captionList, itemid, &MCaption::id)) {
                tag = entry;
                captionHasDuration = entry->hasDuration;
                // The file names the template's thumbnail, whose name is no label.
                title = entry->name;
            }
        }
    }

    setStartTime(number(element, QStringLiteral("starttime")));
    setEndTime(number(element, QStringLiteral("endtime")));
    max_duration = number(element, QStringLiteral("max_duration"));

    transIndexKey = number(element, QStringLiteral("transIndexKey"));
    timelineLayer = number(element, QStringLiteral("timelineLayer"));

    // An absent flag reads as false even where the member's default is true, as with bPreservTrim
    // and bTransTrimFrame. toXml writes none of these three transition and trim flags.
    bPreservTrim = boolean(element, QStringLiteral("bPreservTrim"));
    bTransRepeatFrame = boolean(element, QStringLiteral("bTransRepeatFrame"));
    bTransTrimFrame = boolean(element, QStringLiteral("bTransTrimFrame"));
    bRemoveOrignal = boolean(element, QStringLiteral("bRemoveOrignal"));
    bFadein = boolean(element, QStringLiteral("bFadein"));
    bFadeout = boolean(element, QStringLiteral("bFadeout"));
    bPitch = boolean(element, QStringLiteral("bPitch"));
    bRemoveNoise = boolean(element, QStringLiteral("bRemoveNoise"));
    bReversPlayer = boolean(element, QStringLiteral("bReversPlayer"));

    transMode = number(element, QStringLiteral("transMode"));
    cropWidth = number(element, QStringLiteral("cropWidth"));
    cropHeight = number(element, QStringLiteral("cropHeight"));
    posX = number(element, QStringLiteral("posX"));
    posY = number(element, QStringLiteral("posY"));

    // The element holds a single width and height. With a video file set they go to videowidth and
    // videoHeight; otherwise they go to the picture pair, and the other pair keeps its earlier
    // values.
    const int height = number(element, QStringLiteral("height"));
    const int width = number(element, QStringLiteral("width"));
    if (!videoFile.isEmpty()) {
        videoHeight = height;
        videowidth = width;
    } else {
        imageHeight = height;
        imageWidth = width;
    }

    overlayPosX = number(element, QStringLiteral("overlayPosX"));
    overlayPosY = number(element, QStringLiteral("overlayPosY"));
    overlayMaxW = number(element, QStringLiteral("overlayMaxW"));
    overlayMaxH = number(element, QStringLiteral("overlayMaxH"));
    // Absent values read as 0, not as the member defaults: speed becomes 0 rather than 1.
    brightness = number(element, QStringLiteral("brightness"));
    contrast = number(element, QStringLiteral("contrast"));
    staturation = number(element, QStringLiteral("staturation"));
    speed = number(element, QStringLiteral("speed"));
    temperature = number(element, QStringLiteral("temperature"));
    tint = number(element, QStringLiteral("tint"));
    stabilization = number(element, QStringLiteral("stabilization"));

    // An absent or unreadable colour name leaves the colour invalid. An absent transparence reads
    // as 0.0, not as the default 100.
    cropBorderColor.setNamedColor(domAttribute(element, QStringLiteral("cropBorderColor")));
    transparence = domAttribute(element, QStringLiteral("transparence")).toDouble();

    montionId = domAttribute(element, QStringLiteral("montionId"));
    effectId = domAttribute(element, QStringLiteral("effectId"));
    srtTopY = number(element, QStringLiteral("srtTopY"));
    volume = number(element, QStringLiteral("volume"));

    fadeInTime = number(element, QStringLiteral("fadeInTime"));
    fadeOutTime = number(element, QStringLiteral("fadeOutTime"));
    pitchValue = number(element, QStringLiteral("pitchValue"));
    timelinePostion = number(element, QStringLiteral("timelinePostion"));

    // rotate is cleared first so that steps from an earlier load do not pile up. "1,,2" gives {1,
    // 2}, and a step that is not a number adds 0.
    rotate.clear();
    const QStringList steps = domAttribute(element, QStringLiteral("rotate")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& step : steps)
        rotate.append(step.toInt());

    // Every child is scanned, so if an element repeats, the last SrtContent or AssContent wins.
    // Any other child element is ignored.
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeName() == QLatin1String("SrtContent"))
            srtContent = child.toElement().text();
        else if (child.nodeName() == QLatin1String("AssContent"))
            assContent = child.toElement().text();
    }
}

// One name='value' per line, joined by a space and CRLF. Only filepath and title are escaped. posX
// and posY appear under the labels cropX and cropY, and duration is worked out through
// getClipDuration rather than stored.
QString MItemData::toDebugString() const
{
    QVector<Attribute> attributes = {
        {QStringLiteral("id"), id},
        {QStringLiteral("itemtype"), QString::number(itemtype)},
        {QStringLiteral("itemid"), itemid},
        {QStringLiteral("filepath"), xmlEscape(getFilePath())},
        {QStringLiteral("title"), xmlEscape(title)},
        {QStringLiteral("starttime"), QString::number(starttime)},
        {QStringLiteral("endtime"), QString::number(endtime)},
        {QStringLiteral("duration"), QString::number(getClipDuration())},
        {QStringLiteral("max_duration"), QString::number(max_duration)},
        {QStringLiteral("videowidth"), QString::number(videowidth)},
        {QStringLiteral("videoHeight"), QString::number(videoHeight)},
        {QStringLiteral("imageWidth"), QString::number(imageWidth)},
        {QStringLiteral("imageHeight"), QString::number(imageHeight)},
        {QStringLiteral("bPreservTrim"), flag(bPreservTrim)},
        {QStringLiteral("transMode"), QString::number(transMode)},
        {QStringLiteral("bTransRepeatFrame"), flag(bTransRepeatFrame)},
        {QStringLiteral("bTransTrimFrame"), flag(bTransTrimFrame)},
        {QStringLiteral("cropWidth"), QString::number(cropWidth)},
        {QStringLiteral("cropHeight"), QString::number(cropHeight)},
        {QStringLiteral("cropX"), QString::number(posX)},
        {QStringLiteral("cropY"), QString::number(posY)},
    };
    attributes += pictureAttributes(*this);
    attributes += QVector<Attribute>{{QStringLiteral("montionId"), montionId},
                                     {QStringLiteral("motionName"), motionName},
                                     {QStringLiteral("effectId"), effectId}};
    attributes += captionAndSoundAttributes(*this);
    attributes += QVector<Attribute>{
        {QStringLiteral("timelineLayer"), QString::number(timelineLayer)},
        {QStringLiteral("src_fontName"), src_fontName},
        {QStringLiteral("src_fontSize"), QString::number(src_fontSize)},
        {QStringLiteral("src_isBold"), flag(src_isBold)},
        {QStringLiteral("src_isItalic"), flag(src_isItalic)},
        {QStringLiteral("src_fontColor"), src_fontColor.name()},
        {QStringLiteral("rotate"), joinedSteps(rotate)},
    };
    QStringList lines;
    for (const Attribute& attribute : attributes)
        lines << attribute.first + QStringLiteral("='") + attribute.second + QLatin1Char('\'');
    return lines.join(QStringLiteral(" \r\n"));
}
