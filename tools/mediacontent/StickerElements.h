#pragma once

#include "Drawing.h"

// Small pictures with a white die-cut border: weather, nature, music, badges and faces.
class StickerElements : public Drawing
{
public:
    StickerElements();
};
