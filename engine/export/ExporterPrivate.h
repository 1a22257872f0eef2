#pragma once

#include <QMutex>
#include <QVector>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

#include "export/EncodeQueue.h"
#include "export/ExportTimings.h"
#include "export/PlanarReadBack.h"
#include "export/PreviewReadBack.h"
#include "model/ReaderFailure.h"
#include "render/ExportPaintHook.h"

class FFmpegWriter;
class Frame;
class GLDisplayWidget;
class GLHiddenWidget;
class Timeline;
class VideoPlaybackThread;
struct AVFrame;

// The export thread: renders the timeline's frames one after the other in the hidden widget's
// context, reads each picture back (converted on the GPU into the encoder's form when the
// writer takes it so), sends every iRenderRate-th one scaled to the preview
// thread, and hands picture and sound to the writer through the encode queue, whose thread
// converts and encodes a frame while this one composes the next. It advances m_position by m_speed frames
// per iteration and idles while the speed is 0, without a writer or timeline, or past the end.
//
// Threads: controlled from the GUI thread. The timeline and writer are swapped only while the
// loop is paused (waiteRealPaused), so the loop never uses one that is being changed or closed.
class ExporterPrivate : public QThread, public ExportPaintHook
{
    Q_OBJECT
public:
    explicit ExporterPrivate(QObject* parent);
    // Ends both threads; closes neither the timeline nor the writer.
    ~ExporterPrivate() override;

    void setReader(Timeline* timeline);
    // Takes the display widget and its hidden widget's context for this thread; once, before
    // the thread starts.
    void setGLWidget(GLDisplayWidget* widget);
    void setWriter(FFmpegWriter* writer);
    void setSpeed(float speed);
    void startPlayback();
    // Ends the export thread and the preview thread, then closes the timeline and the writer
    // and forgets them.
    void stopPlayback();
    // Blocks until the loop has seen the pause request and the frames it handed on are
    // written; returns at once when the loop does not run and nothing is in flight. Returns 0.
    int waiteRealPaused();
    // Time spent composing and reading back so far.
    ExportTimings timings() const;
    // Clips whose readers failed to open since the last clearReaderFailures. Any thread.
    QVector<ReaderFailure> readerFailures() const;
    void clearReaderFailures();

    // --- Set by the GUI thread, read by the loop
    std::atomic<Timeline*> m_reader{nullptr};
    GLDisplayWidget* m_glwidget = nullptr; // set once, before the thread starts
    GLHiddenWidget* m_glhiddenwidget = nullptr;
    std::atomic<FFmpegWriter*> m_writer{nullptr};
    std::atomic<bool> m_stop{false};
    std::atomic<float> m_speed{1.0f};
    std::atomic<int> m_position{0}; // frame last handled; written by the GUI only while paused
    VideoPlaybackThread* m_previewThread = nullptr; // owned
    std::atomic<int> m_renderCount{0};
    std::atomic<int> iRenderRate{0};
    std::atomic<int> iPicScaleWidth{0};
    std::atomic<int> iPicScaleHeight{0};

signals:
    void sigPositionChanged(qint64 position);

public slots:
    // The display widget reports its paints; the export reads its pictures back itself, so
    // nothing waits for them.
    void GLPainted() override;

protected:
    void run() override;

private:
    // Waits until the hidden widget's context can be made current here; false when a stop
    // came first.
    bool takeContext();
    // Renders, reads back, previews and writes frame m_position.
    void exportFrame(Timeline& timeline, FFmpegWriter& writer);
    // The frame's picture, rows bottom-up as the GPU holds them; null when it has none. A
    // frame showing the entry read last (held since, so it holds the same picture) gives that
    // picture again without reading.
    std::shared_ptr<QImage> readBack(Frame& frame);
    // The frame's picture as 4:2:0 planes of `size`, converted on the GPU; null when it cannot
    // be, and the RGBA picture is read instead. Repeats as readBack does.
    std::shared_ptr<const AVFrame> readPlanar(Frame& frame, QSize size);
    void forgetLastRead();
    // Frees the read-backs' GL objects while the context is still this thread's.
    void releaseReadBacks();
    // Whether this frame's picture goes to the preview; counts the frame.
    bool previewDue();
    // The preview of a picture in memory, rows bottom-up.
    void preview(const QImage& picture);
    // The preview of a pool entry, shrunk on the GPU.
    void preview(int fboIdx);
    // Loop side of the pause handshake.
    void acknowledgePause();
    bool pausePending();
    void leaveLoop();

    // --- Pause handshake, guarded by m_pauseMutex
    int m_pauseState = 0; // 0 never paused, 1 a pause is being waited for, 2 acknowledged
    bool m_loopEnded = true; // the loop is not running
    QMutex m_pauseMutex;
    QWaitCondition m_pauseCondition;
    QMutex m_mutexAsynPauseLock; // held by a pause for its whole duration

    // Takes the timeline's new reader failures; whether there were any.
    bool noteReaderFailures(const Timeline& timeline);
    // A pause or a stop is pending: the timeline's requests may have been cut short.
    bool interrupted();
    // Gives frame `position` back unwritten, for the loop to fetch it again.
    void putBack(int position);

    // --- Export thread only
    int m_lastReadIdx = -1; // pool entry read last, held by the loop
    std::shared_ptr<QImage> m_lastRead; // its picture, when read as RGBA
    std::shared_ptr<const AVFrame> m_lastPlanar; // or as planes
    PlanarReadBack m_planarReadBack;
    PreviewReadBack m_previewReadBack;

    mutable QMutex m_timingsMutex;
    ExportTimings m_timings;
    mutable QMutex m_failuresMutex;
    QVector<ReaderFailure> m_readerFailures;

    // Converts and encodes on its own thread; declared last, so it is drained and joined
    // before anything above goes.
    EncodeQueue m_encodeQueue;
};
