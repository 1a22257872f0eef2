/*
 * A GUI-thread front for ExporterPrivate, the thread that does the export. Its calls set the
 * private object's timeline, writer, speed and preview settings. Its signals pass on the private
 * thread's position and the timeline's duration.
 */
#include "export/Exporter.h"

#include <QWidget>

#include "export/ExporterPrivate.h"
#include "export/FFmpegWriter.h"
#include "export/VideoPlaybackThread.h"
#include "model/Timeline.h"

Exporter::Exporter()
    : m_private(new ExporterPrivate(nullptr))
{
    // Queued, so the position emitted on the export thread is re-emitted on this object's thread.
    connect(m_private, SIGNAL(sigPositionChanged(qint64)), this, SLOT(positionChanged(qint64)),
            Qt::QueuedConnection);
}

Exporter::~Exporter()
{
    delete m_private;
}

void Exporter::setGLWidget(GLDisplayWidget* widget)
{
    m_private->setGLWidget(widget);
}

void Exporter::setDisplayWidget(QWidget* widget, int width, int height, int rate)
{
    if (widget) {
        connect(m_private->m_previewThread, SIGNAL(renderedImage(const QImage&)), widget,
                SLOT(slotGetOneFrame(const QImage&)));
    }
    m_private->iPicScaleWidth = width;
    m_private->iPicScaleHeight = height;
    m_private->iRenderRate = rate;
}

bool Exporter::open(Timeline* timeline)
{
    m_timeline = timeline;
    m_private->setReader(timeline);
    if (timeline) {
        // UniqueConnection keeps repeated opens of the same timeline from connecting twice.
        connect(timeline, SIGNAL(sigDurationChanged(qint64)), this, SLOT(durationChanged(qint64)),
                Qt::UniqueConnection);
        emit sigDurationChanged(timeline->Duration());
    }
    return true;
}

void Exporter::setWriter(FFmpegWriter* writer)
{
    m_private->setWriter(writer);
}

void Exporter::start()
{
    m_private->setSpeed(1.0f);
    // Only the first start launches the thread; later starts just set the speed, until stopThread
    // clears m_started.
    if (!m_started) {
        m_private->startPlayback();
        m_started = true;
    }
}

void Exporter::restart()
{
    // With the position at 0, the loop's next frame is 0 + 1 = 1; a render count of 0 makes that
    // first picture previewed.
    m_private->m_position = 0;
    m_private->m_renderCount = 0;
    m_private->clearReaderFailures();
    start();
}

void Exporter::pause()
{
    m_private->setSpeed(0.0f);
    m_private->waiteRealPaused();
}

bool Exporter::speed(float speed)
{
    m_private->setSpeed(speed);
    return true;
}

void Exporter::stop()
{
    pause();
    m_private->setWriter(nullptr);
    // Without a writer or a timeline, the export loop only acknowledges pauses and sleeps.
    m_private->setReader(nullptr);
}

void Exporter::stopThread()
{
    m_private->stopPlayback();
    m_started = false;
}

ExportTimings Exporter::timings() const
{
    ExportTimings timings = m_private->timings();
    if (FFmpegWriter* writer = m_private->m_writer) {
        const ExportTimings written = writer->Timings();
        // The private object fills compose and readBack; the writer supplies convert and encode,
        // which it performs.
        timings.convert = written.convert;
        timings.encode = written.encode;
    }
    return timings;
}

QVector<ReaderFailure> Exporter::ReaderFailures() const
{
    return m_private->readerFailures();
}

void Exporter::durationChanged(qint64 duration)
{
    emit sigDurationChanged(duration);
}

void Exporter::positionChanged(qint64 position)
{
    emit sigPositionChanged(position);
}
