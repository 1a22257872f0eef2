#pragma once

class StereoBuffer;

// A ping-pong echo: what is sent bounces between the channels, `feedback` quieter each time,
// and is mixed into the main buffer with the dry signal.
class EchoSend
{
public:
    EchoSend(double delaySeconds, float feedback, float wet)
        : m_delay(delaySeconds)
        , m_feedback(feedback)
        , m_wet(wet)
    {
    }

    void mixInto(StereoBuffer& out, const StereoBuffer& send) const;

private:
    double m_delay;
    float m_feedback;
    float m_wet;
};
