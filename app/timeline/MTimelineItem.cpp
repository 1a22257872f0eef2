/*
 * Shows one record as a track widget and fills it with pictures computed off the GUI thread. On
 * first show the item starts a thumbnail job and, for video or audio records with sound, a
 * waveform job that reads the source in chunks of kChunkFrames. Each result is posted back to the
 * GUI thread, stored under m_imageLock and followed by refreshImage, which queues a strip repaint.
 * The strip is painted from the event filter: picture, motion badge, then waveform images or the
 * title, with waveform images marked stale on resize and rebuilt only when a paint reaches them.
 * Edge handles trim the clip by pushing resize commands inside one undo macro per drag.
 */
#include "timeline/MTimelineItem.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPen>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

#include "project/EffectCatalogues.h"
#include "project/MCaption.h"
#include "project/MItemData.h"
#include "project/MMotion.h"
#include "project/MTimelineUtils.h"
#include "shell/SharedUtils.h"
#include "timeline/ItemJobState.h"
#include "timeline/MTimelineScale.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"
#include "timeline/WaveSource.h"
#include "timeline/WaveformSmoothing.h"

namespace {

// Frames of the source read into one waveform chunk (25 s).
constexpr qint64 kChunkFrames = 500;

// Fill and border colours: transitions get their own background and a selected item its own border
// colour, both applied in setSelected.
const QColor kBackground("#535E7A");
const QColor kTransitionBackground("#3b4256");
const QColor kSelectedBorder(219, 221, 65);
const QColor kBorder("#536E8A");
const QColor kWavePen(45, 69, 120);
const QColor kTitleColor(208, 208, 208);

// Shown at construction, and whenever a record's motion cannot be found or its thumbnail fails to
// load.
const QString kDefaultMotionBadge = QStringLiteral(":/Skin/Timeline/image_motion.png");

QCursor pictureCursor(const QString& path)
{
    return QCursor(QPixmap(path)); // the hot spot defaults to the picture's centre
}

// Decoded once: every clip of a project shares the one picture instead of its own copy.
QImage onTrackTextPicture()
{
    // A function-local static is initialised once, even with concurrent first calls; the returned
    // QImage shares its data implicitly until someone writes to it.
    static const QImage picture(QStringLiteral(":/Skin/Timeline/ontrack_text.png"));
    return picture;
}

// Kinds whose edge drag on any track but the first ends as a live size_changed update instead of a
// rebuild (see the release case of filterHandle).
bool isTrimmableOnLaterTrack(int kind)
{
    return kind == ItemTypeCaption || kind == ItemTypeFilter || kind == ItemTypeElement;
}

} // namespace

