// One drag step of the on-preview box over a 640 x 360 display showing a 1920 x 1080 picture,
// from the mouse event to the end of its handling (sizeAndPosChangedSignal is emitted inside
// it; a resize also rescales the picture), and one paint of the box. Goal: a step under 2 ms,
// so a live edit through the engine that follows each step stays inside one preview tick
// (50 ms). Needs a display: run under scripts/headless.sh.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>

#include "preview/MSizePanel.h"

namespace {

const char* const kGoal = "goal: under 2 ms per step";

// A shown display with a box at (200, 100) of 240 x 135 showing a 1920 x 1080 picture, at the
// ratios of a 1920 x 1080 canvas.
class BoxOverPreview
{
public:
    BoxOverPreview()
    {
        QImage picture(1920, 1080, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
        m_path = m_dir.filePath(QStringLiteral("frame.png"));
        picture.save(m_path);

        display.resize(640, 360);
        box = new MSizePanel(false, &display);
        box->setXYRatio(640.0 / 1920, 360.0 / 1080);
        box->setWHRatio(1080.0 / 1920);
        box->setImage(m_path);
        box->setGeometry(200, 100, 240, 135);
        display.show();
        QElapsedTimer waited;
        waited.start();
        while (!(display.windowHandle() && display.windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    QWidget* child(const char* name) { return box->findChild<QWidget*>(QLatin1String(name)); }

    // Sends one mouse event with the pointer at `onDisplay`; returns its handling time in seconds.
    double send(QWidget* target, QEvent::Type type, QPoint onDisplay)
    {
        const QPoint local = target->mapFrom(&display, onDisplay);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(target, &event);
        return timer.nsecsElapsed() / 1e9;
    }

    QWidget display;
    MSizePanel* box = nullptr;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Runs a drag on `handle` that swings between two pointer positions, one step per iteration.
void dragSteps(benchmark::State& state, const char* handle, QPoint pressAt, QPoint other)
{
    BoxOverPreview preview;
    QWidget* target = preview.child(handle);
    int steps = 0;
    QObject::connect(preview.box, &MSizePanel::sizeAndPosChangedSignal, [&steps] { ++steps; });
    preview.send(target, QEvent::MouseButtonPress, pressAt);
    bool out = true;
    for (auto _ : state) {
        state.SetIterationTime(preview.send(target, QEvent::MouseMove, out ? other : pressAt));
        out = !out;
    }
    preview.send(target, QEvent::MouseButtonRelease, pressAt);
    if (steps < state.iterations())
        state.SkipWithError("a step was not reported");
    state.SetLabel(kGoal);
}

void BM_BoxMoveStep(benchmark::State& state)
{
    dragSteps(state, "sizePanelContent", {320, 160}, {340, 170});
}
BENCHMARK(BM_BoxMoveStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The right edge with the fixed ratio: every step resizes and rescales the picture.
void BM_BoxResizeStep(benchmark::State& state)
{
    dragSteps(state, "sizePanelRight", {436, 160}, {476, 160});
}
BENCHMARK(BM_BoxResizeStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BoxPaint(benchmark::State& state)
{
    BoxOverPreview preview;
    QImage target(preview.box->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::transparent);
        preview.box->render(&target);
    }
    state.SetLabel("the whole box with its handles and grips");
}
BENCHMARK(BM_BoxPaint)->Unit(benchmark::kMicrosecond);

} // namespace
