/*
 * Checks an ffmpeg-style still-frame command line word by word and fills a GrabRequest from it.
 * parse walks the options after the fixed head, refusing any repeat, unknown option or missing
 * value. It hands the -ss and -vf values to parseSeek and parseScale, which write their fields or
 * set *error. The request is reset before the walk, so on failure it may hold part of the line.
 */
#include "GrabRequest.h"

#include <QRegularExpression>
#include <QSet>

extern "C" {
#include <libavutil/parseutils.h>
}

namespace {

// A larger picture than this is no cell of a strip; refusing it keeps allocations sane.
constexpr int kLargestSide = 16384;

bool parseScale(const QString& filter, GrabRequest* request, QString* error)
{
    // At most five digits keep toInt from overflowing, and the range check then refuses 0 and
    // anything above kLargestSide. For example, scale=320:180 gives 320x180, while scale=0:180 and
    // scale=20000:180 fail.
    static const QRegularExpression pattern(QStringLiteral("^scale=(\\d{1,5}):(\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(filter);
    if (!match.hasMatch()) {
        *error = QStringLiteral("only the filter scale=W:H is supported, not \"%1\"").arg(filter);
        return false;
    }
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
        *error = QStringLiteral("scale size %1x%2 is out of range").arg(width).arg(height);
        return false;
    }
    request->width = width;
    request->height = height;
    return true;
}

bool parseSeek(const QString& text, GrabRequest* request, QString* error)
{
    int64_t microseconds = 0;
    // av_parse_time in duration mode takes forms such as 1.5 or 00:01:02.5 and yields microseconds
    // (1.5 gives 1500000). It accepts a leading minus too, which is refused first.
    if (text.startsWith(QLatin1Char('-')) || av_parse_time(&microseconds, text.toUtf8().constData(), 1) < 0) {
        *error = QStringLiteral("invalid seek time \"%1\"").arg(text);
        return false;
    }
    request->seekMicroseconds = microseconds;
    return true;
}

} // namespace

bool GrabRequest::parse(const QStringList& arguments, GrabRequest* request, QString* error)
{
    const QStringList head = {QStringLiteral("-type"), QStringLiteral("convert"), QStringLiteral("ffmpeg")};
    // mid also compares a shorter list as unequal, so a line of fewer than three words fails here.
    if (arguments.mid(0, head.size()) != head) {
        *error = QStringLiteral("the command line must begin with: -type convert ffmpeg");
        return false;
    }
    *request = GrabRequest();
    QSet<QString> seen;
    bool haveInput = false;
    for (int i = head.size(); i < arguments.size(); ++i) {
        const QString& word = arguments.at(i);
        // The first word without a dash must be the last word and is the output. Option values are
        // consumed by ++i below, so a value is never taken for the output.
        if (!word.startsWith(QLatin1Char('-'))) {
            if (i != arguments.size() - 1) {
                *error = QStringLiteral("unexpected argument \"%1\" before the end").arg(word);
                return false;
            }
            request->outputFile = word;
            break;
        }
        // -y counts too: every option, valued or not, may appear once.
        if (seen.contains(word)) {
            *error = QStringLiteral("option %1 given twice").arg(word);
            return false;
        }
        seen.insert(word);
        if (word == QLatin1String("-y")) {
            request->overwrite = true;
            continue;
        }
        // -f and -frames:v are checked against their one supported value but store nothing.
        static const QSet<QString> valued = {QStringLiteral("-ss"), QStringLiteral("-i"), QStringLiteral("-f"),
                                             QStringLiteral("-frames:v"), QStringLiteral("-vf")};
        if (!valued.contains(word)) {
            *error = QStringLiteral("unknown option %1").arg(word);
            return false;
        }
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("option %1 needs a value").arg(word);
            return false;
        }
        const QString value = arguments.at(++i);
        if (word == QLatin1String("-ss")) {
            if (!parseSeek(value, request, error))
                return false;
        } else if (word == QLatin1String("-i")) {
            if (value.isEmpty()) {
                *error = QStringLiteral("the input file name is empty");
                return false;
            }
            request->inputFile = value;
            haveInput = true;
        } else if (word == QLatin1String("-f")) {
            if (value != QLatin1String("image2")) {
                *error = QStringLiteral("only the output format image2 is supported, not \"%1\"").arg(value);
                return false;
            }
        } else if (word == QLatin1String("-frames:v")) {
            if (value != QLatin1String("1")) {
                *error = QStringLiteral("only one frame can be written, not \"%1\"").arg(value);
                return false;
            }
        } else if (!parseScale(value, request, error)) {
            return false;
        }
    }
    // Only -i and the output are required. Without -ss the seek stays 0, and without -vf the size
    // stays the video's own.
    if (!haveInput) {
        *error = QStringLiteral("no input file (-i) given");
        return false;
    }
    if (request->outputFile.isEmpty()) {
        *error = QStringLiteral("no output file given");
        return false;
    }
    // The check ignores case, so OUT.PNG passes.
    if (!request->outputFile.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        *error = QStringLiteral("the output must be a .png file: \"%1\"").arg(request->outputFile);
        return false;
    }
    return true;
}
