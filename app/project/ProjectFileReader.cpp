/*
 * Reads a project file in stages, and any stage can stop it with a reason stored in m_error. The
 * path is checked first, then the file size, then the whole text is read. A streaming scan checks
 * the root, the depth and the clip count, and only then does QDom build the document. Progress
 * reports 5 after reading, 5 to 65 during the scan and 100 at the end. Both fail() and clear()
 * drop the document, so root() gives a null element after a failure or a cancel.
 */
#include "project/ProjectFileReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

#include "shell/RegularFileCheck.h"
#include "shell/XmlGuard.h"

namespace {

// Tokens between two progress reports: often enough for a responsive Cancel, rarely enough
// to cost nothing measurable.
constexpr int kTokensPerReport = 4000;

QString tr(const char* text)
{
    return QCoreApplication::translate("ProjectFileReader", text);
}

QString place(const QXmlStreamReader& reader)
{
    // The "line,column: " prefix that the header promises in front of errors that have a place.
    return QStringLiteral("%1,%2: ").arg(reader.lineNumber()).arg(reader.columnNumber());
}

} // namespace

ProjectFileReader::Result ProjectFileReader::read(const QString& path, const Progress& progress)
{
    // Resets the error and the clip count, so both describe this read only.
    clear();
    const QString irregular = nonRegularFileReason(path);
    if (!irregular.isEmpty())
        return fail(tr("the file cannot be read: %1").arg(irregular));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(tr("the file cannot be read (%1)").arg(file.errorString()));
    // Checked before readAll, so an oversized file is never loaded: a 40 MB file reports 40 MB
    // against the 32 MB limit.
    if (file.size() > kMaxFileBytes) {
        return fail(tr("the file has %1 MB; projects of at most %2 MB can be opened")
                        .arg(file.size() / (1024 * 1024))
                        .arg(kMaxFileBytes / (1024 * 1024)));
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(tr("the file cannot be read (%1)").arg(file.errorString()));
    // A cancel here goes around fail(), so error() stays empty for a cancelled read.
    if (progress && !progress(5))
        return Result::Cancelled;

    const Result scanned = scan(text, progress);
    if (scanned != Result::Read)
        return scanned;

    QString message;
    int line = 0;
    int column = 0;
    if (!m_document.setContent(text, &message, &line, &column))
        return fail(QStringLiteral("%1,%2: %3").arg(line).arg(column).arg(message));
    if (progress && !progress(100)) {
        // A cancel at 100 still drops the document that was already built.
        clear();
        return Result::Cancelled;
    }
    return Result::Read;
}

ProjectFileReader::Result ProjectFileReader::scan(const QByteArray& text, const Progress& progress)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    int tokens = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0 && reader.name() != QLatin1String("Traces")) {
                return fail(place(reader)
                            + tr("the root element is \"%1\", not \"Traces\"").arg(reader.name().toString()));
            }
            // Depth counts the element just opened, so the root alone is depth 1.
            if (++depth > XmlGuard::kMaxDepth)
                return fail(place(reader) + tr("elements nested deeper than %1 levels").arg(XmlGuard::kMaxDepth));
            // The && skips the count for elements of any other name; ItemData is counted at any
            // depth.
            if (reader.name() == QLatin1String("ItemData") && ++m_items > kMaxItems)
                return fail(tr("the project has more than %1 clips, the most the editor opens").arg(kMaxItems));
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
        if (progress && ++tokens % kTokensPerReport == 0) {
            // The scan is most of the work before the document is built.
            const int percent = 5 + int(reader.characterOffset() * 60 / qMax<qint64>(1, text.size()));
            if (!progress(qBound(5, percent, 65)))
                return Result::Cancelled;
        }
    }
    // atEnd() also turns true on a parse error or a premature end, which is reported here with the
    // parser's wording.
    if (reader.hasError())
        return fail(place(reader) + reader.errorString());
    return Result::Read;
}

ProjectFileReader::Result ProjectFileReader::fail(const QString& reason)
{
    m_document.clear();
    m_error = reason;
    return Result::Failed;
}

void ProjectFileReader::clear()
{
    m_document.clear();
    m_error.clear();
    m_items = 0;
}
