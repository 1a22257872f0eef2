// mediacontent <content/media folder> <content folder> <ffmpeg program>
// Draws the overlays, elements and sample pictures, renders the sample video and synthesizes the
// music of the default catalogue into the content folder. Its own folders there (overlay,
// element, sample, music_ex) are emptied first, so a renamed entry leaves no stale file behind.
// Ends with 1 and a message when an authored entry cannot be made.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <functional>

#include "ArrowElements.h"
#include "BubbleElements.h"
#include "DrawingSet.h"
#include "FrameOverlays.h"
#include "LightOverlays.h"
#include "MusicCatalogue.h"
#include "PictureCatalogue.h"
#include "SamplePictures.h"
#include "SampleVideo.h"
#include "ShapeElements.h"
#include "StickerElements.h"
#include "readers/FFmpegStartup.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

bool step(const char* what, const std::function<bool(QString*)>& run)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!run(&error)) {
        std::fprintf(stderr, "mediacontent: %s: %s\n", what, qPrintable(error));
        return false;
    }
    std::printf("mediacontent: %s in %lld ms\n", what, timer.elapsed());
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    useCNumericLocale();
    // The engine's reader, probing the music, would otherwise print every file's streams.
    av_log_set_level(AV_LOG_ERROR);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: mediacontent <content/media folder> <content folder> <ffmpeg program>\n");
        return 2;
    }
    const QString source = arguments[1];
    const QString content = arguments[2];
    const QString ffmpeg = arguments[3];

    for (const char* folder : {"overlay", "element", "sample", "music_ex"})
        QDir(content + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
    QDir().mkpath(content);

    DrawingSet overlays;
    overlays.add(std::make_unique<FrameOverlays>());
    overlays.add(std::make_unique<LightOverlays>());
    DrawingSet elements;
    elements.add(std::make_unique<ShapeElements>());
    elements.add(std::make_unique<ArrowElements>());
    elements.add(std::make_unique<BubbleElements>());
    elements.add(std::make_unique<StickerElements>());

    const bool made =
        step("overlays", [&](QString* e) { return PictureCatalogue(overlays).makeOverlays(source, content, e); })
        && step("elements", [&](QString* e) { return PictureCatalogue(elements).makeElements(source, content, e); })
        && step("sample colours", [&](QString* e) { return SamplePictures::make(content, e); })
        && step("sample video", [&](QString* e) { return SampleVideo::make(content, ffmpeg, e); })
        && step("music", [&](QString* e) { return MusicCatalogue::make(source, content, ffmpeg, e); });
    return made ? 0 : 1;
}
