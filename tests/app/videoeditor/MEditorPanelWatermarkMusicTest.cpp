/*
 * Drives the editor panel's watermark and music pages through their buttons, sliders, list clicks
 * and player signals, then checks the records the panel keeps. Each test loads a clip and switches
 * the panel mode before it uses a page's buttons. A file choice is queued in fileAnswers before
 * the click that opens a dialog, and the title and filter each dialog asked for are read back from
 * dialogs. Records are found by the string each list row carries under Qt::UserRole.
 * MItemData::valuedChanged is spied on to see which named change each edit reports.
 */
#include "EditorPanelFixture.h"

#include <QSignalSpy>

#include "project/MAssInfo.h"
#include "project/MDialogue.h"
#include "shell/SharedConstants.h"

// The watermark and music pages: records, layers, the text and picture watermarks, the box,
// transparency, the range box on the player, the music options, bad files.

namespace {

// Returns the record's first dialogue, or null when the record, its assInfo or its dialogue list
// is missing or empty, so callers can ASSERT_NE instead of crashing.
MDialogue* firstLine(MItemData* record)
{
    return record && record->assInfo && !record->assInfo->dialogues.isEmpty() ? record->assInfo->dialogues.first()
                                                                              : nullptr;
}

} // namespace

TEST_F(MEditorPanelTest, WatermarksAndTracksTakeTheNextLayers)
{
    load(clip());
    panel->setMode(4);
    addTextWatermarkButton()->click();
    panel->setMode(5);
    fileAnswers.append(tone());
    addMusicButton()->click();
    ASSERT_EQ(records().size(), 3);
    QList<int> layers;
    // The video record is skipped. The watermark and the track must hold layers 1 and 2 in either
    // order, so the layers are sorted before they are compared.
    for (MItemData* record : records()) {
        if (record != video())
            layers << record->timelineLayer;
    }
    std::sort(layers.begin(), layers.end());
    EXPECT_EQ(layers, (QList<int>{1, 2}));
    ASSERT_EQ(dialogs.size(), 2);
    // Each recorded dialog joins its title and filter with a bar; the last one must be the music
    // chooser with the audio filter.
    EXPECT_EQ(dialogs.last(), QStringLiteral("Add music|") + FILTER_AUDIO);
    EXPECT_EQ(musicModel()->rowCount(), 1);
    EXPECT_EQ(musicModel()->item(0)->text(), QStringLiteral("tone"));
}

TEST_F(MEditorPanelTest, TextWatermarkSpansTheVideoAtTenTenAndTakesTransparency)
{
    load(clip());
    panel->setMode(4);
    addTextWatermarkButton()->click();
    ASSERT_EQ(watermarkModel()->rowCount(), 1);
    EXPECT_EQ(watermarkModel()->item(0)->text(), QStringLiteral("Watermark text"));
    // The row's UserRole string is the key into records(); an unknown key makes value() return
    // null, which the next assertion catches.
    MItemData* mark = records().value(watermarkModel()->item(0)->data(Qt::UserRole).toString());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->itemtype, 5);
    EXPECT_EQ(mark->timelinePostion, 0);
    // The text mark starts at 0 and ends where the video does, so it covers the whole clip.
    EXPECT_EQ(mark->getTimelineEnd(), video()->getDuration());
    MDialogue* line = firstLine(mark);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->positionX, 10);
    EXPECT_EQ(line->positionY, 10);
    // The ASS text must carry the same 10,10 position that the dialogue fields hold.
    EXPECT_TRUE(mark->assContent.contains(QStringLiteral("\\pos(10,10)")));
    EXPECT_EQ(mark->assInfo->playResX, 640);

    // Both setValue and an explicit sliderMoved are issued, because a setValue made in code does
    // not emit sliderMoved in Qt.
    bar("transparence")->slider()->setValue(40);
    emit bar("transparence")->slider()->sliderMoved(40);
    // Transparence 40 becomes alpha 255 × (100 − 40) / 100 = 153.
    EXPECT_EQ(line->tagAlpha, 153);
    EXPECT_TRUE(mark->assContent.contains(QStringLiteral("\\alpha99"))) << "153 in hexadecimal";

    // Writing tagAlpha directly and then clicking the row tests the reverse path: when a row is
    // shown, the box opacity is rebuilt from the dialogue's alpha.
    line->tagAlpha = 128;
    emit watermarkList()->clicked(watermarkModel()->index(0, 0));
    EXPECT_NEAR(box()->opacity, 0.49, 1e-9) << "100 - 128 x 100 / 255, truncated";
}

