/*
 * Covers the subtitle page. An SRT file is converted into an ASS script sized to the video, while
 * an ASS file is taken over as it is and turns the SRT options off. The style controls write into
 * the script's Default style and the record's src_ fields. The sample box's top sets the style's
 * vertical margin, counted from the picture's bottom. One test compares the preview before and
 * after a subtitle appears, and the last feeds files that must either load silently or be refused
 * with a single message box, without losing the video.
 */
#include "EditorPanelFixture.h"

#include <QSignalSpy>

#include <sys/stat.h>

#include "project/MAssInfo.h"
#include "project/MStyle.h"
#include "shell/MessageBoxShortcuts.h"

// The subtitle page: SRT files converted into a script of the video's size, ASS and text files
// taken over, the style controls and the sample box, bad files.

namespace {

// Two SRT cues, the second starting where the first ends, so a converted script holds exactly two
// dialogue lines.
const QByteArray kTwoEntries = "1\n00:00:00,000 --> 00:00:01,500\nFirst line\n\n"
                               "2\n00:00:01,500 --> 00:00:03,000\nSecond line\n";

// Counts every occurrence of "Dialogue:" anywhere in the script text.
int dialogueLines(const QString& script)
{
    return script.count(QStringLiteral("Dialogue:"));
}

} // namespace

TEST_F(MEditorPanelTest, SrtBecomesAScriptOfTheVideosSizeWithTheBoxAboveTheBottom)
{
    load(clip(QSize(1280, 720)));
    panel->setMode(3);
    const QString srt = writeFile(QStringLiteral("two.SRT"), kTwoEntries);
    QSignalSpy changes(video(), &MItemData::valuedChanged);
    chooseSubtitle(srt);

    // The options box is enabled only for SRT input, so its state shows how the suffix was
    // classified.
    EXPECT_TRUE(srtOptionsBox()->isEnabled()) << "an upper-case suffix counts as SRT";
    EXPECT_EQ(video()->srtFile, srt);
    ASSERT_NE(video()->assInfo, nullptr);
    // playResX and playResY take the video's 1280 x 720, and the script text carries the same
    // height.
    EXPECT_EQ(video()->assInfo->playResX, 1280);
    EXPECT_EQ(video()->assInfo->playResY, 720);
    EXPECT_EQ(dialogueLines(video()->assContent), 2);
    EXPECT_TRUE(video()->assContent.contains(QStringLiteral("PlayResY: 720")));
    // A change named "ass" must be among the emissions, and other names may come with it.
    EXPECT_TRUE(changes.contains({QStringLiteral("ass")}));

    ASSERT_NE(subtitleBox(), nullptr);
    EXPECT_TRUE(box()->isVisible());
    // The sample box starts 40 rows above the bottom, at row 680 of 720 video rows, scaled to
    // widget pixels by the display ratio.
    EXPECT_EQ(box()->y(), int(680 * displayYRatio())) << "40 above the bottom of a 720-high video";
    // The vertical bar ranges up to the height less 20 and starts at the box's top.
    EXPECT_EQ(bar("vertical")->slider()->maximum(), 700);
    EXPECT_EQ(bar("vertical")->slider()->value(), 680);
    // The bottom-centred style counts its margin from the picture's bottom: the box's bottom.
    EXPECT_EQ(video()->assInfo->getStyle(QStringLiteral("Default"))->MarginV, 10);
}

