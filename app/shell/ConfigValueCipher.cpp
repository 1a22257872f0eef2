/*
 * Wraps ConfigCipher for text settings. Each call builds a padded cipher from the hexadecimal key
 * text and converts between UTF-8 text and hexadecimal.
 */
#include "shell/ConfigValueCipher.h"

#include <QByteArray>

#include "shell/ConfigCipher.h"

namespace {

// Fixed for good: settings files written with it must stay readable.
const char kDefaultKey[] = "4b56c0501cd0190c9deb41959a9bdcbf";

ConfigCipher makeCipher()
{
    // The key text is read anew on each call, so a change to the environment variable applies from
    // the next value onward.
    ConfigCipher cipher(QByteArray::fromHex(configKeyText().toLatin1()));
    cipher.setPadding(true);
    return cipher;
}

} // namespace

QString configKeyText()
{
    const QString overridden = qEnvironmentVariable("VORLIN_CONFIG_KEY");
    return overridden.isEmpty() ? QString::fromLatin1(kDefaultKey) : overridden;
}

QString encryptConfigValue(const QString& text)
{
    if (text.isEmpty())
        return QString();
    try {
        ConfigCipher cipher = makeCipher();
        const QByteArray encrypted = cipher.encrypt(text.toUtf8());
        return QString::fromLatin1(encrypted.toHex()).toUpper();
    } catch (...) {
        return QString();
    }
}

QString decryptConfigValue(const QString& hexText)
{
    if (hexText.isEmpty())
        return QString();
    try {
        ConfigCipher cipher = makeCipher();
        const QByteArray plain = cipher.decrypt(QByteArray::fromHex(hexText.toUtf8()));
        // Trimmed on the way out, so whitespace around a stored value is lost.
        return QString::fromUtf8(plain).trimmed();
    } catch (...) {
        return QString();
    }
}
