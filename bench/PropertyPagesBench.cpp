// Costs of editing through the item property pages, as the user feels them:
// - a brightness drag step on the media page until the preview's frame is composed again
//   (goal: under 50 ms, one preview tick at 20 fps);
// - a keystroke in the caption editor until the frame with the new script is composed, for
//   scripts of 10 and 500 dialogue lines (goal: under 50 ms for 10 lines);
// - opening the media page on an item with the motion catalogue of content/effects/motion.ini,
//   every preset tile delivered (goal: under 100 ms warm; the first, cold opening is printed
//   apart).
// Prints p50 and p95. Needs a display (xvfb-run, Mesa's software OpenGL).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGLFormat>
#include <QImage>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "editor/MCaptionProperty.h"
#include "editor/MEditor.h"
#include "editor/MMedialProperty.h"
#include "library/MListView.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "project/CatalogueLists.h"
#include "project/EffectCatalogues.h"
#include "project/MCaption.h"
#include "project/MItemData.h"
#include "project/MMotion.h"
#include "project/MTimelineUtils.h"
#include "render/GLDisplayWidget.h"
#include "render/GLHiddenWidget.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"

namespace {

const QSize kPreview(640, 360);

// One hidden GL widget and one display sharing a format. format is declared first, so it is
// initialised before display reads it. The constructor binds the context to the calling thread,
// builds the programs and creates the framebuffer texture before any timeline composes.
struct Canvas {
    Canvas()
        : hidden(QGLFormat::defaultFormat())
        , display(format, &hidden)
    {
        hidden.contextThread = QThread::currentThread();
        hidden.initializeGLProgram();
        hidden.setGLSize(kPreview.width(), kPreview.height());
        hidden.createBindFramebufferTexture();
    }

    QGLFormat format = QGLFormat::defaultFormat();
    GLHiddenWidget hidden;
    GLDisplayWidget display;
};

Canvas& canvas()
{
    // Made on the first call and never destroyed, so it outlives every Preview, whose timeline
    // holds a pointer to its display.
    static Canvas* made = new Canvas;
    return *made;
}

// A preview timeline built from item records by the program's own builder.
class Preview
{
public:
    // The timeline runs at 20 frames per second, with 44100 Hz stereo sound, on the preview size;
    // buildTimeline fills it from the item records.
    explicit Preview(const QList<MItemData*>& items, qint64 durationMs)
        : m_timeline(&canvas().display, kPreview.width(), kPreview.height(), Fraction(20, 1), 44100, 2,
                     CHANNEL_LAYOUT_STEREO)
    {
        MTimelineUtils::buildTimeline(items, &m_timeline, false, durationMs);
    }

    // Rebuilding from an empty list with zero duration empties the timeline before its
    // destruction.
    ~Preview() { MTimelineUtils::buildTimeline({}, &m_timeline, false, 0); }

    // glFinish after making the hidden context current makes the timing include the GPU's work.
    // The result is true only when a frame came back holding a pool entry (fbo_idx of 0 or more).
    bool compose(long long number)
    {
        std::shared_ptr<Frame> frame = m_timeline.GetFrame(number);
        canvas().hidden.makeCurrent();
        glFinish();
        return frame && frame->fbo_idx >= 0;
    }

private:
    Timeline m_timeline;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()))];
}

void report(benchmark::State& state, const std::vector<double>& milliseconds, double goal)
{
    state.counters["p50_ms"] = percentile(milliseconds, 0.50);
    state.counters["p95_ms"] = percentile(milliseconds, 0.95);
    // goal_ms is printed only for a positive goal; the 500-line caption run passes 0 and has none.
    if (goal > 0)
        state.counters["goal_ms"] = goal;
}

