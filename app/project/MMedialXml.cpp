/*
 * Builds the easy-mode project XML from lists of media, audio and text items, a theme, and export
 * settings, and also holds a render's encode buffers and intermediate file. setExportSettings
 * copies the codec, rate and container choices. toProjectXml then turns them into an ffmpeg-style
 * option string through buildOptions and writes the Project element with its MediaItems,
 * AudioItems and TextItems, adding the theme's music when no audio item exists. The shared
 * instance easyModeXml is made during static initialisation. writeMedialXmlJobFile saves the
 * finished text in the XML cache folder and returns its path.
 */
#include "project/MMedialXml.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "project/MEncodeResult.h"
#include "project/MMedialItem.h"
#include "project/MTextItem.h"
#include "project/MThemeTemplate.h"
#include "project/MTimelineUtils.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

// Made with no parent, so no Qt parent ever deletes it.
MMedialXml* easyModeXml = new MMedialXml(nullptr);

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Placeholders %1 to %17 are filled by fillOnce. Index 0 is unused here, so the caller passes an
// empty first value to keep the numbers aligned.
const QString kProjectLine = QStringLiteral(
    "<Project name=\"%1\" version=\"%2\" scale=\"%3\" frameRate=\"%4\" videoFormat=\"%5\" videoEncode=\"%6\" "
    "videoBitrate=\"%7\"  audioEncode=\"%8\" channel=\"%9\" audioSample=\"%10\" audioBitrate=\"%11\"  "
    "outputFile=\"%12\" isPreview=\"%13\" h264Preset=\"%14\" themeFolder=\"%15\" options=\"%16\" "
    "keepOrigalSound=\"%17\"  > ");

// %0 is the element name: MediaItem or AudioItem.
const QString kItemLine = QStringLiteral(
    "<%0 id=\"%1\" filePath=\"%2\" arWidth=\"%3\" arHeight=\"%4\" duration=\"%5\"  rotate=\"%6\"  songTitle=\"\" "
    "songArtist=\"\" songAlbum=\"\" songCopyrightUrl=\"\" songArtistUrl=\"\" songAudioFileUrl=\"\" "
    "stabilizationMode=\"0\" mediaItemType=\"%7\" />");

// As with the project line, index 0 is unused and the first value passed is empty.
const QString kTextLine = QStringLiteral("<TextItem id=\"%1\" content=\"%2\" />");

// Fills %0 … %99 in one pass, each value escaped. Chained QString::arg would look for
// placeholders again inside values already put in, so a file named "a%5.jpg" would change.
QString fillOnce(const QString& pattern, const QStringList& values)
{
    // Scans once and takes a "%" followed by one or two digits as an index, reading two digits
    // when there are two. So "%12" takes values[12] and is never read as "%1" followed by "2". An
    // index past the list gives an empty value. A "%" that is not followed by a digit is copied as
    // it is.
    QString out;
    out.reserve(pattern.size() + 64 * values.size());
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c != QLatin1Char('%') || i + 1 >= pattern.size() || !pattern.at(i + 1).isDigit()) {
            out += c;
            continue;
        }
        int number = pattern.at(i + 1).digitValue();
        int digits = 1;
        if (i + 2 < pattern.size() && pattern.at(i + 2).isDigit()) {
            number = number * 10 + pattern.at(i + 2).digitValue();
            digits = 2;
        }
        out += xmlEscape(values.value(number));
        i += digits;
    }
    return out;
}

// Writes 6 significant digits: 29.97 gives "29.97" and 1234567 gives "1.23457e+06".
QString gText(double value)
{
    return QString::number(value, 'g', 6);
}

bool isText(const QString& value, const char* word)
{
    return value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString withoutLeadingDot(const QString& format)
{
    return format.startsWith(QLatin1Char('.')) ? format.mid(1) : format;
}

// Maps the bitrate number to a quality value. 6000 and above gives 15, 4000 to 5999 gives 18, 3000
// to 3999 gives 21, and anything lower or unparsable gives 24. For example "4500" gives -crf 18.
QString crfPiece(const QString& videoBitrate)
{
    const int kbps = videoBitrate.toInt();
    if (kbps > 5999)
        return QStringLiteral("  -crf 15 ");
    if (kbps > 3999)
        return QStringLiteral("  -crf 18 ");
    if (kbps > 2999)
        return QStringLiteral("  -crf 21 ");
    return QStringLiteral("  -crf 24 ");
}

} // namespace