MTimelineItem::MTimelineItem(MItemData* data, int height, QWidget* parent)
    : MBaseWidget(parent)
    , jobKey(newObjectId())
    , itemData(data)
    , m_height(height)
    , m_fontMetrics(font())
    , m_margin(int(3 * uiScale()))
{
    const double s = uiScale();
    // Holds this item's own cancel flag and job count, so the destructor can cancel just this
    // item's jobs.
    m_jobs = ItemJobState::create(jobKey);
    // Sets the pool's limit on every construction; at most two jobs of the pool run at once, the
    // rest wait in its queue.
    itemJobPool()->setMaxThreadCount(2);
    m_motionBadge = QPixmap(kDefaultMotionBadge);
    m_onTrackText = onTrackTextPicture();
    if (itemData) {
        // As a Qt child the record is deleted with the widget; this is how the item takes
        // ownership.
        itemData->setParent(this);
        // A caption shows its thumbnail only when its caption has inMainTrack above zero;
        // otherwise paintStrip draws the on-track text picture.
        if (itemData->itemtype == ItemTypeCaption) {
            if (auto* caption = qobject_cast<MCaption*>(itemData->tag))
                m_showsThumbnail = caption->inMainTrack > 0;
        }
    }

    setTranslucent(false);
    setMinimumWidth(int(5 * s));

    // Handles at both ends, the strip centred between two stretches.
    m_layout = static_cast<QHBoxLayout*>(getLayout(1));
    const QCursor handleCursor = pictureCursor(QStringLiteral(":/Skin/Timeline/dragtime.png"));
    auto makeHandle = [&]() {
        auto* handle = new QWidget(this);
        // A handle is as wide as the border drawn by setSelected: with uiScale 1 and height 60 it
        // is 3 × 57 pixels.
        handle->setFixedSize(m_margin, height - m_margin);
        handle->setAttribute(Qt::WA_TranslucentBackground);
        handle->setCursor(handleCursor);
        return handle;
    };
    m_leftHandle = makeHandle();
    m_rightHandle = makeHandle();
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("VideoImagePanel"));
    m_strip->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(2);
    column->addWidget(m_strip);
    column->addSpacing(2);
    m_layout->addWidget(m_leftHandle);
    m_layout->addStretch(1);
    m_layout->addLayout(column);
    m_layout->addStretch(1);
    m_layout->addWidget(m_rightHandle);
    m_strip->setVisible(true);

    if (itemData)
        connect(itemData, &MItemData::valuedChangedUI, this, &MTimelineItem::onItemDataChangedUI, Qt::DirectConnection);
    // Direct: the job posts the emission itself to the GUI thread, so storeWaveChunk runs there
    // with the job's values.
    connect(this, &MTimelineItem::signalGetWaveData, this, &MTimelineItem::storeWaveChunk, Qt::DirectConnection);
    // Queued, so emitting refreshImage from inside a paint or a handler never repaints the strip
    // synchronously.
    connect(this, &MTimelineItem::refreshImage, m_strip, QOverload<>::of(&QWidget::repaint), Qt::QueuedConnection);

    // Handles drive trimming, strip paints go to paintStrip, and double-clicks and moves on the
    // item are routed in eventFilter.
    m_leftHandle->installEventFilter(this);
    m_rightHandle->installEventFilter(this);
    m_strip->installEventFilter(this);
    installEventFilter(this);
    setAcceptDrops(false);
    // Applies the unselected look; m_selected is already false, so no unSelectItem is emitted.
    setSelected(false, true);
}

MTimelineItem::~MTimelineItem()
{
    // Only this item's jobs: queued ones leave the pool, running ones are waited for, so no
    // job delivers to a destroyed item and other items keep their queued jobs.
    m_jobs->cancelAndWait();
}

QString MTimelineItem::toXml(QString archiveFolder)
{
    // Layer is ten times the track index, 0 without a track: track 2 gives layer 20.
    itemData->timelineLayer = (trace ? trace->traceIndex : 0) * 10;
    itemData->archiveFolder = archiveFolder;
    return itemData->toXml();
}

bool MTimelineItem::isTransition() const
{
    return itemData && itemData->itemtype == ItemTypeTransition;
}

QImage MTimelineItem::thumbnail() const
{
    QMutexLocker lock(&m_imageLock);
    return m_thumbnail;
}

QImage MTimelineItem::secondThumbnail() const
{
    QMutexLocker lock(&m_imageLock);
    return m_secondThumbnail;
}

QMap<qint64, QImage> MTimelineItem::waveImages() const
{
    QMutexLocker lock(&m_imageLock);
    return m_waveImages;
}

QMap<qint64, QVector<double>> MTimelineItem::waveValues() const
{
    QMutexLocker lock(&m_imageLock);
    return m_waveValues;
}

int MTimelineItem::pendingJobs() const
{
    return m_jobs->pendingJobs();
}

double MTimelineItem::trackFrameWidth() const
{
    // Pixels per frame of the owning track; 1.0 until a track is set.
    return trace ? trace->frameWidth : 1.0;
}

// --- Selection

void MTimelineItem::setSelected(bool isSelected, bool emitEvent)
{
    // The look is reapplied on every call, even when the state does not change; only the signals
    // depend on a change.
    setBorder(m_margin, isSelected ? kSelectedBorder : kBorder, 0);
    setBackgroundColor(isTransition() ? kTransitionBackground : kBackground);
    // Raising puts the selected item on top of its siblings, so its border draws over neighbours.
    if (isSelected)
        raise();
    setCursor(pictureCursor(QStringLiteral(":/Skin/hand.ico")));
    m_leftHandle->setEnabled(isSelected);
    m_rightHandle->setEnabled(isSelected);

    if (isSelected == m_selected)
        return;
    m_selected = isSelected;
    if (isSelected) {
        if (emitEvent)
            emit selectItem(this);
    } else {
        // Unselecting emits unSelectItem whatever emitEvent says.
        emit unSelectItem(this);
    }
}

