/*
 * Appends text and numbers to the fixed array with plain stores; every loop checks kCapacity, so
 * output past it is dropped without notice.
 */
#include "online/CrashTextBuffer.h"

void CrashTextBuffer::append(const char* text)
{
    while (*text && m_size < kCapacity)
        m_data[m_size++] = *text++;
}

void CrashTextBuffer::append(const char* text, size_t length)
{
    for (size_t i = 0; i < length && m_size < kCapacity; ++i)
        m_data[m_size++] = text[i];
}

void CrashTextBuffer::appendHex(uint64_t value, int minDigits)
{
    static const char digits[] = "0123456789ABCDEF";
    char reversed[16];
    int count = 0;
    // Digits come out lowest first: appendHex(0xB, 8) stores "B", pads seven zeros and then writes
    // 0000000B.
    do {
        reversed[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = count; i < minDigits && m_size < kCapacity; ++i)
        m_data[m_size++] = '0';
    while (count > 0 && m_size < kCapacity)
        m_data[m_size++] = reversed[--count];
}

void CrashTextBuffer::appendDecimal(uint64_t value)
{
    // 20 places hold the largest uint64_t, 18446744073709551615.
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0 && m_size < kCapacity)
        m_data[m_size++] = reversed[--count];
}
