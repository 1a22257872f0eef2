#pragma once

#include <QDomDocument>
#include <QString>

#include <functional>

/// Reads a project file into a document before anything of the open project is touched.
///
/// The file is checked in one streaming pass first: the nesting depth (XmlGuard's shared
/// limit), the root element, well-formedness with the parser's own reason, and the number
/// of clips. Only a file that passes is handed to QDom, whose memory grows with the file:
/// the limits below keep it well under a gigabyte. The caller's progress function sees
/// percentages from 0 to 100 and stops the reading by returning false.
class ProjectFileReader
{
public:
    /// Projects larger than this are refused before they are read.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    /// Projects with more clips than this are refused: the timeline shows every clip as a
    /// widget of its own, and far beyond this count the window stops being usable.
    static constexpr int kMaxItems = 10000;

    enum class Result { Read, Failed, Cancelled };
    using Progress = std::function<bool(int percent)>;

    Result read(const QString& path, const Progress& progress = Progress());

    /// The root element "Traces" of the last file read.
    QDomElement root() const { return m_document.documentElement(); }
    /// The number of clip elements found in the last file read.
    int itemCount() const { return m_items; }
    /// Why the last read failed, in the parser's words when it was the parser's finding,
    /// with "line,column" in front when there is a place to name.
    QString error() const { return m_error; }
    /// Lets go of the document.
    void clear();

private:
    Result scan(const QByteArray& text, const Progress& progress);
    Result fail(const QString& reason);

    QDomDocument m_document;
    QString m_error;
    int m_items = 0;
};
