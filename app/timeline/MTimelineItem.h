#pragma once

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QPixmap>
#include <QString>
#include <QVector>

#include <memory>

#include "shell/MBaseWidget.h"

class ItemJobState;
class MItemData;
class MTimelineTrace;
class QHBoxLayout;

/// The widget that shows one record on a timeline track: a picture strip (thumbnail, motion
/// badge, waveform, title) between two edge handles, the selection look, and the edge drags
/// that trim the clip through resize commands on the timeline's undo stack. The track
/// creates, places and sizes it; the item never moves or sizes itself.
///
/// Ownership: the item owns its record (a Qt child). Its thumbnail and waveform are computed by
/// background jobs on itemJobPool() (one of each per item, started on the first show); the jobs
/// never touch the item: their results arrive on the GUI thread, and the destructor drops the
/// item's queued jobs and waits for its running ones.
class MTimelineItem : public MBaseWidget
{
    Q_OBJECT
public:
    /// Takes ownership of `itemData`. `height` is the item's height in pixels.
    MTimelineItem(MItemData* itemData, int height, QWidget* parent = nullptr);
    ~MTimelineItem() override;

    /// The ItemData element of the record, its layer set from the track's index and its archive
    /// folder from the argument.
    QString toXml(QString archiveFolder);

    bool isSelected() const { return m_selected; }
    bool isTransition() const;
    QWidget* leftHandle() const { return m_leftHandle; }
    QWidget* rightHandle() const { return m_rightHandle; }
    QWidget* strip() const { return m_strip; }
    int margin() const { return m_margin; }
    /// Copies, taken under the image lock.
    QImage thumbnail() const;
    QImage secondThumbnail() const;
    QMap<qint64, QImage> waveImages() const;
    QMap<qint64, QVector<double>> waveValues() const;
    bool thumbnailJobStarted() const { return m_thumbnailStarted; }
    bool waveJobStarted() const { return m_waveStarted; }
    /// This item's jobs queued or running.
    int pendingJobs() const;

    /// Unique text from newObjectId; the key of the item's cancel flag.
    const QString jobKey;
    /// Frames of the source that one waveform value covers.
    const int barStep = 5;

    // --- Kept by the track and the view
    MItemData* itemData = nullptr;     // the record shown; owned
    MTimelineTrace* trace = nullptr;   // the owning track, set right after construction
    bool innerMove = false;            // a drop reuses this widget inside its own track
    int indexInTrack = -1;             // index in the track's item list
    QString dragId;                    // the drag id the widget was dropped with
    MTimelineItem* anchorItem = nullptr; // the main-track item a caption follows
    qint64 anchorOffset = 0;           // caption start minus the anchor's start, ms

signals:
    void selectItem(MTimelineItem* item);
    void unSelectItem(MTimelineItem* item);
    void dbClickItem(MTimelineItem* item);
    /// Declared for the track; never emitted (the item accepts no drops).
    void onDragAction(QPoint pos, MTimelineItem* item, QEvent::Type type);
    void refreshImage();
    /// True on a handle press and every handle move while pressed; false on release.
    void signResize(bool bResize);
    /// Every handle move while pressed: the proposed x and width in the track's row.
    void signSizeChanged(MTimelineItem* item, int startX, int width, bool isRight);
    /// Declared for the track; never emitted.
    void drawWave(QVector<float>* waveData);
    void durationChanged(MItemData* itemData);
    /// Left press: press x in the item + the item's x.
    void signalOnMouseClick(int absPos);
    /// A chunk of waveform values starting at source frame `frameIndex` (1/20 s) arrived.
    void signalGetWaveData(qlonglong frameIndex, QVector<double>& waveData);
    void signalMoveEvent(QMoveEvent* event, MTimelineItem* item);

public slots:
    void setSelected(bool isSelected, bool emitEvent = true);
    /// Ignored for durations of 2 ms or less; otherwise records the change on the record and
    /// emits durationChanged, which the track answers with a duration command.
    void changePosAndDuration(qlonglong pos, qlonglong duration);
    /// Stores a chunk of waveform values and paints its image.
    void storeWaveChunk(qlonglong frameIndex, QVector<double>& values);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void onItemDataChangedUI(QString propertyName);

private:
    bool filterHandle(QWidget* handle, QEvent* event);
    void paintStrip();
    void drawWaveImages(QPainter& painter);
    void drawTitle(QPainter& painter);
    double trackFrameWidth() const;

    // Thumbnail and waveform jobs.
    void startThumbnailJob();
    void startWaveJob();
    void takeThumbnail(const QImage& picture);
    void buildWaveImage(QVector<double>* values, qint64 frameIndex);
    void rebuildWaveImages();

    bool m_handlePressed = false;
    int m_pressGlobalX = 0;
    int m_widthAtPress = 0;
    int m_height;
    int m_rightEdgeAtPress = 0;
    QHBoxLayout* m_layout = nullptr;
    QWidget* m_strip = nullptr;
    QImage m_thumbnail;        // --- guarded by m_imageLock (read by copies only)
    QImage m_secondThumbnail;  // a copy for items without a video file; not drawn
    QWidget* m_leftHandle = nullptr;
    QWidget* m_rightHandle = nullptr;
    std::shared_ptr<ItemJobState> m_jobs;
    bool m_selected = false;
    bool m_macroOpen = false;  // the current edge drag opened an undo macro
    QMap<qint64, QImage> m_waveImages;             // --- guarded by m_imageLock
    QMap<qint64, QVector<double>> m_waveValues;    // --- guarded by m_imageLock
    bool m_painting = false;
    bool m_thumbnailStarted = false;
    bool m_waveStarted = false;
    QFontMetrics m_fontMetrics;
    mutable QMutex m_rebuildLock; // order: rebuild lock before image lock
    mutable QMutex m_imageLock;
    QPixmap m_motionBadge;
    QImage m_onTrackText;
    bool m_showsThumbnail = true;
    int m_margin;
};
