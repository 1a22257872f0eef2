#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class MItemData;
class QDomElement;

/// What a project or export data file held that its loader could not take as it was: numbers
/// out of range (changed or the item skipped, by ItemDataRanges) and media files that are
/// missing or are no regular files (the items stay, naming their files). The loader hands
/// every record to admit; afterwards one box tells the user all of it, and the log has a line
/// per item.
class LoadReport
{
public:
    /// Checks a record that MItemData::fromXml has just filled from `element`. False when the
    /// item is to be skipped; the caller then drops the record.
    bool admit(MItemData& record, const QDomElement& element);

    bool isEmpty() const;
    /// The media files found missing or unusable, each once, in the order met.
    QStringList missingFiles() const { return m_missing; }
    QStringList skippedItems() const { return m_skipped; }
    QStringList changedItems() const { return m_changed; }

    /// The text of the box; empty when there is nothing to tell.
    QString text() const;
    /// The first media file of `items` that is missing or no regular file, with the reason
    /// (openFailureOf) in `reason`; empty when every file is there.
    static QString firstUnusableFile(const QList<MItemData*>& items, QString* reason);

    /// Shows the one box, titled `title`, when there is something to tell.
    void show(const QString& title) const;

private:
    int m_items = 0;
    QStringList m_missing;
    QStringList m_skipped;
    QStringList m_changed;
};
