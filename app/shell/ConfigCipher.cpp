/*
 * Implements a Feistel block cipher over eight-byte blocks, whose subkeys and S-boxes come from
 * hexadecimal tables mixed with the key. prepareKeySchedule fills the tables once, on the first
 * encrypt or decrypt. Each call then transforms the buffer in independent eight-byte blocks. Words
 * are read and written most significant byte first, so each table's byte layout follows its
 * hexadecimal text.
 */
#include "shell/ConfigCipher.h"

#include <utility>

#include <QtGlobal>

#include "shell/ConfigCipherTables.h"

namespace {

constexpr int kRounds = 16;
constexpr int kBlock = 8;

// Bytes go through uchar first, so values of 128 and above do not sign-extend into the upper bits.
quint32 readBigEndian(const char* bytes)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

void writeBigEndian(char* bytes, quint32 value)
{
    bytes[0] = char(value >> 24);
    bytes[1] = char(value >> 16);
    bytes[2] = char(value >> 8);
    bytes[3] = char(value);
}

} // namespace

ConfigCipher::ConfigCipher(const QByteArray& key)
    : m_key(key)
{
}

void ConfigCipher::setPadding(bool enabled)
{
    m_padding = enabled;
}

bool ConfigCipher::hasPadding() const
{
    return m_padding;
}

quint32 ConfigCipher::word(const QByteArray& table, int index) const
{
    return readBigEndian(table.constData() + index * 4);
}

void ConfigCipher::setWord(QByteArray& table, int index, quint32 value)
{
    writeBigEndian(table.data() + index * 4, value);
}

quint32 ConfigCipher::f(quint32 x) const
{
    // The four bytes of x, highest first, each index one S-box of 256 words.
    const int a = int(x >> 24);
    const int b = int((x >> 16) & 0xff);
    const int c = int((x >> 8) & 0xff);
    const int d = int(x & 0xff);
    return ((word(m_sboxes[0], a) + word(m_sboxes[1], b)) ^ word(m_sboxes[2], c)) + word(m_sboxes[3], d);
}

void ConfigCipher::encryptBlock(char* block) const
{
    quint32 left = readBigEndian(block);
    quint32 right = readBigEndian(block + 4);
    for (int round = 0; round < kRounds; ++round) {
        left ^= word(m_subkeys, round);
        right ^= f(left);
        // The final swap is left out so that decryptBlock can run the same steps in reverse order.
        if (round != kRounds - 1)
            std::swap(left, right);
    }
    right ^= word(m_subkeys, 16);
    left ^= word(m_subkeys, 17);
    writeBigEndian(block, left);
    writeBigEndian(block + 4, right);
}

void ConfigCipher::decryptBlock(char* block) const
{
    quint32 left = readBigEndian(block);
    quint32 right = readBigEndian(block + 4);
    // Undoes encryptBlock from its end: first the two whitening words, then rounds 15 down to 0,
    // each XOR reversed.
    left ^= word(m_subkeys, 17);
    right ^= word(m_subkeys, 16);
    for (int round = kRounds - 1; round >= 0; --round) {
        right ^= f(left);
        left ^= word(m_subkeys, round);
        if (round != 0)
            std::swap(left, right);
    }
    writeBigEndian(block, left);
    writeBigEndian(block + 4, right);
}

bool ConfigCipher::prepareKeySchedule()
{
    // Runs once per object; later calls keep the derived tables.
    if (m_ready)
        return true;
    if (m_key.isEmpty()) {
        qWarning("Cannot init. Key is empty.");
        return false;
    }
    for (int i = 0; i < 4; ++i)
        m_sboxes[i] = QByteArray::fromHex(ConfigCipherTables::kInitialSBoxes[i]);
    m_subkeys = QByteArray::fromHex(ConfigCipherTables::kInitialSubkeys);

    // The key repeats over the subkey bytes: a 16-byte key XORs bytes 0 to 15, then again from
    // byte 16 onward.
    for (int k = 0; k < m_subkeys.size(); ++k)
        m_subkeys[k] = char(m_subkeys[k] ^ m_key[k % m_key.size()]);

    // Each table is replaced by the chain of encryptions of a zero block, the tables
    // changing as the chain goes on.
    char chain[kBlock] = {};
    QByteArray* tables[] = {&m_subkeys, &m_sboxes[0], &m_sboxes[1], &m_sboxes[2], &m_sboxes[3]};
    // Order matters, because each encryption uses the tables as replaced so far. The subkeys (72
    // bytes, 9 blocks) come first, then S0 to S3 (1024 bytes, 128 blocks each).
    for (QByteArray* table : tables) {
        for (int offset = 0; offset < table->size(); offset += kBlock) {
            encryptBlock(chain);
            std::copy(chain, chain + kBlock, table->data() + offset);
        }
    }
    m_ready = true;
    return true;
}

QByteArray ConfigCipher::encrypt(const QByteArray& data)
{
    if (data.isEmpty())
        return QByteArray();
    QByteArray bytes = data;
    if (m_padding) {
        // n runs from 1 to 8. For example, 13 bytes get 3 bytes of value 3, and 16 bytes get a
        // whole block of eight 8s, so that padding can always be stripped.
        const int n = kBlock - bytes.size() % kBlock;
        bytes.append(n, char(n));
    } else if (bytes.size() % kBlock != 0) {
        qWarning("Cannot encrypt. Clear-text length is not a multiple of 8 and padding is not enabled.");
        return QByteArray();
    }
    if (!prepareKeySchedule())
        return QByteArray();
    for (int offset = 0; offset < bytes.size(); offset += kBlock)
        encryptBlock(bytes.data() + offset);
    return bytes;
}

QByteArray ConfigCipher::decrypt(const QByteArray& data)
{
    if (data.isEmpty() || data.size() % kBlock != 0 || !prepareKeySchedule())
        return QByteArray();
    QByteArray bytes = data;
    for (int offset = 0; offset < bytes.size(); offset += kBlock)
        decryptBlock(bytes.data() + offset);
    if (!m_padding)
        return bytes;

    // The last byte gives the padding length. Up to that many trailing bytes must all equal it,
    // and a length longer than the data fails.
    const int n = uchar(bytes.at(bytes.size() - 1));
    const int checked = qMin(n, bytes.size());
    for (int i = bytes.size() - checked; i < bytes.size(); ++i) {
        if (uchar(bytes.at(i)) != n)
            return QByteArray();
    }
    if (n > bytes.size())
        return QByteArray();
    bytes.chop(n);
    return bytes;
}
