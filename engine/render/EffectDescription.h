#pragma once

#include <QString>

struct STFragmentInfo;

// Reads an effect description, the JSON file dir + name + ".conf" that names a program's
// fragment source, its fixed pictures ("TEXTURES") and its parameters ("PARAMS"). Keys other
// than "SHADER", "TEXTURES" and "PARAMS" are ignored.
class EffectDescription
{
public:
    // Fills `record` (fragment path, decoded fixed pictures, parameters) without building
    // anything. At most 11 "TEXTURES" entries are accepted. 0 on success; -1 unreadable file, JSON error, empty "SHADER", too many
    // "TEXTURES" or an entry without its required keys; -2 a root that is not an object;
    // -3 a texture "TYPE" other than "image"; -5 a picture that cannot be loaded.
    static int read(const QString& dir, const QString& name, STFragmentInfo& record);
};
