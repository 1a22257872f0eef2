#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <memory>

#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

// The user's own paths through the item commands: keys, drags and the container's Undo and
// Redo buttons on the container's one undo stack.
namespace {

class MTimelineUndoCmdUserPathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<MTimelineItem*>();
        container = std::make_unique<MTimeline>();
        container->resize(1400, 600);
        container->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
        view()->setFrameWidth(2);
    }

    MTimelineView* view() const { return container->timelineView(); }
    MTimelineTrace* trace(int index) const { return view()->traceList()->at(index); }
    QPushButton* undoButton() const { return container->button(QStringLiteral("btnUndo")); }
    QPushButton* redoButton() const { return container->button(QStringLiteral("btnRedo")); }

    MTimelineItem* addPicture(MTimelineTrace* t, qint64 ms)
    {
        MItemData source;
        source.itemtype = ItemTypeVideo;
        source.title = QStringLiteral("picture");
        source.initDuration(ms);
        const QList<MTimelineItem*> before = *t->itemList;
        t->insertItemData(&source, -1, true);
        for (MTimelineItem* item : *t->itemList) {
            if (!before.contains(item))
                return item;
        }
        return nullptr;
    }

    static QList<qint64> positions(MTimelineTrace* t)
    {
        QList<qint64> list;
        for (MTimelineItem* item : *t->itemList)
            list.append(item->itemData->timelinePostion);
        return list;
    }

    static void drop(MPanel* row, const QMimeData* mime, QPoint pos)
    {
        QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDragEnter(&enter);
        QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDragMove(&move);
        QDropEvent dropEvent(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        emit row->onDrop(&dropEvent);
    }

    std::unique_ptr<MTimeline> container;
};

} // namespace

TEST_F(MTimelineUndoCmdUserPathsTest, DeleteOnThreeSelectedClipsIsOneStepForTheButtons)
{
    MTimelineTrace* main = trace(0);
    QList<MTimelineItem*> clips;
    for (qint64 ms : {1000, 2000, 3000, 4000, 5000})
        clips.append(addPicture(main, ms));
    container->undoStack()->clear();
    main->selectedItems = {clips.at(0), clips.at(2), clips.at(4)};
    QSignalSpy removed(view(), &MTimelineView::signalRemoveItem);
    QSignalSpy added(view(), &MTimelineView::signalAddItem);
    QSignalSpy rebuild(container.get(), &MTimeline::setPlayTimeline);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(main, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(main, &release);
    EXPECT_EQ(*main->itemList, (QList<MTimelineItem*>{clips.at(1), clips.at(3)}));
    EXPECT_EQ(positions(main), (QList<qint64>{0, 2000}));
    EXPECT_EQ(removed.count(), 3);
    ASSERT_TRUE(undoButton()->isEnabled());

    undoButton()->click();
    EXPECT_EQ(*main->itemList, clips);
    EXPECT_EQ(positions(main), (QList<qint64>{0, 1000, 3000, 6000, 10000}));
    EXPECT_EQ(added.count(), 3);
    for (MTimelineItem* clip : clips)
        EXPECT_TRUE(clip->isVisible());
    EXPECT_FALSE(undoButton()->isEnabled());
    ASSERT_TRUE(redoButton()->isEnabled());

    rebuild.clear();
    redoButton()->click();
    EXPECT_EQ(*main->itemList, (QList<MTimelineItem*>{clips.at(1), clips.at(3)}));
    EXPECT_EQ(removed.count(), 6);
    EXPECT_GE(rebuild.count(), 1); // the Redo button asks for the rebuild
}

TEST_F(MTimelineUndoCmdUserPathsTest, ADragToAnotherTrackIsUndoneAndRedoneByTheButtons)
{
    MTimelineTrace* main = trace(0);
    MTimelineTrace* overlay = trace(1);
    addPicture(main, 1000);
    addPicture(main, 1000);
    MTimelineItem* moving = addPicture(overlay, 3000);
    container->undoStack()->clear();
    moving->setSelected(true, true);
    std::unique_ptr<QMimeData> mime(overlay->createDragMimeData());
    drop(main->mainRow, mime.get(), main->itemList->at(1)->geometry().center());
    ASSERT_EQ(main->itemList->size(), 3);
    EXPECT_TRUE(overlay->itemList->isEmpty());
    const QList<MTimelineItem*> afterDrop = *main->itemList;

    undoButton()->click();
    EXPECT_EQ(main->itemList->size(), 2);
    EXPECT_EQ(*overlay->itemList, (QList<MTimelineItem*>{moving}));
    EXPECT_TRUE(moving->isVisible());
    EXPECT_EQ(positions(main), (QList<qint64>{0, 1000}));

    redoButton()->click();
    EXPECT_EQ(*main->itemList, afterDrop);
    EXPECT_TRUE(overlay->itemList->isEmpty());
    EXPECT_FALSE(moving->isVisible());
    EXPECT_EQ(positions(main), (QList<qint64>{0, 1000, 4000}));
}
