/*
 * Builds the objects the export panel uses: the hidden and display GL widgets, a timeline holding
 * one test-pattern clip, and an exporter whose thread is started at construction and stopped in
 * the destructor. openWriter makes an opened writer, start hands it to the exporter, and exportAll
 * waits on the positions the exporter reports and then closes the writer.
 */
#include "ExportRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "model/Clip.h"

ExportRig::ExportRig(const Settings& settings)
    : settings(settings)
    , hidden(std::make_unique<GLHiddenWidget>(format))
    , display(std::make_unique<GLDisplayWidget>(format, hidden.get()))
{
    timeline = std::make_unique<Timeline>(display.get(), settings.canvas.width(), settings.canvas.height(),
                                          settings.fps, settings.sampleRate, 2, CHANNEL_LAYOUT_STEREO);
    TestPatternReader::Options options;
    options.fps = settings.fps;
    options.frames = settings.frames;
    options.sampleRate = settings.sampleRate;
    options.picture = settings.canvas;
    reader = std::make_unique<TestPatternReader>(options);
    reader->SetGLWidget(timeline.get());

    // Begin and End bracket the edit that adds the clip.
    timeline->Begin();
    bool existed = false;
    Clip* clip = Clip::NewObject(ObjectKey{timeline.get(), QStringLiteral("main")}, existed);
    clip->position = 0.0f;
    clip->start = 0.0f;
    // Length in seconds, for example 60 frames at 30 fps give 2.0.
    clip->end = static_cast<float>(settings.frames / settings.fps.ToDouble());
    clip->Reader(reader.get());
    timeline->AddClip(clip);
    timeline->End();

    // Fills `positions`, which exportAll's wait reads.
    QObject::connect(&exporter, &Exporter::sigPositionChanged, [this](qint64 position) { positions.push_back(position); });
    exporter.setGLWidget(display.get());
    exporter.setDisplayWidget(&previews, 64, 64, settings.previewRate);
    exporter.start();
}

ExportRig::~ExportRig()
{
    exporter.stopThread();
    timeline->Begin();
    timeline->End();
}

std::unique_ptr<FFmpegWriter> ExportRig::openWriter(const QString& path, const std::string& videoCodec,
                                                    const std::string& audioCodec)
{
    auto writer = std::make_unique<FFmpegWriter>(path.toStdString(), display.get());
    writer->SetVideoOptions(true, videoCodec, settings.fps, settings.canvas.width(), settings.canvas.height(),
                            Fraction(1, 1), false, false, 1000000);
    writer->SetAudioOptions(true, audioCodec, settings.sampleRate, 2, CHANNEL_LAYOUT_STEREO, 128000);
    writer->Open();
    return writer;
}

void ExportRig::start(FFmpegWriter& writer)
{
    exporter.pause();
    exporter.open(timeline.get());
    exporter.setWriter(&writer);
    exporter.restart();
}

bool ExportRig::exportAll(FFmpegWriter& writer, const std::function<void(qint64)>& onPosition)
{
    // Clearing the list keeps a previous export's last position from ending this wait at once.
    positions.clear();
    QMetaObject::Connection watch;
    if (onPosition)
        watch = QObject::connect(&exporter, &Exporter::sigPositionChanged, onPosition);
    start(writer);
    const long long duration = timeline->Duration();
    // Done when the latest reported position equals the timeline duration.
    const bool finished = waitFor([&] { return !positions.empty() && positions.back() == duration; });
    // Disconnecting stops `onPosition`, which may hold references to the caller's locals, from
    // being called after the return.
    QObject::disconnect(watch);
    exporter.stop();
    writer.Close();
    return finished;
}

bool ExportRig::waitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        // Delivers the exporter's queued position signals to the handlers on this thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}
