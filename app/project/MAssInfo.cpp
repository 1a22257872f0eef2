/*
 * Holds one ASS subtitle script (script-info fields, named styles and dialogue lines) and converts
 * it to and from ASS text; it also imports SRT files as dialogues. fromAssText tracks the current
 * section line by line and hands Style and Dialogue lines to the MStyle and MDialogue parsers.
 * toAssText writes the three sections back with CRLF line ends. Styles and dialogues are created
 * with this object as parent, and dialogue times are held as ASS time text, converted with
 * msToAssTime and assTimeToMs.
 */
#include "MAssInfo.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include "AssTime.h"
#include "MDialogue.h"
#include "MSrtText.h"
#include "MStyle.h"
#include "shell/SharedUtils.h"

namespace {

const QString kDefaultStyle = QStringLiteral("Default");

// An invalid time gives empty text.
QString srtTimeText(const QTime& time)
{
    return time.isValid() ? msToAssTime(time.msecsSinceStartOfDay()) : QString();
}

// An SRT time such as "00:01:02,500" is read as "00:01:02.500". Text that does not fit the format
// gives an invalid time.
QTime readSrtTime(const QString& text)
{
    return QTime::fromString(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')),
                             QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace

MAssInfo::MAssInfo(QObject* parent)
    : QObject(parent)
{
}

MAssInfo::~MAssInfo()
{
    qDeleteAll(dialogues);
}

QString MAssInfo::toAssText()
{
    QStringList lines;
    lines << QStringLiteral("[Script Info]") << QStringLiteral("Title: %1").arg(title)
          << QStringLiteral("ScriptType: %1").arg(scriptType) << QStringLiteral("WrapStyle: %1").arg(wrapStyle)
          << QStringLiteral("PlayResX: %1").arg(playResX) << QStringLiteral("PlayResY: %1").arg(playResY)
          << QStringLiteral("ScaledBorderAndShadow: %1").arg(scaledBorderAndShadow)
          << QStringLiteral("Video Aspect Ratio: %1").arg(videoAspectRatio)
          << QStringLiteral("Video Zoom: %1").arg(videoZoom) << QStringLiteral("Video Position: %1").arg(videoPosition);
    if (!videoFile.isEmpty())
        lines << QStringLiteral("Video File: %1").arg(videoFile);
    lines << QString() << QStringLiteral("[V4+ Styles]")
          << QStringLiteral("Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                            "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                            "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding");
    // An empty style map gets a default MStyle under "Default", so the written section always
    // holds a style. This changes the object itself.
    if (styles.isEmpty())
        styles.insert(kDefaultStyle, new MStyle(this));
    for (MStyle* style : qAsConst(styles)) {
        // Null entries in the map are skipped.
        if (style)
            lines << QStringLiteral("Style: ") + style->toString();
    }
    lines << QString() << QStringLiteral("[Events]")
          << QStringLiteral("Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text")
          << QString();
    for (MDialogue* dialogue : qAsConst(dialogues))
        lines << dialogue->toString();
    QString text;
    // Every line ends in "\r\n", the last one included.
    for (const QString& line : qAsConst(lines))
        text += line + QStringLiteral("\r\n");
    return text;
}

// The first prefix the line starts with decides the field, with letter case ignored. Numeric
// fields read text that is not a number as 0, so "PlayResX: 1920" sets 1920. Returns false for any
// other line, so the caller can try it as a style or event.
bool MAssInfo::readScriptInfo(const QString& line)
{
    static const QString prefixes[] = {
        QStringLiteral("Title:"),    QStringLiteral("ScriptType:"),         QStringLiteral("WrapStyle:"),
        QStringLiteral("PlayResX:"), QStringLiteral("PlayResY:"),           QStringLiteral("ScaledBorderAndShadow:"),
        QStringLiteral("Video Aspect Ratio:"), QStringLiteral("Video Zoom:"), QStringLiteral("Video Position:"),
        QStringLiteral("Video File:")};
    int which = -1;
    for (int i = 0; i < int(sizeof(prefixes) / sizeof(prefixes[0])); ++i) {
        if (line.startsWith(prefixes[i], Qt::CaseInsensitive)) {
            which = i;
            break;
        }
    }
    if (which < 0)
        return false;
    // The value is everything after the prefix, trimmed.
    const QString value = line.mid(prefixes[which].size()).trimmed();
    switch (which) {
    case 0: title = value; break;
    case 1: scriptType = value; break;
    case 2: wrapStyle = value.toInt(); break;
    case 3: playResX = value.toInt(); break;
    case 4: playResY = value.toInt(); break;
    case 5: scaledBorderAndShadow = value; break;
    case 6: videoAspectRatio = value; break;
    case 7: videoZoom = value.toInt(); break;
    case 8: videoPosition = value.toInt(); break;
    default: videoFile = value; break;
    }
    return true;
}

void MAssInfo::fromAssText(const QString& text)
{
    if (text.isEmpty())
        return;
    bool inScriptInfo = false;
    bool inStyles = false;
    bool inEvents = false;
    // Split on '\n' alone, so CRLF lines keep a trailing '\r', which trimmed removes. A line
    // holding only "\r" is skipped.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Only a ';' in the very first column marks a comment line.
        if (line.isEmpty() || line == QLatin1String("\r") || line.startsWith(QLatin1Char(';')))
            continue;
        const QString t = line.trimmed();
        // Header lines switch the section and then fall through the checks below, none of which
        // they match. Lines before any header are ignored.
        if (isSameText(t, QStringLiteral("[Script Info]"))) {
            inScriptInfo = true;
            inStyles = inEvents = false;
        } else if (isSameText(t, QStringLiteral("[V4+ Styles]"))) {
            inStyles = true;
            inScriptInfo = inEvents = false;
        } else if (isSameText(t, QStringLiteral("[Events]"))) {
            inEvents = true;
            inScriptInfo = inStyles = false;
        }
        if (inScriptInfo && readScriptInfo(t))
            continue;
        if (inStyles && t.startsWith(QLatin1String("Style:"), Qt::CaseInsensitive)) {
            auto* style = new MStyle(this);
            style->fromString(t.mid(6).trimmed());
            // Styles are keyed by their parsed name, so a later style of the same name takes over
            // the key.
            styles.insert(style->Name, style);
        } else if (inEvents && t.startsWith(QLatin1String("Dialogue:"))) {
            auto* dialogue = new MDialogue(this);
            dialogue->fromString(t.mid(9).trimmed());
            dialogues << dialogue;
        }
    }
}

// Never returns null: a missing name gets a new default style stored under it.
MStyle* MAssInfo::getStyle(const QString& name)
{
    MStyle* style = styles.value(name);
    if (!style) {
        style = new MStyle(this);
        styles.insert(name, style);
    }
    return style;
}

void MAssInfo::addDialogue(const QString& text, const QString& fontName, int fontSize, const QColor& colour,
                           int startMs, int endMs, int posX, int posY)
{
    auto* dialogue = new MDialogue(this);
    dialogue->setPlainText(text);
    dialogue->tagFontName = fontName;
    dialogue->tagFontSize = fontSize;
    dialogue->tagColour = colour;
    dialogue->start = msToAssTime(startMs);
    dialogue->end = msToAssTime(endMs);
    dialogue->positionX = posX;
    dialogue->positionY = posY;
    dialogues << dialogue;
}

// Gives every dialogue the same start and end.
void MAssInfo::setTimes(int startMs, int endMs)
{
    const QString start = msToAssTime(startMs);
    const QString end = msToAssTime(endMs);
    for (MDialogue* dialogue : qAsConst(dialogues)) {
        dialogue->start = start;
        dialogue->end = end;
    }
}

// At least 5000 ms. A pair is skipped when either time converts to a negative value, and a
// reversed pair counts by its length: 0:00:09.00 to 0:00:01.00 counts as 8000.
int MAssInfo::getMaxDuration() const
{
    int longest = 5000;
    for (const MDialogue* dialogue : dialogues) {
        const int start = assTimeToMs(dialogue->start);
        const int end = assTimeToMs(dialogue->end);
        if (start >= 0 && end >= 0)
            longest = qMax(longest, qAbs(end - start));
    }
    return longest;
}

void MAssInfo::importSrt(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QStringList lines = readTextLines(path);
    if (lines.isEmpty())
        return;
    // Tells whether a line begins with a digit: a match starting at column 0 marks an SRT index
    // line.
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    QList<MSrtText*> entries;
    auto* current = new MSrtText(this);
    // Parser state: 0 expects an index, 1 follows the index, 2 follows the time line, 3 follows
    // text.
    int state = 0;
    for (const QString& line : lines) {
        if (line == QLatin1String("\r") || line == QLatin1String("\n"))
            continue;
        // A blank line closes the current entry only once it holds text, and the next entry starts
        // from state 0.
        if (line.isEmpty()) {
            if (!current->isEmpty) {
                entries << current;
                current = new MSrtText(this);
                state = 0;
            }
            continue;
        }
        if (state == 0 && digits.match(line).capturedStart() == 0) {
            current->index = line.toInt();
            state = 1;
        } else if (line.indexOf(QLatin1String("-->")) > 0) {
            const QStringList parts = line.split(QStringLiteral("-->"), Qt::SkipEmptyParts);
            if (parts.size() == 2) {
                current->start = readSrtTime(parts.at(0));
                current->end = readSrtTime(parts.at(1));
            }
            state = 2;
        } else {
            // Several text lines of one entry are joined with '\n'.
            if (!current->text.isEmpty())
                current->text += QLatin1Char('\n');
            current->text += line;
            current->isEmpty = false;
            state = 3;
        }
    }
    // The last entry is kept even without a closing blank line.
    if (!current->isEmpty)
        entries << current;
    else
        delete current;
    for (const MSrtText* entry : qAsConst(entries)) {
        auto* dialogue = new MDialogue(this);
        dialogue->setPlainText(entry->text);
        // An SRT time that could not be read leaves the dialogue's time empty.
        dialogue->start = srtTimeText(entry->start);
        dialogue->end = srtTimeText(entry->end);
        dialogues << dialogue;
    }
    // The SRT entries are only a step toward the dialogues and are deleted here.
    qDeleteAll(entries);
}
