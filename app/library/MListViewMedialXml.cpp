/*
 * Rebuilds the project XML's media list from this list view's tiles: each tile that has data
 * becomes one media item, marked type 1 for a video or a GIF and type 2 for any other file. It
 * then renders the XML and, if asked, writes it as a job file.
 */
#include "library/MListView.h"

#include <QFileInfo>

#include "library/MListViewItem.h"
#include "project/MMedialItem.h"
#include "project/MMedialXml.h"

QByteArray MListView::buildMedialXml(bool writeFile, QString& xml)
{
    // Cleared first, so that repeated builds do not pile up items from earlier calls.
    easyModeXml->clearMediaItems();
    for (MListViewItem* tile : qAsConst(m_items)) {
        const MItemData* record = tile->itemData;
        if (!record)
            continue;
        auto* item = new MMedialItem;
        if (!record->videoFile.isEmpty()) {
            item->mediaItemType = 1;
            item->filePath = record->videoFile;
            // The maximum duration is divided by 1000, so 2500 becomes 2.5.
            item->duration = float(record->getMaxDuration(false) / 1000.0);
        } else {
            item->mediaItemType = 2;
            item->filePath = record->getFilePath();
            // An animated picture plays like a video.
            if (QFileInfo(item->filePath).suffix().compare(QLatin1String("GIF"), Qt::CaseInsensitive) == 0)
                item->mediaItemType = 1;
        }
        item->arWidth = record->getWidth();
        item->arHeight = record->getHeight();
        easyModeXml->mediaItems->append(item);
    }
    xml = easyModeXml->toProjectXml();
    // Without writeFile the XML still comes back through xml, and the returned bytes are empty.
    if (!writeFile)
        return QByteArray("");
    return writeMedialXmlJobFile(xml);
}
