/*
 * A one-slot mailbox between render() and the thread loop. render() stores the newest picture and
 * wakes the thread, which takes the picture under the mutex and emits it outside the lock.
 * stopPlayback() sets the flag, drops the slot and joins the thread.
 */
#include "export/VideoPlaybackThread.h"

#include <QMutexLocker>

VideoPlaybackThread::VideoPlaybackThread(QObject* parent)
    : QThread(parent)
{
}

VideoPlaybackThread::~VideoPlaybackThread()
{
    stopPlayback();
}

void VideoPlaybackThread::render(std::shared_ptr<QImage> picture)
{
    QMutexLocker lock(&m_mutex);
    m_image = std::move(picture);
    m_condition.wakeOne();
}

void VideoPlaybackThread::startPlayback()
{
    {
        QMutexLocker lock(&m_mutex);
        // Clearing the flag lets a stopped thread be started again.
        m_stop = false;
    }
    if (!isRunning())
        start();
}

void VideoPlaybackThread::stopPlayback()
{
    {
        // Under the lock, so the thread cannot miss the request between its check and its wait.
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_image.reset();
        m_condition.wakeAll();
    }
    wait();
}

void VideoPlaybackThread::run()
{
    for (;;) {
        std::shared_ptr<QImage> picture;
        {
            QMutexLocker lock(&m_mutex);
            while (!m_stop && !m_image)
                m_condition.wait(&m_mutex);
            if (m_stop)
                return;
            // The picture is emitted after unlocking, so render() can store the next one
            // meanwhile.
            picture = std::move(m_image);
            m_image.reset();
        }
        emit renderedImage(*picture);
    }
}