// Returns the path it was given, so a caller can save and list the file in one expression.
QString writePicture(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

void BM_BrightnessDragToFrame(benchmark::State& state)
{
    QTemporaryDir dir;
    QObject owner;
    // Parented to owner, so the item is deleted with owner when the function returns.
    auto* item = new MItemData(&owner);
    item->itemtype = ItemTypeVideo;
    item->id = QStringLiteral("bench_picture");
    item->imageFiles << writePicture(dir.filePath(QStringLiteral("photo.png")), QSize(1920, 1080), QColor(120, 90, 60));
    item->imageWidth = 1920;
    item->imageHeight = 1080;
    item->endtime = item->max_duration = 5000;
    Preview preview({item}, 5000);
    MMedialProperty page(nullptr);
    page.show();
    page.setImageData(item, TraceTypeMain, 0);
    QSlider* slider = page.brightnessBar->slider();
    // A first composition at frame 10 (0.5 s at 20 fps) must succeed before timing; otherwise the
    // run is skipped.
    if (!preview.compose(10)) {
        state.SkipWithError("no composed picture");
        return;
    }
    std::vector<double> milliseconds;
    int step = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Values cycle through 20 to 59: step 0 gives 20, step 39 gives 59 and step 40 gives 20
        // again, so every step changes the value.
        slider->setValue(20 + step++ % 40); // one move of a drag
        preview.compose(10);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        milliseconds.push_back(elapsed.count());
        state.SetIterationTime(elapsed.count() / 1000.0);
    }
    report(state, milliseconds, 50);
}
BENCHMARK(BM_BrightnessDragToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

QString captionScript(int lines)
{
    QString text = QStringLiteral(
        "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: 720\r\n\r\n[V4+ Styles]\r\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
        "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
        "MarginL, MarginR, MarginV, Encoding\r\nStyle: Default,DejaVu Sans,60,&H00FFFFFF,&H00FFFFFF,&H00000000,"
        "&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,10,1\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, "
        "Name, MarginL, MarginR, MarginV, Effect, Text\r\n");
    for (int i = 0; i < lines; ++i) {
        const QTime start = QTime(0, 0).addMSecs(i * 500);
        const QTime end = start.addMSecs(500);
        text += QStringLiteral("Dialogue: 0,%1,%2,Default,,0,0,0,,Line\\hnumber\\h%3\r\n")
                    .arg(start.toString(QStringLiteral("H:mm:ss.zz")), end.toString(QStringLiteral("H:mm:ss.zz")))
                    .arg(i);
    }
    return text;
}

void BM_CaptionKeystrokeToFrame(benchmark::State& state)
{
    // Line count of the script, 10 or 500, from the benchmark argument.
    const int lines = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QObject owner;
    MCaption withoutVideo;
    withoutVideo.rootDir = dir.path() + QStringLiteral("/mcatpion/");
    withoutVideo.folder = QStringLiteral("plain");
    withoutVideo.video = QStringLiteral("plain.mp4");
    auto* item = new MItemData(&owner);
    item->itemtype = ItemTypeCaption;
    item->id = QStringLiteral("bench_caption");
    item->timelineLayer = 30;
    // Each line lasts 500 ms, so 10 lines give 5000 ms and 500 lines give 250000 ms.
    item->endtime = item->max_duration = qint64(lines) * 500;
    // The tag points to a stack MCaption whose root lies in the temporary folder; the item must
    // not outlive this function.
    item->tag = &withoutVideo;
    item->assContent = captionScript(lines);
    Preview preview({item}, item->endtime);
    MCaptionProperty page(nullptr);
    page.show();
    // Copies each edit into the item and emits its "ass" change, the path by which the preview
    // sees the new script.
    QObject::connect(&page, &MCaptionProperty::onTextChanged, [item](const QString& text) {
        item->assContent = text;
        emit item->valuedChanged(QStringLiteral("ass"));
    });
    page.setImageData(item, TraceTypeText);
    QTextEdit* field = page.editor->textEdit;
    QTextCursor cursor = field->textCursor();
    // Moving the cursor to the end makes each typed 'a' append to the script's last line.
    cursor.movePosition(QTextCursor::End);
    field->setTextCursor(cursor);
    // Frame 5 is 0.25 s in, inside the first dialogue line (0 to 500 ms).
    if (!preview.compose(5)) {
        state.SkipWithError("no composed picture");
        return;
    }
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // sendEvent delivers synchronously, so the text change and its handler finish before
        // compose starts.
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(field, &release);
        preview.compose(5);
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        milliseconds.push_back(elapsed.count());
        state.SetIterationTime(elapsed.count() / 1000.0);
    }
    // Only the 10-line script has a goal.
    report(state, milliseconds, lines <= 10 ? 50 : 0);
}
BENCHMARK(BM_CaptionKeystrokeToFrame)->Arg(10)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The motion catalogue of the default content, with a thumbnail written for every preset.
int loadMotionCatalogue()
{
    const QString ini = QStringLiteral(VORLIN_SOURCE_DIR "/content/effects/motion.ini");
    // Clearing first makes the returned count reflect only this file's presets.
    clearMotionList();
    loadMotionList(ini);
    for (MMotion* motion : qAsConst(motionList)) {
        // The thumbnail's folder is made first, since saving the picture does not create it.
        QDir().mkpath(QFileInfo(motion->thumbnailPath).path());
        writePicture(motion->thumbnailPath, QSize(116, 65), QColor(60, 120, 140));
    }
    return motionList.size();
}

// Times the construction, showing and filling of a new page until it lists the given number of
// tiles, polling events every millisecond and giving up after 5 s, plus one last event pass. The
// elapsed time is read before the page is destroyed on return, so destruction is untimed.
double openMediaPage(MItemData* item, int tiles)
{
    QElapsedTimer clock;
    clock.start();
    auto page = std::make_unique<MMedialProperty>(nullptr);
    page->resize(1100, 600);
    page->show();
    page->setImageData(item, TraceTypeMain, 1);
    while (page->motionList->getItems(false)->size() < tiles && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_OpenMediaPage(benchmark::State& state)
{
    const int tiles = loadMotionCatalogue();
    if (tiles == 0) {
        state.SkipWithError("no motion catalogue");
        return;
    }
    QObject owner;
    auto* item = new MItemData(&owner);
    item->itemtype = ItemTypeVideo;
    // The first opening runs before the timed loop and is printed apart as the cold figure; the 20
    // iterations measure warm openings.
    item->initDuration(4000);
    std::printf("media page, cold opening with %d presets: %.1f ms\n", tiles, openMediaPage(item, tiles));
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const double elapsed = openMediaPage(item, tiles);
        milliseconds.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
    }
    report(state, milliseconds, 100);
}
BENCHMARK(BM_OpenMediaPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    return runRegisteredBenchmarks(argc, argv);
}
