/*
 * Pins the settings cipher at two levels: ConfigCipher enciphers bytes in 8-byte blocks under a
 * raw key, with padding only when setPadding(true) is called, and the value functions turn a text
 * into upper-case hex under the configured key and back. Fixed vectors tie both levels to text
 * already stored in settings files, so any change to the block function, the padding or the hex
 * form fails here. Bad input (empty key, broken hex, bad padding, partial blocks without padding)
 * is checked to give empty results, some with a log line.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "LogCapture.h"
#include "shell/ConfigCipher.h"
#include "shell/ConfigValueCipher.h"
#include "shell/MConfig.h"

namespace {

// Settings files written by earlier runs hold these texts: they must never change.
struct Vector
{
    const char* plain;
    const char* cipher;
};
const Vector kVectors[] = {
    {"Harnoft", "E48A03A7BA8B5438"},
    {"Vorlin", "A372CB9191E3FDCA"},
    {"12345678", "19444B716E7635E4D97292ABD882B4B6"},
    {"https://vorlin.example", "37C3A6269414B5228BDFE43F800C58707C64CD7F038BA175"},
    {"Grüße 映像", "FE2F2EE4C1E51A90E2C9A0C9B6632003"},
};

// Key bytes 0, 1, 2, … up to length - 1; the char cast wraps at 256.
QByteArray keyBytes(int length)
{
    QByteArray key;
    for (int i = 0; i < length; ++i)
        key.append(char(i));
    return key;
}

} // namespace

TEST(ConfigValueCipher, FixedVectors)
{
    for (const Vector& v : kVectors) {
        // Both directions are checked, so a change that still round-trips but alters the stored
        // form fails.
        EXPECT_EQ(encryptConfigValue(QString::fromUtf8(v.plain)), QLatin1String(v.cipher)) << v.plain;
        EXPECT_EQ(decryptConfigValue(QLatin1String(v.cipher)), QString::fromUtf8(v.plain)) << v.plain;
    }
}

TEST(ConfigCipher, FixedBlockUnderAnotherKey)
{
    ConfigCipher cipher(keyBytes(16));
    // Without setPadding, 8 bytes encipher to exactly 8; the hex pins the block function under a
    // key other than the configured one.
    EXPECT_EQ(cipher.encrypt(QByteArray(8, '\0')).toHex(), QByteArray("37c3b257e30b2414"));
}

TEST(ConfigValueCipher, LengthAndAlphabetOfTheCipherText)
{
    const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]+$"));
    for (int n = 1; n <= 17; ++n) {
        const QString cipher = encryptConfigValue(QString(n, QLatin1Char('x')));
        // Value texts are always padded, so n characters give n/8 + 1 blocks of 16 hex digits
        // each: 7 give 16 digits, 8 give 32 (a whole block of padding), 17 give 48.
        EXPECT_EQ(cipher.size(), 16 * (n / 8 + 1)) << n;
        EXPECT_TRUE(upperHex.match(cipher).hasMatch()) << qPrintable(cipher);
    }
}

TEST(ConfigValueCipher, EmptyValuesStayEmpty)
{
    EXPECT_TRUE(encryptConfigValue(QString()).isEmpty());
    EXPECT_TRUE(decryptConfigValue(QString()).isEmpty());
}

TEST(ConfigValueCipher, RoundTripTrimsAndAcceptsLowerCase)
{
    const QString cipher = encryptConfigValue(QStringLiteral("  spaced value \t"));
    // Whitespace at both ends is dropped before enciphering; the long text with a non-ASCII
    // character spans many blocks.
    EXPECT_EQ(decryptConfigValue(cipher), QStringLiteral("spaced value"));
    EXPECT_EQ(decryptConfigValue(cipher.toLower()), QStringLiteral("spaced value"));
    const QString long_ = QString(1000, QLatin1Char('z')) + QStringLiteral("ß");
    EXPECT_EQ(decryptConfigValue(encryptConfigValue(long_)), long_);
}

TEST(ConfigValueCipher, BrokenCipherTextsGiveEmptyTexts)
{
    const QString good = QLatin1String(kVectors[0].cipher);
    const char* const broken[] = {
        "ABCDEF",                           // 3 bytes: not a whole block
        "E48A03A7BA8B5438E48A03A7BA8B54", // 15 bytes
        "0000000000000000",                 // one block without valid padding
        "not hex at all",
    };
    // After hex decoding, the bytes must make whole 8-byte blocks and the last block must carry
    // valid padding, or the whole text is rejected.
    for (const char* text : broken)
        EXPECT_TRUE(decryptConfigValue(QLatin1String(text)).isEmpty()) << text;
    // Characters that are not digits are skipped.
    EXPECT_EQ(decryptConfigValue(good.left(8) + QStringLiteral("-:") + good.mid(8)), QStringLiteral("Harnoft"));
}

TEST(ConfigCipher, EqualBlocksGiveEqualCipherBlocks)
{
    ConfigCipher cipher(keyBytes(16));
    cipher.setPadding(true);
    // Removing "xyz" leaves "ABCDEFGH" twice, 16 bytes, which padding makes 24. Equal first and
    // second cipher blocks show each block is enciphered alone, with no chaining.
    const QByteArray out = cipher.encrypt(QByteArray("ABCDEFGHxyzABCDEFGH").remove(8, 3));
    ASSERT_EQ(out.size(), 24);
    EXPECT_EQ(out.mid(0, 8), out.mid(8, 8));
    EXPECT_NE(out.mid(0, 8), out.mid(16, 8));
}

TEST(ConfigCipher, DecryptInvertsEncryptForEveryKeyLength)
{
    // Keys from 1 to 72 bytes; without padding 64 bytes stay 64, and the data depends on the key
    // length, so each pass enciphers different bytes.
    for (int length : {1, 7, 16, 56, 72}) {
        ConfigCipher cipher(keyBytes(length));
        QByteArray data;
        for (int i = 0; i < 64; ++i)
            data.append(char(i * 37 + length));
        const QByteArray encrypted = cipher.encrypt(data);
        ASSERT_EQ(encrypted.size(), data.size());
        EXPECT_NE(encrypted, data);
        EXPECT_EQ(cipher.decrypt(encrypted), data) << length;
    }
}

TEST(ConfigCipher, PaddingRules)
{
    ConfigCipher padded(keyBytes(16));
    padded.setPadding(true);
    EXPECT_TRUE(padded.hasPadding());
    EXPECT_EQ(padded.encrypt(QByteArray(8, 'a')).size(), 16) << "a whole block of padding";
    // Even with padding on, empty input gives empty output, not a block of padding alone.
    EXPECT_TRUE(padded.encrypt(QByteArray()).isEmpty());

    ConfigCipher plain(keyBytes(16));
    {
        LogCapture capture;
        EXPECT_TRUE(plain.encrypt(QByteArray(7, 'a')).isEmpty());
        EXPECT_TRUE(capture.contains(QStringLiteral(
            "Cannot encrypt. Clear-text length is not a multiple of 8 and padding is not enabled.")));
    }
    const QByteArray sixteen(16, 'b');
    EXPECT_EQ(plain.encrypt(sixteen).size(), 16);
    EXPECT_TRUE(plain.decrypt(QByteArray(7, 'a')).isEmpty());

    // A last byte of 0 is taken as no padding; one of 9 to 255 needs that many equal bytes.
    QByteArray zeroEnd(8, 'q');
    zeroEnd[7] = 0;
    QByteArray nineEnd(16, char(9));
    QByteArray bigEnd(16, char(200));
    // Enciphering without padding and deciphering with it reaches the padding check with chosen
    // last bytes: a 0 keeps all 8 bytes, sixteen 9s lose 9 and leave 7, and 200 asks for more
    // bytes than the 16 there, so the result is empty.
    for (const QByteArray& block : {zeroEnd, nineEnd, bigEnd}) {
        const QByteArray encrypted = plain.encrypt(block);
        const QByteArray decrypted = padded.decrypt(encrypted);
        if (block == zeroEnd)
            EXPECT_EQ(decrypted, zeroEnd);
        else if (block == nineEnd)
            EXPECT_EQ(decrypted, QByteArray(7, char(9)));
        else
            EXPECT_TRUE(decrypted.isEmpty());
    }
}

TEST(ConfigCipher, EmptyKeyWarnsAndGivesNothing)
{
    ConfigCipher cipher{QByteArray()};
    cipher.setPadding(true);
    LogCapture capture;
    EXPECT_TRUE(cipher.encrypt("value").isEmpty());
    EXPECT_TRUE(cipher.decrypt(QByteArray(16, 'x')).isEmpty());
    EXPECT_FALSE(cipher.prepareKeySchedule());
    // All three calls fail at preparing the key schedule and each logs once.
    EXPECT_EQ(capture.messages().count(QStringLiteral("Cannot init. Key is empty.")), 3);
}

TEST(ConfigValueCipher, KeyCanBeOverriddenFromTheEnvironment)
{
    // The configured key has a fixed default text; the value functions use the environment
    // variable while it is set, and once it is unset give the fixed vectors again.
    EXPECT_EQ(configKeyText(), QStringLiteral("4b56c0501cd0190c9deb41959a9bdcbf"));
    qputenv("VORLIN_CONFIG_KEY", "00112233445566778899aabbccddeeff");
    const QString cipher = encryptConfigValue(QStringLiteral("Harnoft"));
    EXPECT_NE(cipher, QLatin1String(kVectors[0].cipher));
    EXPECT_EQ(decryptConfigValue(cipher), QStringLiteral("Harnoft"));
    qunsetenv("VORLIN_CONFIG_KEY");
    EXPECT_EQ(encryptConfigValue(QStringLiteral("Harnoft")), QLatin1String(kVectors[0].cipher));
}

TEST(ConfigValueCipher, VerifyIdsAreFreshEncipheredHexDigits)
{
    // Each verify id deciphers to 10 lower-case hex digits, and two calls in a row differ.
    const QString first = makeVerifyId();
    const QString second = makeVerifyId();
    EXPECT_NE(first, second);
    for (const QString& id : {first, second}) {
        const QString plain = decryptConfigValue(id);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{10}$")).match(plain).hasMatch()) << qPrintable(plain);
    }
}
