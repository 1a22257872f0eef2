/*
 * Tests the preview step page: its four title lines (two opening, two closing), their captions,
 * the keep-sound box and the embedded player. The tests drive showThemeTitles from a theme's
 * flags, labels and values, and storeTitles into easyModeXml's text items. They also cover
 * focus-out edits that can empty the player. Finally they test the finish of a preview render,
 * which either records an error box or hands the record's preview file to the player.
 */
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include "LogCapture.h"
#include "WizardFixture.h"
#include "easymode/MPreviewPanel.h"
#include "library/MMusicContorl.h"
#include "shell/MPanel.h"

namespace {

class PreviewStep : public WizardTest {
protected:
    // The order here is the one every case table below indexes by: 0 and 1 are the opening lines,
    // 2 and 3 the closing lines.
    QList<QLineEdit*> lines(MPreviewPanel& page)
    {
        return {page.openingLine1(), page.openingLine2(), page.closingLine1(), page.closingLine2()};
    }
    QStringList storedTexts()
    {
        QStringList texts;
        for (const MTextItem* item : *easyModeXml->textItems)
            texts << item->content;
        return texts;
    }
};

} // namespace

TEST_F(PreviewStep, StartsWithTheDefaultTitlesAndHiddenExtras)
{
    MPreviewPanel page;
    EXPECT_EQ(page.objectName(), "MPreviewPanel");
    // Entry i is the default text of lines(page)[i] before any theme is applied.
    const QStringList texts = {"Happiness always", "Around you", "The End", "Designed by:Harnoft"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines(page)[i]->text(), texts[i]);
        EXPECT_EQ(lines(page)[i]->objectName(), "PreviewTextLine");
        EXPECT_EQ(lines(page)[i]->height(), 45);
    }
    EXPECT_EQ(page.openingLabel()->text(), "OPENING TITLE");
    EXPECT_EQ(page.closingLabel()->text(), "CLOSING TITLE");
    for (QWidget* widget : {static_cast<QWidget*>(page.openingLabel()), static_cast<QWidget*>(page.closingLabel()),
                            static_cast<QWidget*>(page.openingLabel2()),
                            static_cast<QWidget*>(page.closingLabel2()), static_cast<QWidget*>(page.keepSoundBox())})
        EXPECT_EQ(widget->objectName(), "PreviewLable");
    EXPECT_TRUE(page.openingLabel2()->isHidden());
    EXPECT_TRUE(page.closingLabel2()->isHidden());
    EXPECT_TRUE(page.keepSoundBox()->isHidden());
    EXPECT_EQ(page.keepSoundBox()->text(), "KEEP ORIGINAL SOUND");
    EXPECT_FALSE(page.keepSoundBox()->isChecked());
    EXPECT_EQ(page.player()->mode(), 1);
    EXPECT_EQ(page.playScreen()->objectName(), "playScreenPanel");
    EXPECT_EQ(page.videoSurface()->styleSheet(), " background-color:black; ");
}

