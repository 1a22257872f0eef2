/*
 * Drives catalogue start-up and shutdown. loadCatalogues calls each loader with an empty path so
 * all of them read the app data folder, and clearCatalogues calls every clearer.
 */
#include "project/CatalogueLoading.h"

#include <QString>

#include "project/CaptionCatalogue.h"
#include "project/CatalogueLists.h"
#include "project/EffectCatalogues.h"
#include "project/MusicCatalogue.h"
#include "project/OverlayCatalogues.h"
#include "project/SampleCatalogue.h"

void loadCatalogues(bool full)
{
    // Music numbers its tracks before the captions take their numbers from the same counter.
    if (full) {
        loadMusicList(QString());
        loadSampleList();
        loadOverlayList(QString());
        loadElementList(QString());
    }
    // Without `full`, captions take their numbers straight from the counter, with no music tracks
    // before them.
    loadCaptionList(QString());
    loadTransitionList(QString());
    loadFilterList(QString());
    loadMotionList(QString());
}

void clearCatalogues()
{
    clearCaptionList();
    clearFilterList();
    clearTransitionList();
    clearMotionList();
    clearMusicList();
    clearSampleList();
    clearOverlayList();
    clearElementList();
}
