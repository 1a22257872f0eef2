#include "readers/PlaybackDecoderPriority.h"

#include <QDebug>

#include <cerrno>
#include <cstring>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Steps of niceness below the threads that must be on time.
constexpr int kNiceSteps = 5;

} // namespace

void PlaybackDecoderPriority::applyToCurrentThread()
{
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0 || setpriority(PRIO_PROCESS, thread, current + kNiceSteps) != 0)
        qInfo() << "PlaybackDecoderPriority warning. priority not lowered:" << strerror(errno);
}
