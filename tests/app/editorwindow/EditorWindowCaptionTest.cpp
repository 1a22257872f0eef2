#include <ass/ass.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>

#include <memory>

#include "EditorWindowFixture.h"
#include "QtPrinting.h"
#include "editor/MCaptionProperty.h"
#include "editor/MMedialProperty.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "preview/MPlayerWidget.h"
#include "preview/MSizePanel.h"
#include "project/MCaption.h"
#include "project/MFilter.h"
#include "project/MTransition.h"
#include "readers/SubtitleReader.h"
#include "shell/MValueSliderBar.h"

// A caption edited among the other live edits of a project (rotation, brightness, a move of the
// on-preview box) and the rebuilds that timeline edits make: after every edit the preview's
// caption reader holds the new text, as the record (and so the saved project and the export)
// does.
namespace {

QString captionScript(const QString& text)
{
    return QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: 720\r\n\r\n"
                          "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                          "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
                          "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
                          "Style: Default,DejaVu Sans,90,&H00FFFFFF,&H00FFFFFF,&H00000000,&H00000000,0,0,0,0,"
                          "100,100,0,0,1,2,0,5,10,10,10,1\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, "
                          "Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
                          "Dialogue: 0,0:00:00.00,0:00:04.00,Default,,0,0,0,,%1\r\n")
        .arg(text);
}

class EditorWindowCaption : public EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        transition.transId = QStringLiteral("Trans013");
        transition.name = QStringLiteral("CrossZoom");
        filter.filterId = QStringLiteral("Filter010");
        filter.name = QStringLiteral("Black and White");
        caption.rootDir = media.filePath(QStringLiteral("mcatpion/"));
        caption.folder = QStringLiteral("plain");
        caption.video = QStringLiteral("plain.mp4"); // no template video: the text alone

        // Two pictures with a transition between them, a filter, music, a picture on the
        // overlay track and the caption, each placed as the library's Add does.
        window->applyToTimeLine(pictureList(2));
        add(transitionRecord());
        add(filterRecord());
        add(musicRecord());
        view()->traceList()->at(1)->setSelected(true, true);
        std::unique_ptr<MItemData> pip(pictureRecord(QStringLiteral("pip.png"), Qt::magenta));
        ASSERT_TRUE(timeline()->insertItem(pip.get(), -1, true));
        window->setPlayTimelineSync(true);
        add(captionRecord());
        ASSERT_TRUE(captionItem() && overlayItem());
        ASSERT_NE(trace(0)->transMap->size(), 0) << "the transition lies between the pictures";
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->previewDuration() == 4000; }, 30000));
    }

    void add(MItemData* record) { window->applyToTimeLine(new QList<MItemData*>{record}); }

    MItemData* transitionRecord()
    {
        auto* record = new MItemData;
        record->itemtype = ItemTypeTransition;
        record->title = transition.name;
        record->tag = &transition;
        record->initDuration(1000);
        return record;
    }

    MItemData* filterRecord()
    {
        auto* record = new MItemData;
        record->itemtype = ItemTypeFilter;
        record->title = filter.name;
        record->tag = &filter;
        record->initDuration(4000);
        return record;
    }

    MItemData* musicRecord()
    {
        const QString file = path(QStringLiteral("music.wav"));
        MediaFixtures::ToneSpec tone;
        tone.seconds = 4;
        EXPECT_TRUE(MediaFixtures::makeTone(file, tone));
        auto* record = new MItemData;
        record->setFilePath(file, true);
        record->itemtype = ItemTypeAudio;
        return record;
    }

    MItemData* captionRecord()
    {
        auto* record = new MItemData;
        record->itemtype = ItemTypeCaption;
        record->title = QStringLiteral("Plain");
        record->tag = &caption;
        record->assContent = captionScript(QStringLiteral("Words start"));
        record->initDuration(4000);
        return record;
    }

    static MTimelineItem* firstOf(MTimelineTrace* track)
    {
        return track && !track->itemList->isEmpty() ? track->itemList->first() : nullptr;
    }
    MTimelineItem* captionItem() const { return firstOf(view()->findTrace(ItemTypeCaption, false)); }
    MTimelineItem* overlayItem() const { return firstOf(trace(1)); }

    // The dialogue text that the preview's reader of the caption has loaded, without the
    // style overrides the script's line carries.
    QString readerText() const
    {
        Timeline* engine = window->previewPlayer()->getTimeline();
        const QString key = captionItem()->itemData->id + QStringLiteral("_sub_reader");
        auto* reader = dynamic_cast<SubtitleReader*>(engine->existObects.value(key));
        if (!reader || !reader->m_assContext.track || reader->m_assContext.track->n_events < 1)
            return QString();
        return QString::fromUtf8(reader->m_assContext.track->events[0].Text)
            .remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
    }

    std::shared_ptr<Frame> shownFrame() const
    {
        return window->previewPlayer()->displayWidget()->m_currentFrame.load();
    }

    // --- The user's edits, through the dialogs and the box as a user makes them.

    void rotateTheFirstPicture()
    {
        emit timeline()->onEditItem(trace(0)->itemList->first(), 0);
        window->mediaDialog()->rotate90BButton->click();
    }

    void brightenTheFirstPicture(int value)
    {
        emit timeline()->onEditItem(trace(0)->itemList->first(), 0);
        window->mediaDialog()->brightnessBar->slider()->setValue(value);
    }

    void moveTheBox(QPoint by)
    {
        emit timeline()->onSelectItem(overlayItem());
        ASSERT_TRUE(window->previewPlayer()->isSizePanelVisible());
        MSizePanel* box = window->previewPlayer()->sizePanel();
        box->move(box->pos() + by);
    }

    void editTheCaption(const QString& text)
    {
        emit timeline()->onEditItem(captionItem(), 0);
        emit window->captionDialog()->onTextChanged(captionScript(text));
    }

    MTransition transition;
    MFilter filter;
    MCaption caption;
};

} // namespace

TEST_F(EditorWindowCaption, ThePreviewShowsTheNewTextAfterEveryEditAndRebuild)
{
    ASSERT_EQ(readerText(), QStringLiteral("Words start"));
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const QString text = QStringLiteral("Words %1").arg(round);
        rotateTheFirstPicture();
        brightenTheFirstPicture(round % 2 == 0 ? 30 : -20);
        moveTheBox(QPoint(round % 3 - 1, 1 - round % 2));
        if (HasFatalFailure())
            return;
        // A timeline edit rebuilds the preview before the caption edit in some rounds, after
        // it in others, and not at all in the rest.
        if (round % 3 == 0)
            window->setPlayTimelineSync(true);
        editTheCaption(text);
        if (round % 3 == 1)
            window->setPlayTimelineSync(true);
        ASSERT_TRUE(captionItem()->itemData->assContent.contains(text));

        // Seeks over the caption and back, as a user looks at it.
        for (qint64 frame : {10, 50, 30}) {
            const std::shared_ptr<Frame> before = shownFrame();
            window->setSeekPostion(frame);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const std::shared_ptr<Frame> shown = shownFrame();
                    return shown && shown != before && shown->number == frame;
                },
                30000))
                << "no picture of frame " << frame;
            EXPECT_EQ(readerText(), text) << "frame " << frame;
        }
    }
}
