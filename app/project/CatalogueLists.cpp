/*
 * Defines the global catalogue lists, their category counts and the shared order counter, plus one
 * clearer per list. Each clearer frees its records through one shared template and then empties
 * the list, leaving the category maps and the counter as they are.
 */
#include "project/CatalogueLists.h"

#include "project/MCaption.h"
#include "project/MElement.h"
#include "project/MFilter.h"
#include "project/MMotion.h"
#include "project/MMusic.h"
#include "project/MOverlay.h"
#include "project/MSample.h"
#include "project/MTransition.h"

QList<MCaption*> captionList;
QList<MTransition*> transitionList;
QList<MFilter*> filterList;
QList<MMotion*> motionList;
QList<MMusic*> musicList;
QList<MSample*> sampleList;
QList<MOverlay*> overlayList;
QList<MElement*> elementList;

QMap<QString, int> captionCategoryCount;
QMap<QString, int> transitionCategoryCount;
QMap<QString, int> filterCategoryCount;
QMap<QString, int> musicCategoryCount;
QMap<QString, int> sampleCategoryCount;

// Starts at 0 in each process. No clearer resets it, so reloading after a clear numbers on from
// the last value.
int catalogueOrderCounter = 0;

namespace {

// Emptied as well as deleted, so no dangling pointer outlives the clean-up.
template <typename Record>
void deleteAll(QList<Record*>& list)
{
    qDeleteAll(list);
    list.clear();
}

} // namespace

void clearCaptionList()
{
    deleteAll(captionList);
}

void clearTransitionList()
{
    deleteAll(transitionList);
}

void clearFilterList()
{
    deleteAll(filterList);
}

void clearMotionList()
{
    deleteAll(motionList);
}

void clearMusicList()
{
    deleteAll(musicList);
}

void clearSampleList()
{
    deleteAll(sampleList);
}

void clearOverlayList()
{
    deleteAll(overlayList);
}

void clearElementList()
{
    deleteAll(elementList);
}
