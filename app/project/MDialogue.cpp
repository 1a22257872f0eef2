/*
 * Reads and writes the Dialogue lines of an ASS script. fromString splits the nine header fields
 * off at the ninth comma. cutSegments cuts the text into the first override block, its visible
 * text and the rest, and parseTags fills the tag map and the typed tag fields from that block.
 * toString runs the other way: refreshTags writes the typed fields back into the map, textField
 * rebuilds one leading block from the map, and the header fields are joined in front of it. The
 * constructor sorts tagNames longest first, and every tag piece is matched against that list.
 */
#include "MDialogue.h"

#include <QRegExp>
#include <algorithm>

#include "shell/SharedUtils.h"

namespace {

// A font name matching this one is replaced by kYaHei, both when it is read and when it is
// written.
const QString kYaHeiUi = QStringLiteral("Microsoft YaHei UI");
const QString kYaHei = QStringLiteral("Microsoft YaHei");

// Cuts a text that starts with "{" into tag blocks and the texts between them; braces
// inside parentheses belong to the block they are in.
QStringList cutSegments(const QString& text)
{
    // For example "{\fs20}Hi {\i1}you" gives "{\fs20}", "Hi ", "{\i1}" and "you".
    QStringList segments;
    QString current;
    bool inBlock = false;
    bool inParentheses = false;
    for (const QChar c : text) {
        // A "{" outside a block ends the text gathered so far as a segment of its own.
        if (!inBlock && !inParentheses && c == QLatin1Char('{')) {
            if (!current.isEmpty())
                segments << current;
            current = c;
            inBlock = true;
        } else if (inBlock && !inParentheses && c == QLatin1Char('(')) {
            current += c;
            inParentheses = true;
        } else if (inBlock && inParentheses && c == QLatin1Char(')')) {
            current += c;
            inParentheses = false;
        } else if (inBlock && !inParentheses && c == QLatin1Char('}')) {
            current += c;
            segments << current;
            current.clear();
            inBlock = false;
        } else {
            current += c;
        }
    }
    // An unclosed block, or text after the last block, becomes the last segment.
    if (!current.isEmpty())
        segments << current;
    return segments;
}

} // namespace

MDialogue::MDialogue(QObject* parent)
    : QObject(parent)
{
    // Names are matched by prefix and case-insensitively. "c&H" holds the colour prefix, so its
    // value is only the hex digits, and "fscx120" is read as fscx rather than fs with "cx120".
    tagNames = QStringList{QStringLiteral("fn"),    QStringLiteral("fs"),   QStringLiteral("fs+"),  QStringLiteral("fs-"),
                QStringLiteral("fscx"),  QStringLiteral("fscy"), QStringLiteral("fsp"),  QStringLiteral("b"),
                QStringLiteral("i"),     QStringLiteral("u"),    QStringLiteral("s"),    QStringLiteral("bord"),
                QStringLiteral("shad"),  QStringLiteral("xshad"), QStringLiteral("yshad"), QStringLiteral("be"),
                QStringLiteral("blur"),  QStringLiteral("fr"),   QStringLiteral("frx"),  QStringLiteral("fry"),
                QStringLiteral("frz"),   QStringLiteral("fax"),  QStringLiteral("fay"),  QStringLiteral("fe"),
                QStringLiteral("c&H"),   QStringLiteral("alpha"), QStringLiteral("a"),   QStringLiteral("k"),
                QStringLiteral("kf"),    QStringLiteral("ko"),   QStringLiteral("kt"),   QStringLiteral("q"),
                QStringLiteral("r"),     QStringLiteral("t"),    QStringLiteral("move"), QStringLiteral("pos"),
                QStringLiteral("org"),   QStringLiteral("fad"),  QStringLiteral("clip"), QStringLiteral("iclip"),
                QStringLiteral("p"),     QStringLiteral("an"),   QStringLiteral("fscx<<bord")};
    // The tag parser takes the first name a piece starts with, so longer names must come first.
    std::stable_sort(tagNames.begin(), tagNames.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

// Each line-end pair is replaced before the single characters, so a pair gives one \N: "a b\r\nc"
// becomes "a\hb\Nc". Tags and trailingSegment are kept.
void MDialogue::setPlainText(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\n\r"), QStringLiteral("\\N"));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\\N"));
    result.replace(QStringLiteral("\n"), QStringLiteral("\\N"));
    result.replace(QStringLiteral("\r"), QStringLiteral("\\N"));
    result.replace(QStringLiteral(" "), QStringLiteral("\\h"));
    plainText = result;
}

