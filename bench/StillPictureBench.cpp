// Still pictures and captions on a 1920 x 1080 timeline: the time to open a picture and deliver
// its first frame (a 4000 x 3000 JPEG and a 12000 x 8000 PNG, both made here), the peak memory
// that opening the large PNG adds, and the time to render one caption frame.
// Needs a display (run under xvfb-run with Mesa's software OpenGL for comparable figures).

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGLFormat>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>

extern "C" {
#include <libswscale/swscale.h>
}

#include "model/Frame.h"
#include "model/Timeline.h"
#include "readers/QtImageReader.h"
#include "readers/SubtitleReader.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The rendering context and the timeline of every benchmark, on this thread.
struct Stage {
    Stage()
        : hidden(QGLFormat::defaultFormat())
        , display(format, &hidden)
        , timeline(&display, kWidth, kHeight, Fraction(25, 1), 48000, 2, CHANNEL_LAYOUT_STEREO)
    {
        hidden.contextThread = QThread::currentThread();
        hidden.initializeGLProgram();
        hidden.setGLSize(kWidth, kHeight);
        hidden.createBindFramebufferTexture();
    }

    // Waits until the GPU has drawn everything asked of it.
    void finish()
    {
        hidden.makeCurrentOut();
        glFinish();
        hidden.doneCurrentOut();
    }

    QGLFormat format = QGLFormat::defaultFormat();
    GLHiddenWidget hidden;
    GLDisplayWidget display;
    Timeline timeline;
};

// Made once and never destroyed: its widgets must not outlive the application object.
Stage& stage()
{
    static Stage* instance = new Stage;
    return *instance;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A photograph-like picture: smooth gradients with fine texture, so it compresses as photos do.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int grain = (x * 7 + y * 13) % 9;
            row[3 * x] = static_cast<uchar>(x * 255 / width + grain);
            row[3 * x + 1] = static_cast<uchar>(y * 255 / height + grain);
            row[3 * x + 2] = static_cast<uchar>((x + y) % 256);
        }
    }
    return image;
}

QString picture(const char* name, int width, int height)
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    if (!QFile::exists(path))
        photo(width, height).save(path);
    return path;
}

// Resident memory figures of this process in MiB: "VmRSS" now, "VmHWM" the peak.
double memoryMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1.0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1.0;
}

// Starts a new peak: the kernel sets the peak to the current resident size.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Opens a picture in GPU mode and renders its first frame onto the canvas.
void openAndFirstFrame(benchmark::State& state, const char* name, int width, int height)
{
    const QString path = picture(name, width, height);
    Stage& s = stage();
    double peakGrowth = 0.0;
    for (auto _ : state) {
        const double before = memoryMiB("VmRSS");
        const bool peakReset = resetPeakMemory();
        {
            QtImageReader reader;
            reader.m_timeline = &s.timeline;
            reader.SetGLWidget(&s.timeline);
            reader.setFileName(path, true, SWS_BILINEAR, true);
            const std::shared_ptr<Frame> frame = reader.GetFrame(1);
            s.finish();
            if (!frame || frame->fbo_idx < 0)
                state.SkipWithError("no picture");
        }
        if (peakReset)
            peakGrowth = std::max(peakGrowth, memoryMiB("VmHWM") - before);
    }
    state.counters["peak_growth_MiB"] = peakGrowth;
}
BENCHMARK_CAPTURE(openAndFirstFrame, jpeg_4000x3000, "photo.jpg", 4000, 3000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(openAndFirstFrame, png_12000x8000, "photo.png", 12000, 8000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A two-line caption with outline and shadow laid out for the 1080p canvas; `moving` slides it
// across the picture, so libass lays it out anew for every frame.
QByteArray captionScript(bool moving)
{
    const QByteArray placement = moving ? "{\\move(200,900,1700,900)}" : "{\\pos(960,900)}";
    return "[Script Info]\n"
           "ScriptType: v4.00+\n"
           "PlayResX: 1920\n"
           "PlayResY: 1080\n"
           "ScaledBorderAndShadow: yes\n"
           "\n"
           "[V4+ Styles]\n"
           "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
           "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
           "MarginL, MarginR, MarginV, Encoding\n"
           "Style: Default,DejaVu Sans,72,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,1,3,2,2,"
           "10,10,10,1\n"
           "\n"
           "[Events]\n"
           "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
           "Dialogue: 0,0:00:00.00,1:00:00.00,Default,,0,0,0,,"
           + placement + "The quick brown fox jumps\\Nover the lazy dog, 1080p\n";
}

void captionFrame(benchmark::State& state, bool moving)
{
    Stage& s = stage();
    SubtitleReader reader;
    reader.m_timeline = &s.timeline;
    reader.SetGLWidget(&s.timeline);
    QByteArray text = captionScript(moving);
    if (reader.Initial(QString(), text.data(), text.size()) != 0) {
        state.SkipWithError("no script");
        return;
    }
    long long number = 1;
    for (auto _ : state) {
        const std::shared_ptr<Frame> frame = reader.GetFrame(number++);
        s.finish();
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(captionFrame, still_caption_1080p, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(captionFrame, moving_caption_1080p, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
