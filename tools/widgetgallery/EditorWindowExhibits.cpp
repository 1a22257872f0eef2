/*
 * Builds the editor-window exhibits: a full-HD editor with three generated pictures imported into
 * the library and laid on the main track, and the same window with the media dialog of its first
 * clip opened. Each exhibit builds a fresh window through editorWithProject, which waits for the
 * preview's timeline before it adds any media.
 */
#include "GalleryExhibits.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>

#include "editor/MFullWnd.h"
#include "library/MResourcePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "timeline/MTimeline.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

// Three pictures of a small holiday, drawn here: sky over a coloured ground.
QStringList makePictures()
{
    // The files go into a fixed temporary folder that every run reuses; saving over an existing
    // picture replaces it.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/vorlin-gallery-editor");
    QDir().mkpath(folder);
    struct Picture { const char* name; QColor ground; };
    QStringList files;
    for (const Picture& p : {Picture{"Beach", QColor(230, 200, 140)}, Picture{"Harbour", QColor(60, 110, 160)},
                             Picture{"Forest", QColor(50, 130, 70)}}) {
        QImage image(640, 360, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(120, 180, 230));
        // The ground is the bottom 140 rows (y 220 to 360) and differs per picture; the sky and
        // sun are the same in all three.
        painter.fillRect(QRect(0, 220, 640, 140), p.ground);
        painter.setBrush(QColor(250, 220, 90));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(500, 80), 40, 40);
        painter.end();
        const QString file = QDir(folder).filePath(QLatin1String(p.name) + QStringLiteral(".png"));
        image.save(file);
        files << file;
    }
    return files;
}

// The editor at full-HD size with the pictures in the library and on the main track.
MFullWnd* editorWithProject()
{
    g_config.showStartHint = -1;
    // Resizing only takes effect once the window is out of any maximised or full-screen state,
    // hence the state reset first.
    auto* window = new MFullWnd(nullptr, nullptr);
    window->setWindowState(Qt::WindowNoState);
    window->resize(1920, 1080);
    window->show();
    // Media can only go onto the timeline once the preview player has one, so this waits up to 5 s
    // for it.
    QTest::qWaitFor([window] { return window->previewPlayer()->getTimeline() != nullptr; }, 5000);
    const QStringList files = makePictures();
    window->libraryPanel()->importMediaFiles(files);
    auto* list = new QList<MItemData*>;
    for (const QString& file : files) {
        // Each record is typed as video and given a duration of 4000 before the list is handed to
        // the timeline.
        auto* record = new MItemData(file, QFileInfo(file).baseName(), QString());
        record->itemtype = ItemTypeVideo;
        record->initDuration(4000);
        list->append(record);
    }
    window->applyToTimeLine(list);
    // The zoom is fitted after the clips are added, so all three show across the visible width.
    window->timelineWidget()->zoomTimelineFit();
    window->setSeekPostion(30);
    QTest::qWait(800);
    return window;
}

} // namespace

QVector<GalleryExhibit> editorWindowExhibits()
{
    return {
        {QStringLiteral("editor-window-library"),
         QStringLiteral("Editor window at 1920 x 1080 with three pictures in the library and on the timeline"),
         [] { return static_cast<QWidget*>(editorWithProject()); }},
        {QStringLiteral("editor-window-media-dialog"),
         QStringLiteral("Editor window with the property page open on the first picture's media dialog"),
         [] {
             MFullWnd* window = editorWithProject();
             // The first trace is taken as the main track, and its clips are found as child
             // widgets.
             MTimelineTrace* main = window->timelineView()->traceList()->first();
             const QList<MTimelineItem*> clips = main->findChildren<MTimelineItem*>();
             // With no clips on the track, the window is shown without the dialog.
             if (!clips.isEmpty())
                 emit window->timelineWidget()->onEditItem(clips.first(), 0);
             QTest::qWait(300);
             return static_cast<QWidget*>(window);
         }},
    };
}
