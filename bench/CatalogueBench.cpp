// Start-up cost of the catalogues: loading 100 entries of every kind whose durations are known
// (so nothing is probed), and the probe time of one media file of each kind. Media are made
// with the project's ffmpeg; everything runs in a private temporary HOME.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

#include "BenchApplication.h"
#include "project/CatalogueLists.h"
#include "project/CatalogueLoading.h"
#include "project/MCaption.h"
#include "project/MTimelineUtils.h"

namespace {

// Entries per catalogue; the motion Order values and the loops below depend on it.
constexpr int kEntries = 100;

// Each relative path below resolves under this folder.
QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Creates any missing parent folders first; a failed open or a short write is reported on stderr
// but does not stop the run.
void writeFile(const QString& relative, const QByteArray& bytes)
{
    const QString path = appData() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// 100 entries of every catalogue; caption videos and music files exist and carry their
// durations, so a load reads files and folders only.
void writeCatalogues()
{
    QByteArray captions, transitions, filters, motions, music, overlays, elements;
    for (int i = 0; i < kEntries; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Entries cycle over seven categories, so entry 10 falls in Category3.
        const QByteArray category = "Category" + QByteArray::number(i % 7);
        captions += "[caption" + n + "]\nID=c" + n + "\nName=Caption " + n + "\nCategory=" + category
                    + "\nFolder=c" + n + "\nVideo=v.mp4\nThumImag=t.png\nAssFile=a.ass\nDuration=4000\n";
        // The files hold a few bytes of text, not media.
        writeFile("mcatpion/c" + n + "/v.mp4", "video");
        transitions += "[t" + n + "]\nEnable=1\nName=Transition " + n + "\nCategory=" + category
                       + "\nThumImage=t" + n + ".png\nTransID=T" + n + "\n";
        filters += "[f" + n + "]\nEnable=1\nName=Filter " + n + "\nCategory=" + category + "\nThumImage=f" + n
                   + ".png\nFilterID=F" + n + "\nOrder=" + n + "\n";
        // Motion orders run backwards, from 100 for entry 0 down to 1 for entry 99.
        motions += "[m" + n + "]\nEnable=1\nName=Motion " + n + "\nThumImage=m" + n + ".png\nMotionID=M" + n
                   + "\nOrder=" + QByteArray::number(kEntries - i) + "\n";
        music += "[s" + n + "]\nId=s" + n + "\nName=Song " + n + "\nCategory=" + category + "\nFile=s" + n
                 + ".mp3\nDuration=180000\nOrder=100\n";
        // A song's file sits in its category's folder, so entry 10 goes to
        // music_ex/Category3/s10.mp3.
        writeFile("music_ex/" + category + "/s" + n + ".mp3", "audio");
        overlays += "[o" + n + "]\nEnable=1\nName=Overlay " + n + "\nThumimage=o" + n + ".png\nID=o" + n
                    + "\nOrder=" + n + "\n";
        elements += "[e" + n + "]\nEnable=1\nName=Element " + n + "\nThumimage=e" + n + ".png\nID=e" + n
                    + "\nOrder=" + n + "\n";
        writeFile("sample/colors/colour" + n + ".png", "picture");
        writeFile("sample/video/video" + n + ".mp4", "video");
    }
    writeFile("caption_new.ini", captions);
    writeFile("transition.ini", transitions);
    writeFile("filter.ini", filters);
    writeFile("motion.ini", motions);
    writeFile("music_ex.ini", music);
    writeFile("overlay.ini", overlays);
    writeFile("element.ini", elements);
}

void resetCatalogues()
{
    // Clears the lists and the per-category counts, so each iteration loads from empty.
    clearCatalogues();
    for (auto* counts : {&captionCategoryCount, &transitionCategoryCount, &filterCategoryCount,
                         &musicCategoryCount, &sampleCategoryCount})
        counts->clear();
}

void BM_LoadCatalogues(benchmark::State& state)
{
    writeCatalogues();
    // Argument 1 runs loadCatalogues(true) and 0 runs it with false; the benchmark names show them
    // as editor:1 and editor:0.
    const bool full = state.range(0) != 0;
    for (auto _ : state) {
        loadCatalogues(full);
        // Counting and clearing are kept out of the timing.
        state.PauseTiming();
        int unprobed = 0;
        // A caption whose duration is still 4000 kept the value from the ini file.
        for (const MCaption* caption : qAsConst(captionList))
            unprobed += caption->duration == 4000 ? 1 : 0;
        state.counters["captions"] = captionList.size();
        state.counters["known_durations"] = unprobed;
        resetCatalogues();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadCatalogues)->Arg(1)->Arg(0)->ArgName("editor")->Unit(benchmark::kMillisecond);

bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    // -y overwrites, -v error keeps only errors and -nostdin stops ffmpeg reading the terminal;
    // the wait has no timeout, and a start failure or a non-zero exit returns false.
    ffmpeg.start(QStringLiteral(VORLIN_FFMPEG_PROGRAM), QStringList{"-y", "-v", "error", "-nostdin"} + arguments);
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return false;
    }
    return true;
}

// One file per kind of media, made on first use.
QString mediaFile(int kind)
{
    // The static folder is computed once, on the first call.
    static const QString folder = appData() + QStringLiteral("/bench-media/");
    QDir().mkpath(folder);
    const QString tone = QStringLiteral("sine=frequency=440:sample_rate=44100:duration=10");
    switch (kind) {
    case 0: {
        const QString path = folder + QStringLiteral("video.mp4");
        // A 10-second 1280×720, 30 fps test video with a 440 Hz tone, made only when missing so
        // that later runs reuse it.
        if (!QFile::exists(path))
            runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=10", "-f", "lavfi", "-i", tone,
                       "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", path});
        return path;
    }
    case 1: {
        const QString path = folder + QStringLiteral("music.mp3");
        // Ten seconds of the same tone as a stereo 192 kbit/s MP3.
        if (!QFile::exists(path))
            runFfmpeg({"-f", "lavfi", "-i", tone, "-ac", "2", "-c:a", "libmp3lame", "-b:a", "192k", path});
        return path;
    }
    // Any other kind gives a 3000×2000 JPEG at quality 95.
    default: {
        const QString path = folder + QStringLiteral("picture.jpg");
        if (!QFile::exists(path)) {
            QImage picture(3000, 2000, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(path, "JPG", 95);
        }
        return path;
    }
    }
}

void BM_ProbeMedia(benchmark::State& state)
{
    // DenseRange(0, 2) runs kinds 0, 1 and 2.
    const QString path = mediaFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MediaInfo info;
        MTimelineUtils::getMediaInfo(path, info);
        // Keeps the compiler from dropping the probe as unused.
        benchmark::DoNotOptimize(info.duration);
    }
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}
BENCHMARK(BM_ProbeMedia)->DenseRange(0, 2)->ArgName("kind")->Unit(benchmark::kMillisecond);

void BM_VideoThumbnail(benchmark::State& state)
{
    const QString path = mediaFile(0);
    // The returned file is removed each time, so no thumbnail is left over for the next iteration.
    for (auto _ : state)
        QFile::remove(MTimelineUtils::getVideoThumbnail(path, 3, 160, 90));
}
BENCHMARK(BM_VideoThumbnail)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The loaders log a line per catalogue; the figures are what this program prints.
    BenchApplication app(argc, argv, BenchApplication::Log::Quiet);
    // Ends with 1 when the application could not be set up.
    if (!app.isValid())
        return 1;
    return runRegisteredBenchmarks(argc, argv);
}
