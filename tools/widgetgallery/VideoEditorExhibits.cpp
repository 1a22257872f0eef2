/*
 * Builds the video-editor exhibits: the editor window on each of its three trim pages with test
 * clips imported, an empty clip list, and a segment panel with a range set. The test clips are
 * rendered by ffmpeg into a temporary folder when first needed, and a clip whose file already
 * exists is reused. Each builder shows its widget, waits for it to be exposed and then processes
 * events for a while, so that thumbnails and player state can settle before the gallery grabs it.
 */
#include "GalleryExhibits.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTest>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "preview/MVideoPlayerMPV.h"
#include "shell/MImageButton.h"
#include "shell/SharedUtils.h"
#include "videoeditor/MClipLeftPanel.h"
#include "videoeditor/MClipRightPanel.h"
#include "videoeditor/MTrimPanel.h"
#include "videoeditor/MVideoEditor.h"

namespace {

// Short clips drawn by ffmpeg's own picture sources, made once per run.
QString galleryClip(const QString& name, const QString& source, int seconds)
{
    // mkpath runs on every call; it succeeds quietly when the folder already exists.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/vorlin-gallery-trim");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".mp4"));
    // Only the file's existence is checked, so each name is rendered once per temp folder; the
    // path is returned whatever ffmpeg's exit code is.
    if (!QFileInfo::exists(path)) {
        // For "testsrc2" and 12 seconds the input is testsrc2=size=320x180:rate=10:duration=12,
        // which gives 120 frames.
        QProcess::execute(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
                          {"-y", "-v", "error", "-f", "lavfi", "-i",
                           QStringLiteral("%1=size=320x180:rate=10:duration=%2").arg(source).arg(seconds), "-c:v",
                           "libx264", "-pix_fmt", "yuv420p", path});
    }
    return path;
}

QStringList galleryClips()
{
    // The order matters: first() is the 12-second clip that the trim page and the segment panel
    // use.
    return {galleryClip(QStringLiteral("Harbour at dawn"), QStringLiteral("testsrc2"), 12),
            galleryClip(QStringLiteral("Market"), QStringLiteral("smptehdbars"), 8),
            galleryClip(QStringLiteral("Studio"), QStringLiteral("testsrc"), 6)};
}

// The window on one trim page (0 Trim, 1 BatchTrim, 2 Merge) with the clips listed.
QWidget* editorOnPage(int trimType)
{
    auto* window = new MVideoEditor(nullptr);
    window->show();
    QTest::qWaitForWindowExposed(window);
    // The index picks the page, so callers pass only 0, 1 or 2.
    emit window->navButtons()[trimType]->clicked();
    // Any value other than 0 or 1 picks the merge panel.
    MTrimPanel* page = trimType == 0 ? window->trimPanel()
                       : trimType == 1 ? window->batchTrimPanel()
                                       : window->mergePanel();
    MClipLeftPanel* clipList = page->clipListPanel();
    const QStringList clips = galleryClips();
    MListView* list = clipList->pageList();
    // The trim page gets only the first clip; batch trim and merge get all three.
    list->importVideos(trimType == 0 ? QStringList{clips.first()} : clips);
    clipList->videoAddEvent(trimType != 2);
    MClipRightPanel* segment = page->segmentPanel();
    if (trimType == 0) {
        // Two segments cut from the video, the second one chosen.
        segment->player()->setClipStartTime(1500);
        segment->player()->setClipEndTime(4000);
        segment->addSegmentButton()->click();
        // The first tile is chosen between the two adds. The guard covers an import that produced
        // no item, for example when the clip was never rendered.
        if (!list->getItems(false)->isEmpty())
            segment->setVideoItem(list->getItems(false)->first());
        segment->player()->setClipStartTime(6000);
        segment->player()->setClipEndTime(10500);
        segment->addSegmentButton()->click();
    } else if (trimType == 1) {
        // A range from 1 to 5 s fits inside every clip (12, 8 and 6 seconds), so it can apply to
        // all three.
        segment->player()->setClipStartTime(1000);
        segment->player()->setClipEndTime(5000);
    } else {
        // The total shows after the list's first check.
        clipList->listViewCheck();
    }
    // Every tile shows its own picture, not the placeholder of a job still running.
    MListViewItem::thumbnailPool()->waitForDone();
    // waitForDone blocks until the pool's jobs end; the wait after it lets the finished pictures
    // and the layout paint.
    QTest::qWait(1500);
    return window;
}

QWidget* emptyClipList()
{
    auto* panel = new MClipLeftPanel(400, 640, 1);
    loadStyleSheet(panel, QStringLiteral(":/qss/main.qss"));
    panel->show();
    QTest::qWaitForWindowExposed(panel);
    QTest::qWait(300);
    return panel;
}

QWidget* segmentPanel()
{
    auto* panel = new MClipRightPanel(900, 600, 0);
    loadStyleSheet(panel, QStringLiteral(":/qss/main.qss"));
    // The tile comes from a list of its own, as on a page.
    auto* list = new MListView(ItemTypeClip, panel);
    list->hide();
    list->addVideoItemEx(galleryClips().first(), 0, 12000, 12000, QString(), QString());
    panel->show();
    QTest::qWaitForWindowExposed(panel);
    // The same guard as on the trim page: with no item, the panel stays without a video.
    if (!list->getItems(false)->isEmpty())
        panel->setVideoItem(list->getItems(false)->first());
    // The range runs from 3 to 9 s of the 12-second first clip.
    panel->player()->setClipStartTime(3000);
    panel->player()->setClipEndTime(9000);
    QTest::qWait(500);
    return panel;
}

} // namespace

QVector<GalleryExhibit> videoEditorExhibits()
{
    return {
        {QStringLiteral("video-editor-trim"),
         QStringLiteral("Video editor on TRIM VIDEO: one video and two segments cut from it"),
         [] { return editorOnPage(0); }},
        {QStringLiteral("video-editor-batchtrim"),
         QStringLiteral("Video editor on BATCH TRIM: three videos and the range to apply to all"),
         [] { return editorOnPage(1); }},
        {QStringLiteral("video-editor-merge"),
         QStringLiteral("Video editor on MERGE: three videos and their total duration"),
         [] { return editorOnPage(2); }},
        {QStringLiteral("clip-list-empty"), QStringLiteral("Clip list of the BATCH TRIM page with no video yet"),
         [] { return emptyClipList(); }},
        {QStringLiteral("segment-panel"),
         QStringLiteral("Segment panel of the TRIM VIDEO page with a video chosen and a range set"),
         [] { return segmentPanel(); }},
    };
}
