#pragma once

#include <cstddef>
#include <cstdint>

/// A fixed-size text buffer that a signal handler can fill: no allocation, no locale, no
/// library formatting, only plain stores. Text beyond the capacity is dropped.
class CrashTextBuffer
{
public:
    static constexpr size_t kCapacity = 16384;

    void clear() { m_size = 0; }
    void append(const char* text);
    void append(const char* text, size_t length);
    /// Upper-case hexadecimal, at least `minDigits` digits (more when the value needs them).
    void appendHex(uint64_t value, int minDigits);
    void appendDecimal(uint64_t value);

    const char* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    char m_data[kCapacity];
    size_t m_size = 0;
};