void MDialogue::refreshTags()
{
    if (!tagFontName.isEmpty()) {
        if (isSameText(tagFontName, kYaHeiUi))
            tagFontName = kYaHei;
        tags.insert(QStringLiteral("fn"), tagFontName);
    }
    // The default of -1 writes no \fs.
    if (tagFontSize > 0)
        tags.insert(QStringLiteral("fs"), QString::number(tagFontSize));
    if (tagColour.isValid()) {
        // Written as BBGGRR in upper-case hex: red (255,0,0) gives "0000FF&", which textField
        // turns into "\c&H0000FF&".
        tags.insert(QStringLiteral("c&H"), QStringLiteral("%1%2%3&")
                                                .arg(tagColour.blue(), 2, 16, QLatin1Char('0'))
                                                .arg(tagColour.green(), 2, 16, QLatin1Char('0'))
                                                .arg(tagColour.red(), 2, 16, QLatin1Char('0'))
                                                .toUpper());
    }
    // Bold and italic are always written as "1" or "0", overwriting what was parsed.
    tags.insert(QStringLiteral("b"), tagBold ? QStringLiteral("1") : QStringLiteral("0"));
    tags.insert(QStringLiteral("i"), tagItalic ? QStringLiteral("1") : QStringLiteral("0"));
    // Written as bare hex, 128 as "80".
    if (tagAlpha > 0)
        tags.insert(QStringLiteral("alpha"), QString::number(tagAlpha, 16).toUpper());
    // With the default alignment of -10 no \an is written.
    if (alignment > 0)
        tags.insert(QStringLiteral("an"), QString::number(alignment));
    if (positionX >= 0 && positionY >= 0)
        tags.insert(QStringLiteral("pos"), QStringLiteral("(%1,%2)").arg(positionX).arg(positionY));
}

// QMap iterates in key order, so tags are written sorted by name, not in the order they were read:
// {fs:"20", b:"1"} gives "{\b1\fs20}Hi". With no tags there is no block, only the text and the
// trailing segment.
QString MDialogue::textField() const
{
    if (tags.isEmpty())
        return plainText + trailingSegment;
    QString text = QStringLiteral("{");
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        text += QLatin1Char('\\') + it.key() + it.value();
    return text + QLatin1Char('}') + plainText + trailingSegment;
}

QString MDialogue::toString()
{
    // Only a dialogue with visible text gets its map rewritten from the fields; one with empty
    // text writes its map as it was parsed.
    if (!plainText.isEmpty())
        refreshTags();
    // Joined rather than filled through arg(): a "%1" inside a field must stay as it is.
    const QStringList fields{layer,       start,          end,    style,      name, marginLeft,
                             marginRight, marginVertical, effect, textField()};
    return QStringLiteral("Dialogue: ") + fields.join(QLatin1Char(','));
}

void MDialogue::fromString(const QString& fields)
{
    // An empty input changes nothing.
    if (fields.isEmpty())
        return;
    QString* heads[] = {&layer, &start, &end, &style, &name, &marginLeft, &marginRight, &marginVertical, &effect};
    constexpr int headCount = int(sizeof(heads) / sizeof(heads[0]));
    // The text is everything after the ninth comma, as it stands: commas and blanks in it, a
    // comma at its end, are the author's.
    int textComma = -1;
    // In "0,0:00:01.00,0:00:03.00,Default,,0,0,0,,Hi, you" the ninth comma follows the empty
    // effect, so the text is "Hi, you". With fewer than nine commas textComma ends at -1, the
    // whole input is split into heads and rawText is empty.
    for (int i = 0; i < headCount; ++i) {
        textComma = fields.indexOf(QLatin1Char(','), textComma + 1);
        if (textComma < 0)
            break;
    }
    const QStringList pieces = (textComma < 0 ? fields : fields.left(textComma)).split(QLatin1Char(','));
    // Heads that have no piece keep their values. Nothing is reset first: tags, plainText and
    // trailingSegment keep earlier values when the new line does not set them.
    for (int i = 0; i < headCount && i < pieces.size(); ++i)
        *heads[i] = pieces.at(i);
    rawText = textComma < 0 ? QString() : fields.mid(textComma + 1);
    if (rawText.isEmpty())
        return;
    // Without a leading block the whole text is visible and the tag map is left as it was.
    if (!rawText.startsWith(QLatin1Char('{'))) {
        plainText = rawText;
        return;
    }
    const QStringList segments = cutSegments(rawText);
    if (segments.size() == 1)
        plainText = rawText;
    if (segments.size() >= 2)
        plainText = segments.at(1);
    // Only the first block is the model's; whatever follows its text is kept verbatim.
    if (segments.size() >= 3)
        trailingSegment = segments.mid(2).join(QString());
    // The first block loses its braces and goes to splitOutsideBrackets, with backslash as
    // separator and parentheses as brackets, so a "\" inside \clip(...) does not split a piece.
    QString block = segments.first().mid(1);
    if (block.endsWith(QLatin1Char('}')))
        block.chop(1);
    parseTags(splitOutsideBrackets(block, QStringLiteral("\\"), QStringLiteral("("), QStringLiteral(")")));
}

