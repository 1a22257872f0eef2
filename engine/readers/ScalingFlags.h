#pragma once

// The swscale flags with which timeline readers convert decoded pictures, in one place for the
// timeline builder and for everything else that builds a preview or export timeline.
//
// The preview shows a 640 x 360 canvas: there a bilinear filter looks the same as sinc and costs
// a fraction of it (sinc took a third of the CPU of playing real video). An export keeps bicubic.
class ScalingFlags
{
public:
    static constexpr int kBilinear = 2;
    static constexpr int kBicubic = 4;
    static constexpr int kSinc = 256;

    // Bilinear; sinc when the environment variable VORLIN_PREVIEW_SCALER is "sinc", so that the
    // earlier preview can be measured against the current one. Read at every call.
    static int preview();
    static int forExport() { return kBicubic; }
};
