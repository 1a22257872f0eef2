/*
 * Keeps each channel as its own std::vector<float> of m_numSamples floats, and sends every ranged
 * operation through validChannel and clipRange first. Channels outside the buffer are ignored,
 * sample ranges are cut to [0, m_numSamples), and negative sizes count as 0. Frame grows the
 * buffer with setSize before mixing into it with addFrom, and reads peaks back through
 * getMagnitude.
 */
#include "model/AudioSampleBuffer.h"

#include <algorithm>
#include <cmath>

// Negative counts become 0, and vector resize value-initialises, so every new sample starts at
// 0.0f.
AudioSampleBuffer::AudioSampleBuffer(int numChannels, int numSamples)
    : m_channels(static_cast<size_t>(std::max(numChannels, 0)))
    , m_numSamples(std::max(numSamples, 0))
{
    for (std::vector<float>& channel : m_channels)
        channel.resize(static_cast<size_t>(m_numSamples));
}

AudioSampleBuffer::~AudioSampleBuffer() = default;

int AudioSampleBuffer::getNumChannels() const
{
    return static_cast<int>(m_channels.size());
}

int AudioSampleBuffer::getNumSamples() const
{
    return m_numSamples;
}

const float* AudioSampleBuffer::getReadPointer(int channel) const
{
    // A channel outside the buffer gives null instead of indexing past m_channels.
    return validChannel(channel) ? m_channels[static_cast<size_t>(channel)].data() : nullptr;
}

float* AudioSampleBuffer::getWritePointer(int channel)
{
    return validChannel(channel) ? m_channels[static_cast<size_t>(channel)].data() : nullptr;
}

// Vectors fill added samples with 0, so clearExtraSpace always holds, and they keep their
// memory when they shrink, which is what avoidReallocating asks for.
void AudioSampleBuffer::setSize(int numChannels, int numSamples, bool keepExistingContent, bool /*clearExtraSpace*/,
                                bool /*avoidReallocating*/)
{
    const size_t channels = static_cast<size_t>(std::max(numChannels, 0));
    const size_t samples = static_cast<size_t>(std::max(numSamples, 0));
    // Dropped channels lose their samples; added channels come in empty and get their length in
    // the loop below.
    m_channels.resize(channels);
    for (std::vector<float>& channel : m_channels) {
        // Zeroing before the resize makes the whole buffer silent without keepExistingContent,
        // because grown samples are 0 from resize anyway.
        if (!keepExistingContent)
            std::fill(channel.begin(), channel.end(), 0.0f);
        channel.resize(samples);
    }
    // samples came from a clamped int, so this narrowing is exact.
    m_numSamples = static_cast<int>(samples);
}

void AudioSampleBuffer::clear()
{
    for (std::vector<float>& channel : m_channels)
        std::fill(channel.begin(), channel.end(), 0.0f);
}

void AudioSampleBuffer::clear(int channel, int startSample, int numSamples)
{
    // clipRange narrows startSample and numSamples in place: start 90 with count 20 on 100 samples
    // clears 90..99.
    if (!validChannel(channel) || !clipRange(startSample, numSamples))
        return;
    float* samples = m_channels[static_cast<size_t>(channel)].data() + startSample;
    std::fill(samples, samples + numSamples, 0.0f);
}

void AudioSampleBuffer::addFrom(int destChannel, int destStartSample, const float* source, int numSamples, float gain)
{
    if (!source || !validChannel(destChannel))
        return;
    int start = destStartSample;
    int count = numSamples;
    if (!clipRange(start, count))
        return;
    // Skip the source samples whose destination fell before 0. With destStartSample -3 and count
    // 10 on 100 samples, start becomes 0, count becomes 7, and source moves on by 3.
    source += start - destStartSample;
    float* dest = m_channels[static_cast<size_t>(destChannel)].data() + start;
    for (int i = 0; i < count; ++i)
        dest[i] += gain * source[i];
}

void AudioSampleBuffer::applyGainRamp(int channel, int startSample, int numSamples, float startGain, float endGain)
{
    if (!validChannel(channel) || numSamples <= 0)
        return;
    // The step uses the unclipped length and the gain is measured from the requested startSample,
    // so clipping never shifts the ramp. Start -2, 4 samples, gain 0 to 1 gives step 0.25, and
    // sample 0 gets gain 0.5.
    const float step = (endGain - startGain) / static_cast<float>(numSamples);
    int start = startSample;
    int count = numSamples;
    if (!clipRange(start, count))
        return;
    float* samples = m_channels[static_cast<size_t>(channel)].data();
    for (int i = start; i < start + count; ++i)
        samples[i] *= startGain + step * static_cast<float>(i - startSample);
}

float AudioSampleBuffer::getMagnitude(int startSample, int numSamples) const
{
    float peak = 0.0f;
    // With no channels the result stays 0.
    for (int channel = 0; channel < getNumChannels(); ++channel)
        peak = std::max(peak, getMagnitude(channel, startSample, numSamples));
    return peak;
}

float AudioSampleBuffer::getMagnitude(int channel, int startSample, int numSamples) const
{
    if (!validChannel(channel) || !clipRange(startSample, numSamples))
        return 0.0f;
    const float* samples = m_channels[static_cast<size_t>(channel)].data() + startSample;
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

bool AudioSampleBuffer::clipRange(int& start, int& count) const
{
    // The sum is computed in long long so start + count cannot overflow int. A count <= 0, or a
    // start at or past the end, gives an empty range and false.
    const long long begin = std::max<long long>(start, 0);
    const long long end = std::min<long long>(static_cast<long long>(start) + count, m_numSamples);
    if (end <= begin)
        return false;
    start = static_cast<int>(begin);
    count = static_cast<int>(end - begin);
    return true;
}

bool AudioSampleBuffer::validChannel(int channel) const
{
    return channel >= 0 && channel < getNumChannels();
}
