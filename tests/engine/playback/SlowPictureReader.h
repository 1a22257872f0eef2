#pragma once

#include <QThread>

#include <atomic>

#include "TestPatternReader.h"

// A pattern source whose pictures take longer than two periods of the 20 fps preview, so a
// player's pictures fall behind its sound; the sound comes at once.
class SlowPictureReader : public TestPatternReader
{
public:
    using TestPatternReader::TestPatternReader;

    std::shared_ptr<Frame> GetFrame(long long number) override
    {
        QThread::msleep(static_cast<unsigned long>(delayMs.load()));
        return TestPatternReader::GetFrame(number);
    }

    std::atomic<int> delayMs{130};
};
