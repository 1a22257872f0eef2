/*
 * Builds the timeline exhibits: a bare timeline view with extra tracks and clips of every kind,
 * the full timeline container with its play head and snap line, and the duration dialog. Clips are
 * added through addRecord, which inserts a local record into a track and, when a position is
 * given, moves only the items that insertion created. Each timeline builder sets the zoom before
 * filling the tracks, and both share fillTracks for the common content.
 */
#include "GalleryExhibits.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"
#include "timeline/MSetDurationDlg.h"
#include "timeline/MShadeItem.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelinePointer.h"
#include "timeline/MTimelineScale.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

// Compares the track's item list before and after insertItemData to find the items that call
// created; when at is zero or more, it sets their timeline position to at and recomputes the
// track. With the default of -1 the item keeps the position the insertion gave it and the track is
// not recomputed here. Example: the Waves call passes at = 500, so every new audio item is placed
// at 500.
void addRecord(MTimelineTrace* trace, ItemType kind, const QString& title, qint64 ms, qint64 at = -1)
{
    MItemData record;
    record.itemtype = kind;
    record.title = title;
    record.initDuration(ms);
    // A copy of the list, so the insertion below does not change it.
    const QList<MTimelineItem*> before = *trace->itemList;
    trace->insertItemData(&record, -1, true);
    if (at < 0)
        return;
    for (MTimelineItem* item : *trace->itemList) {
        if (!before.contains(item))
            item->itemData->timelinePostion = at;
    }
    trace->refreshAndCalDur();
}

// A zoom where a division is 160 frames (8 s): about 20 s across the exhibit.
void zoomForExhibit(MTimelineView* view)
{
    // Scans every entry: when several match the last one wins, and when none does the zoom is left
    // as it was. The view level is the table index counted from the end, so a match at i = 5 in a
    // 40-entry table sets level 34.
    const QList<ScalePoint>& table = view->scale()->zoomTable();
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).frameCount == 160 && table.at(i).level == 0)
            view->changeTimeScale(table.size() - 1 - i);
    }
}

// Clips of every kind on the fixed tracks, transitions on the main track.
void fillTracks(MTimelineView* view, bool allKinds)
{
    // Main-track clips get no position and keep where insertItemData puts them; the clips on the
    // other tracks get explicit positions.
    MTimelineTrace* main = view->findTraceFrom(0, TraceTypeMain);
    addRecord(main, ItemTypeVideo, QStringLiteral("Beach"), 6000);
    addRecord(main, ItemTypeVideo, QStringLiteral("Harbour"), 5000);
    addRecord(main, ItemTypeVideo, QStringLiteral("Sunset"), 7000);
    addRecord(main, ItemTypeTransition, QStringLiteral("Fade"), 1500);
    addRecord(main, ItemTypeTransition, QStringLiteral("Wipe"), 1500);
    addRecord(view->findTraceFrom(0, TraceTypeText), ItemTypeCaption, QStringLiteral("Summer 2026"), 4000, 1000);
    addRecord(view->findTraceFrom(0, TraceTypeAudio), ItemTypeAudio, QStringLiteral("Waves"), 14000, 500);
    // The container exhibit stops here; only the tracks exhibit adds overlay, element and filter
    // clips.
    if (!allKinds)
        return;
    MTimelineTrace* overlay = view->findTraceFrom(0, TraceTypeOverlayMedia);
    addRecord(overlay, ItemTypeOverlay, QStringLiteral("Frame"), 3000, 2000);
    addRecord(overlay, ItemTypeElement, QStringLiteral("Stars"), 3000, 8000);
    addRecord(view->findTraceFrom(0, TraceTypeFilter), ItemTypeFilter, QStringLiteral("Warm"), 9000, 3000);
}

QWidget* timelineTracks()
{
    auto* host = new QWidget;
    host->setWindowTitle(QStringLiteral("Timeline tracks"));
    auto* stack = new QUndoStack(host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new MTimelineView(stack);
    layout->addWidget(view);
    loadStyleSheet(host, kSheet);
    host->resize(1100, 470);
    host->show();

    view->addTrace(TraceTypeElement, true, -1, false);
    view->addTrace(TraceTypeOverlayMedia, true, 2, false);
    // Runs after both track additions and before any clip goes in.
    view->relayoutTraces();
    zoomForExhibit(view);
    fillTracks(view, true);
    QList<MTimelineTrace*>& traces = *view->traceList();
    // Index 6 counts positions in the trace list after the two additions above, so it depends on
    // how many tracks the view starts with.
    addRecord(traces[6], ItemTypeElement, QStringLiteral("Balloon"), 4000, 4000);

    traces[0]->itemList->at(1)->setSelected(true, true);
    MTimelineTrace* audio = view->findTraceFrom(0, TraceTypeAudio);
    audio->setSelected(true, true);
    // A programmatic click, so the button's own handlers run as they would for a user.
    view->findTraceFrom(0, TraceTypeFilter)->showButton->click();
    // An audio drag in progress over the audio track: the hand in its header and the
    // placeholder where the sound would land.
    audio->showAccept(true, false);
    // The x position is 15 s at 20 frames a second, 300 frames, times the pixel width of one
    // frame, which puts the placeholder at the 15-second mark.
    audio->showShadeItem(true, 3000, 0, QPoint(int(15000 / 1000.0 * 20 * view->frameWidth()), 10), false, false,
                         QString());
    // Frame 150 is 7.5 s at 20 frames a second.
    view->movePointerToFrame(150);
    return host;
}

QWidget* timelineContainer()
{
    auto* timeline = new MTimeline;
    timeline->setWindowTitle(QStringLiteral("Timeline"));
    loadStyleSheet(timeline, kSheet);
    timeline->resize(1100, 360);
    timeline->show();
    // Handles pending events after show, before the view is reached and cleared.
    QCoreApplication::processEvents();
    MTimelineView* view = timeline->timelineView();
    // Empties the container first, so only the exhibit's clips appear.
    timeline->clear();
    zoomForExhibit(view);
    fillTracks(view, false);
    QList<MTimelineTrace*>& traces = *view->traceList();
    addRecord(traces[1], ItemTypeVideo, QStringLiteral("Logo"), 3000, 9500);
    // Frame 210 is 10.5 s at 20 frames a second; the player position passed next is 212.
    view->movePointerToFrame(210);
    timeline->onPlayerPostionChanged(0, 212, true);
    traces[1]->itemList->first()->setSelected(true, true);
    view->showClipLine(nullptr, 11000, 1, true);
    timeline->showStatusText(QStringLiteral("Save project finished..."), 0);
    return timeline;
}

QWidget* durationDialog()
{
    auto* dialog = new MSetDurationDlg;
    dialog->setTitle(QStringLiteral("Set duration"));
    loadStyleSheet(dialog, kSheet);
    dialog->setDuration(5000);
    dialog->show();
    return dialog;
}

} // namespace

QVector<GalleryExhibit> timelineExhibits()
{
    // Each entry pairs an id and a caption with the function that builds that exhibit's widget.
    return {
        {QStringLiteral("timeline-tracks"),
         QStringLiteral("Timeline tracks: every kind of clip, transitions, headers, an empty track and a drop"),
         timelineTracks},
        {QStringLiteral("timeline-container"), QStringLiteral("Timeline with its tool bar, play head and snap line"),
         timelineContainer},
        {QStringLiteral("timeline-duration"), QStringLiteral("Duration dialog"), durationDialog},
    };
}