MMedialXml::MMedialXml(QObject* parent)
    : QObject(parent)
    , mediaItems(new QList<MMedialItem*>)
    , audioItems(new QList<MMedialItem*>)
    , textItems(new QList<MTextItem*>)
{
}

MMedialXml::~MMedialXml()
{
    releaseBuffer();
    clearIntermediate();
    cleanVideoData(true);
    delete mediaItems;
    delete audioItems;
    delete textItems;
}

// options is rebuilt from scratch on each call from muxFormat, videoEncode, audioEncode and
// videoBitrate. Codec names are compared without regard to case, so "LIBX264" matches.
void MMedialXml::buildOptions()
{
    options.clear();
    if (!muxFormat.isEmpty())
        options += QStringLiteral(" -f ") + muxFormat;
    if (isText(muxFormat, "dv"))
        options += QStringLiteral(" -target ntsc-dv ");
    if (!audioEncode.isEmpty())
        options += QStringLiteral(" -vol 150 ");
    if (isText(videoEncode, "divx"))
        options += QStringLiteral(" -c:v mpeg4 -tag:v DIVX -vstrict unofficial ");
    else if (isText(videoEncode, "mpeg4"))
        options += QStringLiteral(" -vstrict unofficial ");
    if (isText(audioEncode, "libfaac"))
        options += QStringLiteral(" -astrict experimental ");
    else if (isText(audioEncode, "libopencore-amrnb"))
        options += QStringLiteral(" -astrict unofficial ");
    // The MPEG-1/2 encoders take none of the x264 rate and speed options.
    if (isText(videoEncode, "mpeg2video") || isText(videoEncode, "mpeg1video"))
        return;
    // For libx264 the options are added in this order: -qp 0, the thread count from g_config, the
    // crf chosen by bitrate, and then the ultrafast preset.
    if (isText(videoEncode, "libx264")) {
        options += QStringLiteral(" -qp 0 ");
        options += QStringLiteral(" -threads %1 ").arg(g_config.threadNumber);
        options += crfPiece(videoBitrate);
        options += QStringLiteral(" -preset ultrafast ");
    }
}

// The call is not read-only. It rebuilds options and may add the theme's music to audioItems, so
// the items in place after one call are still there at the next.
QString MMedialXml::toProjectXml()
{
    buildOptions();
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + kCrLf;
    xml += fillOnce(kProjectLine,
                    {QString(), name, version, scale, frameRate, withoutLeadingDot(videoFormat), videoEncode,
                     videoBitrate, audioEncode, channel, audioSample, audioBitrate, outputFile,
                     isPreview ? QStringLiteral("1") : QStringLiteral("0"), h264Preset, themeFolder, options,
                     keepOrigalSound ? QStringLiteral("1") : QStringLiteral("0")});
    xml += kCrLf;

    xml += QStringLiteral("<MediaItems>") + kCrLf;
    // Items are numbered from 1, and each of the three lists starts again at 1.
    int number = 1;
    for (const MMedialItem* item : qAsConst(*mediaItems)) {
        xml += fillOnce(kItemLine, {QStringLiteral("MediaItem"), QString::number(number++), item->filePath,
                                    QString::number(item->arWidth), QString::number(item->arHeight),
                                    gText(item->duration), QString::number(item->rotate),
                                    QString::number(item->mediaItemType)});
        xml += kCrLf;
    }
    xml += QStringLiteral("</MediaItems>") + kCrLf;

    // Theme music is used only when no audio item exists. setMusic ignores a path that does not
    // exist.
    if (audioItems->isEmpty() && theme) {
        const QString music = themeMusicPath(theme);
        if (!music.isEmpty())
            setMusic(music, 0);
    }
    xml += QStringLiteral("<AudioItems>") + kCrLf;
    number = 1;
    for (const MMedialItem* item : qAsConst(*audioItems)) {
        // A length the probe could not find plays two minutes of the music.
        const double seconds = double(item->duration) / 1000.0;
        // Audio items are written with width and height 0, an empty rotate and type 3. For example
        // a duration of 95000 ms is written as "95".
        xml += fillOnce(kItemLine, {QStringLiteral("AudioItem"), QString::number(number++), item->filePath,
                                    QStringLiteral("0"), QStringLiteral("0"),
                                    seconds > 0 ? gText(seconds) : QStringLiteral("120"), QString(),
                                    QStringLiteral("3")});
        xml += kCrLf;
    }
    xml += kCrLf + QStringLiteral("</AudioItems>") + kCrLf;

    xml += kCrLf + QStringLiteral("<TextItems>") + kCrLf;
    number = 1;
    for (const MTextItem* item : qAsConst(*textItems))
        xml += fillOnce(kTextLine, {QString(), QString::number(number++), item->content}) + kCrLf;
    xml += QStringLiteral("</TextItems>") + kCrLf;
    xml += QStringLiteral("</Project>");
    return xml;
}

