/*
 * Shows a frame strip of a video behind the merge slider. Each load picks a new PNG path in the
 * small-image cache, makes it the slider's background at once, and gives a StripJob to Qt's global
 * thread pool to fill it. Every job shares one StripJobControl with the widget, and the destructor
 * sets its cancelled flag under its mutex.
 */
#include "videoeditor/MMergeSlider.h"

#include <QHBoxLayout>
#include <QMutexLocker>
#include <QThreadPool>

#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"
#include "videoeditor/StripJob.h"

namespace {

// Shown when an empty file name is loaded.
const QString kDefaultStrip = QStringLiteral(":/Skin/VideoTool/slidbkgImage.png");
constexpr int kDefaultCells = 8;
// A strip of a video whose length nobody can tell.
constexpr qint64 kFallbackDurationMs = 3000;

QString newStripPath()
{
    // A unique id per call means each load writes its own file, so jobs never write into one
    // another's strips.
    return g_config.smallImageCache + QLatin1Char('/') + makeUniqueId(true) + QStringLiteral(".png");
}

} // namespace

MMergeSlider::MMergeSlider(int width, int height, QWidget* parent)
    : MBaseWidget(width, height, parent)
    , m_jobControl(std::make_shared<StripJobControl>())
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(16, 10, 16, 10);

    slider = new MSlider(Qt::Horizontal, this);
    layout->addWidget(slider);
    slider->setWindowFlags(Qt::WindowStaysOnTopHint);
    slider->setObjectName(QStringLiteral("mergeSlidbar"));
    slider->setAttribute(Qt::WA_TranslucentBackground);
    // The slider is 20 pixels shorter than the widget, matching the layout's top and bottom
    // margins of 10.
    connect(this, &MBaseWidget::onShow, this, [this](int, int h) {
        if (slider)
            slider->setFixedHeight(h - 20);
    });
    slider->setBackgroundImageCount(kDefaultCells);
    // Queued, so a signal sent from a pool thread runs the slider's repaint on the GUI thread.
    connect(this, SIGNAL(sigRepaint()), slider, SLOT(repaint()), Qt::QueuedConnection);
}

MMergeSlider::~MMergeSlider()
{
    // Jobs hold their own shared pointer to this control, so it outlives the widget and they can
    // still read the flag after it is gone.
    QMutexLocker lock(&m_jobControl->mutex);
    m_jobControl->cancelled = true;
}

void MMergeSlider::loadVideoStrip(const QString& videoFile, qint64 duration)
{
    if (videoFile.isEmpty()) {
        slider->setBackgroundImage(kDefaultStrip);
        return;
    }
    const QString stripPath = newStripPath();
    slider->setBackgroundImage(stripPath);
    // A duration of 0 is probed from the file in seconds and turned into milliseconds: 2.5 becomes
    // 2500.
    if (duration == 0)
        duration = qint64(double(MTimelineUtils::getMediaDuration(videoFile)) * 1000.0);
    if (duration == 0)
        duration = kFallbackDurationMs;
    startStripJob(videoFile, stripPath, duration);
}

void MMergeSlider::loadTileStrip(MListViewItem* tile)
{
    if (!tile) {
        slider->setBackgroundImage(QString());
        return;
    }
    MItemData* record = tile->itemData;
    const qint64 duration = record ? record->getMaxDuration(false) : 0;
    // A null tile clears the background; a tile whose record has no duration leaves the current
    // background as it is.
    if (duration == 0)
        return;
    if (!tile->stripPath.isEmpty()) {
        slider->setBackgroundImage(tile->stripPath);
        return;
    }
    tile->stripPath = newStripPath();
    slider->setBackgroundImage(tile->stripPath);
    startStripJob(record->getFilePath(), tile->stripPath, duration);
}

void MMergeSlider::startStripJob(const QString& videoFile, const QString& stripPath, qint64 duration)
{
    // A cell count of 0 or less is reset to 8 on the slider itself, so later strips use it too.
    int cells = slider->getBackgroundImageCount();
    if (cells <= 0) {
        cells = kDefaultCells;
        slider->setBackgroundImageCount(cells);
    }
    // The job reads the slider's size here, on the GUI thread, not from its pool thread.
    auto job = std::make_shared<StripJob>(this, m_jobControl, videoFile, stripPath, duration, slider->width(),
                                          slider->height(), cells);
    // The lambda holds a copy of the shared pointer, which keeps the job alive until its run ends.
    QThreadPool::globalInstance()->start([job] { job->run(); });
}
