#pragma once

#include <QString>

// One effect applied to an engine object: a transition, filter or motion of the effect
// catalogue, with the caller's ordering code and its time window on the host's own time axis.
struct STRunningEffectInfo {
    int type = 0; // catalogue type: 1 transition, 2 filter, 4 motion
    QString id; // catalogue key, for example "Motion050"
    QString guid; // the caller's key for this use of the effect
    QString m_effectName; // program name
    QString motionName; // motions only; kept for callers
    int code = 0; // ordering code
    float m_position = 0.0f; // start in seconds
    float m_duration = 0.0f; // length in seconds; below 0: to the end of the host
    int m_ttype = 0; // placement of a transition: 1 across a cut, 2 ends a clip, 3 begins one
};

// The order in which an object's effects run: by code, then by position. A strict order, so a
// stable sort keeps effects equal in both in the order they were added.
struct CompareEffects {
    bool operator()(const STRunningEffectInfo& a, const STRunningEffectInfo& b) const
    {
        if (a.code != b.code)
            return a.code < b.code;
        return a.m_position < b.m_position;
    }
};
