// The stored forms of the timeline and the play head: for a project of 500 records on six
// tracks the project text and its save (goal under 100 ms), the open up to the last record
// placed, thumbnails excluded (goal under 2 s), and the export text (goal under 50 ms); the
// archive of 20 generated media files (VORLIN_BENCH_ARCHIVE_MB, about 500 MB by default) in
// MB/s beside Python's zipfile deflating the same folder; one play-head update with
// follow-scroll on a two-hour timeline (goal well under 1 ms). Needs a display.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdio>
#include <memory>

#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"
#include "timeline/MTimelineScale.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

namespace {

// Project builds a shown 1400x500 view on its own undo stack and adds an overlay media track.
// fill() then indexes tracks 0 to 5, so it relies on the view having six tracks after this
// addition.
struct Project
{
    Project()
    {
        view = std::make_unique<MTimelineView>(&stack);
        view->resize(1400, 500);
        view->show();
        view->addTrace(TraceTypeOverlayMedia, true, -1, false);
        view->relayoutTraces();
        QApplication::processEvents();
    }

    // 500 records: pictures on the main track, the rest spread over the other five tracks.
    void fill()
    {
        // Track t always gets kinds[t]. Since 500 = 6*83 + 2, tracks 0 and 1 hold 84 records and
        // tracks 2 to 5 hold 83.
        const ItemType kinds[] = {ItemTypeVideo, ItemTypeVideo, ItemTypeCaption, ItemTypeAudio, ItemTypeFilter,
                                  ItemTypeVideo};
        for (int i = 0; i < 500; ++i) {
            const int t = i % 6;
            MItemData record;
            record.itemtype = kinds[t];
            record.title = QStringLiteral("Record %1").arg(i);
            record.initDuration(2000);
            view->traceList()->at(t)->insertItemData(&record, -1, false);
        }
        // Durations are computed once per track after all inserts.
        for (MTimelineTrace* trace : *view->traceList())
            trace->refreshAndCalDur();
        // Clearing the stack keeps the 500 inserts out of the undo history.
        stack.clear();
    }

    // The stack is declared before the view, so it is built first and destroyed after the view
    // that points to it.
    QUndoStack stack;
    std::unique_ptr<MTimelineView> view;
};

void BM_SaveProject500(benchmark::State& state)
{
    Project project;
    project.fill();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.mproj"));
    // Each round times both the serialising and the file write.
    for (auto _ : state)
        writeTextFile(project.view->toXml(), file);
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_SaveProject500)->Unit(benchmark::kMillisecond);

void BM_OpenProject500(benchmark::State& state)
{
    Project source;
    source.fill();
    const QString text = source.view->toXml();
    for (auto _ : state) {
        // The new shown view and the empty document are built with the clock paused, so only
        // parsing and fromXmlDom are timed.
        state.PauseTiming();
        Project target;
        QDomDocument doc;
        state.ResumeTiming();
        doc.setContent(text);
        target.view->fromXmlDom(doc.documentElement());
        state.PauseTiming();
        // The view is destroyed and its deferred deletions are run outside the timing, so they do
        // not pile into the next round.
        target.view.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 2000;
}
BENCHMARK(BM_OpenProject500)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportText500(benchmark::State& state)
{
    Project project;
    project.fill();
    for (auto _ : state)
        benchmark::DoNotOptimize(project.view->toExportXml(QStringLiteral("My Movie")));
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_ExportText500)->Unit(benchmark::kMillisecond);

// Half random, half repeated bytes: media that deflate can shrink a little, like real files.
bool writeMedia(const QString& path, qint64 bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Each 1 MiB block alternates 4-byte words of random data with four space bytes. Whole blocks
    // are written, so a file rounds up to a whole number of MiB; 500 MB / 20 gives exactly 25 MiB.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < bytes; written += block.size()) {
        for (int i = 0; i < block.size(); i += 4) {
            const quint32 value = (i / 4) % 2 ? QRandomGenerator::global()->generate() : 0x20202020u;
            memcpy(block.data() + i, &value, 4);
        }
        if (out.write(block) != block.size())
            return false;
    }
    return true;
}

void BM_ArchiveProject(benchmark::State& state)
{
    QTemporaryDir dir;
    // The extract folder is pointed inside the temporary directory before the project is built.
    g_config.videExtractDir = dir.filePath(QStringLiteral("extract"));
    QDir().mkpath(g_config.videExtractDir);
    // An unset or non-positive variable gives 500 MB.
    const qint64 totalMb = qEnvironmentVariableIntValue("VORLIN_BENCH_ARCHIVE_MB") > 0
                               ? qEnvironmentVariableIntValue("VORLIN_BENCH_ARCHIVE_MB")
                               : 500;
    const QString mediaDir = dir.filePath(QStringLiteral("media"));
    QDir().mkpath(mediaDir);
    Project project;
    for (int i = 0; i < 20; ++i) {
        const QString file = mediaDir + QStringLiteral("/clip%1.mp4").arg(i);
        if (!writeMedia(file, totalMb * (1 << 20) / 20)) {
            state.SkipWithError("cannot write the media");
            return;
        }
        MItemData record;
        record.itemtype = ItemTypeVideo;
        record.initDuration(2000);
        record.videoFile = file;
        project.view->traceList()->at(0)->insertItemData(&record, -1, false);
    }
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // A failed archive marks the run skipped but still adds its time.
        if (!project.view->archiveProject(dir.filePath(QStringLiteral("p.zip"))))
            state.SkipWithError("archive failed");
        seconds += clock.nsecsElapsed() / 1e9;
    }
    QProcess python;
    QElapsedTimer clock;
    clock.start();
    // The inline script takes the media folder and the zip path as arguments. It stores each file,
    // in sorted order, as media/<name> with deflate. Its time includes the interpreter start.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import zipfile,os,sys\n"
                                 "with zipfile.ZipFile(sys.argv[2],'w',zipfile.ZIP_DEFLATED) as z:\n"
                                 "  for n in sorted(os.listdir(sys.argv[1])): z.write(os.path.join(sys.argv[1],n),'media/'+n)\n"),
                  mediaDir, dir.filePath(QStringLiteral("python.zip"))});
    python.waitForFinished(-1);
    const double pythonSeconds = clock.nsecsElapsed() / 1e9;
    // MB/s is totalMb times the one iteration over the summed seconds, for example 500 MB in 4 s
    // giving 125.
    state.counters["MB_per_s"] = totalMb * state.iterations() / seconds;
    state.counters["python_zipfile_MB_per_s"] = totalMb / pythonSeconds;
}
BENCHMARK(BM_ArchiveProject)->Unit(benchmark::kSecond)->Iterations(1);

void BM_PlayHeadFollowTwoHours(benchmark::State& state)
{
    Project project;
    MItemData record;
    record.itemtype = ItemTypeVideo;
    record.initDuration(2 * 3600 * 1000);
    project.view->traceList()->at(0)->insertItemData(&record, -1, true);
    // The zoom is set to the twentieth level from the end of the table.
    project.view->changeTimeScale(project.view->scale()->zoomTable().size() - 20);
    QApplication::processEvents();
    qint64 frame = 0;
    for (auto _ : state) {
        // The frame wraps at 144000, which is two hours at 20 frames per second, so the play head
        // sweeps the whole clip.
        frame = (frame + 1) % (2 * 3600 * 20);
        project.view->onPlayerPostionChanged(0, frame, true);
    }
    state.counters["goal_ms"] = 1;
}
BENCHMARK(BM_PlayHeadFollowTwoHours)->Unit(benchmark::kMicrosecond);

} // namespace
