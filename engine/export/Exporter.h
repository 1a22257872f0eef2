#pragma once

#include <QObject>
#include <QVector>

#include "export/ExportTimings.h"
#include "model/ReaderFailure.h"

class ExporterPrivate;
class FFmpegWriter;
class GLDisplayWidget;
class QWidget;
class Timeline;

// Encodes a Timeline into a file through an FFmpegWriter, frame by frame, on its own export
// thread, and sends a scaled preview of every few pictures to a widget. The caller watches
// sigPositionChanged: the export is complete when the position (the frame last handled, from
// 1) reaches the duration.
//
// One export: pause, open(timeline), setWriter, restart; pause and start to pause and resume;
// stop at the end or to cancel, then close and delete the writer and the timeline.
//
// Threads: every call on the GUI thread. Rebuild the timeline or swap the writer only while
// paused.
class Exporter : public QObject
{
    Q_OBJECT
public:
    Exporter();
    // Ends both threads (closing nothing).
    ~Exporter() override;

    // Gives the display widget's hidden widget (the rendering context) to the export thread;
    // once, before the first start.
    void setGLWidget(GLDisplayWidget* widget);
    // Previews go to `widget`'s slot slotGetOneFrame(const QImage&) (queued), scaled into
    // width x height, one for every `rate` pictures.
    void setDisplayWidget(QWidget* widget, int width, int height, int rate);
    // Takes the timeline to export (not owned) and announces its duration. Always true.
    bool open(Timeline* timeline);
    void setWriter(FFmpegWriter* writer);
    // Frames to advance per iteration (1 exports every frame, 0 pauses). Always true.
    bool speed(float speed);
    // Ends both threads, then closes the timeline and the writer still attached.
    void stopThread();
    // Time spent so far in each stage, the attached writer's included.
    ExportTimings timings() const;
    // Clips whose media could not be read since the last restart (a missing, empty, cut-off or
    // foreign file): the written file lacks their pictures and sound, so the export has failed
    // even when the writer has not. Any thread.
    QVector<ReaderFailure> ReaderFailures() const;

    ExporterPrivate* m_private = nullptr; // owned
    bool m_started = false;
    Timeline* m_timeline = nullptr; // not owned

signals:
    void sigDurationChanged(qint64 duration);
    void sigPositionChanged(qint64 position);

public slots:
    // Speed 1; starts the export thread the first time.
    void start();
    // From the first frame again.
    void restart();
    // Speed 0; returns once the export thread has seen it (at once when it does not run).
    void pause();
    // Pauses and detaches the writer and the timeline; the thread idles.
    void stop();
    void durationChanged(qint64 duration);
    void positionChanged(qint64 position);
};
