/*
 * Scans raw bytes line by line and reports the first line that opens a section without closing it.
 */
#include "shell/IniFileCheck.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

} // namespace

bool hasUnclosedSection(const QByteArray& bytes)
{
    const char* at = bytes.constData();
    const char* const end = at + bytes.size();
    while (at < end) {
        while (at < end && (isBlank(*at) || isLineEnd(*at)))
            ++at;
        const bool opensSection = at < end && *at == '[';
        bool closed = false;
        // Any "]" on the same line counts. A "\r\n" pair is two line ends, and the blank-skipping
        // loop consumes both.
        while (at < end && !isLineEnd(*at)) {
            closed = closed || *at == ']';
            ++at;
        }
        if (opensSection && !closed)
            return true;
    }
    return false;
}
