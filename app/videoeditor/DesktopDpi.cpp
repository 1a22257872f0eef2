/*
 * A positive test value overrides the desktop's logical DPI; zero or less reverts.
 */
#include "videoeditor/DesktopDpi.h"

#include <QApplication>
#include <QDesktopWidget>

namespace {

int g_pinnedDpi = 0;

} // namespace

int DesktopDpi::logicalDpiX()
{
    if (g_pinnedDpi > 0)
        return g_pinnedDpi;
    return QApplication::desktop()->logicalDpiX();
}

void DesktopDpi::setForTest(int dpi)
{
    g_pinnedDpi = dpi;
}