TEST_F(MEditorPanelTest, StyleControlsChangeTheDefaultStyle)
{
    load(clip());
    panel->setMode(3);
    chooseSubtitle(writeFile(QStringLiteral("two.srt"), kTwoEntries));
    ASSERT_NE(video()->assInfo, nullptr);
    MStyle* style = video()->assInfo->getStyle(QStringLiteral("Default"));

    subtitleColorButton()->setColor(QColor(255, 0, 0));
    // The signal is emitted by hand after setColor, so the panel's handler receives the colour the
    // way a user's pick would deliver it.
    emit subtitleColorButton()->currentColorChanged(QColor(255, 0, 0));
    EXPECT_EQ(style->PrimaryColour, QStringLiteral("&H0000FF")) << "blue, green, red";
    EXPECT_TRUE(video()->assContent.contains(QStringLiteral("&H0000FF")));

    // 91 entries cover every size from 9 to 99 inclusive.
    EXPECT_EQ(subtitleSizeCombo()->count(), 91);
    EXPECT_EQ(subtitleSizeCombo()->itemText(0), QStringLiteral("9"));
    EXPECT_EQ(subtitleSizeCombo()->itemText(90), QStringLiteral("99"));
    subtitleSizeCombo()->setCurrentText(QStringLiteral("40"));
    // A size choice writes the style's Fontsize as text and src_fontSize as a number.
    EXPECT_EQ(style->Fontsize, QStringLiteral("40"));
    EXPECT_EQ(video()->src_fontSize, 40);

    // Moving the box to row 200 of the 360-row video and reporting it sets the bar to the box's
    // top. It also sets the margin to 360 less the top less the box height.
    box()->move(box()->x(), int(200 * displayYRatio()));
    box()->reportGeometry(false);
    EXPECT_EQ(bar("vertical")->slider()->value(), box()->lastRect.top());
    EXPECT_EQ(style->MarginV, 360 - box()->lastRect.top() - box()->lastRect.height());
    // Setting the bar moves the box's top instead, so the margin is recomputed from 300 while the
    // box's height stays the same.
    bar("vertical")->slider()->setValue(300);
    EXPECT_EQ(style->MarginV, 360 - 300 - box()->lastRect.height()) << "the bar moves the box's top";

    // Reset returns the size to 12, the colour to white and the font family to its literal name,
    // in both the style and the record.
    resetButton()->click();
    EXPECT_EQ(subtitleSizeCombo()->currentText(), QStringLiteral("12"));
    EXPECT_EQ(video()->src_fontName, QStringLiteral("Microsoft YaHei")) << "the literal family, installed or not";
    EXPECT_EQ(style->Fontname, QStringLiteral("Microsoft YaHei"));
    EXPECT_EQ(style->PrimaryColour, QStringLiteral("&HFFFFFF"));
    EXPECT_EQ(video()->src_fontColor, QColor(Qt::white));
}

