#pragma once

#include <QString>

class MElement;
class MOverlay;

// Pictures of the overlay and element tracks. As with the effect catalogues, only groups whose
// Enable key reads true (a missing key counts as disabled) and whose picture name stays inside
// the catalogue's folder are kept. An empty path selects the app data folder's file.

/// "overlay.ini" into overlayList, sorted by order.
void loadOverlayList(const QString& path);
/// "element.ini" into elementList, sorted by order.
void loadElementList(const QString& path);

/// <app data>/overlay/<thumimage without any ".png", any letter case>_<configured aspect>.png:
/// the name the loader checked.
QString getOverlayImagePath(const MOverlay* overlay);
/// <app data>/element/<thumimage>.
QString getElementImagePath(const MElement* element);
