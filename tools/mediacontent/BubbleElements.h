#pragma once

#include "Drawing.h"

// Empty speech bubbles to put a caption into: a round one, a square one, a thought cloud and a
// shout.
class BubbleElements : public Drawing
{
public:
    BubbleElements();
};
