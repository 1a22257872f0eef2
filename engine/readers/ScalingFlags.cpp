/*
 * Picks the preview scaler flags from the environment at each call.
 */
#include "readers/ScalingFlags.h"

#include <QString>

int ScalingFlags::preview()
{
    return qEnvironmentVariable("VORLIN_PREVIEW_SCALER") == QLatin1String("sinc") ? kSinc : kBilinear;
}
