/*
 * Tests the subtitle script model. MAssInfo reads and writes whole scripts. MDialogue reads one
 * Dialogue line's text and its override-tag block, and writes them back. msToAssTime and
 * assTimeToMs convert between milliseconds and h:mm:ss.cc. Two helpers wrap a text in a fixed
 * Dialogue header and parse it: one returns the rewritten text after the header, the other returns
 * the parsed dialogue. Most expectations are tables, so a change to tag order, default tags or
 * field defaults shows up as failing rows.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "QtPrinting.h"

#include "project/AssTime.h"
#include "project/MAssInfo.h"
#include "project/MDialogue.h"
#include "project/MStyle.h"

namespace {

// The Default style line that a new script writes. freshScript reuses it.
const QString kDefaultStyleLine = QStringLiteral(
    "Style: Default,Microsoft YaHei,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,"
    "10,10,1");

// The exact text a new MAssInfo writes. Lines end in CRLF, a blank line separates the sections,
// and the Events section holds only its Format line followed by an empty line.
QString freshScript()
{
    return QStringLiteral(
               "[Script Info]\r\nTitle: UnName\r\nScriptType: v4.00+\r\nWrapStyle: 0\r\nPlayResX: 1280\r\n"
               "PlayResY: 720\r\nScaledBorderAndShadow: yes\r\nVideo Aspect Ratio: 0\r\nVideo Zoom: 2\r\n"
               "Video Position: 47\r\n\r\n[V4+ Styles]\r\n"
               "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
               "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
               "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n")
        + kDefaultStyleLine
        + QStringLiteral("\r\n\r\n[Events]\r\n"
                         "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n\r\n");
}

// The Dialogue line that a script holding one line with `text` writes back.
QString rewrittenText(const QString& text)
{
    // The script holds only an [Events] section, so styles and info keep their defaults.
    MAssInfo script;
    script.fromAssText(QStringLiteral("[Events]\nDialogue: 0,0:00:00.00,0:00:05.00,Default,,0000,0000,0000,,")
                       + text);
    // Returning a marker instead of dereferencing turns a failed parse into a plain mismatch
    // rather than a crash.
    if (script.dialogues.size() != 1)
        return QStringLiteral("<no dialogue>");
    const QString line = script.dialogues.first()->toString();
    // 18 is the length of ",,0000,0000,0000,,", so the slice starts right after the empty Effect
    // field.
    return line.mid(line.indexOf(QLatin1String(",,0000,0000,0000,,")) + 18);
}

// The returned dialogue belongs to `script`, which must outlive it. value(0) yields nullptr when
// nothing was parsed.
MDialogue* parsedDialogue(MAssInfo& script, const QString& text)
{
    script.fromAssText(QStringLiteral("[Events]\nDialogue: 0,0:00:00.00,0:00:05.00,Default,,0000,0000,0000,,")
                       + text);
    return script.dialogues.value(0);
}

// Writing twice must give the same text, so toAssText must not change the model.
TEST(AssModelTest, FreshScriptWritesInfoDefaultStyleAndEventsHeader)
{
    MAssInfo script;
    EXPECT_EQ(script.toAssText(), freshScript());
    EXPECT_EQ(script.toAssText(), freshScript());
    EXPECT_EQ(script.styles.size(), 1);
}

// The Video File line appears only when videoFile is set, and it goes directly after Video
// Position.
TEST(AssModelTest, VideoFileLineOnlyWhenSet)
{
    MAssInfo script;
    script.videoFile = QStringLiteral("clip.mp4");
    EXPECT_TRUE(script.toAssText().contains(QStringLiteral("Video Position: 47\r\nVideo File: clip.mp4\r\n\r\n")));
}

// Times are cut to hundredths, not rounded. 3723456 ms is 1 h 2 min 3 s 456 ms, written as
// 1:02:03.45. One day plus 1000 ms wraps to 0:00:01.00. Parsing needs the hundredths part, so
// "0:00:05" and an empty string both give -1.
TEST(AssModelTest, ScriptTimesAreHundredthsAndWrapAtADay)
{
    EXPECT_EQ(msToAssTime(0), QStringLiteral("0:00:00.00"));
    EXPECT_EQ(msToAssTime(5000), QStringLiteral("0:00:05.00"));
    EXPECT_EQ(msToAssTime(1550), QStringLiteral("0:00:01.55"));
    EXPECT_EQ(msToAssTime(3723456), QStringLiteral("1:02:03.45"));
    EXPECT_EQ(msToAssTime(24 * 3600 * 1000 + 1000), QStringLiteral("0:00:01.00"));
    EXPECT_EQ(assTimeToMs(QStringLiteral("1:02:03.45")), 3723450);
    EXPECT_EQ(assTimeToMs(QStringLiteral("0:00:05")), -1);
    EXPECT_EQ(assTimeToMs(QString()), -1);
}

// With 0 and 5000 the line runs from 0:00:00.00 to 0:00:05.00. The blank becomes \h, and the
// default tags \b0, \c white and \i0 are put in front.
TEST(AssModelTest, AddDialogueWritesTheDocumentedLine)
{
    MAssInfo script;
    script.addDialogue(QStringLiteral("Hi there"), QString(), 0, Qt::white, 0, 5000, -1, -1);
    ASSERT_EQ(script.dialogues.size(), 1);
    EXPECT_EQ(script.dialogues.first()->toString(),
              QStringLiteral("Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0000,0000,0000,,{\\b0\\c&HFFFFFF&\\i0}Hi\\hthere"));
}

// Each of \r\n, \n\r, a lone \r and a lone \n becomes a single \N. Blanks become \h.
TEST(AssModelTest, PlainTextTurnsLineBreaksAndBlanksIntoTags)
{
    MDialogue dialogue;
    dialogue.setPlainText(QStringLiteral("a b\r\nc\n\rd\re\nf"));
    EXPECT_EQ(dialogue.plainText, QStringLiteral("a\\hb\\Nc\\Nd\\Ne\\Nf"));
}

TEST(AssModelTest, TagBlockRewriteTable)
{
    struct Case {
        const char* input;
        const char* written;
    };
    // Only the first tag block is rewritten. Its tags are written sorted by name. \b0, \c&HFFFFFF&
    // and \i0 are added when missing. Upper-case names are lowered. Of two \b tags the first one
    // stays. Unrecognised tags such as \1c and \xbord are dropped. A font name is replaced by a
    // known family name. \pos, \move and \t keep their arguments.
    const Case cases[] = {
        {"{\\fscx120\\fs30}Hi", "{\\b0\\c&HFFFFFF&\\fs30\\fscx120\\i0}Hi"},
        {"{\\pos(100,50)\\alpha80}Hi", "{\\alpha80\\b0\\c&HFFFFFF&\\i0\\pos(100,50)}Hi"},
        {"{\\alpha&H80&}Hi", "{\\alpha&H80&\\b0\\c&HFFFFFF&\\i0}Hi"},
        {"{\\c&H0000FF&}Hi", "{\\b0\\c&H0000FF&\\i0}Hi"},
        {"Hello, world", "{\\b0\\c&HFFFFFF&\\i0}Hello, world"},
        {"{\\i1}A{\\i0}B", "{\\b0\\c&HFFFFFF&\\i1}A{\\i0}B"},
        // Everything after the first block's text is kept as it was, commas and all.
        {"{\\b1}one{\\i1}two{\\u1}three", "{\\b1\\c&HFFFFFF&\\i0}one{\\i1}two{\\u1}three"},
        {"{\\b1}a,b{\\i1}c,", "{\\b1\\c&HFFFFFF&\\i0}a,b{\\i1}c,"},
        {"tail comma,", "{\\b0\\c&HFFFFFF&\\i0}tail comma,"},
        {"a,,b", "{\\b0\\c&HFFFFFF&\\i0}a,,b"},
        {"{\\an8\\bord2}Top", "{\\an8\\b0\\bord2\\c&HFFFFFF&\\i0}Top"},
        {"{\\FS20\\b1\\b0}X", "{\\b1\\c&HFFFFFF&\\fs20\\i0}X"},
        {"{\\1c&H00FF00&\\xbord3}Y", "{\\b0\\c&HFFFFFF&\\i0}Y"},
        {"{\\fnMicrosoft YaHei UI}Z", "{\\b0\\c&HFFFFFF&\\fnMicrosoft YaHei\\i0}Z"},
        {"{\\move(1,2,3,4)\\t(0,100,\\fs40)}M", "{\\b0\\c&HFFFFFF&\\i0\\move(1,2,3,4)\\t(0,100,\\fs40)}M"},
        // A block with no text after it is also taken as the visible text.
        {"{\\b1}", "{\\b1\\c&HFFFFFF&\\i0}{\\b1}"},
    };
    // Each row is parsed in a new script. The input is printed on failure.
    for (const Case& c : cases)
        EXPECT_EQ(rewrittenText(QString::fromUtf8(c.input)), QString::fromUtf8(c.written)) << c.input;
}

// Checks the parsed tag fields. \alpha80 is read as hex 0x80 = 128, while \alpha&H80& gives 0.
// \c&H0000FF& is in blue-green-red order, so it gives red. plainText stops at the second block,
// and trailingSegment keeps the rest of the line.
TEST(AssModelTest, TagFieldsReadFromTheBlock)
{
    MAssInfo script;
    MDialogue* sized = parsedDialogue(script, QStringLiteral("{\\fscx120\\fs30}Hi"));
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->tagFontSize, 30);

    MAssInfo placed;
    MDialogue* dialogue = parsedDialogue(placed, QStringLiteral("{\\pos(100,50)\\alpha80\\c&H0000FF&}Hi"));
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->positionX, 100);
    EXPECT_EQ(dialogue->positionY, 50);
    EXPECT_EQ(dialogue->tagAlpha, 128);
    EXPECT_EQ(dialogue->tagColour, QColor(255, 0, 0));

    MAssInfo amp;
    MDialogue* ampAlpha = parsedDialogue(amp, QStringLiteral("{\\alpha&H80&}Hi"));
    ASSERT_NE(ampAlpha, nullptr);
    EXPECT_EQ(ampAlpha->tagAlpha, 0);

    MAssInfo split;
    MDialogue* segments = parsedDialogue(split, QStringLiteral("{\\i1}A{\\i0}B"));
    ASSERT_NE(segments, nullptr);
    EXPECT_EQ(segments->plainText, QStringLiteral("A"));
    EXPECT_EQ(segments->trailingSegment, QStringLiteral("{\\i0}B"));
    EXPECT_TRUE(segments->tagItalic);

    MAssInfo font;
    // A lower-case font name still matches the known family, and getFontInfo returns that family
    // with the \fs size.
    MDialogue* named = parsedDialogue(font, QStringLiteral("{\\fnmicrosoft yahei ui\\fs12}F"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->tagFontName, QStringLiteral("Microsoft YaHei"));
    const FontInfo info = named->getFontInfo();
    EXPECT_EQ(info.family, QStringLiteral("Microsoft YaHei"));
    EXPECT_EQ(info.size, 12);
}

// A dialogue with no tags reports an empty family, a size of -1 and white.
TEST(AssModelTest, FontInfoWithoutTagsHasNoFamilyOrSize)
{
    MDialogue dialogue;
    const FontInfo info = dialogue.getFontInfo();
    EXPECT_TRUE(info.family.isEmpty());
    EXPECT_EQ(info.size, -1);
    EXPECT_EQ(info.colour, QColor(Qt::white));
}

// getMove writes -1 for every coordinate it cannot read. A \move with two arguments fills only the
// first pair.
TEST(AssModelTest, MoveTagTable)
{
    struct Case {
        const char* text;
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"", -1, -1, -1, -1},
        {"{\\pos(5,6)}A", -1, -1, -1, -1},
        {"{\\move(1,2,3,4)\\pos(5,6)}", 1, 2, 3, 0},
        {"{\\move(10,20,30,40)}A", 10, 20, 30, 40},
        {"{\\move(7,8)}A", 7, 8, -1, -1},
    };
    for (const Case& c : cases) {
        MDialogue dialogue;
        dialogue.rawText = QString::fromUtf8(c.text);
        // The outputs start at 0, so any -1 in the results must have come from getMove.
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        dialogue.getMove(x1, y1, x2, y2);
        EXPECT_EQ(x1, c.x1) << c.text;
        EXPECT_EQ(y1, c.y1) << c.text;
        EXPECT_EQ(x2, c.x2) << c.text;
        EXPECT_EQ(y2, c.y2) << c.text;
    }
}

// getMaxDuration never drops below 5000. A time that does not parse is left out of the result
// rather than breaking it. setTimes rewrites the times, and the last dialogue then ends at
// 0:00:21.00.
TEST(AssModelTest, MaxDurationIsAtLeastFiveSeconds)
{
    MAssInfo script;
    EXPECT_EQ(script.getMaxDuration(), 5000);
    script.addDialogue(QStringLiteral("a"), QString(), 0, Qt::white, 0, 3000, -1, -1);
    EXPECT_EQ(script.getMaxDuration(), 5000);
    script.addDialogue(QStringLiteral("b"), QString(), 0, Qt::white, 9000, 1500, -1, -1);
    EXPECT_EQ(script.getMaxDuration(), 7500);
    script.dialogues.first()->end = QStringLiteral("garbage");
    script.dialogues.first()->start = QStringLiteral("0:00:00.00");
    EXPECT_EQ(script.getMaxDuration(), 7500);
    script.setTimes(1000, 21000);
    EXPECT_EQ(script.getMaxDuration(), 20000);
    EXPECT_EQ(script.dialogues.last()->end, QStringLiteral("0:00:21.00"));
}

// A later Style line with an existing name replaces the entry, so only two styles remain. Missing
// fields take defaults (ScaleX 100), and fields past Encoding are ignored. The replaced style is
// written once, with its defaults filled in.
TEST(AssModelTest, LaterStyleOfTheSameNameReplacesTheEntry)
{
    MAssInfo script;
    script.fromAssText(QStringLiteral("[V4+ Styles]\nStyle: Default,Arial,30\nStyle: Default,Sans,40\n"
                                      "Style: Other,Serif,10,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,1,0,0,0,"
                                      "90,80,1,2,3,4,5,6,7,8,9,0,extra\n"));
    ASSERT_EQ(script.styles.size(), 2);
    EXPECT_EQ(script.styles.value(QStringLiteral("Default"))->Fontname, QStringLiteral("Sans"));
    EXPECT_EQ(script.styles.value(QStringLiteral("Default"))->ScaleX, 100);
    MStyle* other = script.styles.value(QStringLiteral("Other"));
    EXPECT_EQ(other->ScaleX, 90);
    EXPECT_EQ(other->Encoding, 0);
    const QString text = script.toAssText();
    EXPECT_EQ(text.count(QStringLiteral("Style: Default,")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Style: Default,Sans,40,&H00FFFFFF,")));
}

// An unknown name creates a style named Default and stores it under the requested name, so the
// second call returns the same pointer. A stored null entry is also replaced by a real style.
TEST(AssModelTest, GetStyleNeverReturnsNull)
{
    MAssInfo script;
    MStyle* made = script.getStyle(QStringLiteral("Caption"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name, QStringLiteral("Default"));
    EXPECT_EQ(script.getStyle(QStringLiteral("Caption")), made);
    script.styles.insert(QStringLiteral("Empty"), nullptr);
    EXPECT_NE(script.getStyle(QStringLiteral("Empty")), nullptr);
}

// Section names match in any letter case and keys are trimmed. A Title under [V4 Styles] still
// counts as info, but one under [Events] does not. A PlayResX that is not a number gives 0. The ";
// comment" line, the Comment line and the Format line are all skipped, so only the Dialogue line
// is kept.
TEST(AssModelTest, ScriptInfoSectionsAndCommentsAreHonoured)
{
    MAssInfo script;
    script.fromAssText(QStringLiteral("; comment\r\n[script info]\r\n title: Mine \r\nplayresx: wide\r\n"
                                      "PlayResY: 1080\r\nVideo File: a.mp4\r\n[V4 Styles]\r\nTitle: Still info\r\n"
                                      "[Events]\r\nTitle: not info\r\nComment: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,x\r\n"
                                      "Format: Layer\r\nDialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,Hi\r\n"));
    EXPECT_EQ(script.title, QStringLiteral("Still info"));
    EXPECT_EQ(script.playResX, 0);
    EXPECT_EQ(script.playResY, 1080);
    EXPECT_EQ(script.videoFile, QStringLiteral("a.mp4"));
    ASSERT_EQ(script.dialogues.size(), 1);
    EXPECT_EQ(script.dialogues.first()->plainText, QStringLiteral("Hi"));
}

// All five malformed Dialogue lines are kept. An empty line starts at 0:00:00.00, "1,2" keeps "2"
// as its start text, and broken tags still leave "x" as the visible text. Writing still works, and
// the maximum duration falls back to 5000.
TEST(AssModelTest, BrokenLinesNeverCrash)
{
    MAssInfo script;
    script.fromAssText(QStringLiteral("[V4+ Styles]\nStyle:\nStyle: ,,,\n[Events]\nDialogue:\nDialogue: 1,2\n"
                                      "Dialogue: 0,a,b,c,d,e,f,g,h,{\\pos(1\nDialogue: 0,,,,,,,,,{{{}}}\n"
                                      "Dialogue: 0,,,,,,,,,{\\pos(,)\\c&H&\\fs}x\n"));
    ASSERT_EQ(script.dialogues.size(), 5);
    EXPECT_EQ(script.dialogues.at(0)->start, QStringLiteral("0:00:00.00"));
    EXPECT_EQ(script.dialogues.at(1)->layer, QStringLiteral("1"));
    EXPECT_EQ(script.dialogues.at(1)->start, QStringLiteral("2"));
    EXPECT_EQ(script.dialogues.at(4)->plainText, QStringLiteral("x"));
    const QString text = script.toAssText();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(script.getMaxDuration(), 5000);
}

TEST(AssModelTest, OwnCorpusRoundTripsAfterOnePass)
{
    const QStringList corpus = {
        freshScript(),
        QStringLiteral("[Script Info]\nTitle: Two\nPlayResX: 640\nPlayResY: 360\n\n[V4+ Styles]\n"
                       "Style: Default,Sans,32,&H0000FFFF,&H000000FF,&H00000000,&H80000000,1,0,0,0,100,100,0,0,1,"
                       "1,0,2,20,20,30,1\n\n[Events]\n"
                       "Dialogue: 0,0:00:01.00,0:00:03.50,Default,,0000,0000,0000,,{\\pos(320,300)\\an2}One, two\n"
                       "Dialogue: 1,0:00:04.00,0:00:06.00,Default,Actor,0010,0020,0030,Fade,{\\fad(200,300)"
                       "\\alpha40\\fnSerif}Line\\Nbreak{\\i1}tail\n"),
        QStringLiteral("[Events]\nDialogue: 0,0:00:00.00,0:00:02.00,Default,,0000,0000,0000,,plain text, comma\n"
                       "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0000,0000,0000,,{\\c&H00FF00&\\fs48\\b1}Big\n"
                       "Dialogue: 0,0:00:00.00,0:00:02.00,Missing,,0000,0000,0000,,{\\k20}ka{\\k30}ra\n"),
        // Lines that once lost text: later blocks, a trailing comma, commas inside the text.
        QStringLiteral("[Events]\n"
                       "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0000,0000,0000,,{\\b1}one{\\i1}two{\\u1}three\n"
                       "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0000,0000,0000,,first\\h{\\an8}second\n"
                       "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0000,0000,0000,,{\\pos(1,2)}a,{b},c,\n"
                       "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0000,0000,0000,,x{\\i1}y{\\i0}z{}w\n"),
        QStringLiteral("[Script Info]\r\nVideo File: clip.mkv\r\n[V4+ Styles]\r\n"
                       "Style: B,Mono,12,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,1,0,0,100,100,0,0,1,2,2,7,"
                       "10,10,10,1\r\nStyle: A,Mono,14,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,"
                       "100,0,0,1,2,2,2,10,10,10,1\r\n[Events]\r\n"
                       "Dialogue: 0,0:00:00.00,0:00:02.00,B,,0000,0000,0000,,{\\move(1,2,3,4)\\pos(5,6)}Go\r\n"),
    };
    // The first write may change the source, but reading and writing that output again must
    // reproduce it exactly. Writing the first model again must also give the same text.
    for (const QString& source : corpus) {
        MAssInfo first;
        first.fromAssText(source);
        const QString once = first.toAssText();
        MAssInfo second;
        second.fromAssText(once);
        EXPECT_EQ(second.toAssText(), once) << source.toStdString();
        EXPECT_EQ(first.toAssText(), once);
    }
}

// Field text that looks like QString::arg markers (%1, %2, %3) must come through unchanged in
// every field.
TEST(AssModelTest, PercentSignsInFieldsAreKept)
{
    MAssInfo script;
    script.fromAssText(QStringLiteral("[Events]\nDialogue: 0,0:00:00.00,0:00:01.00,%1,%2,0,0,0,,%3 off\n"));
    ASSERT_EQ(script.dialogues.size(), 1);
    EXPECT_EQ(script.dialogues.first()->toString(),
              QStringLiteral("Dialogue: 0,0:00:00.00,0:00:01.00,%1,%2,0,0,0,,{\\b0\\c&HFFFFFF&\\i0}%3 off"));
}

} // namespace
