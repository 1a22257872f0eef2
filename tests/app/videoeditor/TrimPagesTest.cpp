/*
 * Drives MTrimPanel pages of all three kinds, Trim (0), BatchTrim (1) and Merge (2) in
 * getTrimeTypeName's order, through the clip list panel on the left and the segment panel with its
 * player on the right. Files reach a page through the import button, whose open dialog the fixture
 * answers and records, or directly through addVideoItemEx on a list. The tests follow the data
 * both ways. Tile edits and list changes must reach the player, the total label and the canExport
 * signal, and the player's range and trim choice must come back into the chosen tile's MItemData.
 */
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QTimeEdit>

#include "TrimPageFixture.h"
#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerMPV.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/SharedConstants.h"
#include "videoeditor/MClipLeftPanel.h"
#include "videoeditor/MClipRightPanel.h"
#include "videoeditor/MTrimPanel.h"

namespace {

class TrimPagesTest : public TrimPageFixture
{
protected:
    // A shown page (the player takes ranges only while its clip panel is visible).
    std::unique_ptr<MTrimPanel> shownPage(int trimType)
    {
        // The page is sized and shown, and the test waits until it is exposed. The unique_ptr
        // deletes the page at the end of each test or loop pass.
        auto page = std::make_unique<MTrimPanel>(trimType);
        page->resize(1200, 700);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get(), 30000));
        return page;
    }

    static void import(MTrimPanel& page) { page.clipListPanel()->importButton()->click(); }
    static MListView* pageList(MTrimPanel& page) { return page.clipListPanel()->pageList(); }
    // Converts milliseconds into the time the tile editors show, counted from midnight: 2500 gives
    // 00:00:02.500.
    static QTime editorTime(qint64 ms) { return QTime(0, 0).addMSecs(int(ms)); }
};

TEST_F(TrimPagesTest, NewPagesOfferTheirAddButtonAndTheirAction)
{
    struct Case {
        int trimType;
        QString addText;
        bool addSegment;
        bool applyToAll;
    };
    // Each kind has its own empty-list text. Only the single-clip trim page shows Add Segment, and
    // only the batch page shows Apply to All.
    for (const Case& c : {Case{0, QStringLiteral("Add video here to trim"), true, false},
                          Case{1, QStringLiteral("Add videos here to trim"), false, true},
                          Case{2, QStringLiteral("Add files here to merge"), false, false}}) {
        auto page = shownPage(c.trimType);
        MClipLeftPanel* list = page->clipListPanel();
        // A new page shows the add panel rather than a list, and the player's trim options stay
        // hidden until a tile is chosen.
        EXPECT_EQ(list->pageStack()->currentWidget(), list->addPanel()) << c.trimType;
        EXPECT_EQ(list->addButton()->textLabel()->text(), c.addText);
        EXPECT_EQ(list->addButton()->iconLabel()->height(), 90) << "the empty list keeps the picture's own height";
        EXPECT_TRUE(list->addButton()->isChecked());
        EXPECT_FALSE(page->totalDurationLabel()->isVisible());
        EXPECT_EQ(page->segmentPanel()->addSegmentButton()->isVisible(), c.addSegment);
        EXPECT_EQ(page->segmentPanel()->applyToAllButton()->isVisible(), c.applyToAll);
        EXPECT_FALSE(page->segmentPanel()->player()->trimOptionPanel()->isVisible());
        EXPECT_FALSE(page->hasItems());
        QString typeName;
        // getTrimeTypeName is called by name through the meta-object, so it must stay invokable
        // under that exact spelling.
        QMetaObject::invokeMethod(page.get(), "getTrimeTypeName", Q_RETURN_ARG(QString, typeName));
        EXPECT_EQ(typeName, (QStringList{"Trim", "BatchTrim", "Merge"}[c.trimType]));
    }
}