TEST_F(MEditorPanelTest, PictureWatermarkStartsAt200By200AndStoresItsBoxInReferenceUnits)
{
    // A 1280×720 clip is twice the 640-wide reference, so positions given in video pixels are
    // halved when they are stored.
    load(clip(QSize(1280, 720)));
    panel->setMode(4);
    const QString picture = media.filePath(QStringLiteral("logo.png"));
    // The 120×60 red picture is written before the click, so the chooser returns a readable image.
    ASSERT_TRUE(MediaFixtures::makePicture(picture, QSize(120, 60), Qt::red));
    fileAnswers.append(picture);
    addPictureWatermarkButton()->click();
    EXPECT_EQ(dialogs.last(), QStringLiteral("Add Picture or Video|") + FILTER_ALL_SUPPORTED);
    ASSERT_EQ(watermarkModel()->rowCount(), 1);
    MItemData* mark = records().value(watermarkModel()->item(0)->data(Qt::UserRole).toString());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->itemtype, 0);
    EXPECT_EQ(mark->timelineLayer, 1);
    // Whatever the picture's size, the box starts at the top-left with a 200×200 size, allowing 2
    // pixels for rounding. The width spin still shows the picture's own 120.
    const QRect shown = box()->getVideoRect();
    EXPECT_EQ(shown.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(shown.width(), 200, 2);
    EXPECT_NEAR(shown.height(), 200, 2);
    EXPECT_EQ(watermarkWidthSpin()->value(), 120);

    QSignalSpy changes(mark, &MItemData::valuedChanged);
    // The target is video pixel (256, 144), turned into display pixels through the fixture's
    // ratios. reportGeometry(true) then makes the box report it, and the expected values are 128
    // and 72.
    box()->move(int(256 * displayXRatio()), int(144 * displayYRatio()));
    box()->reportGeometry(true);
    // One emission's argument list must be exactly the single name "overlaysize".
    ASSERT_TRUE(changes.contains({QStringLiteral("overlaysize")}));
    EXPECT_NEAR(mark->overlayPosX, 128, 1) << "1280 video pixels are 640 reference units";
    EXPECT_NEAR(mark->overlayPosY, 72, 1);
    // The stored width is half of the last reported box width, by the same 1280-to-640 halving.
    EXPECT_NEAR(mark->overlayMaxW, box()->lastRect.width() / 2, 1);

    changes.clear();
    // For a picture mark the slider value is stored as it is, and the box opacity is the value
    // divided by 100: 40 gives 0.4, with no alpha byte in between.
    bar("transparence")->slider()->setValue(40);
    emit bar("transparence")->slider()->sliderMoved(40);
    EXPECT_EQ(mark->transparence, 40);
    EXPECT_NEAR(box()->opacity, 0.4, 1e-9);
    EXPECT_TRUE(changes.contains({QStringLiteral("transparence")}));
}

TEST_F(MEditorPanelTest, RemovingTheLastWatermarkEmptiesThePage)
{
    load(clip());
    panel->setMode(4);
    addTextWatermarkButton()->click();
    addTextWatermarkButton()->click();
    ASSERT_EQ(watermarkModel()->rowCount(), 2);
    removeWatermarkButton()->click();
    EXPECT_EQ(watermarkModel()->rowCount(), 1);
    EXPECT_TRUE(box()->isVisible()) << "the remaining one is shown";
    removeWatermarkButton()->click();
    EXPECT_EQ(watermarkModel()->rowCount(), 0);
    // After the last row goes, the page's editors are back at their starting values, so nothing of
    // the removed mark carries over to the next one.
    EXPECT_FALSE(box()->isVisible());
    EXPECT_EQ(records().size(), 1) << "only the video is left";
    EXPECT_EQ(watermarkStartEdit()->time(), QTime(0, 0));
    EXPECT_TRUE(watermarkKeepAspect()->isChecked());
    removeWatermarkButton()->click(); // no row: nothing
}

