/*
 * Guards XML parsing with a streaming pass first. crossesDepthLimit walks the tokens counting open
 * elements, and checkNesting adds the reader's own well-formedness error. So setContent hands
 * bytes to QDom only after both passed, and rootElementName stops at the first start tag.
 */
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

// Reads until the element depth passes the limit (true, with the reason) or the document ends
// or breaks (false).
bool crossesDepthLimit(QXmlStreamReader& reader, QString* error)
{
    int depth = 0;
    // atEnd() also turns true once the reader meets an error, so a broken document ends the loop
    // with false.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Depth counts open elements: with kMaxDepth 256, the 257th nested start tag trips the
        // limit.
        if (token == QXmlStreamReader::StartElement && ++depth > XmlGuard::kMaxDepth) {
            if (error)
                *error = QStringLiteral("elements nested deeper than %1 levels (line %2)")
                             .arg(XmlGuard::kMaxDepth)
                             .arg(reader.lineNumber());
            return true;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return false;
}

} // namespace

bool XmlGuard::checkNesting(const QByteArray& xml, QString* error)
{
    QXmlStreamReader reader(xml);
    if (crossesDepthLimit(reader, error))
        return false;
    if (reader.hasError()) {
        if (error)
            *error = failure(reader);
        return false;
    }
    return true;
}

bool XmlGuard::nestsTooDeep(const QByteArray& xml, QString* error)
{
    QXmlStreamReader reader(xml);
    return crossesDepthLimit(reader, error);
}

bool XmlGuard::setContent(QDomDocument& document, const QByteArray& xml, QString* error)
{
    // Cleared first so a refused document is left empty. The bytes are parsed twice, once by the
    // stream reader and once by QDom.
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