TEST_F(TrimPagesTest, ListsAndButtonsAreSetUpForOneColumnOfRows)
{
    auto page = shownPage(0);
    MClipLeftPanel* clipList = page->clipListPanel();
    EXPECT_EQ(clipList->width(), 400);
    EXPECT_EQ(clipList->importButton()->text(), QStringLiteral("Import video"));
    EXPECT_EQ(clipList->importButton()->size(), QSize(150, 25));
    EXPECT_EQ(clipList->removeButton()->size(), QSize(25, 25));
    // Both lists are set up alike, with 395-pixel rows 82 high and 1 and 5 pixels of spacing, so
    // either can serve as the page's list; they differ only in list type.
    for (MListView* list : {clipList->trimList(), clipList->mergeList()}) {
        EXPECT_EQ(list->itemObjectName, QStringLiteral("lstViewItemCutFile"));
        EXPECT_EQ(list->itemWidth, 395);
        EXPECT_EQ(list->itemHeight, 82);
        EXPECT_EQ(list->spaceX, 1);
        EXPECT_EQ(list->spaceY, 5);
        EXPECT_TRUE(list->bSelectNewItem);
    }
    EXPECT_EQ(clipList->trimList()->listType(), ItemTypeClip);
    EXPECT_EQ(clipList->mergeList()->listType(), ItemTypeMerge);

    MClipRightPanel* segment = page->segmentPanel();
    EXPECT_EQ(segment->addSegmentButton()->text(), QStringLiteral("  Add Segment"));
    EXPECT_EQ(segment->addSegmentButton()->toolTip(), QStringLiteral("Add video segement"));
    EXPECT_EQ(segment->applyToAllButton()->text(), QStringLiteral("  Apply to All"));
    EXPECT_EQ(segment->applyToAllButton()->toolTip(), QStringLiteral("Apply current setting to all videos"));
    // The two action buttons share one object name and one size, so a style rule for btnAddSegment
    // applies to both.
    for (QPushButton* button : {segment->addSegmentButton(), segment->applyToAllButton()}) {
        EXPECT_EQ(button->objectName(), QStringLiteral("btnAddSegment"));
        EXPECT_EQ(button->size(), QSize(120, 25));
    }
}

TEST_F(TrimPagesTest, AwkwardFileNamesImportAsLocalFiles)
{
    const QString source = clip(QStringLiteral("source.mp4"), 2);
    QStringList files;
    // Each name could be read as a quoted argument, an option, a URL or a protocol prefix, yet
    // every copy must be listed under its exact path.
    for (const QString& name : {QStringLiteral("with blanks.mp4"), QStringLiteral("it's \"quoted\".mp4"),
                                QStringLiteral("-starts-with-dash.mp4"), QStringLiteral("file:looks-like-a-url.mp4"),
                                QStringLiteral("concat:a.mp4")}) {
        const QString path = QDir(folder.path()).filePath(name);
        ASSERT_TRUE(QFile::copy(source, path)) << name.toStdString();
        files << path;
    }
    auto page = shownPage(2);
    answerOpenDialog(files);
    import(*page);
    QStringList listed;
    for (MListViewItem* tile : tiles(pageList(*page)))
        listed << tile->itemData->videoFile;
    EXPECT_EQ(listed, files);
    // Five copies of the 2-second clip make 10000 ms, and the file imported last is the one loaded
    // in the segment panel.
    EXPECT_EQ(page->totalDuration(), 5 * 2000);
    EXPECT_EQ(page->segmentPanel()->videoFile(), files.last());
    EXPECT_EQ(page->segmentPanel()->player()->durationMs(), 2000);
}

TEST_F(TrimPagesTest, ButtonFontsFollowTheDesktopDpiInOppositeWays)
{
    struct Case {
        int dpi;
        QString importFont;
        QString actionFont;
    };
    // At 96 and 120 dpi the import button gets 9pt and the action buttons 8pt; at 144 dpi the two
    // sizes swap.
    for (const Case& c : {Case{96, QStringLiteral("font-size:9pt;"), QStringLiteral("font-size:8pt;")},
                          Case{120, QStringLiteral("font-size:9pt;"), QStringLiteral("font-size:8pt;")},
                          Case{144, QStringLiteral("font-size:8pt;"), QStringLiteral("font-size:9pt;")}}) {
        DesktopDpi::setForTest(c.dpi);
        // DesktopDpi is set before the page is built, and the style sheets are already fixed when
        // construction ends. TearDown resets the dpi to 0.
        MTrimPanel page(0);
        EXPECT_EQ(page.clipListPanel()->importButton()->styleSheet(), c.importFont) << c.dpi;
        EXPECT_EQ(page.segmentPanel()->addSegmentButton()->styleSheet(), c.actionFont) << c.dpi;
        EXPECT_EQ(page.segmentPanel()->applyToAllButton()->styleSheet(), c.actionFont) << c.dpi;
    }
}

