#pragma once

#include <QString>

class MMotion;

// The catalogues of the engine's effects offered by the program. Each keeps only the groups
// whose Enable key reads true (a missing key counts as disabled) and whose picture names stay
// inside the catalogue's folder. An empty path selects the app data folder's file.

/// "transition.ini" into transitionList and transitionCategoryCount, in group order.
void loadTransitionList(const QString& path);
/// "filter.ini" into filterList and filterCategoryCount, in group order.
void loadFilterList(const QString& path);
/// "motion.ini" into motionList, sorted by order.
void loadMotionList(const QString& path);

/// The first motion whose id matches (trimmed, letter case ignored), or null.
MMotion* findMotion(const QString& motionId);
