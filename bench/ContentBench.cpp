// The shipped catalogue content: its size on disk (build/content) and the time start-up takes to
// load all of it through loadCatalogues(true), from a copy placed as the app data folder of a
// private temporary HOME. Prints both beside their goals.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>

#include <cstdio>

#include "BenchApplication.h"
#include "project/CatalogueLists.h"
#include "project/CatalogueLoading.h"

namespace {

constexpr double kSizeGoalMb = 40.0;
constexpr double kLoadGoalMs = 300.0;

QString contentDir()
{
    return QStringLiteral(VORLIN_CONTENT_DIR);
}

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

double megabytes(qint64 bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// Bytes per top-level part of the content (an ini file or an asset folder), and in total.
qint64 printSize()
{
    QMap<QString, qint64> parts;
    qint64 total = 0;
    // Hidden files are build stamps, which the install step leaves out.
    QDirIterator it(contentDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString part = file.filePath().mid(contentDir().size() + 1).section(QLatin1Char('/'), 0, 0);
        parts[part] += file.size();
        total += file.size();
    }
    for (auto part = parts.begin(); part != parts.end(); ++part)
        std::printf("  %-24s %8.2f MB\n", qPrintable(part.key()), megabytes(part.value()));
    std::printf("content size: %.2f MB in %s (goal: under %.0f MB)\n", megabytes(total), qPrintable(contentDir()),
                kSizeGoalMb);
    return total;
}

bool copyContent()
{
    QDirIterator it(contentDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = appData() + file.mid(contentDir().size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

int entryCount()
{
    return captionList.size() + transitionList.size() + filterList.size() + motionList.size() + musicList.size()
           + sampleList.size() + overlayList.size() + elementList.size();
}

void resetCatalogues()
{
    clearCatalogues();
    for (auto* counts : {&captionCategoryCount, &transitionCategoryCount, &filterCategoryCount,
                         &musicCategoryCount, &sampleCategoryCount})
        counts->clear();
}

// The first load, as one start-up sees it (the files were just copied, so they are in the
// page cache, as they are on every start but the first after booting).
void printFirstLoad()
{
    QElapsedTimer timer;
    timer.start();
    loadCatalogues(true);
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("first start-up load: %.1f ms for %d entries (goal: under %.0f ms)\n", ms, entryCount(), kLoadGoalMs);
    resetCatalogues();
}

void BM_LoadShippedContent(benchmark::State& state)
{
    for (auto _ : state) {
        loadCatalogues(true);
        state.PauseTiming();
        state.counters["entries"] = entryCount();
        state.counters["transitions"] = transitionList.size();
        state.counters["filters"] = filterList.size();
        state.counters["motions"] = motionList.size();
        state.counters["captions"] = captionList.size();
        state.counters["music"] = musicList.size();
        resetCatalogues();
        state.ResumeTiming();
    }
    state.SetLabel("goal: under 300 ms");
}
BENCHMARK(BM_LoadShippedContent)->Unit(benchmark::kMillisecond);

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!app.isValid())
        return 1;
    if (!QFileInfo(contentDir()).isDir()) {
        std::fprintf(stderr, "no content in %s: build first\n", qPrintable(contentDir()));
        return 1;
    }
    printSize();
    if (!copyContent())
        return 1;
    // The loaders log a line per catalogue; the figures are what this program prints.
    qInstallMessageHandler(quietMessages);
    printFirstLoad();
    return runRegisteredBenchmarks(argc, argv);
}
