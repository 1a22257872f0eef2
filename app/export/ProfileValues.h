#pragma once

#include <QString>

// Profile values keep their unit word: "5000 kbps", "23.97 fps", "44100 Hz". These read the
// number: the unit is removed in any letter case, the rest trimmed; text that is then not a
// number gives 0.

/// Bit rates, sample rates and channel counts.
int profileInt(const QString& text, const QString& unit);
/// Frame rates ("23.97 fps" is 23.97, a decimal number, not a fraction).
double profileDouble(const QString& text, const QString& unit);