// --- Record changes

void MTimelineItem::changePosAndDuration(qlonglong pos, qlonglong duration)
{
    if (duration <= 2 || !itemData)
        return;
    // The old values are saved beside the new ones, so the duration command built from
    // durationChanged has both sides.
    itemData->oldDuration = itemData->getDuration();
    itemData->oldTimelinePosition = itemData->timelinePostion;
    itemData->newTimelinePosition = pos;
    itemData->newDuration = duration;
    emit durationChanged(itemData);
}

void MTimelineItem::onItemDataChangedUI(QString propertyName)
{
    if (propertyName == QLatin1String("motion")) {
        MMotion* motion = findMotion(itemData->montionId);
        // A missing motion or a thumbnail that fails to load gives a null picture, which falls
        // back to the default badge.
        const QPixmap picture = motion ? QPixmap(motion->thumbnailPath) : QPixmap();
        m_motionBadge = picture.isNull() ? QPixmap(kDefaultMotionBadge) : picture;
        repaint();
    } else if (propertyName == QLatin1String("duration_changed") || propertyName == QLatin1String("duration")) {
        emit durationChanged(itemData);
    }
}

// --- Mouse

void MTimelineItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Rounded local press point; its x plus the item's x is sent with signalOnMouseClick: a
        // press at 12 in an item at 300 sends 312.
        m_pressPoint = QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
        m_pressed = true;
        m_dragging = true;
        // The track starts the drag once the mouse has gone far enough from this press; left to
        // its last press on empty space, a small wobble on the clip would become a move.
        if (trace)
            trace->pressPos = trace->mapFromGlobal(event->globalPos());
        setSelected(true, true);
        emit signalOnMouseClick(m_pressPoint.x() + x());
    } else if (event->button() == Qt::RightButton) {
        // A right press selects too, but sets no press or drag flags.
        setSelected(true, true);
    }
}

void MTimelineItem::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    m_dragging = false;
    MBaseWidget::mouseReleaseEvent(event);
}

void MTimelineItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit dbClickItem(this);
}

void MTimelineItem::mouseMoveEvent(QMouseEvent* event)
{
    MBaseWidget::mouseMoveEvent(event);
}

void MTimelineItem::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void MTimelineItem::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
}

void MTimelineItem::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit signalMoveEvent(event, this);
}

bool MTimelineItem::eventFilter(QObject* watched, QEvent* event)
{
    // Until the item has a track and a record, every event goes to the base filter: handle drags
    // and strip painting need both.
    if (!trace || !itemData)
        return MBaseWidget::eventFilter(watched, event);
    if (watched == m_leftHandle || watched == m_rightHandle)
        return filterHandle(static_cast<QWidget*>(watched), event);
    if (watched == m_strip) {
        // The strip is painted here, and the paint event still goes on to the base filter.
        if (event->type() == QEvent::Paint)
            paintStrip(static_cast<QPaintEvent*>(event)->rect());
        return MBaseWidget::eventFilter(watched, event);
    }
    if (watched == this) {
        // Double-clicks and moves on the item itself are consumed after their handlers run.
        if (event->type() == QEvent::MouseButtonDblClick) {
            mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            mouseMoveEvent(static_cast<QMouseEvent*>(event));
            return true;
        }
    }
    return MBaseWidget::eventFilter(watched, event);
}

// --- Edge drag