TEST_F(MEditorPanelTest, MusicRowClickAnnouncesNothingAndOptionsVolumeAndResetWriteTheTrack)
{
    load(clip());
    panel->setMode(5);
    fileAnswers.append(tone());
    addMusicButton()->click();
    MItemData* track = records().value(musicModel()->item(0)->data(Qt::UserRole).toString());
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->itemtype, 1);
    EXPECT_EQ(musicControl()->mediaFile(), tone());

    QSignalSpy changes(track, &MItemData::valuedChanged);
    // Clicking the row only loads the track into the page. The spy must stay empty, so filling the
    // editors from the record must not write back into it.
    emit musicList()->clicked(musicModel()->index(0, 0));
    EXPECT_TRUE(changes.isEmpty()) << "showing a track writes nothing into it";

    // A volume above 100 is accepted, and 250 is stored unchanged.
    bar("volume")->slider()->setValue(250);
    EXPECT_EQ(track->volume, 250);
    fadeInCheck()->setChecked(true);
    removeOriginalCheck()->setChecked(true);
    musicRepeatCheck()->setChecked(false);
    EXPECT_TRUE(track->bFadein);
    EXPECT_TRUE(track->bRemoveOrignal);
    EXPECT_FALSE(track->bRepeat);
    // Setting the start editor to 00:00:00.500 moves the track to 500 ms on the timeline.
    musicStartEdit()->setTime(QTime(0, 0).addMSecs(500));
    EXPECT_EQ(track->timelinePostion, 500);
    // Each of the three kinds of edit must be reported at least once under its own name.
    EXPECT_TRUE(changes.contains({QStringLiteral("volume")}));
    EXPECT_TRUE(changes.contains({QStringLiteral("music")}));
    EXPECT_TRUE(changes.contains({QStringLiteral("time")}));

    // Reset restores every option, including bFadeout, which was never set here: repeat on, both
    // fades and remove-original off, volume 100 and start 0.
    resetButton()->click();
    EXPECT_TRUE(track->bRepeat);
    EXPECT_FALSE(track->bFadein);
    EXPECT_FALSE(track->bFadeout);
    EXPECT_FALSE(track->bRemoveOrignal);
    EXPECT_EQ(track->volume, 100);
    EXPECT_EQ(track->timelinePostion, 0);
}

TEST_F(MEditorPanelTest, OnlyThePageEnteredLastFollowsThePlayersRangeBox)
{
    load(clip());
    panel->setMode(4);
    addTextWatermarkButton()->click();
    MItemData* mark = records().value(watermarkModel()->item(0)->data(Qt::UserRole).toString());
    panel->setMode(5);
    fileAnswers.append(tone());
    addMusicButton()->click();
    MItemData* track = records().value(musicModel()->item(0)->data(Qt::UserRole).toString());
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(track, nullptr);

    // The player's range signal at 1200 ms reaches only the music page, which was entered after
    // the watermark page, and the music start editor follows the track.
    emit panel->player()->onClipTimeChnagedEx(1200, false);
    EXPECT_EQ(track->timelinePostion, 1200);
    EXPECT_EQ(musicStartEdit()->time(), QTime(0, 0).addMSecs(1200));
    EXPECT_EQ(mark->timelinePostion, 0) << "the watermark handler is gone";
}

TEST_F(MEditorPanelTest, MissingMediaStayRecordsAndAVanishedTrackIsNotAskedForAgain)
{
    load(clip());
    panel->setMode(5);
    // A real copy of the tone is imported and then deleted, so the record points at a file that no
    // longer exists when play() runs.
    const QString gone = media.filePath(QStringLiteral("gone.wav"));
    QFile::copy(tone(), gone);
    fileAnswers.append(gone);
    addMusicButton()->click();
    ASSERT_EQ(musicModel()->rowCount(), 1);
    QFile::remove(gone);
    // inputFileIsEmpty may be raised once for the missing file but must not repeat on every retry;
    // settle(200) gives it time to repeat if it would.
    QSignalSpy asks(musicControl(), &MMusicContorl::inputFileIsEmpty);
    musicControl()->play();
    settle(200);
    EXPECT_LE(asks.size(), 1) << "no endless asking";

    panel->setMode(4);
    // A .png name holding plain text must still be listed as a watermark row.
    fileAnswers.append(writeFile(QStringLiteral("broken.png"), "not a picture"));
    addPictureWatermarkButton()->click();
    EXPECT_EQ(watermarkModel()->rowCount(), 1) << "kept as a record";
    // Removing the track and then the video leaves the panel with no video.
    removeMusicButton()->click();
    removeButton()->click();
    EXPECT_FALSE(panel->hasVideo());
}
