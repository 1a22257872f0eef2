#include "EchoSend.h"

#include <vector>

#include "StereoBuffer.h"

void EchoSend::mixInto(StereoBuffer& out, const StereoBuffer& send) const
{
    const qint64 frames = send.frames();
    const qint64 delay = StereoBuffer::frameAt(m_delay);
    std::vector<float> left(size_t(frames), 0.0f), right(size_t(frames), 0.0f);
    for (qint64 n = 0; n < frames; ++n) {
        const float fromLeft = n >= delay ? left[size_t(n - delay)] : 0.0f;
        const float fromRight = n >= delay ? right[size_t(n - delay)] : 0.0f;
        // The delay line holds only the echoes: the left one is fed by the right dry signal
        // and echoes, and the other way round.
        left[size_t(n)] = m_feedback * (fromRight + (n >= delay ? send.right()[n - delay] : 0.0f));
        right[size_t(n)] = m_feedback * (fromLeft + (n >= delay ? send.left()[n - delay] : 0.0f));
        out.addStereo(n, send.left()[n] + m_wet * left[size_t(n)], send.right()[n] + m_wet * right[size_t(n)]);
    }
}
