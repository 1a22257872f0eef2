#pragma once

#include <QList>
#include <QString>

class MFormatInfo;

// Profile files for the loader tests, and the program's own profiles loaded as at start-up.
namespace ProfileFiles {

/// Writes `text` as UTF-16 little-endian with a byte-order mark, line ends as given.
bool writeUtf16(const QString& path, const QString& text);

/// A whole profile file around `body`: the declaration naming utf-16 and the root Product.
QString document(const QString& body);

/// Reads the profile file written from `document(body)` into a new list.
QList<MFormatInfo*> load(const QString& folder, const QString& body);

/// Every profile of a compiled-in resource, the disabled ones included, in file order.
QList<MFormatInfo*> loadAllOf(int kind, const QString& folder);

} // namespace ProfileFiles

/// Fills the code table and the three lists as start-up does, and frees them again.
class ShippedProfiles {
public:
    ShippedProfiles();
    ~ShippedProfiles();
    ShippedProfiles(const ShippedProfiles&) = delete;
    ShippedProfiles& operator=(const ShippedProfiles&) = delete;
};
