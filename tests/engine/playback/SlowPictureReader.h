#pragma once

#include <QThread>

#include <atomic>
#include <memory>

#include "TestPatternReader.h"

// A pattern source whose pictures take longer than two periods of the 20 fps preview, so a
// player's pictures fall behind its sound; the sound comes at once. With `time` set (the
// player's held clock), a picture takes its delay of that clock instead of real time: which
// frames a player skips then follows from the delay alone, however loaded the machine is.
class SlowPictureReader : public TestPatternReader
{
public:
    using TestPatternReader::TestPatternReader;

    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        const int delay = delayMs.load();
        if (time)
            *time += static_cast<qint64>(delay) * 1'000'000;
        else
            QThread::msleep(static_cast<unsigned long>(delay));
        return TestPatternReader::GetFrame(number);
    }

    std::atomic<int> delayMs{130};
    std::shared_ptr<std::atomic<qint64>> time; // set before play
};
