#pragma once

#include <QMetaType>

// Where an export goes: the tabs of the output chooser and the export command line's output
// type. -1 asks the chooser for the tab used last.
enum OUTPUTTYPE {
    OUTPUT_LAST_USED = -1,
    OUTPUT_CREATE_VIDEO = 0,
    OUTPUT_DEVICE = 1,
    OUTPUT_YOUTUBE = 2,
    OUTPUT_FACEBOOK = 3,
    OUTPUT_VIMEO = 4,
};

Q_DECLARE_METATYPE(OUTPUTTYPE)
