#pragma once

#include <QByteArray>

// A 64-bit block cipher with Blowfish's structure (16 Feistel rounds, 18 subkeys, four
// S-boxes, Blowfish's key schedule) and initial tables of the program's own, used in
// electronic-code-book mode. It only obscures a few settings in "config_new.ini"; it is not
// meant to protect secrets.
//
// Create one per use on the stack: the key schedule runs at the first encrypt or decrypt.
class ConfigCipher
{
public:
    explicit ConfigCipher(const QByteArray& key);

    /// With padding, encrypt appends n bytes of value n (1 to 8) and decrypt checks and
    /// strips them; without it, data must be a multiple of 8 bytes long.
    void setPadding(bool enabled);
    bool hasPadding() const;

    /// The cipher bytes, or empty on failure (empty input, empty key, bad length).
    QByteArray encrypt(const QByteArray& data);
    /// The plain bytes, or empty on failure (bad length, empty key, bad padding).
    QByteArray decrypt(const QByteArray& data);

    /// Runs the key schedule once. False (with a warning) when the key is empty.
    bool prepareKeySchedule();

    /// Transform one 8-byte block in place; the key schedule must have run.
    void encryptBlock(char* block) const;
    void decryptBlock(char* block) const;

private:
    quint32 word(const QByteArray& table, int index) const;
    void setWord(QByteArray& table, int index, quint32 value);
    quint32 f(quint32 x) const;

    QByteArray m_key;
    bool m_ready = false;
    bool m_padding = false;
    QByteArray m_subkeys;  // P0..P17, 4 bytes each, most significant byte first
    QByteArray m_sboxes[4]; // S0..S3, 256 words each, most significant byte first
};
