#include "export/ExporterPrivate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QGLContext>
#include <QImage>
#include <QMutexLocker>

#include <algorithm>

#include "export/FFmpegWriter.h"
#include "export/PoolReadBack.h"
#include "export/VideoPlaybackThread.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

ExporterPrivate::ExporterPrivate(QObject* parent)
    : QThread(parent)
    , m_previewThread(new VideoPlaybackThread(nullptr))
{
}

ExporterPrivate::~ExporterPrivate()
{
    if (isRunning()) {
        m_stop = true;
        quit();
    }
    wait();
    delete m_previewThread;
}

void ExporterPrivate::setReader(Timeline* timeline)
{
    m_reader = timeline;
}

void ExporterPrivate::setGLWidget(GLDisplayWidget* widget)
{
    if (m_glwidget) {
        qInfo() << "ExporterPrivate::setGLWidget already have m_glwidget: " << m_glwidget;
        return;
    }
    if (!widget || !widget->m_shareWidget) {
        qInfo() << "ExporterPrivate::setGLWidget glwidget: " << widget
                << " glhiddenwidget: " << (widget ? widget->m_shareWidget : nullptr);
        return;
    }
    m_glwidget = widget;
    m_glhiddenwidget = widget->m_shareWidget;
    m_glhiddenwidget->setGLDisplayWidget(widget);
    m_glhiddenwidget->handContextTo(this);
    widget->setShareGLContext();
    widget->m_exporter = this;
}

void ExporterPrivate::setWriter(FFmpegWriter* writer)
{
    m_writer = writer;
}

void ExporterPrivate::setSpeed(float speed)
{
    m_speed = speed;
}

void ExporterPrivate::startPlayback()
{
    m_stop = false;
    if (isRunning())
        return;
    // A loop that ended gave the context back to the main thread: take it again.
    if (m_glhiddenwidget && m_glhiddenwidget->context()->contextHandle()
        && m_glhiddenwidget->context()->contextHandle()->thread() != this)
        m_glhiddenwidget->handContextTo(this);
    {
        QMutexLocker lock(&m_pauseMutex);
        m_loopEnded = false;
        m_pauseState = 0;
    }
    start();
}

void ExporterPrivate::stopPlayback()
{
    // The thread is joined before the objects it uses are closed; a request waiting for a slow
    // decoder ends at once, and its frame is not written.
    Timeline* waiting = m_reader;
    if (isRunning()) {
        m_stop = true;
        if (waiting)
            waiting->interruptRequests(true);
        quit();
    }
    wait();
    if (waiting)
        waiting->interruptRequests(false);
    m_encodeQueue.drain();
    m_previewThread->stopPlayback();
    if (Timeline* timeline = m_reader.exchange(nullptr))
        timeline->Close(true);
    if (FFmpegWriter* writer = m_writer.exchange(nullptr))
        writer->Close();
}

int ExporterPrivate::waiteRealPaused()
{
    QMutexLocker serial(&m_mutexAsynPauseLock);
    {
        QMutexLocker lock(&m_pauseMutex);
        if (!m_loopEnded) {
            m_pauseState = 1;
            // The frame being composed is fetched again on resuming, so a request waiting for a
            // slow decoder may end at once. Interrupted only once the pause is pending: the
            // loop then never writes what the interruption left out.
            Timeline* waiting = m_reader;
            if (waiting)
                waiting->interruptRequests(true);
            while (m_pauseState == 1 && !m_loopEnded)
                m_pauseCondition.wait(&m_pauseMutex);
            if (waiting)
                waiting->interruptRequests(false);
        }
    }
    // A paused export may have its writer swapped or closed: the frames on their way to it
    // are written first.
    m_encodeQueue.drain();
    return 0;
}

void ExporterPrivate::acknowledgePause()
{
    QMutexLocker lock(&m_pauseMutex);
    if (m_pauseState == 1) {
        m_pauseState = 2;
        m_pauseCondition.wakeAll();
    }
}

bool ExporterPrivate::pausePending()
{
    QMutexLocker lock(&m_pauseMutex);
    return m_pauseState == 1;
}

void ExporterPrivate::leaveLoop()
{
    QMutexLocker lock(&m_pauseMutex);
    m_loopEnded = true;
    m_pauseCondition.wakeAll();
}

ExportTimings ExporterPrivate::timings() const
{
    QMutexLocker lock(&m_timingsMutex);
    return m_timings;
}

QVector<ReaderFailure> ExporterPrivate::readerFailures() const
{
    QMutexLocker lock(&m_failuresMutex);
    return m_readerFailures;
}

void ExporterPrivate::clearReaderFailures()
{
    QMutexLocker lock(&m_failuresMutex);
    m_readerFailures.clear();
}

