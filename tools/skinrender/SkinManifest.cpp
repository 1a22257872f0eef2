/*
 * Parses a skin manifest into SkinPicture entries and fills SVG template text from one entry's
 * values. readSkinManifest appends to the caller's vector without clearing it and stops at the
 * first bad line, leaving the pictures read before that line appended. fillTemplate substitutes
 * ${name} placeholders from a values map.
 */
#include "SkinManifest.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

bool readSkinManifest(const QString& path, QVector<SkinPicture>& pictures, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    int lineNumber = 0;
    while (!in.atEnd()) {
        // Every line is counted, blank and comment lines included, so messages name the file's own
        // line number.
        ++lineNumber;
        const QString line = in.readLine().trimmed();
        // Only whole lines are comments: values such as fg=#ffffff hold a "#" too.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words.size() < 2) {
            *error = QStringLiteral("%1:%2: expected <output> <source> [key=value ...]").arg(path).arg(lineNumber);
            return false;
        }
        SkinPicture picture;
        picture.output = words.at(0);
        picture.source = words.at(1);
        picture.line = lineNumber;
        for (int i = 2; i < words.size(); ++i) {
            const int eq = words.at(i).indexOf(QLatin1Char('='));
            // -1 means no "=" and 0 means an empty key, and both are refused; an empty value such
            // as k= is kept.
            if (eq <= 0) {
                *error = QStringLiteral("%1:%2: bad value \"%3\"").arg(path).arg(lineNumber).arg(words.at(i));
                return false;
            }
            const QString key = words.at(i).left(eq);
            const QString value = words.at(i).mid(eq + 1);
            if (key == QLatin1String("size")) {
                // For example, size=64x32 gives 64 by 32, while 64x, 0x32 or axb fail because
                // toInt gives 0 for anything that is not a number. size never enters values.
                const QStringList wh = value.split(QLatin1Char('x'));
                if (wh.size() != 2 || wh.at(0).toInt() <= 0 || wh.at(1).toInt() <= 0) {
                    *error = QStringLiteral("%1:%2: bad size \"%3\"").arg(path).arg(lineNumber).arg(value);
                    return false;
                }
                picture.size = QSize(wh.at(0).toInt(), wh.at(1).toInt());
            } else {
                // A repeated key keeps its last value.
                picture.values.insert(key, value);
            }
        }
        pictures.append(picture);
    }
    return true;
}

bool fillTemplate(const QString& text, const QMap<QString, QString>& values, QString& filled, QString* missing)
{
    // Names are letters, digits and underscores only, so ${a-b} or an unclosed ${a stays as text.
    // Inserted values are not scanned again.
    static const QRegularExpression placeholder(QStringLiteral("\\$\\{([A-Za-z0-9_]+)\\}"));
    filled.clear();
    int last = 0;
    QRegularExpressionMatchIterator it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString key = match.captured(1);
        // Stops at the first unknown name, leaving filled partly built.
        if (!values.contains(key)) {
            *missing = key;
            return false;
        }
        filled += text.midRef(last, match.capturedStart() - last);
        filled += values.value(key);
        last = match.capturedEnd();
    }
    filled += text.midRef(last);
    return true;
}