TEST_F(PreviewStep, LaysTheTitlesOutAfterTheThemesFlagsLabelsAndTexts)
{
    // Each four-element array holds one value per line, in lines() order. These are the theme's
    // on/off flag, caption and text value, then the expected visibility and text. The four
    // trailing bools are the expected visibility of each caption label.
    struct Case {
        int flags[4];
        const char* labels[4];
        const char* values[4];
        bool visible[4];
        const char* texts[4];
        bool openingLabel, closingLabel, openingLabel2, closingLabel2;
    };
    const Case cases[] = {
        // One opening and one closing line: the others hidden and emptied.
        {{1, 0, 1, 0}, {"", "", "", ""}, {"", "", "", ""}, {true, false, true, false},
         {"Happiness always", "", "The End", ""}, true, true, false, false},
        // No line at all: both captions go too.
        {{0, 0, 0, 0}, {"", "", "", ""}, {"", "", "", ""}, {false, false, false, false},
         {"", "", "", ""}, false, false, false, false},
        // The theme's captions and texts; an empty theme text keeps the line's own.
        {{1, 1, 1, 1}, {"Hello", "Sub", "Bye", "Credits"}, {"Our trip", "", "Fin", "by us"},
         {true, true, true, true}, {"Our trip", "Around you", "Fin", "by us"}, true, true, true, true},
    };
    // Each case gets its own theme and page. The flags map in order to txtTitleA, txtTitleB,
    // txtEndA and txtEndB.
    for (const Case& c : cases) {
        MThemeTemplate* theme = installedTheme(QStringLiteral("t"));
        theme->txtTitleA = c.flags[0];
        theme->txtTitleB = c.flags[1];
        theme->txtEndA = c.flags[2];
        theme->txtEndB = c.flags[3];
        theme->titleALabel = c.labels[0];
        theme->titleBLabel = c.labels[1];
        theme->endALabel = c.labels[2];
        theme->endBLabel = c.labels[3];
        theme->txtTitleAVal = c.values[0];
        theme->txtTitleBVal = c.values[1];
        theme->txtEndAVal = c.values[2];
        theme->txtEndBVal = c.values[3];
        easyModeXml->theme = theme;

        MPreviewPanel page;
        page.show();
        page.showThemeTitles();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(lines(page)[i]->isVisible(), c.visible[i]) << i;
            EXPECT_EQ(lines(page)[i]->text(), c.texts[i]) << i;
        }
        EXPECT_EQ(page.openingLabel()->isVisible(), c.openingLabel);
        EXPECT_EQ(page.closingLabel()->isVisible(), c.closingLabel);
        EXPECT_EQ(page.openingLabel2()->isVisible(), c.openingLabel2);
        EXPECT_EQ(page.closingLabel2()->isVisible(), c.closingLabel2);
        // Caption texts are checked only where both second captions show, since only that case
        // sets non-empty labels.
        if (c.openingLabel2) {
            EXPECT_EQ(page.openingLabel()->text(), c.labels[0]);
            EXPECT_EQ(page.openingLabel2()->text(), c.labels[1]);
            EXPECT_EQ(page.closingLabel()->text(), c.labels[2]);
            EXPECT_EQ(page.closingLabel2()->text(), c.labels[3]);
        }

        // Hidden lines were emptied by showThemeTitles, so they are stored as empty strings. In
        // the first case this gives Happiness always, empty, The End, empty.
        page.storeTitles();
        EXPECT_EQ(storedTexts(), QStringList({c.texts[0], c.texts[1], c.texts[2], c.texts[3]}));
    }
}

TEST_F(PreviewStep, StoringAlwaysLeavesFourTextItemsAndNoOriginalSound)
{
    // An older item is placed in the list first. After storeTitles the list holds only the four
    // line texts, so earlier items do not survive. The emptied second line is stored as an empty
    // string, keepOrigalSound is cleared and the player's file is emptied.
    auto* old = new MTextItem;
    old->content = QStringLiteral("old");
    easyModeXml->textItems->append(old);
    easyModeXml->keepOrigalSound = true;
    MPreviewPanel page;
    page.player()->setMediaFile(QStringLiteral("/tmp/preview.mp4"), false);
    page.openingLine2()->setText(QString());
    page.storeTitles();
    EXPECT_EQ(storedTexts(), QStringList({"Happiness always", "", "The End", "Designed by:Harnoft"}));
    EXPECT_FALSE(easyModeXml->keepOrigalSound);
    EXPECT_TRUE(page.player()->mediaFile().isEmpty());
}

