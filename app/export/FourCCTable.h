#pragma once

#include <QMap>
#include <QString>

// The output profiles name encoders and containers by four-character codes ("M264", "AVI ",
// "flv1"); the writer wants FFmpeg's names. These two maps turn one into the other. Keys are
// upper case without blanks; an empty value is a real entry (the code names no encoder or
// muxer of its own). Filled once at start-up by initFourCCTable, read-only afterwards, GUI
// thread only.
extern QMap<QString, QString> codecByFourCC; // code -> FFmpeg encoder name
extern QMap<QString, QString> muxerByFourCC; // code -> FFmpeg muxer name

/// Fills both maps; a second call writes the same pairs again.
void initFourCCTable();

/// The code trimmed and upper-cased, then its encoder name when the map has it, else the
/// trimmed upper-case code itself ("Xvid" -> "libxvid", "AVI " -> "AVI").
QString fourCCToCodec(const QString& code);

/// As fourCCToCodec with the muxer map, except that an unmapped "GIF" gives "".
QString fourCCToMuxer(const QString& code);