TEST_F(TrimPagesTest, MergeTotalFollowsAddsAndRemovalsAndCountsGoDownToNothing)
{
    const QString ten = clip(QStringLiteral("ten seconds.mp4"), 10);
    const QString twenty = clip(QStringLiteral("twenty.mp4"), 20);
    auto page = shownPage(2);
    QSignalSpy counts(page.get(), &MTrimPanel::canExport);
    QSignalSpy actions(page->clipListPanel(), &MClipLeftPanel::actionChanged);

    // Both files come back from one multi-select dialog, and the 10 s and 20 s clips make a 30000
    // ms total.
    answerOpenDialog({ten, twenty});
    import(*page);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("Import Video Files"));
    EXPECT_EQ(asked[0].filter, FILTER_VIDEOS);
    EXPECT_TRUE(asked[0].several);
    ASSERT_EQ(tiles(pageList(*page)).size(), 2);
    EXPECT_EQ(page->clipListPanel()->pageStack()->currentWidget(), pageList(*page));
    EXPECT_EQ(page->totalDuration(), 30000);
    // Only a removal's list check shows the total.
    EXPECT_FALSE(page->totalDurationLabel()->isVisible());
    EXPECT_TRUE(page->hasItems());
    // getItemDataList(true) reads the trim list, which the merge page leaves empty.
    EXPECT_TRUE(page->getItemDataList(true).isEmpty());

    // A click at (5, 5) selects the tile, so the remove button has a target.
    QTest::mouseClick(tiles(pageList(*page))[0], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    page->clipListPanel()->removeButton()->click();
    EXPECT_EQ(tiles(pageList(*page)).size(), 1);
    EXPECT_TRUE(page->totalDurationLabel()->isVisible());
    // With the 10 s clip gone, the label shows the 20 s clip alone.
    EXPECT_EQ(page->totalDurationLabel()->text(), QStringLiteral("Total Duration:00:00:20.000"));

    QTest::mouseClick(tiles(pageList(*page))[0], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    page->clipListPanel()->removeButton()->click();
    EXPECT_FALSE(page->hasItems());
    EXPECT_EQ(page->clipListPanel()->pageStack()->currentWidget(), page->clipListPanel()->addPanel());
    EXPECT_EQ(page->totalDurationLabel()->text(), QStringLiteral("Total Duration:00:00:00.000"));
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.last(), (QList<QVariant>{false, true}));

    QList<int> seen;
    // canExport is emitted once for each add and each removal, with the tile count first: 1 and 2
    // on import, then 1 and 0. The second argument is 0 every time.
    for (const QList<QVariant>& signal : counts) {
        seen << signal[0].toInt();
        EXPECT_EQ(signal[1].toLongLong(), 0);
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 1, 0}));

    // Nothing selected: the remove button does nothing.
    page->clipListPanel()->removeButton()->click();
    EXPECT_EQ(counts.size(), 4);
}

TEST_F(TrimPagesTest, EachPageAsksOnlyItsOwnList)
{
    const QString video = clip(QStringLiteral("clip.mp4"), 2);
    for (int trimType : {0, 1, 2}) {
        MTrimPanel page(trimType);
        // The list the page does not use gets a tile behind its back.
        MListView* other = trimType == 2 ? page.clipListPanel()->trimList() : page.clipListPanel()->mergeList();
        other->addVideoItemEx(video, 0, 2000, 2000, QString(), QString());
        EXPECT_FALSE(page.hasItems()) << trimType;
        // getItemDataList(true) reads the trim list and false reads the merge list, whatever the
        // page kind, while hasItems looks only at the page's own list.
        EXPECT_EQ(page.getItemDataList(trimType == 2).size(), 1);
        EXPECT_TRUE(page.getItemDataList(trimType != 2).isEmpty());
    }
}

