#pragma once

#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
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

    // The gains of a place between left (-1) and right (1), keeping the power equal.
    struct Pan {
        explicit Pan(float place)
            : left(std::cos(float((place + 1.0f) * M_PI / 4.0)))
            , right(std::sin(float((place + 1.0f) * M_PI / 4.0)))
        {
        }
        float left;
        float right;
    };

    // Adds `value` at `frame`, placed by `pan`; frames past the end are dropped, so a ringing
    // note may run over.
    void add(qint64 frame, float value, const Pan& pan) { addStereo(frame, value * pan.left, value * pan.right); }
    void addStereo(qint64 frame, float left, float right)
    {
        if (frame < 0 || frame >= frames())
            return;
        m_left[size_t(frame)] += left;
        m_right[size_t(frame)] += right;
    }

    // Frames [from, to) as interleaved 16-bit little-endian samples, clipped to full scale.
    QByteArray pcm16(qint64 from, qint64 to) const
    {
        QByteArray bytes(int((to - from) * 4), Qt::Uninitialized);
        auto* out = reinterpret_cast<qint16*>(bytes.data());
        const auto sample = [](float value) {
            return qToLittleEndian(qint16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)));
        };
        for (qint64 n = from; n < to; ++n) {
            *out++ = sample(m_left[size_t(n)]);
            *out++ = sample(m_right[size_t(n)]);
        }
        return bytes;
    }

    float* left() { return m_left.data(); }
    float* right() { return m_right.data(); }
    const float* left() const { return m_left.data(); }
    const float* right() const { return m_right.data(); }

private:
    std::vector<float> m_left;
    std::vector<float> m_right;
};