bool ExporterPrivate::noteReaderFailures(const Timeline& timeline)
{
    const QVector<ReaderFailure> failures = timeline.readerFailures();
    if (failures.isEmpty())
        return false;
    QMutexLocker lock(&m_failuresMutex);
    bool added = false;
    for (const ReaderFailure& failure : failures) {
        const bool known = std::any_of(m_readerFailures.begin(), m_readerFailures.end(), [&](const ReaderFailure& f) {
            return f.file == failure.file && f.message == failure.message;
        });
        if (!known) {
            m_readerFailures.append(failure);
            added = true;
        }
    }
    return added;
}

bool ExporterPrivate::interrupted()
{
    return m_stop || pausePending();
}

void ExporterPrivate::putBack(int position)
{
    // Not written: the frame is fetched again when the export resumes.
    m_position = position - 1;
    acknowledgePause();
    emit sigPositionChanged(m_position);
}

void ExporterPrivate::GLPainted()
{
}

bool ExporterPrivate::takeContext()
{
    for (;;) {
        if (m_stop)
            return false;
        m_glhiddenwidget->makeCurrent();
        if (m_glwidget->context() && QGLContext::currentContext() && m_glhiddenwidget->context()
            && QGLContext::currentContext())
            return true;
        acknowledgePause();
        msleep(20);
        m_glhiddenwidget->doneCurrent();
    }
}

void ExporterPrivate::run()
{
    m_previewThread->startPlayback();
    if (!m_glwidget || !m_glhiddenwidget) {
        qInfo() << "ExporterPrivate::run error. m_glwidget: " << m_glwidget
                << " m_glhiddenwidget: " << m_glhiddenwidget;
        leaveLoop();
        return;
    }
    if (takeContext()) {
        m_glhiddenwidget->doneCurrent();
        m_glhiddenwidget->makeCurrent();
        GLHiddenWidget::getGPUInfo();
        m_glhiddenwidget->doneCurrent();
        m_glhiddenwidget->initializeGLProgram();
        m_glhiddenwidget->createBindFramebufferTexture();

        while (!m_stop) {
            m_glhiddenwidget->initialForBackThread();
            const float speed = m_speed;
            Timeline* timeline = m_reader;
            FFmpegWriter* writer = m_writer;
            const long long duration = timeline ? timeline->Duration() : 0;
            if (speed == 0.0f || !writer || !timeline
                || static_cast<float>(m_position) + speed > static_cast<float>(duration)) {
                acknowledgePause();
                msleep(44);
                continue;
            }
            const float next = static_cast<float>(m_position) + speed;
            if (next >= 1.0f && next <= static_cast<float>(duration))
                m_position = static_cast<int>(next);
            exportFrame(*timeline, *writer);
        }
    }
    forgetLastRead();
    releaseReadBacks();
    // Give the context back to the main thread, where the owner closes the timeline.
    m_glhiddenwidget->handContextTo(QCoreApplication::instance()->thread());
    leaveLoop();
}

void ExporterPrivate::exportFrame(Timeline& timeline, FFmpegWriter& writer)
{
    const int position = m_position;
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<Frame> frame = timeline.GetFrame(position);
    double composeSeconds = secondsSince(timer);
    if (!frame || frame->number <= 0 || frame->fbo_idx < 0) {
        qInfo() << "ExporterPrivate::run error. frame is null or frame->number<=0.";
    } else if (interrupted()) {
        frame.reset();
        putBack(position);
        return;
    } else {
        timer.restart();
        const QSize planarSize = writer.PlanarPictureSize();
        std::shared_ptr<const AVFrame> planar = planarSize.isEmpty() ? nullptr : readPlanar(*frame, planarSize);
        std::shared_ptr<QImage> picture = planar ? nullptr : readBack(*frame);
        const double readBackSeconds = secondsSince(timer);
        if (previewDue()) {
            if (planar)
                preview(frame->fbo_idx);
            else if (picture)
                preview(*picture);
        }
        // The writer gets a frame of its own. The composed frame may be a reader's cached one,
        // which the timeline hands out again for the next position (a picture shown for two
        // frames) and this thread then changes while the encode thread still reads it.
        auto written = std::make_shared<Frame>(position, nullptr);
        if (!planar)
            written->AddImage(picture ? picture : std::make_shared<QImage>(), true);
        // The picture is in memory now: the pool entry goes back here, on the thread that owns
        // the pool, not on the encode thread.
        frame->SetFboIdx(-1);
        frame.reset();

        timer.restart();
        std::shared_ptr<Frame> audio = timeline.GetAudioFrame(position);
        composeSeconds += secondsSince(timer);
        {
            QMutexLocker lock(&m_timingsMutex);
            m_timings.compose += composeSeconds;
            m_timings.readBack += readBackSeconds;
        }
        if (interrupted()) {
            // The sound may lack what the interruption cut short.
            putBack(position);
            return;
        }
        // A clip that could not give this frame's picture or sound failed the export: what was
        // composed in its place is never written.
        if (noteReaderFailures(timeline)) {
            acknowledgePause();
            emit sigPositionChanged(position);
            return;
        }
        m_encodeQueue.push(&writer, std::move(written), std::move(audio), std::move(planar));
    }
    // Before the position goes out, so a caller hearing it sees this frame's failures.
    noteReaderFailures(timeline);
    acknowledgePause();
    emit sigPositionChanged(position);
}