bool MTimelineItem::filterHandle(QWidget* handle, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        emit signResize(true);
        // Global positions: a left-edge drag moves the handle along with the pointer.
        m_pressGlobalX = mouse->globalPos().x();
        // Each move is measured from these press values, not from the previous move.
        m_widthAtPress = width();
        m_rightEdgeAtPress = pos().x() + width();
        m_handlePressed = true;
        // Not consumed: the press goes on to the item as an ordinary press (selection).
        return false;
    }
    case QEvent::MouseMove: {
        if (!m_handlePressed)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        emit signResize(true);
        const int globalX = mouse->globalPos().x();
        int newX = x();
        int newWidth = width();
        bool isRight = handle == m_rightHandle;
        if (!isRight) {
            // A clip at the start of the main track has no room to its left.
            if (trace->traceType == TraceTypeMain && !isTransition() && itemData->timelinePostion == 0)
                return true;
            // Example: width 100 and right edge 400 at press, pointer 20 pixels left: dx is −20,
            // width min(120, 400) = 120, x 300 − 20 = 280; the right edge stays put.
            const int dx = globalX - m_pressGlobalX;
            newWidth = std::min(m_widthAtPress - dx, m_rightEdgeAtPress);
            // A drag past the right edge would leave no width: the move is eaten and nothing
            // changes.
            if (newWidth <= 0)
                return true;
            newX = std::max(0, x() - (newWidth - width()));
        } else {
            // The right edge follows the pointer; x stays.
            newWidth = m_widthAtPress + (globalX - m_pressGlobalX);
            newX = x();
        }
        // Never narrower than one pixel.
        newWidth = std::max(1, newWidth);
        emit signSizeChanged(this, newX, newWidth, isRight);
        // The first move of a drag opens a macro through the track, so all resize commands of the
        // drag undo as one step.
        if (!m_macroOpen) {
            m_macroOpen = true;
            trace->startCmdMacro(true, false);
        }
        // Without a view no command is pushed, though the macro is still opened.
        if (trace->view)
            trace->view->pushResizeItemCmd(this, newX, newWidth, nullptr);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_handlePressed)
            return false;
        // Sent on every release that follows a handle press, whatever branch comes next.
        emit signResize(false);
        m_handlePressed = false;
        const bool macroWasOpen = m_macroOpen;
        m_macroOpen = false;
        if (trace->traceIndex > 0 && isTrimmableOnLaterTrack(itemData->itemtype)) {
            // A live update of the engine clip; the macro closes without a rebuild.
            if (macroWasOpen)
                trace->startCmdMacro(false, false);
            emit itemData->valuedChanged(QStringLiteral("size_changed"));
            // Not consumed, unlike the other branch, so the release also reaches the item.
            return false;
        }
        // A press and release without a move changed nothing: nothing to close or rebuild.
        if (macroWasOpen)
            trace->startCmdMacro(false, true);
        return true;
    }
    default:
        return false;
    }
}

// --- Strip painting

void MTimelineItem::paintStrip(const QRect& exposed)
{
    const double s = uiScale();
    QPainter painter(m_strip);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QImage picture;
    int pictureWidth = 0;
    if (itemData->itemtype == ItemTypeCaption && !m_showsThumbnail) {
        picture = m_onTrackText;
        // Only the width is scaled; the height always comes from the strip below.
        pictureWidth = int(picture.width() * s);
    } else {
        picture = thumbnail();
        pictureWidth = picture.width();
    }
    if (!picture.isNull()) {
        // Transitions are centred: a strip 100 wide and a picture 80 wide give left 10.
        const int left = isTransition() ? (m_strip->width() - pictureWidth) / 2 : 0;
        // Height is the strip's less one pixel and two margins: strip 50, margin 3 gives 43.
        const QRect target(left, m_margin, pictureWidth, m_strip->height() - 1 - 2 * m_margin);
        painter.drawImage(target, picture);
    }

    if (!isTransition()) {
        const QString motion = itemData->montionId;
        // Empty and NoMotion both mean no badge; the badge is placed from the item's width, not
        // the strip's.
        if (!motion.isEmpty() && motion != QLatin1String("NoMotion")) {
            const int badge = int(16 * s);
            painter.drawPixmap(QRect(int(width() - badge - 10 * s), int(5 * s), badge, badge), m_motionBadge);
        }
    }
    if (isTransition())
        return;

    bool hasWave = false;
    {
        QMutexLocker lock(&m_imageLock);
        // The lock is released before drawing because the drawing helpers lock m_imageLock again,
        // and a QMutex is not recursive by default.
        hasWave = !m_waveImages.isEmpty();
    }
    if (hasWave)
        drawWaveImages(painter, exposed);
    else
        drawTitle(painter);
}

