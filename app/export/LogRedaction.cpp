/*
 * Runs three replacements in turn, each keeping the matched name and swapping only the value for
 * "…"; the expressions are compiled once.
 */
#include "export/LogRedaction.h"

#include <QRegularExpression>

QString withoutSecrets(const QString& text)
{
    static const QRegularExpression queryValue(QStringLiteral("([?&][^=&#\\s'\"]+=)[^&#\\s'\"]*"));
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)\\S+"),
                                           QRegularExpression::CaseInsensitiveOption);
    // For '"state": "xyz"' the value stops at the quote, giving '"state": "…"'.
    static const QRegularExpression tokenField(
        QStringLiteral("((?:access_token|code|code_verifier|state)['\"]?\\s*[:=]\\s*['\"]?)[^&'\",\\s}]+"));
    QString result = text;
    result.replace(queryValue, QStringLiteral("\\1…"));
    result.replace(bearer, QStringLiteral("\\1…"));
    result.replace(tokenField, QStringLiteral("\\1…"));
    return result;
}
