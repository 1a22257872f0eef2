// The easy-mode wizard as the user waits for it:
// - from construction to the shown window (goal: under 300 ms), the median and the slowest of
//   10 wizards;
// - 200 pictures (JPEG, 1920 x 1080) chosen in the import dialog, up to the last tile with
//   its thumbnail, with the longest event-loop stall (largest gap between turns of a 1 ms
//   timer).
// Needs a display: run under xvfb-run (scripts/headless.sh).

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchApplication.h"
#include "easymode/ImportImgPanel.h"
#include "easymode/MainWindow.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"

namespace {

// Records the largest gap between two turns of a 1 ms timer while it lives.
class StallMeter
{
public:
    StallMeter()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start(1);
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Handles events until the window is on the screen (at most 5 s).
bool waitExposed(QWidget* window)
{
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return window->windowHandle() && window->windowHandle()->isExposed();
}

void benchConstruction()
{
    std::vector<qint64> times;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto* wizard = new MainWindow;
        wizard->show();
        if (!waitExposed(wizard))
            std::printf("wizard %d was not exposed\n", run);
        times.push_back(clock.elapsed());
        delete wizard;
        QApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    std::printf("wizard from construction to shown: median %lld ms, slowest %lld ms of 10 (goal: under 300 ms)\n",
                times[times.size() / 2], times.back());
}

void benchImport(const QStringList& pictures)
{
    auto* wizard = new MainWindow;
    wizard->show();
    waitExposed(wizard);
    setFileDialogAnswererForTest(
        [&pictures](FileDialogKind, const QString&, const QString&, const QString&) { return pictures.join('\n'); });
    MListView* list = wizardImportPanel->listView();
    const auto done = [list, &pictures] {
        const QList<MListViewItem*>& tiles = *list->getItems(false);
        if (tiles.size() < pictures.size())
            return false;
        return std::all_of(tiles.begin(), tiles.end(), [](MListViewItem* tile) { return !tile->thumbnail().isNull(); });
    };

    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    wizardImportPanel->importImgesClick();
    const qint64 handedOver = clock.elapsed();
    while (!done() && clock.elapsed() < 300000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    std::printf("200 pictures (1920 x 1080 JPEG) into the import step: %d tiles, dialog answer to tiles %lld ms, "
                "to the last thumbnail %lld ms, longest stall %lld ms\n",
                list->getItems(false)->size(), handedOver, clock.elapsed(), stalls.longestMs());
    setFileDialogAnswererForTest({});
    delete wizard;
}

QStringList makePictures(const QDir& folder, int count)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor(95, 208, 214));
    gradient.setColorAt(1, QColor(133, 71, 205));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    const QString first = folder.filePath(QStringLiteral("picture000.jpg"));
    image.save(first, nullptr, 90);
    QStringList paths{first};
    for (int i = 1; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("picture%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        QFile::copy(first, path);
        paths << path;
    }
    return paths;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv, BenchApplication::Log::Quiet);
    if (!app.isValid())
        return 1;
    loadConfig();
    QTemporaryDir folder;
    g_config.videExtractDir = folder.filePath(QStringLiteral("extract"));
    QDir().mkpath(g_config.videExtractDir);
    // Closing is not measured: the wizards go without their question.
    setMessageBoxAnswererForTest([](MessageBoxKind, const QString&, const QString&) { return 1; });

    benchConstruction();
    benchImport(makePictures(QDir(folder.path()), 200));
    return 0;
}
