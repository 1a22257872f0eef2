#pragma once

#include <QString>

// The text form of ConfigCipher used for the enciphered settings of "config_new.ini" and
// the upload verification id: the UTF-8 bytes, padded, enciphered block by block under one
// fixed 128-bit key, written as upper-case hexadecimal. Never throws; failures give "".

/// Upper-case hexadecimal cipher text; empty for an empty text.
QString encryptConfigValue(const QString& text);
/// The plain text, trimmed; empty for an empty text, bad hexadecimal length or bad padding.
/// Digits of either case are accepted; characters that are not digits are skipped.
QString decryptConfigValue(const QString& hexText);

/// The key as 32 hexadecimal digits: the environment variable VORLIN_CONFIG_KEY when it is
/// set and not empty, otherwise the program's fixed key. Changing it makes existing
/// enciphered settings unreadable (they then fall back to their defaults).
QString configKeyText();