void MTimelineItem::drawWaveImages(QPainter& painter, const QRect& exposed)
{
    const double s = uiScale();
    const double frameWidth = trackFrameWidth();
    // Tells buildWaveImage, reached through freshWaveImage during this paint, not to queue another
    // repaint.
    m_painting = true;
    const int stripHeight = m_strip->height();
    // Waveform images fill the lower half of the strip.
    const int imageHeight = stripHeight / 2;
    // Only images that reach the exposed rectangle are drawn (and, after a zoom change,
    // rebuilt): the others would put no pixel there.
    auto reaches = [&](int left, int width) {
        return QRect(left, stripHeight - imageHeight, width, imageHeight).intersects(exposed);
    };
    const QList<qint64> keys = waveValues().keys();
    for (qint64 key : keys) {
        // A key is the source frame where its chunk starts: key 500, frame width 0.4, uiScale 1
        // gives x 198.
        const int left = int(key * frameWidth - 2 * s);
        if (reaches(left, waveImageWidth(key))) {
            const QImage image = freshWaveImage(key);
            painter.drawImage(left, stripHeight - image.height(), image);
        }
    }
    // The clip is longer than its source (a repeating clip): the waveform repeats.
    int startX = itemData->getMaxDurationWidth(frameWidth);
    int remaining = int(width() - startX - 5 * s);
    for (qint64 key = 0; remaining > 0; key += kChunkFrames) {
        // A key with no stored chunk falls back to chunk 0; if chunk 0 is missing or gives no
        // width, the repeat stops.
        const qint64 shown = keys.contains(key) ? key : 0;
        const int imageWidth = keys.contains(shown) ? waveImageWidth(shown) : 0;
        if (imageWidth <= 0)
            break;
        if (reaches(startX, imageWidth)) {
            const QImage image = freshWaveImage(shown);
            painter.drawImage(startX, stripHeight - image.height(), image);
        }
        remaining -= imageWidth;
        startX += imageWidth;
    }
    // The title is drawn over the waveform.
    drawTitle(painter);
    m_painting = false;
}

void MTimelineItem::drawTitle(QPainter& painter)
{
    if (isTransition())
        return;
    const double s = uiScale();
    const QString text = itemData->title;
    const int textWidth = m_fontMetrics.horizontalAdvance(text);
    // The title needs 80 scaled pixels more than its own width: an item 200 wide at uiScale 1
    // hides any title 120 or more wide.
    if (width() - 80 * s <= textWidth)
        return;
    painter.setPen(kTitleColor);
    painter.drawText(QPoint((width() - textWidth) / 2, int((height() - m_fontMetrics.height() + 20 * s) / 2)), text);
}

// --- Geometry and show

void MTimelineItem::resizeEvent(QResizeEvent* event)
{
    MBaseWidget::resizeEvent(event);
    if (itemData && m_strip) {
        // Strip width is the item's less 5 scaled pixels, never negative; the waveform images
        // become stale at the new size.
        m_strip->setFixedWidth(std::max(0, int(width() - 5 * uiScale())));
        rebuildWaveImages();
    }
}

void MTimelineItem::showEvent(QShowEvent* event)
{
    MBaseWidget::showEvent(event);
    // The started flags make each job start once per item, on its first show.
    startThumbnailJob();
    startWaveJob();
}

// --- Thumbnail job