// "fs20" is filed as "fs" with "20", "pos(10,20)" as "pos" with "(10,20)". The key takes the
// list's spelling. A piece that matches no name is dropped, and the first piece of a name wins
// over later ones.
void MDialogue::parseTags(const QStringList& pieces)
{
    for (const QString& piece : pieces) {
        for (const QString& tagName : qAsConst(tagNames)) {
            if (!piece.startsWith(tagName, Qt::CaseInsensitive))
                continue;
            if (!tags.contains(tagName))
                tags.insert(tagName, piece.mid(tagName.size()).trimmed());
            break;
        }
    }
    const QString fn = tags.value(QStringLiteral("fn"));
    if (!fn.isEmpty())
        tagFontName = isSameText(fn, kYaHeiUi) ? kYaHei : fn;
    const QString fs = tags.value(QStringLiteral("fs"));
    // A value that is not a number gives 0.
    if (!fs.isEmpty())
        tagFontSize = fs.toInt();
    QString colour = tags.value(QStringLiteral("c&H"));
    if (!colour.isEmpty()) {
        colour.remove(QLatin1Char('&'));
        // Written as BBGGRR; shorter values are read as if padded with leading zeros.
        const uint bgr = colour.toUInt(nullptr, 16);
        tagColour = QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    // Bold and italic are true only for the exact value "1"; a missing tag makes them false.
    tagBold = tags.value(QStringLiteral("b")) == QLatin1String("1");
    tagItalic = tags.value(QStringLiteral("i")) == QLatin1String("1");
    const QString alpha = tags.value(QStringLiteral("alpha"));
    // Read as hex: "80" gives 128.
    if (!alpha.isEmpty())
        tagAlpha = alpha.toInt(nullptr, 16);
    QString pos = tags.value(QStringLiteral("pos"));
    if (!pos.isEmpty()) {
        // "(10,20)" gives positionX 10 and positionY 20. Anything but exactly two parts leaves
        // both as they were.
        pos.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        const QStringList parts = pos.split(QLatin1Char(','));
        if (parts.size() == 2) {
            positionX = parts.at(0).toInt();
            positionY = parts.at(1).toInt();
        }
    }
}

// Copies the tag fields over the font fields first, so both sets agree after the call.
FontInfo MDialogue::getFontInfo()
{
    fontFamily = tagFontName;
    fontSize = tagFontSize;
    fontBold = tagBold;
    fontItalic = tagItalic;
    fontColour = tagColour;
    FontInfo info;
    info.flag = flag;
    info.family = fontFamily;
    info.size = fontSize;
    info.bold = fontBold;
    info.italic = fontItalic;
    info.colour = fontColour;
    return info;
}

void MDialogue::getMove(int& x1, int& y1, int& x2, int& y2) const
{
    // Every output is -1 until a \move is found.
    x1 = y1 = x2 = y2 = -1;
    if (rawText.isEmpty())
        return;
    // "{\move(10,20,30,40)}Hi" gives 10, 20, 30, 40. With fewer than four numbers the rest stay
    // -1, and a part that is not a number gives 0.
    QRegExp pattern(QStringLiteral("(move\\()(.+)(\\))"));
    if (pattern.indexIn(rawText) < 0 || pattern.captureCount() != 3)
        return;
    const QStringList parts = pattern.cap(2).split(QLatin1Char(','));
    int* outputs[] = {&x1, &y1, &x2, &y2};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        *outputs[i] = parts.at(i).toInt();
}
