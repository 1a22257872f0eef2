/*
 * Builds the two code maps from the static group tables below and answers lookups: fill inserts
 * every code of a group with the group's name as value, and both lookups trim and upper-case the
 * code before searching.
 */
#include "export/FourCCTable.h"

#include <initializer_list>

QMap<QString, QString> codecByFourCC;
QMap<QString, QString> muxerByFourCC;

namespace {

// One FFmpeg name and the codes that map to it; an empty name maps its codes to "".
struct CodeGroup {
    const char* name;
    std::initializer_list<const char*> codes;
};

// Several codes name one encoder: the profiles came from tools that each had their own code
// for H.264, AAC and the rest.
const CodeGroup kCodecGroups[] = {
    {"libx264", {"M264", "IAVC", "IPON", "IPAN", "PS3H", "K264", "X264", "HAVC", "H264", "PAVC", "FAVC", "XPAN"}},
    {"mpeg4", {"MPON", "MP4V", "IM4V"}},
    {"msmpeg4", {"MP43", "MPAN"}},
    {"mpeg1video", {"MP1V"}},
    {"mpeg2video", {"MP2V", "HMP2"}},
    {"mjpeg", {"MJPG"}},
    {"libxvid", {"XVID", "DIVX"}},
    {"flv", {"FLV1"}},
    {"h263", {"H263"}},
    {"wmv2", {"WMV", "WMV2", "WMV3", "HVC1", "VC1"}},
    {"libvpx", {"VP8", "WEBM"}},
    {"dvvideo", {"DV50", "DV60"}},
    {"", {"GIFV"}},
    {"aac", {"AAC", "MAAC"}},
    {"ac3", {"AC3"}},
    {"mp2", {"MP2A"}},
    {"libmp3lame", {"MP3", "FMP3"}},
    {"libvorbis", {"VBIS", "OGG"}},
    {"flac", {"FLAC"}},
    {"ape", {"APE"}},
    {"libopencore_amrnb", {"AMRN"}},
    {"adpcm_ima_qt", {"APCM"}},
    {"pcm_s16le", {"DPCM"}},
    {"pcm_s16be", {"PCMB"}},
    {"pcm_s24be", {"IN24"}},
    {"pcm_u8", {"PCM"}},
    {"wmav1", {"WMA1"}},
    // The WMV profiles name Windows Media Audio 8 and 9: FFmpeg writes its second version.
    {"wmav2", {"WMA2", "WMA8", "WMA9"}},
};

// A code may sit in both tables with different roles: "IPAN" is libx264 as an encoder and mp4 as a
// muxer, and "AC3" is ac3 in each.
const CodeGroup kMuxerGroups[] = {
    {"mp4", {"MMP4", "IPAN", "M4V", "MPS3", "XPAN", "IPON", "IPOD", "AVC"}},
    {"avi", {"AVI", "GAVI", "WAVI", "HAVI"}},
    {"asf", {"WMV", "ASF"}},
    {"mov", {"MOV"}},
    {"mpeg", {"MPG1", "MPG2", "HMP2", "TS", "TRP"}},
    {"webm", {"WEBM"}},
    {"3gp", {"3GP", "3GP2"}},
    {"dv", {"DV"}},
    {"mp3", {"MP3"}},
    {"ac3", {"AC3"}},
    {"aac", {"AAC"}},
    {"wav", {"WAV"}},
    {"ogg", {"OGG"}},
    {"ape", {"APE"}},
    {"psp", {"PSP"}},
    {"flv", {"F4V"}},
    {"swf", {"AVM2"}},
    {"", {"MKV", "HMKV", "M4A", "MKA", "GIFV"}},
};

template <size_t N>
void fill(QMap<QString, QString>& map, const CodeGroup (&groups)[N])
{
    for (const CodeGroup& group : groups) {
        // QMap::insert replaces an existing key, so a repeated call, or a code listed twice, keeps
        // the last group's name.
        for (const char* code : group.codes)
            map.insert(QString::fromLatin1(code), QString::fromLatin1(group.name));
    }
}

QString normalisedCode(const QString& code)
{
    // " avi " becomes "AVI"; the tables are upper case, so "flv1" finds FLV1.
    return code.trimmed().toUpper();
}

} // namespace

void initFourCCTable()
{
    fill(codecByFourCC, kCodecGroups);
    fill(muxerByFourCC, kMuxerGroups);
}

QString fourCCToCodec(const QString& code)
{
    const QString key = normalisedCode(code);
    // The key is the fallback, so an unknown "HEVC" comes back as itself, while a code mapped to
    // "" such as GIFV gives "".
    return codecByFourCC.value(key, key);
}

QString fourCCToMuxer(const QString& code)
{
    const QString key = normalisedCode(code);
    // constFind keeps a mapped empty value (MKV gives "") apart from an absent key.
    const auto found = muxerByFourCC.constFind(key);
    if (found != muxerByFourCC.constEnd())
        return found.value();
    if (key == QLatin1String("GIF"))
        return QString();
    return key;
}
