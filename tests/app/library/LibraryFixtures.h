#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"

// Records and lists for the library tests. Records name picture files that need not exist
// (their thumbnails fall back to the default pictures), so no probe runs.
namespace LibraryFixtures {

inline MItemData* pictureRecord(const QString& title, bool downloaded = true)
{
    auto* record = new MItemData;
    record->title = title;
    record->imageFiles << QStringLiteral("/nonexistent/%1.png").arg(title);
    record->max_duration = 5000;
    record->downloaded = downloaded;
    return record;
}

inline MItemData* videoRecord(qint64 lengthMs, qint64 startMs = 0, qint64 endMs = 0)
{
    auto* record = new MItemData;
    record->title = QStringLiteral("CLIP");
    record->videoFile = QStringLiteral("/nonexistent/clip.mp4");
    record->max_duration = lengthMs;
    record->starttime = startMs;
    record->endtime = endMs;
    return record;
}

// Adds `count` picture tiles named T0, T1, ...; `notDownloaded` lists indexes whose records
// are catalogue entries without their file.
inline void fillView(MListView& view, int count, const QList<int>& notDownloaded = {})
{
    for (int i = 0; i < count; ++i)
        view.addItem(pictureRecord(QStringLiteral("T%1").arg(i), !notDownloaded.contains(i)), true);
}

inline MListViewItem* tileAt(MListView& view, int index)
{
    return view.getItems(false)->at(index);
}

inline QList<int> indexesOf(MListView& view, const QList<MListViewItem*>& tiles)
{
    QList<int> indexes;
    for (MListViewItem* tile : tiles)
        indexes << view.getItems(false)->indexOf(tile);
    return indexes;
}

// The tiles' titles in list order, to see reorders.
inline QStringList titles(MListView& view)
{
    QStringList names;
    for (MListViewItem* tile : *view.getItems(false))
        names << tile->itemData->title;
    return names;
}

} // namespace LibraryFixtures
