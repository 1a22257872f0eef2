// Time to construct and show the largest dialogs of the widget kit, cold (first one, which
// also parses the program style sheet and loads its pictures) and warm; and the paint of a
// slider with a background picture, which must not read the picture from disk each time.
// Needs a display: run under xvfb-run, or it falls back to the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdio>

#include "BenchApplication.h"
#include "shell/MMessageBox.h"
#include "shell/MProgressDlg.h"
#include "shell/MSlider.h"

namespace {

void showAndDelete(QDialog* dialog)
{
    dialog->show();
    QApplication::processEvents();
    delete dialog;
}

QDialog* makeMessageBox()
{
    auto* box = new MMessageBox;
    box->setQuestionAllMessage(QStringLiteral("Replace"), QStringLiteral("A file of that name exists. Replace it?"));
    return box;
}

QDialog* makeProgressDialog()
{
    auto* dialog = new MProgressDlg(QStringLiteral("Import file..."));
    dialog->setPercentVisible(true);
    dialog->setProgressMax(12);
    dialog->setProgress(5);
    return dialog;
}

void BM_MessageBoxShow(benchmark::State& state)
{
    for (auto _ : state)
        showAndDelete(makeMessageBox());
}
BENCHMARK(BM_MessageBoxShow)->Unit(benchmark::kMillisecond);

void BM_ProgressDialogShow(benchmark::State& state)
{
    for (auto _ : state)
        showAndDelete(makeProgressDialog());
}
BENCHMARK(BM_ProgressDialogShow)->Unit(benchmark::kMillisecond);

void BM_SliderPaintWithPicture(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strip.png"));
    QImage strip(1600, 90, QImage::Format_RGB32);
    QPainter painter(&strip);
    for (int cell = 0; cell < 8; ++cell)
        painter.fillRect(cell * 200, 0, 200, 90, QColor::fromHsv(cell * 40, 120, 200));
    painter.end();
    strip.save(path);

    MSlider slider(Qt::Horizontal);
    slider.resize(800, 60);
    slider.setBackgroundImage(path);
    QImage target(slider.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        slider.render(&target);
}
BENCHMARK(BM_SliderPaintWithPicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;

    // The first dialog of a process pays for the style sheet and its pictures.
    QElapsedTimer clock;
    clock.start();
    showAndDelete(makeMessageBox());
    const double cold = clock.nsecsElapsed() / 1e6;
    clock.restart();
    showAndDelete(makeMessageBox());
    const double warm = clock.nsecsElapsed() / 1e6;
    std::printf("MMessageBox construct+show: first %.2f ms, warm %.2f ms (goal: warm under 50 ms)\n", cold, warm);

    return runRegisteredBenchmarks(argc, argv);
}
