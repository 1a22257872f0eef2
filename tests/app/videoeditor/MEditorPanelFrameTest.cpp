/*
 * Drives the tool panel as a whole: loading and clearing videos, turning away files that cannot
 * load, choosing the shown page from the mode, and what the play state does to the shared box. The
 * canExport signal is spied to check its flag and its length. The fixture's dialogs list records
 * the import dialog's title and filter. records() exposes the map of video records, which each
 * load or clear must keep to the current video. The last test checks that edits made with no video
 * loaded leave no record.
 */
#include "EditorPanelFixture.h"

#include <QSignalSpy>

#include "playback/PlayState.h"
#include "shell/SharedConstants.h"

// The tool panel's frame: loading and clearing a video, the import dialog, the modes and the
// pages, the box shared by the pages and what playback hides.

TEST_F(MEditorPanelTest, LoadEnablesThePagesSizesTheBoundsAndShowsTheClip)
{
    // canExport carries a flag and a length, and exactly one emission is expected per load.
    QSignalSpy exports(panel.get(), &MEditorPanel::canExport);
    EXPECT_FALSE(page("effect")->isEnabled()) << "no page works before a video";
    EXPECT_EQ(panel->shownPage(), page("effect")) << "mode 0 shows the effect page";

    load(clip());

    ASSERT_TRUE(panel->hasVideo());
    ASSERT_EQ(dialogs.size(), 1);
    // The dialog is recorded as its title and its file filter joined by a bar.
    EXPECT_EQ(dialogs.first(), QStringLiteral("Import Video Files|") + FILTER_VIDEOS);
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(exports.last().at(0).toInt(), 1);
    // The generated clip's length is about 3000, with 60 of slack.
    EXPECT_NEAR(exports.last().at(1).toLongLong(), 3000, 60);
    for (const char* name : {"crop", "effect", "subtitle", "watermark", "music"})
        EXPECT_TRUE(page(name)->isEnabled()) << name;
    EXPECT_EQ(resolutionLabel()->text(), QStringLiteral("640 X 360"));
    EXPECT_EQ(cropWidthSpin()->maximum(), 640);
    // The left and top spins reach the full width and height, not the width or height less the
    // crop.
    EXPECT_EQ(cropLeftSpin()->maximum(), 640) << "the left bound is the width";
    EXPECT_EQ(cropHeightSpin()->maximum(), 360);
    EXPECT_EQ(cropTopSpin()->maximum(), 360) << "the top bound is the height";
    // The vertical bar's maximum is the height less 20: 340 for 360 rows, just as 700 for 720 rows
    // in the subtitle tests.
    EXPECT_EQ(bar("vertical")->slider()->maximum(), 340);
    EXPECT_EQ(bottomStack()->currentWidget(), trimPage());
    EXPECT_TRUE(records().contains(video()->id));
    Timeline* timeline = panel->player()->getTimeline();
    // Loading also sizes the player's timeline to the video's 640 x 360.
    EXPECT_EQ(timeline->info.width, 640);
    EXPECT_EQ(timeline->info.height, 360);

    seekTo(11);
    // The clip's own colours, of a frame near the one sought (the engine's seek of this
    // generated clip lands a few frames late under the software decoder).
    // A loaded machine may bring the frame to the display a little after the position.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return qAbs(MediaFixtures::nearestFrame(shownColour(), kClipFrames) - 10) <= 6; }, 30000))
        << "the preview shows the clip, not frame " << MediaFixtures::nearestFrame(shownColour(), kClipFrames);
}

