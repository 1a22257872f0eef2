#include "readers/FFmpegStartup.h"

#include <clocale>
#include <cstdint>

#include <QMutexLocker>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// Constant-initialised, so the start-up works even when called from another static initialiser.
QBasicMutex startupMutex;
bool started = false;
int runCount = 0;

} // namespace

void initFFmpeg()
{
    QMutexLocker locker(&startupMutex);
    if (started)
        return;
    ++runCount;
    avformat_network_init();
    started = true;
}

int ffmpegStartupRunCount()
{
    QMutexLocker locker(&startupMutex);
    return runCount;
}

void useCNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}
