/*
 * Gathers, item by item, what a loader had to change, drop or could not find, then turns it into
 * log lines and one message box. admit numbers each record, runs the range check, notes the
 * position at which its media path was first met, and either marks the file unusable at once or
 * queues it for a decode probe. checkDecoding runs the queued probes in parallel, adds the
 * failures and sorts the missing files back into first-met order. show calls it before building
 * the text from the three lists.
 */
#include "project/LoadReport.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDebug>
#include <QDomElement>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent>

#include "project/ItemDataRanges.h"
#include "project/MItemData.h"
#include "project/MediaUsability.h"
#include "readers/LocalInput.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("LoadReport", text);
}

// The name falls back from the title to the file name to the item id. The timeline position in ms
// becomes seconds with one decimal: 2500 becomes "2.5".
QString describe(const MItemData& record, int number)
{
    QString name = record.title;
    if (name.isEmpty())
        name = QFileInfo(record.getFilePath()).fileName();
    if (name.isEmpty())
        name = record.itemid;
    const QString at = QString::number(double(record.timelinePostion) / 1000.0, 'f', 1);
    return name.isEmpty() ? tr("item %1 (at %2 s)").arg(number).arg(at)
                          : tr("item %1, %2 (at %3 s)").arg(number).arg(name, at);
}

// An empty list adds nothing. Sections after the first are set apart by a blank line, and each
// entry is indented two spaces.
void appendList(QString* text, const QString& heading, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    if (!text->isEmpty())
        *text += QLatin1Char('\n');
    *text += heading + QLatin1Char('\n');
    for (const QString& line : lines)
        *text += QStringLiteral("  ") + line + QLatin1Char('\n');
}

} // namespace

bool LoadReport::admit(MItemData& record, const QDomElement& element)
{
    // Skipped items are counted too, so an item's number is its place among all records handed to
    // admit, starting at 1.
    const int number = ++m_items;
    QStringList notes;
    const ItemDataRanges::Verdict verdict = ItemDataRanges::apply(record, element, &notes);
    const QString item = describe(record, number);
    if (verdict == ItemDataRanges::Skipped) {
        qInfo().noquote() << "Load: skipped" << item << "-" << notes.join(QStringLiteral("; "));
        m_skipped << item + QStringLiteral(": ") + notes.join(QStringLiteral("; "));
        return false;
    }
    if (verdict == ItemDataRanges::Changed) {
        qInfo().noquote() << "Load: changed" << item << "-" << notes.join(QStringLiteral("; "));
        m_changed << item + QStringLiteral(": ") + notes.join(QStringLiteral("; "));
    }
    const QString path = record.getFilePath();
    // The next free index marks the path's first meeting. A file that later fails decoding can
    // then be sorted back to that place.
    if (!path.isEmpty() && !m_metAt.contains(path))
        m_metAt.insert(path, m_metAt.size());
    QString reason;
    // Missing or refused files are reported at once. Any other file is queued once per path for
    // checkDecoding.
    const QString file = firstUnusableFile({&record}, &reason);
    if (!file.isEmpty()) {
        qInfo().noquote() << "Load:" << item << "names a media file that cannot be used:" << file << "-" << reason;
        addUnusable(file, reason);
    } else if (!record.getFilePath().isEmpty() && !m_unchecked.contains(record.getFilePath())) {
        m_unchecked << record.getFilePath();
    }
    return true;
}

// The first reason given for a file is the one kept.
void LoadReport::addUnusable(const QString& file, const QString& reason)
{
    if (m_missing.contains(file))
        return;
    m_missing << file;
    m_reasons.insert(file, reason);
}

void LoadReport::checkDecoding()
{
    // The queue is taken and cleared, so a later call probes only files admitted since this one.
    const QStringList files = m_unchecked;
    m_unchecked.clear();
    if (files.isEmpty())
        return;
    // Each file is opened once however many clips use it, several at a time, while the GUI
    // thread goes on painting: a project of many videos would otherwise freeze the window.
    QFuture<QString> problems = QtConcurrent::mapped(files, &MediaUsability::problemOf);
    QFutureWatcher<QString> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(problems);
    // The loop runs only while probes are still busy. User input stays queued until they end.
    if (!problems.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // resultAt(i) belongs to files.at(i), since mapped keeps the input order. An empty result
    // means the file can be used.
    for (int i = 0; i < files.size(); ++i) {
        const QString problem = problems.resultAt(i);
        if (problem.isEmpty())
            continue;
        qInfo().noquote() << "Load: a media file cannot be used:" << files.at(i) << "-" << problem;
        addUnusable(files.at(i), problem);
    }
    // In the order the project names them, as if each had been found at once.
    std::stable_sort(m_missing.begin(), m_missing.end(),
                     [this](const QString& a, const QString& b) { return m_metAt.value(a) < m_metAt.value(b); });
}

QString LoadReport::firstUnusableFile(const QList<MItemData*>& items, QString* reason)
{
    for (const MItemData* record : items) {
        // A null entry in `items` is passed over.
        const QString file = record ? record->getFilePath() : QString();
        if (!file.isEmpty() && (!QFileInfo::exists(file) || !refusedMediaPath(file).isEmpty())) {
            *reason = openFailureOf(file);
            return file;
        }
    }
    return QString();
}

bool LoadReport::isEmpty() const
{
    return m_missing.isEmpty() && m_skipped.isEmpty() && m_changed.isEmpty();
}

QString LoadReport::text() const
{
    QString text;
    QStringList files;
    for (const QString& file : m_missing)
        files << QStringLiteral("%1 (%2)").arg(file, m_reasons.value(file));
    appendList(&text, tr("These media files are missing or cannot be used; their items stay, but nothing can be "
                         "exported until the files are back or replaced:"),
               files);
    appendList(&text, tr("These items held values that make no sense and were left out:"), m_skipped);
    appendList(&text, tr("These items held values out of range, which were corrected:"), m_changed);
    // Drops the newline left after the last listed entry.
    return text.trimmed();
}

void LoadReport::show(const QString& title)
{
    checkDecoding();
    if (!isEmpty())
        showReportBox(title, text(), false);
}
