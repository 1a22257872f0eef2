#pragma once

#include <QString>

#include "shell/MessageBoxShortcuts.h"

// A message box the program asked for, as the tests' answerer records it.
struct ShownBox
{
    MessageBoxKind kind;
    QString title;
    QString text;
};