std::shared_ptr<QImage> ExporterPrivate::readBack(Frame& frame)
{
    if (frame.fbo_idx >= 0 && frame.fbo_idx == m_lastReadIdx && m_lastRead)
        return m_lastRead;
    // The composed entry is read as it is: its rows stay bottom-up and the converter walks them
    // upwards, so neither a copy pass nor a flip is needed. Reading waits for the passes.
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "ExporterPrivate::run error m_glhiddenwidget->makeCurrentOut";
    auto picture = std::make_shared<QImage>(PoolReadBack::readRows(*m_glhiddenwidget, frame.fbo_idx));
    m_glhiddenwidget->doneCurrentOut();
    forgetLastRead();
    if (picture->isNull()) {
        qInfo() << "ExporterPrivate::run error. no fbo";
        return nullptr;
    }
    m_lastReadIdx = m_glhiddenwidget->shareFbo(frame.fbo_idx);
    if (m_lastReadIdx >= 0)
        m_lastRead = picture;
    return picture;
}

std::shared_ptr<const AVFrame> ExporterPrivate::readPlanar(Frame& frame, QSize size)
{
    if (frame.fbo_idx >= 0 && frame.fbo_idx == m_lastReadIdx && m_lastPlanar)
        return m_lastPlanar;
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "ExporterPrivate::run error m_glhiddenwidget->makeCurrentOut";
    std::shared_ptr<const AVFrame> planes = m_planarReadBack.read(*m_glhiddenwidget, frame.fbo_idx, size);
    m_glhiddenwidget->doneCurrentOut();
    forgetLastRead();
    if (!planes)
        return nullptr;
    m_lastReadIdx = m_glhiddenwidget->shareFbo(frame.fbo_idx);
    if (m_lastReadIdx >= 0)
        m_lastPlanar = planes;
    return planes;
}

void ExporterPrivate::forgetLastRead()
{
    if (m_lastReadIdx >= 0 && m_glhiddenwidget->isPoolIndex(m_lastReadIdx))
        m_glhiddenwidget->resetFboUsed(m_lastReadIdx);
    m_lastReadIdx = -1;
    m_lastRead.reset();
    m_lastPlanar.reset();
}

void ExporterPrivate::releaseReadBacks()
{
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        return;
    m_planarReadBack.release();
    m_previewReadBack.release();
    m_glhiddenwidget->doneCurrentOut();
}

bool ExporterPrivate::previewDue()
{
    if (iRenderRate < 1) {
        qInfo() << "ExporterPrivate::run error. iRenderRate: " << iRenderRate;
        iRenderRate = 10;
    }
    // Counted before the increment, so the first picture after a restart is previewed.
    return m_renderCount++ % iRenderRate == 0;
}

void ExporterPrivate::preview(const QImage& picture)
{
    const int width = iPicScaleWidth;
    const int height = iPicScaleHeight;
    if (width < 1 || height < 1) {
        qInfo() << "ExporterPrivate::run error. iPicScaleWidth: " << width << " iPicScaleHeight: " << height;
        return;
    }
    // The picture's rows are bottom-up: the small preview is flipped, not the picture.
    m_previewThread->render(std::make_shared<QImage>(
        picture.scaled(width, height, Qt::KeepAspectRatio, Qt::FastTransformation).mirrored()));
}

void ExporterPrivate::preview(int fboIdx)
{
    const int width = iPicScaleWidth;
    const int height = iPicScaleHeight;
    if (width < 1 || height < 1) {
        qInfo() << "ExporterPrivate::run error. iPicScaleWidth: " << width << " iPicScaleHeight: " << height;
        return;
    }
    if (m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "ExporterPrivate::run error m_glhiddenwidget->makeCurrentOut";
    QImage small = m_previewReadBack.read(*m_glhiddenwidget, fboIdx, QSize(width, height));
    m_glhiddenwidget->doneCurrentOut();
    if (!small.isNull())
        m_previewThread->render(std::make_shared<QImage>(std::move(small)));
}
