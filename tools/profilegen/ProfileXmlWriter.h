#pragma once

#include <QByteArray>

struct ProfileFile;

/// The resource text of one file: UTF-16 little-endian with a byte-order mark, the declaration
/// naming "utf-16", root Product. Lines end in "\n" alone.
QByteArray profileXml(const ProfileFile& file);