TEST_F(TrimPagesTest, TrimImportReplacesTheVideoAndItsSegments)
{
    const QString first = clip(QStringLiteral("first.mp4"), 10);
    const QString second = clip(QStringLiteral("second.mp4"), 4);
    const QString broken = QDir(folder.path()).filePath(QStringLiteral("broken.mp4"));
    QFile(broken).open(QIODevice::WriteOnly);
    auto page = shownPage(0);
    MClipRightPanel* segment = page->segmentPanel();
    MListView* list = pageList(*page);

    answerOpenDialog({first});
    import(*page);
    // The single trim page asks for one file under a singular title.
    EXPECT_EQ(asked.last().title, QStringLiteral("Import Video File"));
    EXPECT_FALSE(asked.last().several);
    ASSERT_EQ(tiles(list).size(), 1);
    EXPECT_EQ(segment->currentItem(), tiles(list)[0]);
    EXPECT_EQ(segment->player()->durationMs(), 10000);

    // Add Segment lists the range the user set as a new, chosen tile of the same file.
    segment->player()->setClipStartTime(2000);
    segment->player()->setClipEndTime(5000);
    // The player's 2000..5000 range set just above is what the new tile must carry.
    segment->addSegmentButton()->click();
    ASSERT_EQ(tiles(list).size(), 2);
    MListViewItem* segmentTile = tiles(list)[1];
    EXPECT_EQ(segmentTile->itemData->videoFile, first);
    EXPECT_EQ(segmentTile->itemData->getStartTime(), 2000);
    EXPECT_EQ(segmentTile->itemData->getEndTime(), 5000);
    EXPECT_EQ(segment->currentItem(), segmentTile);

    answerOpenDialog({second});
    import(*page);
    // Import replaces tiles through deferred deletion, so posted DeferredDelete events are run
    // before the tiles are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(tiles(list).size(), 1);
    EXPECT_EQ(tiles(list)[0]->itemData->videoFile, second);
    EXPECT_EQ(segment->currentItem(), tiles(list)[0]);
    EXPECT_EQ(segment->videoFile(), second);

    // Nothing readable: the old tile is gone and the segment panel no longer holds it.
    answerOpenDialog({broken});
    import(*page);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tiles(list).isEmpty());
    // The list page stays up even though it is empty, unlike removing the last tile, which brings
    // back the add panel.
    EXPECT_EQ(page->clipListPanel()->pageStack()->currentWidget(), list);
    EXPECT_EQ(segment->currentItem(), nullptr);
    EXPECT_TRUE(segment->videoFile().isEmpty());
    // With no current item, Add Segment emits nothing.
    QSignalSpy segments(segment, &MClipRightPanel::addVideoSegment);
    segment->addSegmentButton()->click();
    EXPECT_TRUE(segments.isEmpty());

    // A cancelled dialog changes nothing.
    answerOpenDialog({});
    import(*page);
    EXPECT_TRUE(tiles(list).isEmpty());
}

TEST_F(TrimPagesTest, ApplyToAllSetsOneRangeWithinEachSource)
{
    const QString video = clip(QStringLiteral("twelve.mp4"), 12);
    auto page = shownPage(1);
    MListView* list = pageList(*page);
    answerOpenDialog({video, video});
    import(*page);
    ASSERT_EQ(tiles(list).size(), 2);

    struct Case {
        qint64 start;
        qint64 end;
        bool preserve;
        qint64 firstEnd;
        qint64 secondEnd;
    };
    // Both tiles' ends are reset to 10000 and 6000 before every case. An end of 0 gives both tiles
    // the file's full 12000 ms. A later end stops at each tile's own end: 8000 against 6000, and
    // 20000 against 10000 and 6000. A negative start becomes 0.
    for (const Case& c : {Case{2000, 8000, false, 8000, 6000}, Case{0, 0, true, 12000, 12000},
                          Case{-300, 20000, true, 10000, 6000}}) {
        tiles(list)[0]->setEndTime(10000);
        tiles(list)[1]->setEndTime(6000);
        page->clipListPanel()->applyToAll(c.start, c.end, c.preserve);
        const qint64 start = c.start < 0 ? 0 : c.start;
        for (int i : {0, 1}) {
            MListViewItem* tile = tiles(list)[i];
            const qint64 end = i == 0 ? c.firstEnd : c.secondEnd;
            EXPECT_EQ(tile->itemData->getStartTime(), start) << c.start << ".." << c.end << " tile " << i;
            EXPECT_EQ(tile->itemData->getEndTime(), end) << c.start << ".." << c.end << " tile " << i;
            EXPECT_EQ(tile->startEdit()->time(), editorTime(start));
            EXPECT_EQ(tile->endEdit()->time(), editorTime(end));
            EXPECT_EQ(tile->itemData->bPreservTrim, c.preserve);
        }
    }

    // The button carries the player's range and the delete-or-preserve choice.
    tiles(list)[0]->setEndTime(10000);
    tiles(list)[1]->setEndTime(6000);
    MClipRightPanel* segment = page->segmentPanel();
    segment->player()->setClipStartTime(2000);
    segment->player()->setClipEndTime(8000);
    segment->player()->preserveRadio()->setChecked(true);
    // The button sends the player's 2000..8000 range and the checked preserve choice to every
    // tile, so the second tile again stops at 6000.
    segment->applyToAllButton()->click();
    EXPECT_EQ(tiles(list)[0]->itemData->getStartTime(), 2000);
    EXPECT_EQ(tiles(list)[0]->itemData->getEndTime(), 8000);
    EXPECT_EQ(tiles(list)[1]->itemData->getEndTime(), 6000);
    EXPECT_TRUE(tiles(list)[1]->itemData->bPreservTrim);
}

