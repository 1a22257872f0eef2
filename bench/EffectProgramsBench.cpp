// Per-frame cost of every effect of the catalogue at 1920x1080: one pass of its program into a
// pool entry (glFinish included, as every pass into the pool does), transitions with two
// pictures, motions with their direction. After the runs the effects are listed again, sorted
// from the slowest. Run under a display (xvfb-run) with Mesa's software GL.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "readers/FFmpegStartup.h"
#include "render/GLHiddenWidget.h"
#include "render/OvGlobalContext.h"

namespace {

// Size of the test pictures and of the GL surface every pass renders into.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One hidden GL widget shared by every benchmark, with the pool indices of its two stored pictures
// (-1 until canvas() stores them).
struct Canvas {
    std::unique_ptr<GLHiddenWidget> widget;
    int first = -1;
    int second = -1;
};

// A picture stored upright in a pool entry, as the host's pictures are.
int storePicture(GLHiddenWidget& widget, int seed)
{
    // Red ramps over x, green over y, blue follows x ^ y, and the seed shifts red and blue. So at
    // (0, 0) seed 1 gives red 40, green 0, blue 90, and the two pictures differ for transitions.
    QImage picture(kWidth, kHeight, QImage::Format_RGBA8888);
    for (int y = 0; y < kHeight; ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            line[4 * x] = static_cast<uchar>((x * 255 / kWidth + seed * 40) & 0xff);
            line[4 * x + 1] = static_cast<uchar>(y * 255 / kHeight);
            line[4 * x + 2] = static_cast<uchar>(((x ^ y) + seed * 90) & 0xff);
            line[4 * x + 3] = 255;
        }
    }
    const GLuint texture = widget.load2DTextureInOut(kWidth, kHeight, picture.constBits());
    const int idx = widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, texture, 1.0f, 1.0f, 0,
                                                         true, true);
    // Makes the widget's context current so that deleting the temporary texture applies to it.
    widget.makeCurrent();
    glDeleteTextures(1, &texture);
    return idx;
}

Canvas& canvas()
{
    static Canvas shared;
    // Built on the first call only; the pictures are stored after the size and the framebuffer
    // texture are set up.
    if (!shared.widget) {
        shared.widget = std::make_unique<GLHiddenWidget>(QGLFormat::defaultFormat());
        shared.widget->contextThread = QThread::currentThread();
        shared.widget->initializeGLProgram();
        shared.widget->setGLSize(kWidth, kHeight);
        shared.widget->createBindFramebufferTexture();
        shared.widget->makeCurrent();
        shared.first = storePicture(*shared.widget, 0);
        shared.second = storePicture(*shared.widget, 1);
    }
    // Made current on every call, so each benchmark starts on this context.
    shared.widget->makeCurrent();
    return shared;
}

void effectPass(benchmark::State& state, const QString& id)
{
    Canvas& shared = canvas();
    GLHiddenWidget& widget = *shared.widget;
    // The ids come from this map's own keys in main, so each lookup finds an entry.
    const STEffectsInfo info = OvGlobalContext::instance()->m_mapeffectsinfo.value(id);
    const QString folder = info.type == STEffectsInfo::Transition ? QStringLiteral(":/Effects/Transitions/")
                                                                  : QStringLiteral(":/Effects/Shader/");
    if (widget.ParseConfCreateProgram(folder, info.effectName) != 0) {
        state.SkipWithError("program does not build");
        return;
    }
    STFragmentInfo program = widget.getFragmentInfo(info.effectName);
    // Motions get their "id" parameter, an int, from the last three characters of the effect id.
    if (info.type == STEffectsInfo::Motion)
        assignFragInfo(program, QStringLiteral("id"), id.right(3), QStringLiteral("int"));
    const GLuint first = widget.GetTexture(shared.first);
    const GLuint second = info.type == STEffectsInfo::Transition ? widget.GetTexture(shared.second) : 0;
    // One pool entry is the target of every iteration and is released after the loop.
    STFboInfo* target = widget.getNewFboInfo();
    for (auto _ : state) {
        const int result = widget.baseFragRenderForAllThreadAgain(info.effectName, program, nullptr, 0, first, 10.0f,
                                                                  20.0f, second, target, false);
        benchmark::DoNotOptimize(result);
    }
    widget.resetFboUsed(target->index);
    state.SetLabel(info.effectName.toStdString());
}

// Prints as usual and keeps each run's time per pass for the closing list.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Failed runs are left out. The time is in the benchmark's unit, milliseconds as
        // registered in main, and the label holds the effect name.
        for (const Run& run : runs)
            if (!run.error_occurred)
                m_times.emplace_back(run.GetAdjustedRealTime(), run.benchmark_name() + "  " + run.report_label);
        ConsoleReporter::ReportRuns(runs);
    }

    void printSorted() const
    {
        std::vector<std::pair<double, std::string>> sorted = m_times;
        // A descending stable sort keeps effects with equal times in their reporting order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("\nPer-frame cost at %dx%d, slowest first (ms):\n", kWidth, kHeight);
        for (const auto& entry : sorted)
            std::printf("%10.2f  %s\n", entry.first, entry.second.c_str());
    }

private:
    std::vector<std::pair<double, std::string>> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    useCNumericLocale();
    for (const QString& id : OvGlobalContext::instance()->m_mapeffectsinfo.keys()) {
        // One benchmark per catalogue entry; each lambda holds its own copy of the id.
        benchmark::RegisterBenchmark(("BM_Effect/" + id).toStdString().c_str(),
                                     [id](benchmark::State& state) { effectPass(state, id); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.3);
    }
    // Called after registration so command-line flags such as filters apply to these benchmarks;
    // the sorted list prints only after all runs.
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSorted();
    benchmark::Shutdown();
    return 0;
}
