// The track's Trace element of the project file.
#include "timeline/MTimelineTrace.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QMoveEvent>
#include <QDomElement>

#include "project/LoadReport.h"
#include "shell/MPanel.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineView.h"

// Writes the clips first. On the main track it then writes each transition, with its map key
// stored in transIndexKey so that loading can put it back under that key; null map entries are
// skipped.
QString MTimelineTrace::toXml(QString archieveFolder)
{
    // The type is written as its integer value and canBeRemoved as 1 or 0.
    QString text = QStringLiteral("<Trace index='%1' type='%2' canBeRemoved='%3' duration='%4' >")
                       .arg(traceIndex)
                       .arg(int(traceType))
                       .arg(canBeRemoved ? 1 : 0)
                       .arg(getDuration());
    for (MTimelineItem* item : *itemList)
        text += item->toXml(archieveFolder);
    if (traceType == TraceTypeMain) {
        for (auto it = transMap->cbegin(); it != transMap->cend(); ++it) {
            if (!it.value())
                continue;
            it.value()->itemData->transIndexKey = it.key();
            text += it.value()->toXml(archieveFolder);
        }
    }
    return text + QStringLiteral("</Trace>");
}

// Reads only ItemData children, in document order. A record the report refuses is deleted and
// skipped. Clips are appended to itemList as they come, and layout and duration are rebuilt once
// at the end.
void MTimelineTrace::fromXmlDom(QDomElement element, QString fileFolder, LoadReport* report)
{
    // toInt gives 0 for an absent or non-numeric attribute.
    traceIndex = element.attribute(QStringLiteral("index")).toInt();
    traceType = TraceType(element.attribute(QStringLiteral("type")).toInt());

    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement child = node.toElement();
        if (!child.isNull() && child.tagName() == QLatin1String("ItemData")) {
            auto* record = new MItemData(this);
            record->archiveFolder = fileFolder;
            record->fromXml(child);
            if (report && !report->admit(*record, child)) {
                delete record;
                continue;
            }
            if (record->itemtype == ItemTypeTransition) {
                MTimelineItem* item = createItem(record, transRowHeight() - itemTop, false, transRow);
                // A negative key means the place after the clips read so far; since toXml writes
                // all clips first, that is after the last clip.
                const int key = record->transIndexKey < 0 ? itemList->size() : record->transIndexKey;
                // A second transition under one key replaces the first, which must not stay
                // on screen as a widget no map entry knows.
                if (MTimelineItem* old = transMap->value(key))
                    old->hide();
                transMap->insert(key, item);
            } else {
                itemList->append(createItem(record, mainRowHeight() - 2 * itemTop, false, mainRow));
            }
            if (view)
                view->noteProjectItemLoaded();
        }
    }
    refreshUI(false);
    recalDuration();
}
