#pragma once

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

#include "project/MCaption.h"
#include "project/MItemData.h"
#include "shell/MPanel.h"
#include <QLabel>
#include "timeline/MShadeItem.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

// A real timeline view with its five fixed tracks on a real undo stack, shown, at 2 pixels
// per frame (a second is 40 px). Records are made here and inserted as clones, so the
// fixture's own records can be plain locals.
class TimelineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<MTimelineView>(&stack);
        view->resize(1400, 500);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 30000));
        view->setFrameWidth(2);
    }

    void TearDown() override
    {
        view.reset();
        qDeleteAll(catalogue);
    }

    MTimelineTrace* trace(int index) const { return view->traceList()->at(index); }

    static std::unique_ptr<MItemData> picture(qint64 ms)
    {
        auto record = std::make_unique<MItemData>();
        record->itemtype = ItemTypeVideo;
        record->title = QStringLiteral("picture");
        record->initDuration(ms);
        return record;
    }

    static std::unique_ptr<MItemData> video(qint64 ms, qint64 source)
    {
        auto record = picture(ms);
        record->videoFile = QStringLiteral("/nowhere/clip.mp4");
        record->max_duration = source;
        return record;
    }

    static std::unique_ptr<MItemData> record(ItemType kind, qint64 ms)
    {
        auto r = picture(ms);
        r->itemtype = kind;
        return r;
    }

    // A caption tied to a catalogue entry of the given InMainTrack value.
    std::unique_ptr<MItemData> caption(qint64 ms, int inMainTrack)
    {
        auto* entry = new MCaption;
        entry->inMainTrack = inMainTrack;
        catalogue.append(entry);
        auto r = record(ItemTypeCaption, ms);
        r->tag = entry;
        return r;
    }

    // Inserts a clone at the end of the track (or the index) and returns its clip widget.
    static MTimelineItem* add(MTimelineTrace* t, const MItemData& source, int index = -1)
    {
        const QList<MTimelineItem*> before = *t->itemList + t->transMap->values();
        if (!t->insertItemData(const_cast<MItemData*>(&source), index, true))
            return nullptr;
        for (MTimelineItem* item : *t->itemList + t->transMap->values()) {
            if (!before.contains(item))
                return item;
        }
        return nullptr;
    }

    MTimelineItem* addPicture(MTimelineTrace* t, qint64 ms) { return add(t, *picture(ms)); }

    QList<qint64> positions(MTimelineTrace* t) const
    {
        QList<qint64> list;
        for (MTimelineItem* item : *t->itemList)
            list.append(item->itemData->timelinePostion);
        return list;
    }

    QUndoStack stack;
    std::unique_ptr<MTimelineView> view;
    QList<MCaption*> catalogue;
};

// The payload of a drag: ids as text, the kind key as html, and for timeline drags the
// source track's "trace_id".
inline QMimeData* dragPayload(const QString& ids, const QString& html, int traceId = -1)
{
    auto* mime = new QMimeData;
    mime->setText(ids);
    if (!html.isNull())
        mime->setHtml(html);
    if (traceId >= 0)
        mime->setProperty("trace_id", traceId);
    return mime;
}