TEST_F(PreviewStep, ALineLeftWithChangedTextEmptiesThePlayerAndAnUnchangedOneDoesNot)
{
    easyModeXml->theme = installedTheme(QStringLiteral("t"));
    MPreviewPanel page;
    page.show();
    page.showThemeTitles();
    const QString preview = QStringLiteral("/tmp/preview.mp4");
    page.player()->setMediaFile(preview, false);
    // Sends a focus-out event straight to the line edit, as a Tab away would, without the line
    // needing real focus.
    const auto leave = [](QLineEdit* line) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(line, &out);
    };

    // Leaving a line whose text was not edited keeps the player's file.
    leave(page.openingLine1());
    EXPECT_EQ(page.player()->mediaFile(), preview);

    // Editing the text and then leaving the line empties the player's file.
    page.closingLine2()->setText(QStringLiteral("New credits"));
    leave(page.closingLine2());
    EXPECT_TRUE(page.player()->mediaFile().isEmpty());

    // openingLine2 still holds the text showThemeTitles put there, so leaving it keeps the file
    // just set again.
    page.player()->setMediaFile(preview, false);
    leave(page.openingLine2());
    EXPECT_EQ(page.player()->mediaFile(), preview);
}

TEST_F(PreviewStep, AFailedPreviewShowsTheErrorBoxAndLeavesThePlayer)
{
    MPreviewPanel page;
    // requestPreview sets the pending flag. finishedPrevew with the non-zero code 3 clears it and
    // records one error box in the fixture's boxes list. The player's current file stays as it
    // was.
    page.requestPreview();
    EXPECT_TRUE(page.previewPending());
    page.player()->setMediaFile(QStringLiteral("/tmp/old.mp4"), false);
    page.finishedPrevew(3, QString());
    EXPECT_FALSE(page.previewPending());
    EXPECT_EQ(boxes, QStringList{"Create preview file failed / Create preview file failed:"});
    EXPECT_EQ(page.player()->mediaFile(), "/tmp/old.mp4");
}

TEST_F(PreviewStep, AFinishedPreviewPlaysTheRecordsPreviewFile)
{
    const QString preview = folder.filePath("preview.mp4");
    QFile file(preview);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    easyModeXml->previewFile = preview;
    MPreviewPanel page;
    LogCapture log;
    // The path passed in is not the one played. The player gets easyModeXml->previewFile, here an
    // existing empty file, a line containing Lua: is logged, and no box is shown.
    page.finishedPrevew(0, QStringLiteral("/elsewhere.mp4"));
    EXPECT_EQ(page.player()->mediaFile(), preview);
    EXPECT_TRUE(log.contains(QStringLiteral("Lua:")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PreviewStep, AMissingPreviewFileIsWaitedForAndHandedOverAllTheSame)
{
    const QString preview = folder.filePath("late.mp4");
    easyModeXml->previewFile = preview;
    MPreviewPanel page;
    // The preview file does not exist on disk, yet once finishedPrevew returns the player holds
    // that path.
    page.finishedPrevew(0, QString());
    EXPECT_EQ(page.player()->mediaFile(), preview);
}

TEST_F(PreviewStep, SizesItsColumnsAndKeepsTheScreenSixteenByNineWithItsControlInside)
{
    MPreviewPanel page;
    page.resize(1298, 416);
    page.show();
    // Layout is applied after show, so the test waits for the left column to settle at 1298 / 2 -
    // 50 = 599 pixels.
    ASSERT_TRUE(waitUntil([&] { return page.leftColumn()->width() == 1298 / 2 - 50; }));
    // The screen is measured only after onShow is emitted and pending events are processed, so the
    // resize it causes has already run.
    emit page.onShow(0, 0);
    QApplication::processEvents();
    QWidget* surface = page.videoSurface();
    EXPECT_GT(surface->height(), 100);
    // The height must equal width * 9 / 16 within one pixel of rounding. For example, a 560 pixel
    // wide surface gives 315.
    EXPECT_NEAR(surface->height(), surface->width() * 9 / 16, 1);
    const QRect control(page.player()->mapTo(&page, QPoint(0, 0)), page.player()->size());
    EXPECT_TRUE(page.rect().contains(control)) << control.y() << "+" << control.height();
    // The player control must lie wholly inside the page and start at or below the video surface's
    // bottom edge, mapped into page coordinates.
    EXPECT_GE(control.top(), surface->mapTo(&page, QPoint(0, surface->height())).y());
}