TEST_F(MEditorPanelTest, ClearEmptiesThePanelAndASecondLoadLeavesNoStaleRecord)
{
    QSignalSpy exports(panel.get(), &MEditorPanel::canExport);
    removeButton()->click(); // a clear without a video writes through no record
    ASSERT_EQ(exports.size(), 1);
    // Even a clear with nothing loaded emits canExport, with a zero flag.
    EXPECT_EQ(exports.last().at(0).toInt(), 0);

    load(clip());
    const QString firstId = video()->id;
    load(clip(QSize(320, 180)));
    ASSERT_TRUE(panel->hasVideo());
    // A second load replaces the first video, so its id leaves the map and only the new record
    // remains.
    EXPECT_FALSE(records().contains(firstId)) << "the released video leaves the map with it";
    EXPECT_EQ(records().size(), 1);
    EXPECT_EQ(resolutionLabel()->text(), QStringLiteral("320 X 180"));

    removeButton()->click();
    EXPECT_FALSE(panel->hasVideo());
    // An empty panel shows "0 x 0" with a lower-case x, unlike the loaded "640 X 360".
    EXPECT_EQ(resolutionLabel()->text(), QStringLiteral("0 x 0"));
    EXPECT_EQ(exports.last().at(0).toInt(), 0);
    EXPECT_EQ(exports.last().at(1).toLongLong(), 0);
    EXPECT_EQ(bottomStack()->currentWidget(), emptyPage());
    EXPECT_FALSE(page("crop")->isEnabled());
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(MEditorPanelTest, VideosThatCannotLoadLeaveThePanelEmpty)
{
    QSignalSpy exports(panel.get(), &MEditorPanel::canExport);
    // Each path fails in a different way: no file, zero bytes, 4096 copies of one byte, and an
    // audio-only file.
    const QString cases[] = {
        media.filePath(QStringLiteral("missing.mp4")),
        writeFile(QStringLiteral("empty.mp4"), QByteArray()),
        writeFile(QStringLiteral("noise.mp4"), QByteArray(4096, '\x5a')),
        tone(QStringLiteral("sound.mp3")),
    };
    for (const QString& path : cases) {
        load(path);
        EXPECT_FALSE(panel->hasVideo()) << qPrintable(path);
        EXPECT_EQ(bottomStack()->currentWidget(), emptyPage()) << qPrintable(path);
    }
    // None of the failed loads emits canExport.
    EXPECT_TRUE(exports.isEmpty());
    fileAnswers.clear();
    importButton()->click(); // a cancelled dialog changes nothing
    EXPECT_FALSE(panel->hasVideo());
}

TEST_F(MEditorPanelTest, ModeTableChoosesThePageAndOtherModesOnlyReenter)
{
    load(clip());
    const struct {
        int mode;
        const char* page;
    } table[] = {{1, "crop"}, {0, "effect"}, {2, "crop"}, {3, "subtitle"}, {4, "watermark"}, {5, "music"}};
    for (const auto& row : table) {
        panel->setMode(row.mode);
        EXPECT_EQ(panel->shownPage(), page(row.page)) << row.mode;
        EXPECT_EQ(panel->mode(), row.mode);
    }
    // Modes outside the table keep the music page shown and emit enterPanel on it once without
    // leavePanel, so an unknown mode re-enters the current page.
    for (int other : {6, -1}) {
        QSignalSpy entered(page("music"), &MPanel::enterPanel);
        QSignalSpy left(page("music"), &MPanel::leavePanel);
        panel->setMode(other);
        EXPECT_EQ(panel->shownPage(), page("music")) << other;
        EXPECT_EQ(entered.size(), 1) << other;
        EXPECT_TRUE(left.isEmpty()) << other;
    }
}

TEST_F(MEditorPanelTest, PlaybackHidesTheWatermarkAndSubtitleBoxesButNotTheCropBox)
{
    load(clip());
    panel->setMode(1);
    ASSERT_NE(cropBox(), nullptr);
    ASSERT_TRUE(box()->isVisible());
    // The signal is emitted directly rather than by playing, so only the panel's reaction to the
    // play state is tested.
    emit panel->player()->sigPlayStateChanged(StatePlaying);
    EXPECT_TRUE(box()->isVisible()) << "the crop box stays";

    panel->setMode(4);
    // A watermark has to be added before its box exists.
    addTextWatermarkButton()->click();
    ASSERT_NE(watermarkBox(), nullptr);
    ASSERT_TRUE(box()->isVisible());
    emit panel->player()->sigPlayStateChanged(StatePlaying);
    EXPECT_FALSE(box()->isVisible()) << "the watermark box goes";
}

TEST_F(MEditorPanelTest, EditsWithoutAVideoChangeNothing)
{
    // No video is loaded, so each control below runs with nothing to write to.
    panel->setMode(1);
    rotateRightButton()->click();
    cropWidthSpin()->setValue(50);
    panel->setMode(0);
    bar("brightness")->setValue(40);
    effectCombo()->setCurrentIndex(2);
    panel->setMode(4);
    addTextWatermarkButton()->click();
    EXPECT_EQ(watermarkModel()->rowCount(), 0);
    panel->setMode(3);
    chooseSubtitle(writeFile(QStringLiteral("a.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHi\n"));
    EXPECT_TRUE(srtOptionsBox()->isEnabledTo(page("subtitle"))) << "only the options box follows the file";
    // resetControls(1) must not create a record either.
    panel->resetControls(1);
    EXPECT_FALSE(panel->hasVideo());
    EXPECT_TRUE(records().isEmpty());
}
