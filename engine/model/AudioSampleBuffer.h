#pragma once

#include <vector>

// A multichannel buffer of float samples, each channel one contiguous array. It offers
// the operations a Frame needs and nothing more. Sample ranges and channels outside the
// buffer are clipped or ignored, so a bad request never touches foreign memory.
class AudioSampleBuffer
{
public:
    // A buffer of numChannels channels of numSamples samples; the content is undefined until
    // the first clear() or write.
    AudioSampleBuffer(int numChannels, int numSamples);
    ~AudioSampleBuffer();

    int getNumChannels() const;
    int getNumSamples() const;
    // The channel's samples, or null for a channel outside the buffer.
    const float* getReadPointer(int channel) const;
    float* getWritePointer(int channel);

    // Afterwards the buffer has exactly numChannels x numSamples. With keepExistingContent the
    // samples inside both the old and the new bounds keep their values; with clearExtraSpace
    // every added sample is 0. avoidReallocating is a hint; shrinking never reallocates here.
    void setSize(int numChannels, int numSamples, bool keepExistingContent, bool clearExtraSpace,
                 bool avoidReallocating);

    // Every sample becomes 0.
    void clear();
    // numSamples samples of one channel from startSample become 0.
    void clear(int channel, int startSample, int numSamples);

    // Adds gain x source[i] to sample destStartSample + i of destChannel, for i < numSamples.
    void addFrom(int destChannel, int destStartSample, const float* source, int numSamples, float gain);

    // Multiplies the range by a gain that moves linearly from startGain to endGain.
    void applyGainRamp(int channel, int startSample, int numSamples, float startGain, float endGain);

    // Largest absolute sample value of the range over all channels, or of one channel.
    float getMagnitude(int startSample, int numSamples) const;
    float getMagnitude(int channel, int startSample, int numSamples) const;

private:
    // The part of [start, start + count) that lies inside the buffer; false when empty.
    bool clipRange(int& start, int& count) const;
    bool validChannel(int channel) const;

    std::vector<std::vector<float>> m_channels;
    int m_numSamples = 0;
};
