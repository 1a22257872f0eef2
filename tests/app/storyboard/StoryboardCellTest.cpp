/*
 * Tests the storyboard's clip cells and transition cells, most of them placed in the fixture's
 * view. Covered are the default pictures and sizes, the ready and empty styles, a length label
 * that follows duration changes of its record, selection borders and signals, the enabled entries
 * of the context menu, and drag words. Copy, cut and paste work through the shared copiedItems,
 * cutItems and copiedTrans lists and the fixture's undo stack. Picture loading runs as jobs on
 * storyBoardThreadPool, whose results must reach only cells that still exist and still hold the
 * record.
 */
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include "StoryboardFixture.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

namespace {

// Opens the cell's context menu and closes it again once it shows.
void openMenu(MStoryBoardItem* cell)
{
    // Queued before the request, because showing the menu may not return until the popup closes.
    QTimer::singleShot(50, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    emit cell->customContextMenuRequested(QPoint(5, 5));
}

QStringList enabledActions(const MStoryBoardItem& cell)
{
    // Texts of enabled, non-separator entries in menu order, so comparisons pin the order as well.
    QStringList names;
    for (QAction* action : cell.contextMenu()->actions()) {
        if (!action->isSeparator() && action->isEnabled())
            names << action->text();
    }
    return names;
}

} // namespace

class StoryboardCellTest : public StoryboardFixture
{
protected:
    // Uses at(), so an index outside the view's cells fails loudly instead of reading past the
    // list.
    MStoryBoardItem* cell(int i) const { return view->itemCells.at(i); }
};

TEST_F(StoryboardCellTest, NewCellShowsTheEmptyPictureWithoutJob)
{
    MStoryBoardItem item;
    EXPECT_EQ(item.backImage, QImage(QStringLiteral(":/Skin/Full/btn_status_321.png")));
    EXPECT_FALSE(item.backImage.isNull());
    EXPECT_TRUE(item.titleLabel()->text().isEmpty());
    EXPECT_EQ(item.titleLabel()->objectName(), QStringLiteral("titleLableStoryBoardItemTitle"));
    EXPECT_EQ(item.titleLabel()->height(), 25);
    // A new cell has no record, so no picture job may start.
    EXPECT_FALSE(item.isPictureJobStarted());
    EXPECT_EQ(item.size(), QSize(130, 120));

    MStoryBoardTrans trans;
    EXPECT_EQ(trans.size(), QSize(68, 40));
    EXPECT_TRUE(trans.pictureLabel()->styleSheet().contains(QStringLiteral(":/Skin/Full/btn_status_322.png")));
    EXPECT_TRUE(trans.titleLabel()->isHidden());
    EXPECT_FALSE(QImage(QStringLiteral(":/Skin/Full/btn_status_323.png")).isNull());
    EXPECT_FALSE(QImage(QStringLiteral(":/Skin/Full/btn_status_322.png")).isNull());
}

TEST_F(StoryboardCellTest, ReadyAndEmptyStyles)
{
    // Before filling, the first slot shows the ready picture 323 and the next slot the empty
    // picture 321.
    EXPECT_TRUE(cell(0)->pictureLabel()->styleSheet().contains(QStringLiteral("btn_status_323.png")));
    EXPECT_TRUE(cell(1)->pictureLabel()->styleSheet().contains(QStringLiteral("btn_status_321.png")));
    fill(1);
    EXPECT_TRUE(cell(0)->pictureLabel()->styleSheet().isEmpty());
    EXPECT_FALSE(cell(0)->IsReadyItem());
    cell(0)->setIsReadyItem(true);
    // Once it holds a clip, the cell refuses the ready state even when asked, and readiness passes
    // to the next slot.
    EXPECT_FALSE(cell(0)->IsReadyItem()) << "a filled cell is never ready";
    EXPECT_TRUE(cell(1)->IsReadyItem());
}

TEST_F(StoryboardCellTest, FillingShowsTheLengthAndFollowsDurationEditsInAnyCase)
{
    MStoryBoardItem item;
    QSignalSpy lengths(&item, &MStoryBoardItem::durationChanged);
    MItemData* record = picture(QStringLiteral("A"), 5000);
    item.setMediaItem(record, false);
    // 5000 ms reads as hours, minutes, seconds and milliseconds: 00:00:05.000, and one
    // durationChanged carries 5000.
    EXPECT_EQ(item.titleLabel()->text(), QStringLiteral("00:00:05.000"));
    ASSERT_EQ(lengths.size(), 1);
    EXPECT_EQ(lengths.at(0).at(0).toLongLong(), 5000);

    for (const char* text : {"duration", "Duration_Changed", "DURATION"}) {
        // Adding the spy's count gives a new length each round (1501, 1502, 1503), so every update
        // is a real change.
        record->setDuration(1500 + lengths.size());
        emit record->valuedChanged(QString::fromLatin1(text));
        EXPECT_EQ(item.titleLabel()->text(), msToTimeString(record->getClipDuration(), true)) << text;
    }
    // One signal from filling plus one for each of the three spellings; a volume change sends
    // none.
    EXPECT_EQ(lengths.size(), 4);
    emit record->valuedChanged(QStringLiteral("volume"));
    EXPECT_EQ(lengths.size(), 4);

    // Emptied, the cell no longer listens to the record.
    item.setMediaItem(nullptr, false);
    emit record->valuedChanged(QStringLiteral("duration"));
    EXPECT_EQ(lengths.size(), 4);
    EXPECT_TRUE(item.titleLabel()->text().isEmpty());
}

TEST_F(StoryboardCellTest, TheLengthHandlerEndsWithItsCell)
{
    MItemData* record = picture(QStringLiteral("A"), 5000);
    {
        MStoryBoardItem item;
        item.setMediaItem(record, false);
    }
    emit record->valuedChanged(QStringLiteral("duration")); // must not reach the deleted cell
    // The record is left as it was by the emit after its cell is gone.
    EXPECT_EQ(record->getClipDuration(), 5000);
}

TEST_F(StoryboardCellTest, SelectingAnEmptyCellShowsTheEmptyBorderAndTellsNobody)
{
    QSignalSpy selected(cell(3), &MStoryBoardItem::selectItem);
    // Selecting an empty cell changes only its border; selectItem stays silent.
    cell(3)->setSelected(true, true);
    EXPECT_EQ(cell(3)->framePanel()->styleSheet(), MStoryBoardItem::emptyBorderStyle);
    EXPECT_TRUE(selected.isEmpty());

    fill(1);
    QSignalSpy filledSelected(cell(0), &MStoryBoardItem::selectItem);
    // A click on a filled cell selects it, emits selectItem once and adds it to the view's
    // selection.
    QTest::mouseClick(cell(0), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_EQ(cell(0)->framePanel()->styleSheet(), MStoryBoardItem::selectedBorderStyle);
    EXPECT_EQ(filledSelected.size(), 1);
    EXPECT_EQ(view->selectedItems.size(), 1);
    cell(0)->setSelected(false, true);
    EXPECT_EQ(cell(0)->framePanel()->styleSheet(), MStoryBoardItem::normalBorderStyle);
}

TEST_F(StoryboardCellTest, MenuEnablingTable)
{
    MItemData* videoRecord = picture(QStringLiteral("V"));
    videoRecord->videoFile = QStringLiteral("/nowhere/clip.mp4");
    // Slot 0 holds a picture and slot 1 the record with a video file; slot 2 stays empty.
    view->insertItem(picture(QStringLiteral("P")), true);
    view->insertItem(videoRecord, true);
    // Undoing the second insert and inserting again leaves one undoable command on top of the
    // first.
    stack.undo(); // something to redo as well
    view->insertItem(videoRecord, true);

    struct Case
    {
        int slot;
        bool clipboard;
        QStringList enabled;
    };
    const QList<Case> cases = {
        {2, false, {"&Undo"}},
        {2, true, {"&Undo", "Paste"}},
        {0, false, {"&Undo", "Copy", "Cut", "Edit", "Delete"}},
        {1, true, {"&Undo", "Copy", "Cut", "Paste", "Edit", "Split", "Delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        copiedItems.clear();
        if (c.clipboard)
            copiedItems.append(picture(QStringLiteral("clip")));
        openMenu(cell(c.slot));
        EXPECT_EQ(enabledActions(*cell(c.slot)), c.enabled);
    }
    // The menu reads Redo, Undo, separator, Copy, Cut, Paste, separator, Edit, Split, separator, Delete.
    QStringList texts;
    for (QAction* action : cell(0)->contextMenu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(texts, QStringList({"&Redo", "&Undo", "|", "Copy", "Cut", "Paste", "|", "Edit", "Split", "|", "Delete"}));
    // Copy carries the platform's standard copy shortcut.
    EXPECT_EQ(cell(0)->menuAction(QStringLiteral("Copy"))->shortcut(), QKeySequence(QKeySequence::Copy));

    stack.undo();
    openMenu(cell(1));
    // After one undo, Redo becomes enabled in the menu.
    EXPECT_TRUE(cell(1)->menuAction(QStringLiteral("&Redo"))->isEnabled());

    // A transition cell: no Split, its own half of the clipboard.
    view->transCells.at(1)->setTrans(transition(QStringLiteral("t")), false);
    // The item clipboard is emptied so that Paste can only come from the transition clipboard.
    copiedItems.clear();
    copiedTrans.append(picture(QStringLiteral("clip")));
    openMenu(view->transCells.at(1));
    const QStringList transEnabled = enabledActions(*view->transCells.at(1));
    EXPECT_TRUE(transEnabled.contains(QStringLiteral("Paste")));
    EXPECT_TRUE(transEnabled.contains(QStringLiteral("Copy")));
    EXPECT_FALSE(transEnabled.contains(QStringLiteral("Split")));
    EXPECT_FALSE(view->transCells.at(1)->isSelected()) << "the transition menu does not select";
}

TEST_F(StoryboardCellTest, ClipboardCopyCopyPastePastesTheFirst)
{
    fill(2);
    cell(0)->menuAction(QStringLiteral("Copy"))->trigger();
    cell(1)->menuAction(QStringLiteral("Copy"))->trigger();
    ASSERT_EQ(copiedItems.size(), 2);
    // Pasting on empty slot 5 appends to the end; of the two copies only the first, A, is pasted.
    cell(5)->menuAction(QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(order(), QStringList({"A", "B", "A"}));
    EXPECT_NE(cell(2)->getData(), cell(0)->getData()) << "a fresh copy";
    // Pasting empties both clipboards and adds one undo command, which is titled Copy.
    EXPECT_TRUE(copiedItems.isEmpty());
    EXPECT_TRUE(cutItems.isEmpty());
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Copy"));
}

TEST_F(StoryboardCellTest, CutThenCopyPastesTheCopy)
{
    fill(3);
    cell(0)->menuAction(QStringLiteral("Cut"))->trigger();
    ASSERT_EQ(cutItems.size(), 1);
    cell(1)->menuAction(QStringLiteral("Copy"))->trigger();
    // Copying replaces a pending cut, so A stays in place and B is pasted.
    EXPECT_TRUE(cutItems.isEmpty());
    cell(0)->menuAction(QStringLiteral("Paste"))->trigger();
    // Pasting onto slot 0 still puts B after the last clip, C.
    EXPECT_EQ(order(), QStringList({"A", "B", "C", "B"}));
}

TEST_F(StoryboardCellTest, DragWordsOfBothCells)
{
    struct Case
    {
        const char* html;
        bool item;
        bool trans;
    };
    const Case cases[] = {
        {"ItemImage", true, false}, {"itemimage", true, false}, {"ITEMCAPTION", true, false},
        {"Media", true, false},     {"ItemTrans", false, true}, {"trans", false, true},
        {"ItemAudio", false, false}, {"ItemFilter", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        QMimeData mime;
        mime.setHtml(QString::fromLatin1(c.html));
        // The text holds a slot index followed by a comma, as a drag from a cell carries.
        mime.setText(QStringLiteral("0,"));
        QDragEnterEvent onItem(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(deliver(cell(0), &onItem), c.item);
        QDragMoveEvent overTrans(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        deliver(view->transCells.at(0), &overTrans);
        EXPECT_EQ(overTrans.isAccepted(), c.trans);
        EXPECT_EQ(overTrans.dropAction(), c.trans ? Qt::MoveAction : Qt::IgnoreAction);
    }
}

TEST_F(StoryboardCellTest, ACommaOnlyDropIsNeitherAcceptedNorIgnored)
{
    QSignalSpy drops(cell(0), &MStoryBoardItem::onAcceptDropItem);
    QMimeData mime;
    mime.setText(QStringLiteral(",,,"));
    mime.setHtml(QStringLiteral("ItemImage"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    deliver(cell(0), &drop);
    // Drop action keeps its original value, so the drop was neither accepted nor ignored, nothing
    // was inserted and no signal was sent.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(drops.isEmpty());
    EXPECT_TRUE(order().isEmpty());
}

TEST_F(StoryboardCellTest, ATransitionWithoutCatalogueEntrySelectsSilently)
{
    fill(2);
    MItemData* loose = makeRecord(&records, ItemTypeTransition, QStringLiteral("loose"), 1000);
    MStoryBoardTrans* trans = view->transCells.at(1);
    trans->setTrans(loose, false);
    // A transition not in the catalogue is not kept by the cell.
    EXPECT_FALSE(trans->getTrans());
    QSignalSpy edits(view.get(), &MStoryBoardView::onEditItem);
    QTest::mouseClick(trans, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // It still shows the selected border, but the view records no selection and a double click
    // edits nothing.
    EXPECT_EQ(trans->framePanel()->styleSheet(), MStoryBoardItem::selectedBorderStyle);
    EXPECT_TRUE(view->selectedTrans.isEmpty());
    QTest::mouseDClick(trans, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(edits.isEmpty());

    // With a catalogue transition the view hears of both.
    MStoryBoardTrans* other = view->transCells.at(0);
    other->setTrans(transition(QStringLiteral("t")), false);
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(view->selectedTrans.size(), 1);
    QTest::mouseDClick(other, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(edits.size(), 1) << "a double click on a transition edits it through onEditItem";
}

TEST_F(StoryboardCellTest, PicturesReachTheirCellsAndOnlyLiveOnes)
{
    QTemporaryDir folder;
    // A red 400 by 200 picture lets the test know when the loaded image has arrived.
    QImage source(400, 200, QImage::Format_RGB32);
    source.fill(Qt::red);
    const QString path = folder.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(source.save(path));

    MItemData* record = picture(QStringLiteral("A"));
    record->imageFiles = QStringList{path};
    view->insertItem(record, false);
    ASSERT_TRUE(cell(0)->isPictureJobStarted());
    // The job finishes on the pool thread, so the check is retried for up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(cell(0)->backImage.pixelColor(0, 0) == QColor(Qt::red), 30000);
    // Loaded pictures are scaled to fit within the picture label.
    EXPECT_LE(cell(0)->backImage.width(), cell(0)->pictureLabel()->width());

    // Jobs of cells deleted at once, and of cells refilled before their job ends, deliver
    // nothing (ASan and TSan runs watch this).
    for (int round = 0; round < 20; ++round) {
        auto* doomed = new MStoryBoardItem;
        doomed->setMediaItem(record, false);
        // Deleted at once, while its job may still be running; any result the job delivers must
        // not reach the freed cell.
        delete doomed;
    }
    MItemData* second = picture(QStringLiteral("B"));
    second->imageFiles = QStringList{QStringLiteral("/nowhere/missing.png")};
    MStoryBoardItem refilled;
    refilled.setMediaItem(record, false);
    // Refilling starts a new job; the first job's red picture must not override the second's
    // outcome.
    refilled.setMediaItem(second, false);
    storyBoardThreadPool->waitForDone();
    // Waiting for every job and then running queued events delivers any late results before the
    // check.
    QApplication::processEvents();
    const QImage fallback = QImage(QStringLiteral(":/images/Skin/Main/image_default.png"))
                                .scaled(refilled.pictureLabel()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The missing file is expected to give the default picture, scaled to the label while keeping
    // its aspect ratio.
    EXPECT_EQ(refilled.backImage, fallback);
}
