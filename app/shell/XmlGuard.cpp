#include "shell/XmlGuard.h"

#include <QByteArray>
#include <QDomDocument>
#include <QIODevice>
#include <QXmlStreamReader>

namespace {

QString failure(const QXmlStreamReader& reader)
{
    return QStringLiteral("%1 (line %2)").arg(reader.errorString()).arg(reader.lineNumber());
}

} // namespace

bool XmlGuard::checkNesting(const QByteArray& xml, QString* error)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxDepth) {
            if (error)
                *error = QStringLiteral("elements nested deeper than %1 levels (line %2)")
                             .arg(kMaxDepth)
                             .arg(reader.lineNumber());
            return false;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (reader.hasError()) {
        if (error)
            *error = failure(reader);
        return false;
    }
    return true;
}

bool XmlGuard::setContent(QDomDocument& document, const QByteArray& xml, QString* error)
{
    document.clear();
    if (!checkNesting(xml, error))
        return false;
    QString message;
    int line = 0;
    if (document.setContent(xml, &message, &line))
        return true;
    if (error)
        *error = QStringLiteral("%1 (line %2)").arg(message).arg(line);
    return false;
}

QString XmlGuard::rootElementName(QIODevice& device)
{
    QXmlStreamReader reader(&device);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.name().toString();
    }
    return QString();
}