TEST_F(MEditorPanelTest, AnAssAfterAnSrtEmptiesTheSrtAndDropsTheSampleBox)
{
    load(clip());
    panel->setMode(3);
    // An SRT is loaded first, so there is SRT state for the ASS file to replace.
    chooseSubtitle(writeFile(QStringLiteral("two.srt"), kTwoEntries));
    const QString ass = writeFile(QStringLiteral("own.ass"),
                                  "[Script Info]\nScriptType: v4.00+\n\n[Events]\nFormat: Layer, Start, End, "
                                  "Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                                  "Dialogue: 0,0:00:00.00,0:00:02.00,Default,,0,0,0,,Own\n");
    chooseSubtitle(ass);
    EXPECT_TRUE(video()->srtFile.isEmpty());
    EXPECT_EQ(video()->assFile, ass);
    EXPECT_TRUE(video()->assContent.contains(QStringLiteral("Own")));
    EXPECT_FALSE(srtOptionsBox()->isEnabled());
    // Leaving the page and entering it again runs the page's entry step once more.
    panel->setMode(0);
    panel->setMode(3);
    EXPECT_FALSE(box()->isVisible()) << "entering shows no sample box without an SRT";
}

TEST_F(MEditorPanelTest, SubtitlesShowInThePreview)
{
    load(clip());
    panel->setMode(3);
    seekTo(10);
    // The baseline frame is taken before any subtitle is chosen, at the same position as the later
    // grab.
    const QImage before = shownPicture();
    chooseSubtitle(writeFile(QStringLiteral("two.srt"), kTwoEntries));
    // Size 60, against the default of 12, gives the text more points to change.
    subtitleSizeCombo()->setCurrentText(QStringLiteral("60"));
    box()->hide();
    seekTo(10);
    // Compares every second point of every second row in the lower half and counts the points
    // whose colour differs from the baseline.
    const auto changedBelow = [&before](const QImage& after) {
        int changed = 0;
        for (int y = after.height() / 2; y < after.height(); y += 2) {
            for (int x = 0; x < after.width(); x += 2)
                changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
        }
        return changed;
    };
    // Reading pixels by coordinates needs both pictures to be the same size.
    ASSERT_EQ(before.size(), shownPicture().size());
    // A loaded machine may bring the captioned frame to the display a little after the position.
    EXPECT_TRUE(QTest::qWaitFor([&] { return changedBelow(shownPicture()) > 50; }, 30000))
        << "the text is drawn in the lower half: " << changedBelow(shownPicture()) << " points changed";
}

TEST_F(MEditorPanelTest, BadSubtitleFilesKeepTheVideoAndCrashNothing)
{
    load(clip());
    panel->setMode(3);
    QStringList boxes;
    // The answerer records each box as its title and text joined by a bar and returns 0 instead of
    // showing it. It is cleared at the end of the test.
    setMessageBoxAnswererForTest([&boxes](MessageBoxKind, const QString& title, const QString& text) {
        boxes << title + QLatin1Char('|') + text;
        return 0;
    });
    QByteArray binary(64 * 1024, '\0');
    // Since 131 is odd, every run of 256 bytes holds each byte value exactly once.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 131) & 0xff);
    // A pipe would hold the window in open() for good, a device such as /dev/zero never ends:
    // neither is read, and the box says why.
    const QString pipe = media.filePath(QStringLiteral("pipe.srt"));
    // Creates a named pipe with owner read and write, and mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = media.filePath(QStringLiteral("zero.ass"));
    // zero.ass is a symbolic link to /dev/zero, so the refusal has to come from what the link
    // points to, not from the name.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString folder = media.filePath(QStringLiteral("folder.srt"));
    // A folder named like an SRT file checks that the suffix alone does not make a path readable.
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case { QString file; QString refusal; };
    // An empty refusal means the file loads or is ignored with no box at all. Otherwise exactly
    // one "Load Failed" box must name the file and the reason; for example, 17 MB exceeds the 16
    // MB limit.
    const Case cases[] = {
        {writeFile(QStringLiteral("empty.srt"), QByteArray()), QString()},
        {writeFile(QStringLiteral("binary.srt"), binary), QString()},
        {writeFile(QStringLiteral("binary.ass"), binary), QString()},
        {writeFile(QStringLiteral("malformed.srt"), "1\nnot a time\n\n-->\n\n99999999999\n00:00 --> x\n"), QString()},
        {writeFile(QStringLiteral("huge.srt"), QByteArray(17 * 1024 * 1024, 'a')), QStringLiteral("at most 16 MB")},
        {media.filePath(QStringLiteral("missing.srt")), QString()},
        {pipe, QStringLiteral("not a regular file")},
        {zero, QStringLiteral("not a regular file")},
        {folder, QStringLiteral("a folder")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        chooseSubtitle(c.file);
        // settle(100) gives queued work time to run, so a late box shows up before the checks.
        settle(100);
        ASSERT_TRUE(panel->hasVideo()) << qPrintable(c.file);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty()) << qPrintable(c.file);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1) << qPrintable(c.file);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Load Failed|"))) << qPrintable(boxes.first());
        EXPECT_TRUE(boxes.first().contains(c.file)) << qPrintable(boxes.first());
        EXPECT_TRUE(boxes.first().contains(c.refusal)) << qPrintable(boxes.first());
    }
    setMessageBoxAnswererForTest(nullptr);
    // The bad files leave the one video's record in place and add none.
    EXPECT_EQ(records().size(), 1);
}
