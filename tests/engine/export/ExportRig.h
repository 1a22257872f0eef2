#pragma once

#include <QGLFormat>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestPatternReader.h"
#include "export/Exporter.h"
#include "export/FFmpegWriter.h"
#include "model/Fraction.h"
#include "model/Timeline.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

// Receives the exporter's previews as the export panel does.
class PreviewSink : public QWidget
{
    Q_OBJECT
public:
    std::vector<QImage> pictures;

public slots:
    void slotGetOneFrame(const QImage& image) { pictures.push_back(image); }
};

// What the export panel has: a rendering context, a display widget, an exporter with its
// preview sink, and a timeline of one pattern clip that fills the canvas for its whole length
// (frame n shows TestPatternReader::colourOf(n) and the sine runs on).
class ExportRig
{
public:
    struct Settings {
        QSize canvas{160, 90};
        Fraction fps{30, 1};
        int sampleRate = 44100;
        long long frames = 60;
        int previewRate = 5;
    };

    explicit ExportRig(const Settings& settings);
    ExportRig()
        : ExportRig(Settings())
    {
    }
    ~ExportRig();

    // A writer for `path` with the rig's size, rate and sound and the given encoders, opened.
    std::unique_ptr<FFmpegWriter> openWriter(const QString& path, const std::string& videoCodec,
                                             const std::string& audioCodec);
    // Starts an export through `writer` as the export panel does: pause, open, setWriter, restart.
    void start(FFmpegWriter& writer);
    // Runs one export through `writer` as the export panel does (pause, open, setWriter,
    // restart, wait for the last position, stop) and closes the writer. `onPosition` sees
    // every position on the GUI thread. False when the last position did not come in time.
    bool exportAll(FFmpegWriter& writer, const std::function<void(qint64)>& onPosition = {});

    // Spins the event loop until `done` or the time-out.
    static bool waitFor(const std::function<bool()>& done, int milliseconds = 60000);

    Settings settings;
    QGLFormat format = QGLFormat::defaultFormat();
    std::unique_ptr<GLHiddenWidget> hidden;
    std::unique_ptr<GLDisplayWidget> display;
    std::unique_ptr<TestPatternReader> reader;
    std::unique_ptr<Timeline> timeline;
    PreviewSink previews;
    Exporter exporter;
    std::vector<qint64> positions; // every position the exporter reported
};