TEST_F(TrimPagesTest, ChosenTileAndPlayerRangeFollowEachOther)
{
    const QString video = clip(QStringLiteral("clip.mp4"), 10);
    auto page = shownPage(0);
    MListView* list = pageList(*page);
    MClipRightPanel* segment = page->segmentPanel();
    MVideoPlayerMPV* player = segment->player();
    // Two tiles of the same 10 s file, with different ranges and opposite preserve flags, are
    // added straight to the list without the dialog.
    list->addVideoItemEx(video, 1000, 9000, 10000, QString(), QString());
    list->addVideoItemEx(video, 3000, 4000, 10000, QString(), QString());
    MListViewItem* first = tiles(list)[0];
    MListViewItem* second = tiles(list)[1];
    first->itemData->bPreservTrim = true;
    second->itemData->bPreservTrim = false;

    // Choosing a tile shows the trim options and loads the tile's range and flag into the player.
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(segment->currentItem(), first);
    EXPECT_TRUE(player->trimOptionPanel()->isVisible());
    EXPECT_TRUE(player->preserveRadio()->isChecked());
    EXPECT_EQ(player->clipStartMs(), 1000);
    EXPECT_EQ(player->clipEndMs(), 9000);

    // Tile editors move the player's range ...
    first->startEdit()->setTime(editorTime(2500));
    EXPECT_EQ(player->clipStartMs(), 2500);
    first->endEdit()->setTime(editorTime(7000));
    EXPECT_EQ(player->clipEndMs(), 7000);
    // ... and the player's range box moves the tile's times.
    const int width = player->clipPanel()->width();
    // The expected times match a box that starts at a quarter of the clip panel's width and is
    // half that width wide: about 2500 to 7500 ms of the 10000 ms clip, with slack for pixel
    // rounding.
    emit player->rangeBox()->sizeAndPosChangedSignal(width / 2, 20, width / 4, 0);
    EXPECT_NEAR(double(first->itemData->getStartTime()), 2500, 50);
    EXPECT_NEAR(double(first->itemData->getEndTime()), 7500, 100);
    // Whatever the rounding, the record, the player and the start editor must all hold the same
    // value.
    EXPECT_EQ(first->itemData->getStartTime(), player->clipStartMs());
    EXPECT_EQ(first->startEdit()->time(), editorTime(player->clipStartMs()));

    // The same tile again keeps the range.
    segment->setVideoItem(first);
    EXPECT_EQ(player->clipStartMs(), first->itemData->getStartTime());
    EXPECT_NE(player->clipStartMs(), 1000);

    // The delete-or-preserve choice shows and writes the chosen record's flag.
    player->deleteRadio()->setChecked(true);
    EXPECT_FALSE(first->itemData->bPreservTrim);
    player->preserveRadio()->setChecked(true);
    EXPECT_TRUE(first->itemData->bPreservTrim);
    // Switching to the second tile shows that tile's own flag, and the first tile keeps the flag
    // last written to it.
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(segment->currentItem(), second);
    EXPECT_TRUE(player->deleteRadio()->isChecked());
    EXPECT_FALSE(second->itemData->bPreservTrim);
    EXPECT_TRUE(first->itemData->bPreservTrim);

    // The clip list's own handler writes the first selected tile's flag.
    page->clipListPanel()->trimTypeChanged(true);
    EXPECT_TRUE(second->itemData->bPreservTrim);
    page->clipListPanel()->trimTypeChanged(false);
    EXPECT_FALSE(second->itemData->bPreservTrim);

    // Removing another tile leaves the panel alone; removing its own empties it.
    segment->removeVideoItem(first);
    EXPECT_EQ(segment->currentItem(), second);
    EXPECT_EQ(segment->videoFile(), video);
    segment->removeVideoItem(second);
    EXPECT_EQ(segment->currentItem(), nullptr);
    EXPECT_TRUE(segment->videoFile().isEmpty());
    // Removing the current tile empties the player as well, leaving a 0 ms duration.
    EXPECT_EQ(player->durationMs(), 0);
}

TEST_F(TrimPagesTest, MergePageOnlyShowsTheChosenVideo)
{
    const QString video = clip(QStringLiteral("clip.mp4"), 3);
    auto page = shownPage(2);
    answerOpenDialog({video});
    import(*page);
    MClipRightPanel* segment = page->segmentPanel();
    // On the merge page the imported tile is chosen and played, but the trim options and both
    // action buttons stay hidden.
    ASSERT_NE(segment->currentItem(), nullptr);
    EXPECT_EQ(segment->videoFile(), video);
    EXPECT_FALSE(segment->player()->trimOptionPanel()->isVisible());
    EXPECT_FALSE(segment->addSegmentButton()->isVisible());
    EXPECT_FALSE(segment->applyToAllButton()->isVisible());
    EXPECT_EQ(segment->player()->durationMs(), 3000);
}

} // namespace
