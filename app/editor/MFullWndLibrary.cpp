// The editor window's side of the media library panel.

#include <QAction>

#include "editor/MFullWnd.h"
#include "library/MResourcePanel.h"
#include "shell/MPanel.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineView.h"

// Creates the library panel inside the library page and gives the timeline the list view of each
// of the seven resource kinds. It uses timeline, libraryPage and timelineView(), so those must
// already exist when this runs.
void MFullWnd::connectLibrary()
{
    resourcePanel = new MResourcePanel(libraryPage);
    libraryPage->addWidget(resourcePanel);
    timeline->setResourceViews(resourcePanel->getListView(ResTypeMedia), resourcePanel->getListView(ResTypeMusic),
                               resourcePanel->getListView(ResTypeTransition),
                               resourcePanel->getListView(ResTypeCaption), resourcePanel->getListView(ResTypeFilter),
                               resourcePanel->getListView(ResTypeOverlay), resourcePanel->getListView(ResTypeElement));

    connect(resourcePanel, SIGNAL(applyToTimeLineSignal(QList<MItemData*>*)), this,
            SLOT(applyToTimeLine(QList<MItemData*>*)));
    connect(resourcePanel, SIGNAL(randonApplyItemSignal(MListView*)), this, SLOT(randonApplyItemSlot(MListView*)));
    connect(resourcePanel, SIGNAL(applyToAllSignal(MListViewItem*)), this, SLOT(applyToAllSlot(MListViewItem*)));
    connect(resourcePanel, SIGNAL(itemSelectSignal(MListViewItem*)), this, SLOT(itemsSelectedSlot(MListViewItem*)));
    connect(resourcePanel, SIGNAL(itemDBClickSignal(MListViewItem*)), this, SLOT(itemsDbClickSlot(MListViewItem*)));
    connect(resourcePanel, SIGNAL(addToTimelineSignal(MItemData*, int)), this, SLOT(addToTimelineSlot(MItemData*, int)));

    // The library marks the media the timeline uses; timeline clones keep their tile's key.
    auto countUse = [this](MTimelineItem* item, bool increase) {
        // Only video records are counted, and items without a record are skipped. That way an add
        // and the later removal of the same item touch the same key and balance out.
        if (item && item->itemData && item->itemData->itemtype == ItemTypeVideo)
            resourcePanel->updateMediaUseCount(item->itemData->key, increase);
    };
    // Adding and removing go through the same lambda, so the two signals differ only in the
    // direction of the count.
    connect(timelineView(), &MTimelineView::signalAddItem, this, [countUse](MTimelineItem* item) { countUse(item, true); });
    connect(timelineView(), &MTimelineView::signalRemoveItem, this,
            [countUse](MTimelineItem* item) { countUse(item, false); });
}

void MFullWnd::selectLibraryPage(int resType)
{
    // The integer is cast straight to ResType, so callers must pass one of the ResType values.
    resourcePanel->setResType(ResType(resType));
}

void MFullWnd::reloadLibraryMedia()
{
    resourcePanel->loadMediaList();
}

void MFullWnd::saveLibraryMedia()
{
    resourcePanel->saveMediaList();
}

void MFullWnd::importFromMenu(QObject* entry)
{
    // The triggering action is matched by pointer. Any entry other than the three import actions
    // does nothing.
    if (entry == actImportMedia)
        resourcePanel->addFile();
    else if (entry == actImportFolder)
        resourcePanel->addFolder();
    else if (entry == actImportMusic)
        resourcePanel->addMusicFile();
}
