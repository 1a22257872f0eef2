#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "project/MTransition.h"
#include "timeline/MStoryBoardItem.h"
#include "timeline/MStoryBoardTrans.h"
#include "timeline/MStoryBoardView.h"

// A record that names itself through its title; the owner deletes it.
inline MItemData* makeRecord(QObject* owner, ItemType kind, const QString& title, qint64 ms)
{
    auto* record = new MItemData(owner);
    record->itemtype = kind;
    record->title = title;
    record->initDuration(ms);
    return record;
}

// Hands a drag event straight to the widget. QApplication would send drag moves and drops to
// whichever widget accepted the last drag enter of the process, not to the one named.
inline bool deliver(QWidget* target, QEvent* event)
{
    static_cast<QObject*>(target)->event(event);
    return event->isAccepted();
}

// Delivers a drop of `mime` on a cell as the window system would after the cell accepted the
// drag; returns whether the cell accepted the drop.
inline bool dropOn(QWidget* cell, const QMimeData* mime)
{
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    return deliver(cell, &drop);
}

inline bool dropOn(QWidget* cell, const QString& text, const QString& html)
{
    QMimeData mime;
    mime.setText(text);
    mime.setHtml(html);
    return dropOn(cell, &mime);
}

// The mime data of a drag of library tiles, selected in the given order with Ctrl held.
inline std::unique_ptr<QMimeData> libraryDrag(MListView* list, const QList<int>& tiles)
{
    list->clearSelection();
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(list, &ctrlDown);
    for (int index : tiles)
        list->getItems(false)->at(index)->setSelected(true, true);
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(list, &ctrlUp);
    return std::unique_ptr<QMimeData>(list->createDragMimeData());
}

// A storyboard view 1000 pixels wide on its own undo stack, shown, with real library lists of
// media (titles "m0".."m3"), captions ("c0", "c1") and transitions ("t0", "t1").
class StoryboardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<MStoryBoardItem*>();
        qRegisterMetaType<MStoryBoardTrans*>();
        copiedItems.clear();
        cutItems.clear();
        copiedTrans.clear();
        cutTrans.clear();
        media = std::make_unique<MListView>(ItemTypeVideo);
        captions = std::make_unique<MListView>(ItemTypeCaption);
        transitions = std::make_unique<MListView>(ItemTypeTransition);
        for (int i = 0; i < 4; ++i)
            media->addItem(makeRecord(nullptr, ItemTypeVideo, QStringLiteral("m%1").arg(i), 2000));
        for (int i = 0; i < 2; ++i)
            captions->addItem(makeRecord(nullptr, ItemTypeCaption, QStringLiteral("c%1").arg(i), 3000));
        for (int i = 0; i < 2; ++i) {
            auto* entry = new MTransition;
            entry->name = QStringLiteral("t%1").arg(i);
            catalogue.append(entry);
            MItemData* record = makeRecord(nullptr, ItemTypeTransition, entry->name, 1000);
            record->tag = entry;
            transitions->addItem(record);
        }
        view = std::make_unique<MStoryBoardView>(&stack);
        view->setResourceViews(media.get(), nullptr, transitions.get(), captions.get(), nullptr);
        view->resize(1000, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 30000));
    }

    void TearDown() override
    {
        stack.clear();
        view.reset();
        media.reset();
        captions.reset();
        transitions.reset();
        qDeleteAll(catalogue);
    }

    MItemData* picture(const QString& title, qint64 ms = 2000)
    {
        return makeRecord(&records, ItemTypeVideo, title, ms);
    }

    MItemData* transition(const QString& title, qint64 ms = 1000)
    {
        auto* entry = new MTransition;
        entry->name = title;
        catalogue.append(entry);
        MItemData* record = makeRecord(&records, ItemTypeTransition, title, ms);
        record->tag = entry;
        return record;
    }

    // Fills the first cells with pictures "A", "B", … without undo.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(view->insertItem(picture(QString(QChar('A' + i))), false));
    }

    // The titles of the filled run, with "-" for every empty cell after it up to `upTo` slots.
    QStringList order() const
    {
        QStringList titles;
        for (const QPointer<MStoryBoardItem>& cell : view->itemCells) {
            if (!cell || !cell->getData())
                break;
            titles << cell->getData()->title;
        }
        return titles;
    }

    QStringList transTitles() const
    {
        QStringList titles;
        for (const QPointer<MStoryBoardTrans>& cell : view->transCells)
            titles << (cell && cell->getData() ? cell->getData()->title : QStringLiteral("-"));
        return titles;
    }

    // The invariants every edit keeps.
    void expectConsistent() const
    {
        ASSERT_EQ(view->itemCells.size(), view->transCells.size());
        QSet<MStoryBoardItem*> seen;
        bool emptySeen = false;
        for (const QPointer<MStoryBoardItem>& cell : view->itemCells) {
            ASSERT_TRUE(cell);
            EXPECT_FALSE(cell->isDetached());
            EXPECT_FALSE(seen.contains(cell)) << "a cell is listed twice";
            seen.insert(cell);
            if (!cell->getData())
                emptySeen = true;
            else
                EXPECT_FALSE(emptySeen) << "the filled cells are not one run from slot 0";
        }
        QSet<MStoryBoardItem*> seenTrans;
        for (const QPointer<MStoryBoardTrans>& cell : view->transCells) {
            ASSERT_TRUE(cell);
            EXPECT_FALSE(cell->isDetached());
            EXPECT_FALSE(seenTrans.contains(cell)) << "a transition cell is listed twice";
            seenTrans.insert(cell);
        }
    }

    QObject records;
    QList<MTransition*> catalogue;
    QUndoStack stack;
    std::unique_ptr<MListView> media;
    std::unique_ptr<MListView> captions;
    std::unique_ptr<MListView> transitions;
    std::unique_ptr<MStoryBoardView> view;
};
