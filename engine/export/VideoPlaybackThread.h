#pragma once

#include <QImage>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <memory>

// The export's preview thread: hands the latest preview picture to the GUI through
// renderedImage, from its own thread, so a slow GUI never holds up the export. A picture that
// arrives before the previous one was delivered replaces it.
class VideoPlaybackThread : public QThread
{
    Q_OBJECT
public:
    explicit VideoPlaybackThread(QObject* parent);
    // Stops the thread if it still runs.
    ~VideoPlaybackThread() override;

    // Any thread: the picture to deliver next.
    void render(std::shared_ptr<QImage> picture);
    // Starts the thread unless it runs.
    void startPlayback();
    // Ends the thread and waits for it; a picture not yet delivered is dropped.
    void stopPlayback();

signals:
    void renderedImage(const QImage& image);

protected:
    void run() override;

private:
    // --- Guarded by m_mutex
    std::shared_ptr<QImage> m_image;
    bool m_stop = false;
    QMutex m_mutex;
    QWaitCondition m_condition;
};
