#pragma once

#include <QString>

// Texts shared by the whole program: formats, server addresses, file-dialog filters and
// style templates. Each constant exists once in the process (C++17 inline variables); its
// value is fixed before main runs and only read afterwards. A global of another source file
// that is initialised from one of these (g_config's tracking id, for example) may rely on it
// being ready, because every such file includes this header before its own definitions.
//
// Address templates are filled with QString::arg in placeholder order (%1 first).

namespace SharedConstantsDetail {

// The servers are deployment values: the environment may name others (tests point them at
// servers of their own); the defaults are ours.
inline QString serverBase(const char* variable, const char* fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

} // namespace SharedConstantsDetail

/// Base of the usage-trace, log-upload and update-check addresses (no trailing "/").
inline const QString TRACE_SERVER =
    SharedConstantsDetail::serverBase("VORLIN_TRACE_SERVER", "https://trace.vorlin.example");
/// Base of the theme and music downloads (no trailing "/").
inline const QString THEME_SERVER =
    SharedConstantsDetail::serverBase("VORLIN_THEME_SERVER", "https://themes.vorlin.example");

inline const QString TIME_FORMAT_MS = QStringLiteral("HH:mm:ss.zzz");
inline const QString DATETIME_FORMAT = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// %6 comes first in the text: from=%6, then to=%1 ... desc=%5.
inline const QString TRACE_URL_UPLOAD =
    TRACE_SERVER + QStringLiteral("/api/trace/upload/?from=%6&to=%1&videoid=%2&title=%3&tags=%4&desc=%5");
inline const QString TRACE_URL_MAKE =
    TRACE_SERVER + QStringLiteral("/api/trace/make/?from=%6&picnum=%1&theme=%2&music=%3&format=%4&uid=%5");
inline const QString TRACE_URL_ACTIVE =
    TRACE_SERVER + QStringLiteral("/api/trace/active/?from=%1&uid=%2&appname=%3&dpi=%4");
inline const QString TRACE_URL_INSTALL =
    TRACE_SERVER + QStringLiteral("/api/trace/install/?from=%1&uid=%2&appname=%3&vender=%4");
inline const QString TRACE_URL_TOOLS =
    TRACE_SERVER + QStringLiteral("/api/trace/tools/?tool=%1&videonum=%2&uid=%3&time=%4&code=%5&tags=%6");
inline const QString TRACE_URL_CRASH = TRACE_SERVER + QStringLiteral("/api/trace/crash/?uid=%1");
inline const QString TRACE_URL_FULLMAKE =
    TRACE_SERVER + QStringLiteral("/api/trace/fullmake/?from=%1&clipnum=%2&duration=%3&format=%4&uid=%5");
inline const QString TRACE_URL_UPDATE = TRACE_SERVER + QStringLiteral("/api/trace/update/?cur_ver=%1&appid=%2");
inline const QString TRACE_URL_UPLOADLOG = TRACE_SERVER + QStringLiteral("/api/trace/uploadlog");
inline const QString TRACE_URL_UPLOAD_POST = TRACE_SERVER + QStringLiteral("/api/trace/upload");

/// Base address of music downloads, ending in "/music/"; a catalogue entry's file name follows.
inline const QString MUSIC_BASE_URL = THEME_SERVER + QStringLiteral("/music/");
/// The same address under the name the catalogue code uses.
inline const QString& musicBaseUrl = MUSIC_BASE_URL;

// File-dialog filters. The double blanks and the repeated "*.M4A" are part of the labels.
inline const QString FILTER_ALL_SUPPORTED = QStringLiteral(
    "All supported files(*.MP4 *.FLV *.AVI *.MOV *.VOB *.3GP *.ASF *.F4V *.M4V *.MPG *.MPEG *.TS *.TRP "
    "*.M2TS *.MTS *.DV *.TOD *.EVO *.RM *.RMVB *.DIVX *.OGV *.VRO  *.DAT *.WMV *.MKV *.DVR-MS *.JPG *.PNG "
    "*.TIF *.ICO *.DIB *.JPEG *.JPE *.JFIF *.TIFF)");
inline const QString FILTER_IMAGES =
    QStringLiteral("Image Files(*.JPG *.PNG *.TIF *.ICO *.DIB *.JPEG *.JPE *.JFIF *.TIFF *.EMF)");
inline const QString FILTER_VIDEOS = QStringLiteral(
    "All video files(*.MP4 *.FLV *.AVI *.VOB *.MOV *.3GP *.ASF  *.F4V *.M4V *.MPG *.MPEG *.TS *.TRP *.M2TS "
    "*.MTS *.DV *.TOD *.EVO *.RM *.RMVB *.DIVX *.OGV *.VRO  *.DAT *.WMV *.MKV *.DVR-MS)");
inline const QString FILTER_AUDIO = QStringLiteral(
    "Audio files(*.AAC *.AC3 *.AIF *.AIFF *.AU *.FLAC *.M4A *.MKA *.MP2 *.MP3 *.OGG *.WAV *.WMA *.CAF *.RA "
    "*.CUE *.AMR *.APE *.M4B *.M4A *.M4P *.M4R)");

/// Shown for a catalogue entry whose own picture has not been downloaded yet.
inline const QString DEFAULT_DOWNLOAD_IMAGE = QStringLiteral(":/images/Skin/Main/download_default.png");

inline const QString STYLE_BACKGROUND_IMAGE = QStringLiteral(
    "background-position:center center;background-repeat:no-repeat; background-image:url(%1);");
inline const QString STYLE_BORDER_IMAGE = QStringLiteral(
    "background-position:center center;background-repeat:no-repeat; border-image:url(%1);");

/// 102 patterns separated by ";" ("*.ico" and "*.dng" occur twice).
inline const QString IMAGE_EXTENSIONS = QStringLiteral(
    "*.bmp;*.jpg;*.jpeg;*.jp2;*.gif;*.png;*.ico;*.html;*.info;*.miff;*.m2v;*.mpc;*.ico;*.mtv;*.pdb;*.rgb;"
    "*.sfw;*.sgi;*.tif;*.tiff;*.uyvy;*.viff;*.ycbcr;*.yuv;*.emf;*.cmyk;*.dot;*.fax;*.art;*.jng;*.pcl;*.map;"
    "*.win;*.logo;*.rose;*.app1;*.icc;*.tile;*.vid;*.picon;*.scan;*.cur;*.wmf;*.avs;*.cgm;*.cin;*.crw;*.cut;"
    "*.dcm;*.dcr;*.dcx;*.dib;*.dng;*.dpx;*.epi;*.eps;*.ept;*.msl;*.mvg;*.man;*.mat;*.mng;*.sun;*.svg;*.tga;"
    "*.tim;*.vmf;*.dng;*.pict;*.print;*.pnm;*.ppm;*.fig;*.epdf;*.pbm;*.pcx;*.ps;*.cr2;*.djvu;*.exr;*.fits;"
    "*.fpx;*.gplt;*.gray;*.jpc;*.mrw;*.otb;*.pam;*.pef;*.pfm;*.pxi;*.psd;*.pwp;*.raf;*.rla;*.xbm;*.xpm;*.xwd;"
    "*.x3f;*.iptc;*.jfif;*.jpe");

/// Analytics property id sent with every hit unless the setting "/base/gaTrackerId" names another.
inline const QString GA_TRACKING_ID = QStringLiteral("UA-00000000-1");
