#pragma once

#include <QtGlobal>

#include <cmath>
#include <vector>

// Two channels of float samples that voices mix into.
class StereoBuffer
{
public:
    static constexpr int kRate = 44100;

    explicit StereoBuffer(double seconds)
        : m_left(size_t(std::ceil(seconds * kRate)), 0.0f)
        , m_right(m_left.size(), 0.0f)
    {
    }

    qint64 frames() const { return qint64(m_left.size()); }
    static qint64 frameAt(double seconds) { return qint64(std::llround(seconds * kRate)); }

    // Adds `value` at `frame`, placed by `pan` (-1 left .. 1 right, equal power); frames past the
    // end are dropped, so a ringing note may run over.
    void add(qint64 frame, float value, float pan)
    {
        if (frame < 0 || frame >= frames())
            return;
        const float angle = float((pan + 1.0f) * M_PI / 4.0);
        m_left[size_t(frame)] += value * std::cos(angle);
        m_right[size_t(frame)] += value * std::sin(angle);
    }
    void addStereo(qint64 frame, float left, float right)
    {
        if (frame < 0 || frame >= frames())
            return;
        m_left[size_t(frame)] += left;
        m_right[size_t(frame)] += right;
    }

    float* left() { return m_left.data(); }
    float* right() { return m_right.data(); }
    const float* left() const { return m_left.data(); }
    const float* right() const { return m_right.data(); }

private:
    std::vector<float> m_left;
    std::vector<float> m_right;
};
