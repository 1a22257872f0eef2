/*
 * Records every panel signal into the receiver's public lists. The constructor connects six
 * signals by their string signatures. applyToTimeLine copies id, key and title out of each handed
 * record, then deletes the records and the list, as an owner must. The other slots append what
 * they receive unchanged. Tile and list pointers are stored raw and stay valid only while the
 * panel lives.
 */
#include "PanelReceiver.h"

#include "library/MResourcePanel.h"
#include "project/MItemData.h"

PanelReceiver::PanelReceiver(MResourcePanel* panel)
{
    // String-based connects are checked only at run time: a signature that does not match prints a
    // Qt warning and leaves that slot unconnected, and no compile error is raised.
    connect(panel, SIGNAL(applyToTimeLineSignal(QList<MItemData*>*)), this, SLOT(applyToTimeLine(QList<MItemData*>*)));
    connect(panel, SIGNAL(addToTimelineSignal(MItemData*,int)), this, SLOT(addToTimelineSlot(MItemData*,int)));
    connect(panel, SIGNAL(itemSelectSignal(MListViewItem*)), this, SLOT(itemsSelectedSlot(MListViewItem*)));
    connect(panel, SIGNAL(itemDBClickSignal(MListViewItem*)), this, SLOT(itemsDbClickSlot(MListViewItem*)));
    connect(panel, SIGNAL(applyToAllSignal(MListViewItem*)), this, SLOT(applyToAllSlot(MListViewItem*)));
    connect(panel, SIGNAL(randonApplyItemSignal(MListView*)), this, SLOT(randonApplyItemSlot(MListView*)));
}

void PanelReceiver::applyToTimeLine(QList<MItemData*>* list)
{
    QList<Clone> clones;
    for (MItemData* record : *list) {
        clones.append({record->id, record->key, record->title});
        // Each record is deleted right after its fields are copied, so tests compare Clone values
        // and never touch freed records.
        delete record;
    }
    delete list;
    applied.append(clones);
}

void PanelReceiver::addToTimelineSlot(MItemData* item, int flag)
{
    // A null item is stored as an empty path; the bracket ends (flags -1 and 1) show up in batch
    // this way.
    batch.append({item ? item->getFilePath() : QString(), flag});
}

void PanelReceiver::itemsSelectedSlot(MListViewItem* item)
{
    selected.append(item);
}

void PanelReceiver::itemsDbClickSlot(MListViewItem* item)
{
    doubleClicked.append(item);
}

void PanelReceiver::applyToAllSlot(MListViewItem* item)
{
    appliedToAll.append(item);
}

void PanelReceiver::randonApplyItemSlot(MListView* list)
{
    randomApplied.append(list);
}
