#pragma once

#include <QString>

class QByteArray;
class QDomDocument;
class QIODevice;

// Reads XML files that come from outside the program (export data, project files) without
// letting their shape harm the process. QDom's parser descends once per nesting level on the
// stack, so a file nested 100,000 levels deep overflows it; QXmlStreamReader keeps only a list of
// open names, so it can measure the depth first. Entity definitions that would expand beyond
// the readers' limits (billion laughs) are refused by both readers without being expanded.
class XmlGuard
{
public:
    // Deeper documents are refused: no file the program writes comes near it.
    static constexpr int kMaxDepth = 256;

    // Whether `xml` is well-formed and nests elements at most kMaxDepth deep; otherwise false
    // with the reason (and its line) in `error` when given.
    static bool checkNesting(const QByteArray& xml, QString* error = nullptr);
    // Whether `xml` nests elements deeper than kMaxDepth, with the reason in `error`; a document
    // that breaks off before that is not too deep (its parser reports the break itself).
    static bool nestsTooDeep(const QByteArray& xml, QString* error = nullptr);
    // QDomDocument::setContent behind the nesting check: false with the reason for a document
    // that is too deep or not well-formed, the document then left empty.
    static bool setContent(QDomDocument& document, const QByteArray& xml, QString* error = nullptr);
    // The name of the root element, read up to that element and no further; empty when the
    // device does not begin with a well-formed XML prolog and element.
    static QString rootElementName(QIODevice& device);
};
