#pragma once

#include <QString>

/// `text` with the value of every query parameter (?name=value and &name=value) and every
/// bearer credential replaced by "…": sign-in codes, states, tokens and redirect answers
/// travel in those places, and none of them may reach a log line.
QString withoutSecrets(const QString& text);
