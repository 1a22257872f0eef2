/*
 * Compares the shipped profile resources of kinds 0, 1 and 2 with tables written out by hand.
 * rawProfiles gives each profile's texts as written, before any code mapping, and
 * ProfileFiles::loadAllOf gives the parsed MFormatInfo objects; the fixture collects both, kind
 * after kind. Identities are checked position by position against the raw list and entry runs
 * against expanded run descriptions. Default entries are checked through each loaded list's
 * current entry, and web entries row by row. The resource bytes are checked for their byte order
 * mark and XML declaration.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ProfileFiles.h"
#include "QtPrinting.h"
#include "RawProfiles.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"

// The shipped profile resources against the figures they were authored from: identities, codes
// as written, the runs of entries in order, the default entries and the web entries in full.

namespace {

// One row per profile. kind selects the resource group read by rawProfiles and loadAllOf, and
// every text is compared exactly, trailing blanks in codes included.
struct Identity {
    int kind;
    const char* id;
    const char* name;
    const char* enabled;
    const char* icon;
    const char* format;
    const char* fourCC;
    const char* description;
};

// The rows must follow the concatenated order of kinds 0, 1 and 2, because the identity test
// compares them by index. The group sizes of 13, 12 and 3 are checked as well.
const Identity kIdentities[] = {
    {0, "1003", "MP4", "True", "Iconmp4", ".mp4", "MMP4",
        "MP4 Video format with H264/MPEG-4 configure,high picture quality"},
    {0, "1006", "AVI", "True", "Iconavi", ".avi", "AVI ",
        "Audio-Video Interleaved Video format, allow synchronous audio-with-video playback"},
    {0, "1004", "WMV", "True", "IconWmv", ".wmv", "WMV ",
        "Windows Media Video format,widely used for network transmission"},
    {0, "1001", "MOV", "True", "IconMov", ".mov", "MOV ",
        "Apple QuickTime format, widely used for network transmission"},
    {0, "2400", "FLV", "True", "IconFlv", ".flv", "flv ",
        "Flash Video format,Widely used network Video streaming media format(Flash Video Files)"},
    {0, "1005", "MKV", "True", "IconMkv", ".mkv", "MKV ",
        "Matroska Video format,the extensible open standard Audio/Video Container"},
    {0, "1100", "TS", "True", "IconHDTS", ".ts", "TS  ", "H264/MPEG-2 Transport Stream with HD standards"},
    {0, "1014", "3GP", "False", "Icon3gp", ".3gp", "3GP ", "3GP(3rd Generation Partnership Project)Multimedia format"},
    {0, "1010", "MPEG-2", "False", "IconMpg2NTSC", ".mpg", "MPG2", "MPEG-2 Video format optimized for television"},
    {0, "1012", "WEBM", "True", "IconWebM", ".webm", "WEBM", "WebM is an audio-video format for use with HTML5 video"},
    {0, "1406", "MPEG", "True", "iconMpg", ".mpg", "MPG2", "MPEG Video format optimized for television"},
    {0, "2403", "GIF", "False", "IconGif", ".gif", "gif ", "H264 profile for HTML 5"},
    {0, "1200", "MP3", "False", "Iconmp3", ".mp3", "MP3 ",
        "A popular compression format used for audio files on computers and portable devices,with excellent sound "
        "quality and small size"},
    {1, "1844", "iPhone", "True", "IconiPhone6", ".mp4", "IPAN", "H.264 profile optimized for iPhone"},
    {1, "1842", "iPad", "True", "IconiPadAir", ".mp4", "IPAN", "H.264 profile optimized for iPad"},
    {1, "1810", "Apple TV", "True", "IconAppleTV", ".mp4", "IPAN", "H.264 profile optimized for Apple TV"},
    {1, "1802", "iPod", "False", "Iconipodclassic", ".mp4", "IPOD", "H.264/MPEG-4 profile optimized for iPod"},
    {1, "2780", "Galaxy S5", "True", "IconGalaxyS5", ".mp4", "IPAN", "H.264 profile optimized for Galaxy S5"},
    {1, "3004", "Smart Phone", "True", "IconSmartPhone", ".mp4", "IPAN", "H.264 profile optimized for Smart Phone"},
    {1, "3005", "Android Generic", "True", "IconAndroid", ".mp4", "IPAN", "H.264 profile optimized for Android Phone"},
    {1, "3014", "Nexus", "True", "Iconnexus10", ".mp4", "IPAN", "H.264 profile optimized for Nexus"},
    {1, "1311", "Xbox one", "True", "Iconboxone", ".wmv", "WMV ", "Windows Media Video profile optimized for Xbox one"},
    {1, "1310", "PS4", "False", "IconPs4", ".mp4", "MPS3", "H.264 profile optimized for Sony PS4"},
    {1, "1305", "Wii", "False", "IconWii", ".avi", "WAVI", "AVI(MJPEG) Video format optimized for Wii"},
    {1, "2003", "SONY TV", "True", "IconSONGYTV", ".mp4", "IPAN", "H.264 profile optimized for SONY TV"},
    {2, "youtube", "Youtube Video", "True", "Icon3DRedBlueYoutubeVideoHD", ".mp4", "AVC ",
        "H.264 profile, anaglyph image, red-cyan format for sharing on Youtube 3D Channel"},
    {2, "facebook", "Facebook Video", "True", "IconFacebookVIDEO", ".mp4", "IPAN", "H264 profile for Facebook Video"},
    {2, "vimeo", "Vimeo", "True", "IconVimeo", ".mp4", "IPAN", "H.264 profile optimized for Vimeo"},
};

// The entry runs as the profile figures write them: "CODE" (items); S8 stands for the eight
// common frame sizes. A null default code: the profile has no element of that side.
struct Runs {
    const char* id;
    const char* defVideo;
    const char* defResolution;
    // Quoted codes keep their blanks, as in "AC3 ", because they are compared with the raw text
    // before the FourCC table trims them.
    const char* video;
    const char* defAudio;
    // Kept as text because the raw profile keeps the attribute as a string.
    const char* defChannel;
    const char* audio;
};

// Rows are looked up by id, so their order here is free. A profile such as 1005 may list the same
// code in two runs, and each run gives its own entries.
const Runs kRuns[] = {
    {"1003", "H264", "1280*720", R"("MP4V" (S8); "M264" (S8); "H264" (S8, 3840*2160, 4096*2160))", "MAAC", "2",
        R"("MAAC" (2, 6))"},
    {"1006", "havc", "1280*720", R"("Xvid" (S8); "MJPG" (S8); "havc" (S8))", "AC3 ", "2",
        R"("MP3 " (1, 2); "APCM" (1, 2); "PCM " (1, 2); "AC3 " (2, 6))"},
    {"1004", "HVC1", "1280*720", R"("WMV2" (S8); "WMV3" (S8); "HVC1" (S8))", "WMA9", "2",
        R"("WMA8" (2); "WMA9" (2, 6))"},
    {"1001", "H264", "1280*720",
        R"("Xvid" (S8); "H264" (S8, 320*240, 352*288, 640*480, 720*480, 720*576, 1280*720, 1440*1080, 1920*1080, 3840*2160, 4096*2160))",
        "AAC ", "2", R"("AAC " (2, 6))"},
    {"2400", "X264", "1280*720", R"("flv1" (S8); "X264" (S8))", "fmp3", "2", R"("fmp3" (1, 2))"},
    {"1005", "H264", "1280*720", R"("H264" (S8); "Xvid" (S8); "H264" (S8, 3840*2160, 4096*2160))", "AAC ", "2",
        R"("AAC " (2, 6); "AC3 " (2, 6); "MP3 " (1, 2))"},
    {"1100", "H264", "1280*720", R"("H264" (1280*720, 1920*1080); "HMP2" (1280*720, 1920*1080))", "AC3 ", "2",
        R"("AC3 " (2, 6))"},
    {"1014", "H263", "352*288", R"("H263" (128*96, 176*144, 352*288); "Xvid" (128*96, 176*144, 352*288))", "AMRN", "1",
        R"("AAC " (1, 2); "AMRN" (1))"},
    {"1010", "mp2v", "1280*720", R"("mp2v" (S8))", "MP2A", "2", R"("MP2A" (1, 2); "AC3 " (2, 6))"},
    {"1012", "VP8 ", "1280*720", R"("VP8 " (S8))", "VBIS", "2", R"("VBIS" (1, 2))"},
    {"1406", "mp2v", "1280*720", R"("mp2v" (S8))", "MP2A", "2", R"("MP2A" (1, 2); "AC3 " (2, 6))"},
    {"2403", "GIFV", "640*360",
        R"("GIFV" (128*96, 176*144, 240*180, 320*240, 352*288, 640*360, 640*480, 720*480, 720*576, 1280*720, 1440*1080, 1920*1080))",
        nullptr, nullptr, nullptr},
    {"1200", nullptr, nullptr, nullptr, "MP3 ", "2", R"("MP3 " (1, 2))"},
    {"1844", "IPAN", "1334*750",
        R"("IPAN" (320*240, 480*320, 640*480, 720*480, 854*480, 1334*750, 1280*720, 1920*1080); "MPAN" (320*240, 480*320, 640*480))",
        "MAAC", "2", R"("MAAC" (1, 2))"},
    {"1842", "IPAN", "768*576",
        R"("IPAN" (320*240, 480*320, 640*480, 720*480, 768*576, 960*640, 1280*720, 1920*1080); "MPAN" (320*240, 480*320, 640*480))",
        "MAAC", "2", R"("MAAC" (1, 2))"},
    {"1810", "IPAN", "768*576",
        R"("IPAN" (320*240, 480*320, 640*480, 720*480, 768*576, 960*640, 1280*720); "MPAN" (320*240, 480*320, 640*480))",
        "MAAC", "2", R"("MAAC" (2, 6))"},
    {"1802", "IM4V", "320*240", R"("IAVC" (320*240, 640*480); "IM4V" (320*240, 640*480))", "MAAC", "2",
        R"("MAAC" (1, 2))"},
    {"2780", "IPAN", "854*480",
        R"("IPAN" (320*240, 480*320, 640*480, 720*480, 854*480, 1280*720, 1920*1080); "MPAN" (320*240, 480*320, 640*480))",
        "MAAC", "2", R"("MAAC" (1, 2))"},
    {"3004", "IPAN", "854*480",
        R"("IPAN" (320*240, 480*320, 640*480, 720*480, 854*480, 1280*720, 1920*1080); "MPAN" (320*240, 480*320, 640*480))",
        "MAAC", "2", R"("MAAC" (1, 2))"},
    {"3005", "IPAN", "480*320", R"("IPAN" (320*240, 480*320, 720*480, 800*480, 854*480, 960*540, 1024*600, 1280*720))",
        "MAAC", "2", R"("MAAC" (1, 2))"},
    {"3014", "IPAN", "854*480", R"("IPAN" (320*240, 480*320, 720*480, 854*480, 1280*720))", "MAAC", "2",
        R"("MAAC" (1, 2))"},
    {"1311", "WMV3", "1280*720", R"("WMV3" (1280*720, 1920*1080))", "WMA9", "2", R"("WMA8" (2); "WMA9" (2))"},
    {"1310", "PS3H", "1280*720", R"("PS3H" (320*240, 480*320, 640*480, 720*480, 1280*720, 1920*1080))", "MAAC", "2",
        R"("MAAC" (2, 6))"},
    {"1305", "MJPG", "640*480", R"("MJPG" (640*480))", "PCM ", "2", R"("PCM " (1, 2))"},
    {"2003", "IPAN", "768*576", R"("IPAN" (320*240, 480*320, 640*480, 720*480, 768*576, 960*640, 1280*720, 1920*1080))",
        "MAAC", "2", R"("MAAC" (2, 6))"},
    {"youtube", "H264", "1920*1080", R"("H264" (640*480, 1280*720, 1920*1080))", "MAAC", "2", R"("MAAC" (2, 6))"},
    {"facebook", "H264", "1280*720", R"("H264" (640*480, 1280*720, 1920*1080))", "MAAC", "2", R"("MAAC" (2, 6))"},
    {"vimeo", "IPAN", "640*360", R"("IPAN" (640*480, 1280*720, 1920*1080))", "MAAC", "2", R"("MAAC" (2, 6))"},
};

// The values of the default entries.
struct Defaults {
    const char* id;
    const char* videoCode;
    const char* resolution;
    const char* bitrate;
    const char* lw;
    const char* mi;
    const char* hi;
    const char* frameRate;
    const char* audioCode;
    int channel;
    const char* sampleRate;
    const char* audioBitrate;
};

// Video figures are the loaded current entry's texts, and videoCode is the raw code at that
// entry's index. That is how 1003 ends up on an entry coded M264 although its default code is
// H264: the M264 run comes first and matches the default size. A null code marks a side the
// profile lacks.
const Defaults kDefaults[] = {
    {"1003", "M264", "1280*720", "4000 kbps", "3000 kbps", "5000 kbps", "6000 kbps", "30 fps", "MAAC", 2, "44100 Hz",
        "256 kbps"},
    {"1006", "havc", "1280*720", "4000 kbps", "3000 kbps", "4000 kbps", "5000 kbps", "30 fps", "AC3 ", 2, "44100 Hz",
        "128 kbps"},
    {"1004", "WMV2", "1280*720", "5000 kbps", "3000 kbps", "5000 kbps", "8000 kbps", "30 fps", "WMA8", 2, "44100 Hz",
        "128 kbps"},
    {"1001", "H264", "1280*720", "4000 kbps", "3000 kbps", "5000 kbps", "8000 kbps", "30 fps", "AAC ", 2, "44100 Hz",
        "256 kbps"},
    {"2400", "X264", "1280*720", "4000 kbps", "3000 kbps", "4000 kbps", "8000 kbps", "30 fps", "fmp3", 2, "44100 Hz",
        "128 kbps"},
    {"1005", "H264", "1280*720", "4000 kbps", "3000 kbps", "4000 kbps", "8000 kbps", "30 fps", "AAC ", 2, "44100 Hz",
        "256 kbps"},
    {"1100", "H264", "1280*720", "5000 kbps", "4000 kbps", "5000 kbps", "7000 kbps", "24 fps", "AC3 ", 2, "48000 Hz",
        "192 kbps"},
    {"1014", "H263", "352*288", "256 kbps", "160 kbps", "256 kbps", "384 kbps", "15 fps", "AMRN", 1, "8000 Hz",
        "12 kbps"},
    {"1010", "mp2v", "1280*720", "10000 kbps", "8000 kbps", "10000 kbps", "15000 kbps", "30 fps", "MP2A", 2, "44100 Hz",
        "128 kbps"},
    {"1012", "VP8 ", "1280*720", "5000 kbps", "3000 kbps", "5000 kbps", "8000 kbps", "30 fps", "VBIS", 2, "44100 Hz",
        "128 kbps"},
    {"1406", "mp2v", "1280*720", "10000 kbps", "8000 kbps", "10000 kbps", "15000 kbps", "30 fps", "MP2A", 2, "44100 Hz",
        "128 kbps"},
    {"2403", "GIFV", "640*360", "1500 kbps", "1000 kbps", "1500 kbps", "2000 kbps", "10 fps", nullptr, 0, nullptr,
        nullptr},
    {"1200", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "MP3 ", 2, "44100 Hz", "128 kbps"},
    {"1844", "IPAN", "1334*750", "2500 kbps", "1500 kbps", "2500 kbps", "3000 kbps", "30 fps", "MAAC", 2, "48000 Hz",
        "128 kbps"},
    {"1842", "IPAN", "768*576", "1500 kbps", "1200 kbps", "1500 kbps", "2500 kbps", "30 fps", "MAAC", 2, "48000 Hz",
        "128 kbps"},
    {"1810", "IPAN", "768*576", "1500 kbps", "1200 kbps", "1500 kbps", "2500 kbps", "30 fps", "MAAC", 2, "48000 Hz",
        "128 kbps"},
    {"1802", "IM4V", "320*240", "512 kbps", "384 kbps", "512 kbps", "768 kbps", "30 fps", "MAAC", 2, "44100 Hz",
        "128 kbps"},
    {"2780", "IPAN", "854*480", "2000 kbps", "1500 kbps", "2000 kbps", "2500 kbps", "30 fps", "MAAC", 2, "44100 Hz",
        "128 kbps"},
    {"3004", "IPAN", "854*480", "2000 kbps", "1500 kbps", "2000 kbps", "2500 kbps", "30 fps", "MAAC", 2, "44100 Hz",
        "128 kbps"},
    {"3005", "IPAN", "480*320", "768 kbps", "512 kbps", "768 kbps", "900 kbps", "30 fps", "MAAC", 2, "44100 Hz",
        "128 kbps"},
    {"3014", "IPAN", "854*480", "2000 kbps", "1500 kbps", "2000 kbps", "2500 kbps", "30 fps", "MAAC", 2, "44100 Hz",
        "128 kbps"},
    {"1311", "WMV3", "1280*720", "4000 kbps", "3000 kbps", "4000 kbps", "6000 kbps", "24 fps", "WMA8", 2, "44100 Hz",
        "128 kbps"},
    {"1310", "PS3H", "1280*720", "4000 kbps", "3000 kbps", "4000 kbps", "5000 kbps", "24 fps", "MAAC", 2, "44100 Hz",
        "128 kbps"},
    {"1305", "MJPG", "640*480", "4000 kbps", "3000 kbps", "4000 kbps", "6000 kbps", "30 fps", "PCM ", 2, "44100 Hz",
        "160 kbps"},
    {"2003", "IPAN", "768*576", "1500 kbps", "1200 kbps", "1500 kbps", "2500 kbps", "30 fps", "MAAC", 2, "44100 Hz",
        "128 kbps"},
    {"youtube", "H264", "1920*1080", "8000 kbps", "6000 kbps", "8000 kbps", "10000 kbps", "24 fps", "MAAC", 2,
        "48000 Hz", "192 kbps"},
    {"facebook", "H264", "1280*720", "4000 kbps", "3000 kbps", "4000 kbps", "5000 kbps", "30 fps", "MAAC", 2,
        "44100 Hz", "128 kbps"},
    {"vimeo", "IPAN", "640*480", "1200 kbps", "900 kbps", "1200 kbps", "2000 kbps", "30 fps", "MAAC", 2, "44100 Hz",
        "128 kbps"},
};

// One row per video entry of youtube, facebook and vimeo, in that order and in file order within
// each site. The web test walks these rows with a running index.
struct WebVideo {
    const char* id;
    const char* resolution;
    const char* bitrate;
    const char* lw;
    const char* mi;
    const char* hi;
    const char* frameRate;
    const char* bitrates;
    const char* frameRates;
};

// Exact list texts shared by several rows. Bitrate lists end with ";" while frame rate lists do
// not, and the comparison is exact.
const char* const kWebSlowRates = "23.97 fps;24 fps;25 fps;29.97 fps;30 fps";
const char* const kWebAllRates = "12 fps;15 fps;20 fps;23.97 fps;24 fps;25 fps;29.97 fps;30 fps";
const char* const kHighRates = "6000 kbps;8000 kbps;10000 kbps;12000 kbps;15000 kbps;20000 kbps;30000 kbps;";
const char* const kMiddleRates = "2000 kbps;3000 kbps;4000 kbps;5000 kbps;6000 kbps;8000 kbps;10000 kbps;";

const WebVideo kWebVideo[] = {
    {"youtube", "640*480", "6000 kbps", "6000 kbps", "8000 kbps", "10000 kbps", "24 fps", kHighRates, kWebSlowRates},
    {"youtube", "1280*720", "5000 kbps", "4000 kbps", "5000 kbps", "7000 kbps", "24 fps",
        "4000 kbps;5000 kbps;7000 kbps;10000 kbps;12000 kbps;15000 kbps;20000 kbps;30000 kbps;", kWebSlowRates},
    {"youtube", "1920*1080", "8000 kbps", "6000 kbps", "8000 kbps", "10000 kbps", "24 fps", kHighRates, kWebSlowRates},
    {"facebook", "640*480", "2000 kbps", "1200 kbps", "2000 kbps", "3000 kbps", "30 fps",
        "768 kbps;900 kbps;1000 kbps;1200 kbps;1500 kbps;2000 kbps;2500 kbps;3000 kbps;4000 kbps;", kWebAllRates},
    {"facebook", "1280*720", "4000 kbps", "3000 kbps", "4000 kbps", "5000 kbps", "30 fps", kMiddleRates, kWebAllRates},
    {"facebook", "1920*1080", "8000 kbps", "6000 kbps", "8000 kbps", "10000 kbps", "24 fps", kHighRates, kWebSlowRates},
    {"vimeo", "640*480", "1200 kbps", "900 kbps", "1200 kbps", "2000 kbps", "30 fps",
        "512 kbps;768 kbps;900 kbps;1000 kbps;1200 kbps;1500 kbps;2000 kbps;3000 kbps;", kWebAllRates},
    {"vimeo", "1280*720", "4000 kbps", "3000 kbps", "4000 kbps", "5000 kbps", "30 fps", kMiddleRates, kWebAllRates},
    {"vimeo", "1920*1080", "8000 kbps", "6000 kbps", "8000 kbps", "10000 kbps", "30 fps",
        "2000 kbps;4000 kbps;6000 kbps;8000 kbps;10000 kbps;20000 kbps;30000 kbps;", kWebAllRates},
};

// Rows for each web profile's two audio entries, kept in the same site order as kWebVideo.
struct WebAudio {
    const char* id;
    int channel;
    const char* sampleRate;
    const char* bitrate;
    const char* bitrates;
};

const WebAudio kWebAudio[] = {
    {"youtube", 2, "48000 Hz", "192 kbps", "128 kbps;160 kbps;192 kbps;"},
    {"youtube", 6, "48000 Hz", "192 kbps", "128 kbps;160 kbps;192 kbps;"},
    {"facebook", 2, "44100 Hz", "128 kbps", "96 kbps;128 kbps;192 kbps;256 kbps;320 kbps;"},
    {"facebook", 6, "44100 Hz", "128 kbps", "96 kbps;128 kbps;192 kbps;256 kbps;320 kbps;"},
    {"vimeo", 2, "44100 Hz", "128 kbps", "96 kbps;128 kbps;192 kbps;256 kbps;320 kbps;"},
    {"vimeo", 6, "44100 Hz", "128 kbps", "96 kbps;128 kbps;192 kbps;256 kbps;320 kbps;"},
};

// The eight sizes that S8 expands to, in the order the profiles list them.
const QStringList kS8 = {"320*240", "352*288", "640*480", "720*480", "720*576", "1280*720", "1440*1080", "1920*1080"};

QString text(const char* value)
{
    return QString::fromLatin1(value);
}

// "CODE" (items); ... expanded into one code and one item per entry.
void expandRuns(const char* runs, QStringList& codes, QStringList& items)
{
    // Each match captures the quoted code and the items in parentheses. The pattern wants exactly
    // one blank between them, as the tables are written.
    const QRegularExpression run(QStringLiteral("\"([^\"]*)\" \\(([^)]*)\\)"));
    auto it = run.globalMatch(text(runs));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Items split on ", ", blank included, and the code is repeated once per item so the two
        // lists stay parallel. "MAAC" (2, 6) yields codes MAAC, MAAC and items 2, 6, and S8 yields
        // eight of each.
        for (const QString& item : m.captured(2).split(QStringLiteral(", "))) {
            const QStringList expanded = item == QLatin1String("S8") ? kS8 : QStringList{item};
            for (const QString& one : expanded) {
                codes << m.captured(1);
                items << one;
            }
        }
    }
}

// Returns the first profile with that id as a pointer into the list, or null when no profile has
// it.
const RawProfile* findRaw(const QList<RawProfile>& profiles, const QString& id)
{
    for (const RawProfile& p : profiles) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

class ProfileData : public ::testing::Test {
protected:
    // The table is filled before loading so codes map to encoder names. Raw and loaded profiles
    // are appended kind by kind, so both lists run in kIdentities order.
    void SetUp() override
    {
        initFourCCTable();
        for (int kind : {0, 1, 2}) {
            m_raw += rawProfiles(kind);
            m_all += ProfileFiles::loadAllOf(kind, m_dir.path());
        }
    }
    void TearDown() override { qDeleteAll(m_all); }

    const MFormatInfo* loaded(const QString& id) const
    {
        for (const MFormatInfo* p : m_all) {
            if (p->id == id)
                return p;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    QList<RawProfile> m_raw;
    QList<MFormatInfo*> m_all; // disabled profiles included
};

} // namespace

TEST_F(ProfileData, ResourcesAreUtf16WithAMarkAndTheUtf16Declaration)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        QFile file(formatResourcePath(kind));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Makes sure the resource is long enough for the mark check and the decode below.
        ASSERT_GT(bytes.size(), 100);
        EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
        EXPECT_EQ(bytes.size() % 2, 0);
        // Skips the two-byte mark and reads the rest, an even byte count, as UTF-16 code units.
        // The text must open with the declaration and the Product root element.
        const QString decoded
            = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        EXPECT_TRUE(decoded.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Product>")));
    }
}

TEST_F(ProfileData, ProfilesStandInTheirOrderWithTheirIdentities)
{
    const int count = int(sizeof(kIdentities) / sizeof(kIdentities[0]));
    ASSERT_EQ(m_raw.size(), count);
    for (int i = 0; i < count; ++i) {
        const Identity& want = kIdentities[i];
        const RawProfile& got = m_raw.at(i);
        SCOPED_TRACE(want.id);
        EXPECT_EQ(got.id, text(want.id));
        EXPECT_EQ(got.name, text(want.name));
        EXPECT_EQ(got.enabled, text(want.enabled));
        EXPECT_EQ(got.icon, text(want.icon));
        EXPECT_EQ(got.format, text(want.format));
        EXPECT_EQ(got.fourCC, text(want.fourCC));
        EXPECT_EQ(got.description, text(want.description));
    }
    // The group sizes pin down how the concatenated rows split across the kinds.
    EXPECT_EQ(rawProfiles(0).size(), 13);
    EXPECT_EQ(rawProfiles(1).size(), 12);
    EXPECT_EQ(rawProfiles(2).size(), 3);
}

TEST_F(ProfileData, EntriesRunInOrderWithTheirCodesAsWritten)
{
    for (const Runs& want : kRuns) {
        SCOPED_TRACE(want.id);
        const RawProfile* got = findRaw(m_raw, text(want.id));
        ASSERT_NE(got, nullptr);
        // hasVideo must match whether the table gives a default code. When it does, the run text
        // expands to the parallel code and resolution lists the raw profile keeps in file order.
        EXPECT_EQ(got->hasVideo, want.defVideo != nullptr);
        if (want.defVideo) {
            EXPECT_EQ(got->defVideoCode, text(want.defVideo));
            EXPECT_EQ(got->defResolution, text(want.defResolution));
            QStringList codes;
            QStringList sizes;
            expandRuns(want.video, codes, sizes);
            EXPECT_EQ(got->videoCodes, codes);
            EXPECT_EQ(got->resolutions, sizes);
        }
        EXPECT_EQ(got->hasAudio, want.defAudio != nullptr);
        if (want.defAudio) {
            EXPECT_EQ(got->defAudioCode, text(want.defAudio));
            EXPECT_EQ(got->defChannel, text(want.defChannel));
            QStringList codes;
            QStringList channels;
            expandRuns(want.audio, codes, channels);
            EXPECT_EQ(got->audioCodes, codes);
            EXPECT_EQ(got->channels, channels);
        }
    }
}

TEST_F(ProfileData, DefaultEntriesCarryTheirFigures)
{
    for (const Defaults& want : kDefaults) {
        SCOPED_TRACE(want.id);
        const MFormatInfo* p = loaded(text(want.id));
        const RawProfile* raw = findRaw(m_raw, text(want.id));
        ASSERT_NE(p, nullptr);
        ASSERT_NE(raw, nullptr);
        if (want.videoCode) {
            const VideoEncParam* e = p->videoList->current;
            ASSERT_NE(e, nullptr);
            // The loaded entry holds only the mapped encoder, so its index in the loaded list
            // picks the raw code written at the same position. indexOf needs a non-const pointer,
            // hence the const_cast, and value gives an empty string when the index is -1.
            EXPECT_EQ(raw->videoCodes.value(p->videoList->entries.indexOf(const_cast<VideoEncParam*>(e))),
                text(want.videoCode));
            EXPECT_EQ(e->resolution, text(want.resolution));
            EXPECT_EQ(e->defVideoBitrate, text(want.bitrate));
            EXPECT_EQ(e->lw, text(want.lw));
            EXPECT_EQ(e->mi, text(want.mi));
            EXPECT_EQ(e->hi, text(want.hi));
            EXPECT_EQ(e->defFrameRate, text(want.frameRate));
        } else {
            // A profile without a VideoEnc element must load with its video list disabled.
            EXPECT_FALSE(p->videoList->enabled);
        }
        if (want.audioCode) {
            const AudioEncParam* a = p->audioList->current;
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(raw->audioCodes.value(p->audioList->entries.indexOf(const_cast<AudioEncParam*>(a))),
                text(want.audioCode));
            EXPECT_EQ(a->channel, want.channel);
            EXPECT_EQ(a->defSampleRate, text(want.sampleRate));
            EXPECT_EQ(a->defAudioBitrate, text(want.audioBitrate));
        } else {
            EXPECT_FALSE(p->audioList->enabled);
        }
    }
}

TEST_F(ProfileData, WebEntriesAreTheSitesFiguresInFull)
{
    // The counters run across all three sites, so kWebVideo and kWebAudio list rows in site order,
    // then entry order. The ASSERT_LT checks stop reads past the tables if a site gains entries,
    // and the final counts catch a site losing some.
    int videoRow = 0;
    int audioRow = 0;
    for (const char* id : {"youtube", "facebook", "vimeo"}) {
        SCOPED_TRACE(id);
        const MFormatInfo* p = loaded(text(id));
        ASSERT_NE(p, nullptr);
        for (const VideoEncParam* e : p->videoList->entries) {
            ASSERT_LT(videoRow, 9);
            const WebVideo& want = kWebVideo[videoRow++];
            SCOPED_TRACE(want.resolution);
            // Every web video entry maps to libx264, whatever code it is written with.
            EXPECT_EQ(e->encoder, QStringLiteral("libx264"));
            EXPECT_EQ(e->resolution, text(want.resolution));
            EXPECT_EQ(e->defVideoBitrate, text(want.bitrate));
            EXPECT_EQ(e->lw, text(want.lw));
            EXPECT_EQ(e->mi, text(want.mi));
            EXPECT_EQ(e->hi, text(want.hi));
            EXPECT_EQ(e->defFrameRate, text(want.frameRate));
            EXPECT_EQ(e->bitrateList, text(want.bitrates));
            EXPECT_EQ(e->frameRateList, text(want.frameRates));
        }
        for (const AudioEncParam* a : p->audioList->entries) {
            ASSERT_LT(audioRow, 6);
            const WebAudio& want = kWebAudio[audioRow++];
            SCOPED_TRACE(want.channel);
            EXPECT_EQ(a->encoder, QStringLiteral("aac"));
            EXPECT_EQ(a->channel, want.channel);
            EXPECT_EQ(a->defSampleRate, text(want.sampleRate));
            EXPECT_EQ(a->defAudioBitrate, text(want.bitrate));
            EXPECT_EQ(a->bitrateList, text(want.bitrates));
            // The sample rate list and the empty LW, MI and HI are the same for every web audio
            // entry, so they are left out of the table.
            EXPECT_EQ(a->sampleRateList, QStringLiteral("44100 Hz;48000 Hz"));
            EXPECT_TRUE(a->lw.isEmpty() && a->mi.isEmpty() && a->hi.isEmpty());
        }
    }
    EXPECT_EQ(videoRow, 9);
    EXPECT_EQ(audioRow, 6);
}
