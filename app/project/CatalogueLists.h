#pragma once

#include <QList>
#include <QMap>
#include <QString>

class MCaption;
class MElement;
class MFilter;
class MMotion;
class MMusic;
class MOverlay;
class MSample;
class MTransition;

// The catalogues of the program, filled once at start-up by their loaders (CatalogueLoading.h)
// and read everywhere afterwards. GUI thread only; nothing guards them.

extern QList<MCaption*> captionList; // ready templates first, by order then name
extern QList<MTransition*> transitionList; // group order
extern QList<MFilter*> filterList; // group order
extern QList<MMotion*> motionList; // by order
extern QList<MMusic*> musicList; // by order then name
extern QList<MSample*> sampleList; // colour pictures, then videos, each by file name
extern QList<MOverlay*> overlayList; // by order
extern QList<MElement*> elementList; // by order

// Records per non-empty category text, for the category lists of the library pages.
extern QMap<QString, int> captionCategoryCount;
extern QMap<QString, int> transitionCategoryCount;
extern QMap<QString, int> filterCategoryCount;
extern QMap<QString, int> musicCategoryCount;
extern QMap<QString, int> sampleCategoryCount;

/// Numbers music and captions in load order (post-increment); never reset, so the caption
/// numbers of the editor process continue where the music numbers stopped.
extern int catalogueOrderCounter;

// The clearers delete the records of their list and empty it; the category maps stay.
void clearCaptionList();
void clearTransitionList();
void clearFilterList();
void clearMotionList();
void clearMusicList();
void clearSampleList();
void clearOverlayList();
void clearElementList();