// Only the first audio item is ever set, and it is created if the list is empty. A path that does
// not exist changes nothing. A durationMs of 0 asks getMediaDuration, whose result is taken as
// seconds and multiplied by 1000. The value is stored in milliseconds.
void MMedialXml::setMusic(const QString& file, qint64 durationMs)
{
    if (!QFileInfo::exists(file))
        return;
    if (audioItems->isEmpty())
        audioItems->append(new MMedialItem);
    if (durationMs == 0)
        durationMs = qint64(MTimelineUtils::getMediaDuration(file) * 1000);
    MMedialItem* item = audioItems->first();
    item->filePath = file;
    item->duration = float(durationMs);
    item->mediaItemType = 3;
}

// A null settings pointer changes nothing. The muxer fills both videoFormat and muxFormat. The
// extension gets a leading dot only if it lacks one, so "mp4" becomes ".mp4" and ".mkv" stays as
// it is. The h264 preset is kept only for libx264.
void MMedialXml::setExportSettings(MEncodeResult* settings)
{
    if (!settings)
        return;
    videoEncode = settings->videoCodec;
    scale = settings->resolution;
    frameRate = gText(settings->frameRate);
    videoBitrate = QString::number(uint(settings->videoBitrate));
    channel = QString::number(uint(settings->channels));
    audioSample = QString::number(uint(settings->sampleRate));
    audioBitrate = QString::number(uint(settings->audioBitrate));
    audioEncode = settings->audioCodec;
    videoFormat = settings->muxer;
    muxFormat = settings->muxer;
    fileSuffix = settings->extension.startsWith(QLatin1Char('.')) ? settings->extension
                                                                   : QLatin1Char('.') + settings->extension;
    if (!isText(videoEncode, "libx264"))
        h264Preset.clear();
    isPreview = false;
}

void MMedialXml::clearMediaItems()
{
    qDeleteAll(*mediaItems);
    mediaItems->clear();
}

// isCleanMid also drops the intermediate buffer and deletes the intermediate file. The destructor
// calls this after releaseBuffer and clearIntermediate have already run; each of them leaves
// pointers null and sizes at zero, so the later calls have nothing left to free.
void MMedialXml::cleanVideoData(bool isCleanMid)
{
    delete videoBytes;
    videoBytes = nullptr;
    releaseBuffer();
    if (isCleanMid)
        clearIntermediate();
}

void MMedialXml::releaseBuffer()
{
    videoBuffer.reset();
    videoBufferSize = 0;
}

void MMedialXml::clearIntermediate()
{
    midBuffer.reset();
    midBufferSize = 0;
    // The path is cleared after the remove, so a later call does not try to remove the file again.
    if (!intermediateFile.isEmpty()) {
        QFile::remove(intermediateFile);
        intermediateFile.clear();
    }
}

// The file gets a unique name in g_config.xmlCacheDir. The path is returned as UTF-8 bytes, or as
// an empty array when the write fails, so callers must check for empty.
QByteArray writeMedialXmlJobFile(const QString& xml)
{
    const QString path = QDir(g_config.xmlCacheDir).filePath(makeUniqueId(false) + QStringLiteral(".xml"));
    qInfo() << "MedialXml:" << path;
    if (!writeTextFile(xml, path)) {
        qInfo() << "MedialXml:cannot write" << path;
        return QByteArray();
    }
    return path.toUtf8();
}
