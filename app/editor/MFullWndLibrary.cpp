// The editor window's side of the media library panel.

#include "editor/MFullWnd.h"

void MFullWnd::connectLibrary()
{
}

void MFullWnd::selectLibraryPage(int)
{
}

void MFullWnd::reloadLibraryMedia()
{
}

void MFullWnd::saveLibraryMedia()
{
}

void MFullWnd::importFromMenu(QObject*)
{
}
