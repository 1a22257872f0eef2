#pragma once

#include <QString>
#include <QStringList>

/// One still-frame request as the video editor words it. Only this command line is accepted:
///   -type convert ffmpeg -ss <time> -i <file> -f image2 -frames:v 1 [-vf scale=W:H] -y <out.png>
/// Options after "ffmpeg" may come in any order; each may appear once; the output comes last.
struct GrabRequest
{
    qint64 seekMicroseconds = 0;
    QString inputFile;
    QString outputFile;
    int width = 0;  // 0: the video's own size
    int height = 0;
    bool overwrite = false;

    /// Reads `arguments` (without the program name). False with `error` set when anything is
    /// unknown, missing, repeated or out of range.
    static bool parse(const QStringList& arguments, GrabRequest* request, QString* error);
};
