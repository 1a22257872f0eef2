#pragma once

class MFormatInfo;
class QDomElement;

/// A new profile read from one FormatInfo element of a profile resource; the caller owns it.
/// Element names are matched ignoring case and blanks, attribute names exactly; absent
/// attributes read as empty texts. Codes pass through the four-character-code table, which
/// must be filled before.
MFormatInfo* readFormatInfo(const QDomElement& element);
