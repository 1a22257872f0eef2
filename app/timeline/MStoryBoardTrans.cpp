/*
 * Specializes the storyboard cell for transition records: a fixed 68×40 cell with its title
 * hidden, its own drop words and a menu that works on copiedTrans and cutTrans. setTrans binds a
 * record through the base setMediaItem and keeps the record's tag when it is an MTransition, or
 * pushes a kind-3 undo command instead. Its event filter reacts to presses and double clicks only
 * while that transition is set, then hands every event to the base filter.
 */
#include "timeline/MStoryBoardTrans.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QThreadPool>
#include <QUndoStack>

#include "project/MItemData.h"
#include "project/MTransition.h"
#include "timeline/MStoryBoardUndoCmd.h"

namespace {

constexpr int kTransHeight = 40;

} // namespace

MStoryBoardTrans::MStoryBoardTrans(QWidget* parent) : MStoryBoardItem(parent)
{
    storyBoardThreadPool->setMaxThreadCount(5);
    // The menu handlers are virtual: the connections the item cell made already reach this
    // cell's own handlers, and bindMenuItem makes sure each action is connected once.
    bindMenuItem();
    // Replaces the 130×120 size the base constructor set.
    setFixedSize(kWidth, kTransHeight);
    setTrans(nullptr, false);
    // A transition cell shows no length.
    m_titleLabel->hide();
    installEventFilter(this);
}

MStoryBoardTrans::~MStoryBoardTrans() = default;

void MStoryBoardTrans::placeAt(int x, int y)
{
    placedX = x;
    placedY = y;
    setGeometry(x, y, kWidth, kTransHeight);
}

void MStoryBoardTrans::setTrans(QPointer<MItemData> data, bool canUndo)
{
    if (canUndo) {
        if (!stack())
            return;
        // Carries the old and new record; its redo and undo call setTrans again with canUndo
        // false.
        auto* command = new MStoryBoardUndoCmd(3, nullptr, nullptr, this, nullptr, nullptr);
        command->oldTransData = m_data;
        command->newTransData = data.data();
        stack()->push(command);
        return;
    }
    if (data) {
        MItemData* record = data.data();
        // qobject_cast gives null when the tag is not an MTransition, which leaves this cell's own
        // click handling off.
        m_transition = qobject_cast<MTransition*>(record->tag);
        MStoryBoardItem::setMediaItem(record, false);
        return;
    }
    // The base call clears the record and picture first; the empty-slot style is then set on the
    // label, with the empty border as its prefix.
    MStoryBoardItem::setMediaItem(nullptr, false);
    m_transition = nullptr;
    m_pictureLabel->setStyleSheet(QStringLiteral("%1;background-position:center center;background-repeat:no-repeat; "
                                                 "background-image:url(:/Skin/Full/btn_status_322.png);")
                                      .arg(emptyBorderStyle));
}

void MStoryBoardTrans::setSelected(bool isSelected, bool emitEvent)
{
    // Checked before the base call so the transition-typed selectItem fires only on a real change;
    // the base runs with emitEvent false so the item-typed signal is never sent.
    if (MStoryBoardItem::isSelected() == isSelected)
        return;
    MStoryBoardItem::setSelected(isSelected, false);
    if (m_data && isSelected && emitEvent)
        emit selectItem(this);
}

void MStoryBoardTrans::contextMenuPopup(QPoint)
{
    // Unlike the item cell, a right click does not select, and Split is always disabled.
    enableMenu(!copiedTrans.isEmpty() || !cutTrans.isEmpty(), false);
    runMenu();
}

void MStoryBoardTrans::menueItemClick()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    if (action == m_copyAction) {
        cutTrans.clear();
        copiedTrans.append(m_data);
    } else if (action == m_cutAction) {
        cutTrans.clear();
        cutTrans.append(this);
    } else if (action == m_pasteAction) {
        if (copiedTrans.isEmpty() && cutTrans.isEmpty())
            return;
        const bool isCopy = cutTrans.isEmpty();
        // A source deleted or emptied meanwhile leaves nothing to paste, and no empty step.
        const bool gone = isCopy ? !copiedTrans.first()
                                 : !cutTrans.first() || cutTrans.first()->isDetached() || !cutTrans.first()->getData();
        if (gone) {
            copiedTrans.clear();
            cutTrans.clear();
            return;
        }
        if (stack())
            stack()->beginMacro(isCopy ? QStringLiteral("Copy") : QStringLiteral("Cut"));
        // The third argument names this cell as the paste target.
        if (isCopy)
            emit pasteData(nullptr, copiedTrans.first(), this);
        else
            emit pasteData(cutTrans.first(), nullptr, this);
        copiedTrans.clear();
        cutTrans.clear();
        if (stack())
            stack()->endMacro();
    } else if (action == m_editAction) {
        emit editItem(this);
    } else if (action == m_deleteAction) {
        // Split is not offered here, and Delete on an empty cell does nothing.
        if (m_data)
            emit removeItem(this);
    }
}

bool MStoryBoardTrans::eventFilter(QObject* watched, QEvent* event)
{
    // Press and double-click signals are emitted here only while a transition is set.
    if (watched == this && m_transition) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            setSelected(true, true);
        else if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
            emit doubleClickItem(this);
    }
    return MStoryBoardItem::eventFilter(watched, event);
}

QStringList MStoryBoardTrans::dropWords() const
{
    return {QStringLiteral("ItemTrans"), QStringLiteral("Trans")};
}

void MStoryBoardTrans::emitDrop(const QString& dropTag, const QStringList& parts)
{
    emit onAcceptDropTrans(dropTag, parts, this);
}
