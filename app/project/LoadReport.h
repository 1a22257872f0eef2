#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class MItemData;
class QDomElement;

/// What a project or export data file held that its loader could not take as it was: numbers
/// out of range (changed or the item skipped, by ItemDataRanges) and media files that are
/// missing, are no regular files or cannot be decoded (the items stay, naming their files).
/// The loader hands every record to admit; afterwards one box tells the user all of it, in a
/// text that scrolls however long the lists are, and the log has a line per item.
class LoadReport
{
public:
    /// Checks a record that MItemData::fromXml has just filled from `element`. False when the
    /// item is to be skipped; the caller then drops the record.
    bool admit(MItemData& record, const QDomElement& element);

    bool isEmpty() const;
    /// The media files found missing or unusable, each once, in the order met (those that
    /// cannot be decoded among them once checkDecoding ran).
    QStringList missingFiles() const { return m_missing; }
    QStringList skippedItems() const { return m_skipped; }
    QStringList changedItems() const { return m_changed; }

    /// The text of the box; empty when there is nothing to tell.
    QString text() const;
    /// The first media file of `items` that is missing or no regular file, with the reason
    /// (openFailureOf) in `reason`; empty when every file is there.
    static QString firstUnusableFile(const QList<MItemData*>& items, QString* reason);

    /// Opens every media file admitted so far that is there, once each, and adds those that
    /// cannot be decoded (MediaUsability) to the missing ones. The probes run on other threads;
    /// the GUI thread keeps painting, without user input, until they are done.
    void checkDecoding();

    /// Checks the decoding, then shows the one box, titled `title`, when there is something
    /// to tell.
    void show(const QString& title);

private:
    void addUnusable(const QString& file, const QString& reason);

    int m_items = 0;
    QStringList m_unchecked;
    QHash<QString, QString> m_reasons;
    QHash<QString, int> m_metAt; // each media file's place in the order first met
    QStringList m_missing;
    QStringList m_skipped;
    QStringList m_changed;
};
