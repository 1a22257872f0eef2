/*
 * Unit tests for AudioSampleBuffer: resizing that keeps or drops contents, accumulating scaled
 * runs of samples, linear gain ramps, peak magnitude and partial clearing. The last test checks
 * that channel or sample ranges reaching outside the buffer are clipped or ignored. Each test
 * builds its own buffer and clears it first.
 */
#include <gtest/gtest.h>

#include "model/AudioSampleBuffer.h"

// The audio buffer behind Frame.

TEST(AudioSampleBuffer, SetSizeKeepsTheOverlapAndZeroesAddedSamples)
{
    AudioSampleBuffer buffer(2, 4);
    // addFrom accumulates into existing samples, so the buffer is cleared and no test depends on
    // the contents after construction.
    buffer.clear();
    const float ones[4] = {1, 2, 3, 4};
    buffer.addFrom(0, 0, ones, 4, 1.0f);
    buffer.addFrom(1, 0, ones, 4, -1.0f);

    // Before this call channel 0 holds 1..4 and channel 1 holds -1..-4; with these flags the
    // overlap is kept, so sample 3 still reads 4, while sample 5 and the new channel 2 read zero.
    buffer.setSize(3, 6, true, true, false);
    ASSERT_EQ(buffer.getNumChannels(), 3);
    ASSERT_EQ(buffer.getNumSamples(), 6);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(0)[3], 4.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[2], -3.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(0)[5], 0.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(2)[0], 0.0f);

    // Shrinking to one channel of two samples keeps the start of channel 0, so sample 1 is still
    // 2.
    buffer.setSize(1, 2, true, true, false);
    EXPECT_EQ(buffer.getNumChannels(), 1);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(0)[1], 2.0f);

    // With the first flag false the old contents are not kept: the first three samples of channel
    // 0 all read zero.
    buffer.setSize(2, 3, false, true, false);
    EXPECT_FLOAT_EQ(buffer.getMagnitude(0, 3), 0.0f);
}

TEST(AudioSampleBuffer, RangesAndGains)
{
    AudioSampleBuffer buffer(2, 8);
    buffer.clear();
    const float source[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Adding the same ones twice at gain 0.5 sums to 1.0 on samples 2..5, while samples 1 and 6
    // stay zero.
    buffer.addFrom(1, 2, source, 4, 0.5f);
    buffer.addFrom(1, 2, source, 4, 0.5f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[1], 0.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[2], 1.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[6], 0.0f);

    // The ramp goes from 0 towards 1 in steps of 1/4 over the four samples, giving gains 0, 0.25,
    // 0.5 and 0.75, so the last sample (5) ends at 0.75 and never at 1.
    buffer.applyGainRamp(1, 2, 4, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[2], 0.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[3], 0.25f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[5], 0.75f);

    buffer.getWritePointer(0)[7] = -0.9f;
    // The two-argument form looks at every channel and returns the peak absolute value, so -0.9
    // gives 0.9; the per-channel form on channel 1 gives 0.75; the range 0..7 stops short of
    // sample 7.
    EXPECT_FLOAT_EQ(buffer.getMagnitude(0, 8), 0.9f);
    EXPECT_FLOAT_EQ(buffer.getMagnitude(1, 0, 8), 0.75f);
    EXPECT_FLOAT_EQ(buffer.getMagnitude(0, 0, 7), 0.0f);

    // Clears only samples 4 and 5 of channel 1; sample 3 keeps its ramped 0.25.
    buffer.clear(1, 4, 2);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[3], 0.25f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[4], 0.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(1)[5], 0.0f);
}

TEST(AudioSampleBuffer, RequestsOutsideTheBufferTouchNothing)
{
    AudioSampleBuffer buffer(1, 4);
    buffer.clear();
    const float source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    buffer.addFrom(0, 2, source, 8, 1.0f); // clipped to samples 2 and 3
    EXPECT_FLOAT_EQ(buffer.getReadPointer(0)[2], 1.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(0)[3], 2.0f);
    buffer.addFrom(0, -2, source, 4, 1.0f); // samples 0 and 1 get source[2] and source[3]
    EXPECT_FLOAT_EQ(buffer.getReadPointer(0)[0], 3.0f);
    EXPECT_FLOAT_EQ(buffer.getReadPointer(0)[1], 4.0f);
    // A missing channel, a negative channel and a ramp starting past the end all change nothing:
    // the read pointer of a missing channel is nullptr, and channel 0 still peaks at 4 from the
    // two addFrom calls above.
    buffer.addFrom(3, 0, source, 4, 1.0f);
    buffer.clear(-1, 0, 4);
    buffer.applyGainRamp(0, 10, 5, 1.0f, 2.0f);
    EXPECT_EQ(buffer.getReadPointer(5), nullptr);
    EXPECT_FLOAT_EQ(buffer.getMagnitude(2, 0, 4), 0.0f);
    EXPECT_FLOAT_EQ(buffer.getMagnitude(0, 0, 4), 4.0f);
}