void MTimelineItem::startThumbnailJob()
{
    if (m_thumbnailStarted || !itemData)
        return;
    // 80 scaled pixels wide; the height comes from the strip at the time of the first show.
    const int pictureWidth = int(80 * uiScale());
    const int pictureHeight = m_strip->height() - 2 * m_margin;
    // A video's picture is decoded and stored by the job, never on the GUI thread: a project
    // of many clips would otherwise open one decoder after another before the window answers.
    // The record caches the result in its own lists, which only the GUI thread touches.
    const QString known = itemData->knownThumbnailPath(0);
    const QString source = itemData->getFilePath();
    const qint64 frame = itemData->thumbnailFrame();
    const bool hasAudioFile = !itemData->audioFile.isEmpty();
    const bool hasVideoFile = !itemData->videoFile.isEmpty();
    // Set before the job starts, so a second show cannot queue a second job.
    m_thumbnailStarted = true;
    m_jobs->start([this, known, source, frame, hasAudioFile, hasVideoFile, pictureWidth,
                   pictureHeight](ItemJobState& state) {
        const QString path = known.isEmpty() ? MItemData::makeThumbnail(source, frame, hasAudioFile, hasVideoFile) : known;
        // A cancelled job stops after the possibly slow thumbnail step and delivers nothing.
        if (state.isCancelled())
            return;
        // Upright by the picture's orientation; a format that decodes at a reduced size (JPEG)
        // skips most of a large photo's pixels.
        QImage picture = readUprightImage(path, QSize(pictureWidth, pictureHeight));
        // Scaled only when the read size differs from the fitted size: 400 × 300 into 80 × 43 fits
        // as 57 × 43.
        const QSize target = picture.size().scaled(pictureWidth, pictureHeight, Qt::KeepAspectRatio);
        if (!picture.isNull() && picture.size() != target)
            picture = picture.scaled(pictureWidth, pictureHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
        // If reading failed, scaleImage gets a second try; if that fails too, a default picture
        // chosen by whether an audio file exists.
        if (picture.isNull()
            && !MTimelineUtils::scaleImage(picture, path, pictureWidth, pictureHeight, Qt::KeepAspectRatio)) {
            picture = QImage(hasAudioFile ? QStringLiteral(":/images/Skin/Main/audio_default.png")
                                          : QStringLiteral(":/images/Skin/Main/image_default.png"));
        }
        const bool made = known.isEmpty();
        // The item is the context, so the lambda runs on the item's GUI thread, where itemData may
        // be touched.
        QMetaObject::invokeMethod(
            this,
            [this, picture, path, made] {
                // Only a path the job made itself is remembered; a known path is already there.
                if (made && itemData)
                    itemData->rememberThumbnail(path);
                takeThumbnail(picture);
            },
            Qt::QueuedConnection);
    });
}

void MTimelineItem::takeThumbnail(const QImage& picture)
{
    {
        QMutexLocker lock(&m_imageLock);
        m_thumbnail = picture;
        // copy() gives the second thumbnail its own pixel data instead of a shared one.
        if (itemData->videoFile.isEmpty())
            m_secondThumbnail = picture.copy();
    }
    emit refreshImage();
}

// --- Waveform job

void MTimelineItem::startWaveJob()
{
    if (m_waveStarted || !itemData)
        return;
    // A record with neither file has nothing to read; the started flag stays false.
    if (itemData->videoFile.isEmpty() && itemData->audioFile.isEmpty())
        return;
    m_waveStarted = true;
    const int kind = itemData->itemtype;
    const bool hasSound = itemData->hasAudioStream;
    const QString path = itemData->getFilePath();
    // Source length in frames: 60000 ms at 20 frames per second gives 1200.
    const qint64 total = qint64(itemData->getMaxDuration(false) / 1000.0 * MTimelineScale::kFramesPerSecond);
    const int step = barStep;
    m_jobs->start([this, kind, hasSound, path, total, step](ItemJobState& state) {
        // Kind and sound are checked inside the job, so such a record still uses up its one wave
        // job.
        if ((kind != ItemTypeVideo && kind != ItemTypeAudio) || !hasSound)
            return;
        std::unique_ptr<WaveSource> source = WaveSource::open(path);
        if (total <= 0)
            return;
        qint64 chunk = kChunkFrames;
        qint64 start = 0;
        // Chunks are cut to what remains: 1200 frames give 0–500, 500–1000 and 1000–1200.
        do {
            if (state.isCancelled())
                return;
            chunk = std::min(chunk, total - start);
            QVector<double> values;
            // readFrame is called once every `step` frames: with step 5 a 500-frame chunk makes
            // 100 reads.
            for (qint64 i = 0; i < chunk; i += step) {
                if (state.isCancelled())
                    break;
                source->readFrame((start + i) % total, values);
            }
            // A chunk cut short by cancelling is not delivered.
            if (state.isCancelled())
                return;
            QMetaObject::invokeMethod(
                this, [this, start, values]() mutable { emit signalGetWaveData(start, values); },
                Qt::QueuedConnection);
            // Advances by the clipped chunk, so start reaches total exactly and the loop ends.
            start += chunk;
        } while (start < total);
    });
}

void MTimelineItem::storeWaveChunk(qlonglong frameIndex, QVector<double>& values)
{
    {
        QMutexLocker lock(&m_imageLock);
        m_waveValues.insert(frameIndex, values);
    }
    // The image is built from the same values just stored.
    buildWaveImage(&values, frameIndex);
}

void MTimelineItem::buildWaveImage(QVector<double>* values, qint64 frameIndex)
{
    const double s = uiScale();
    const double frameWidth = trackFrameWidth();
    // Item duration in frames, not source length; bars wrap at it.
    const qint64 length = qint64(itemData->getDuration() / 1000.0 * MTimelineScale::kFramesPerSecond);
    const int count = values->size();
    const int h = m_strip->height() / 2;
    // 100 values × barStep 5 × frame width 0.4 give an image 200 pixels wide.
    const int w = int(count * barStep * frameWidth);
    QImage image;
    // A zero width or height stores a null image under the key, which still clears its stale mark.
    if (w > 0 && h > 0) {
        image = QImage(w, h, QImage::Format_ARGB32);
        // Fill 0 makes the image fully transparent, so only the bars cover the strip.
        image.fill(0);
        QVector<double> smoothed(count);
        smoothCubic7(values->constData(), smoothed.data(), count);
        QPainter painter(&image);
        painter.setPen(QPen(kWavePen, int(barStep * s), Qt::SolidLine));
        painter.drawLine(0, h, w, h);
        // An item shorter than one frame has no frame to show: it gets the base line only.
        for (int x = 0; length > 0 && x < w; x += barStep) {
            // Pixel to frame, rounded: x 10 at frame width 0.4 is frame 25; with length 1200 it
            // maps to value 5.
            const qint64 frame = qint64(std::floor(x / frameWidth + 0.5));
            const qint64 index = (frame % length) / barStep;
            // Stops when the mapped value lies past the chunk's values.
            if (index >= count)
                break;
            const double v = smoothed.at(int(index));
            // Each bar rises from the base line by the smoothed value times the image height.
            painter.drawLine(x, h, x, int(h - h * v));
        }
    }
    {
        QMutexLocker lock(&m_imageLock);
        m_waveImages.insert(frameIndex, image);
        m_staleWaveImages.remove(frameIndex);
    }
    // An image rebuilt while the strip paints is drawn by that same paint.
    if (!m_painting)
        emit refreshImage();
}

void MTimelineItem::rebuildWaveImages()
{
    // The images are rebuilt at the new zoom when they are next painted, and only those
    // painted: a zoom change of a long timeline would otherwise redraw every chunk of every
    // clip, most of them far outside the view.
    QMutexLocker rebuild(&m_rebuildLock);
    // Locks in the order the header requires: rebuild lock first, then image lock.
    QMutexLocker lock(&m_imageLock);
    // Existing images stay in place until a paint asks for them.
    for (auto it = m_waveValues.constBegin(); it != m_waveValues.constEnd(); ++it)
        m_staleWaveImages.insert(it.key());
}

int MTimelineItem::waveImageWidth(qint64 frameIndex) const
{
    QMutexLocker lock(&m_imageLock);
    // Taken from the stored values, not the image, so a stale image still gets its width at the
    // current zoom.
    return int(m_waveValues.value(frameIndex).size() * barStep * trackFrameWidth());
}

QImage MTimelineItem::freshWaveImage(qint64 frameIndex)
{
    // Held across the check and the rebuild, so a resize cannot mark the key stale in between.
    QMutexLocker rebuild(&m_rebuildLock);
    bool stale = false;
    QVector<double> values;
    {
        QMutexLocker lock(&m_imageLock);
        // remove reports whether the key was stale and claims it in one step under the lock.
        stale = m_staleWaveImages.remove(frameIndex);
        if (stale)
            values = m_waveValues.value(frameIndex);
    }
    // Built outside the image lock, because buildWaveImage takes it itself.
    if (stale)
        buildWaveImage(&values, frameIndex);
    QMutexLocker lock(&m_imageLock);
    // A key with no image yields a null QImage.
    return m_waveImages.value(frameIndex);
}
