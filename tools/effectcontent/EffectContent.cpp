/*
 * Makes the pictures and videos that the transition, filter and motion catalogues point to. It
 * runs the engine's effects through one EffectRenderer on two painted scenes, which are stored in
 * the renderer once at construction. Each public method walks a catalogue's entries, renders a
 * still through renderAt and saves it as a JPEG through savePicture. Motions also get looping MOV
 * and GIF previews, and filters get one demo video; both are encoded by piping frames to ffmpeg
 * through FrameEncoder. Failures are printed and folded into the returned flag, but the loops go
 * on, so every entry is attempted.
 */
#include "EffectContent.h"

#include <QFileInfo>
#include <QHash>

#include <cstdio>

#include "FrameEncoder.h"
#include "MotionMark.h"
#include "ScenePictures.h"
#include "render/OvGlobalContext.h"

namespace {

// Effects render at twice the size they are shown, then are scaled down smoothly.
const QSize kCanvas(384, 216);
const QSize kThumbnail(192, 108);
// Demo stills are saved at this size as they are, since savePicture only scales pictures of canvas
// size.
const QSize kDemoPicture(640, 360);
constexpr int kJpegQuality = 88;

// Frames of a run: filters are shown halfway, transitions at these fractions of their run.
constexpr float kRunFrames = 20.0f;
// With 20 frames, a moment of 0.5 renders frame 10 of 20, and Trans083 at 0.6 renders frame 12.
constexpr float kTransitionMoment = 0.5f;
// Transitions that show their shape best at another moment than halfway.
const QHash<QString, float> kTransitionMoments = {
    {QStringLiteral("Trans013"), 0.35f}, // Cross Zoom: the blur still shows both pictures
    {QStringLiteral("Trans073"), 0.97f}, // Twirl: the incoming picture is a speck until the very end
    {QStringLiteral("Trans083"), 0.6f}, // Zoom
};

// Motion previews: two seconds, small, looping.
constexpr int kPreviewFps = 15;
// The 30 frames at 15 fps make the two seconds; they are rendered from 0 to 29 over a run of 29.
constexpr int kPreviewFrames = 30;
// Filter demo: a zoom over the evening that dissolves into a pan along the seaside.
constexpr int kDemoFps = 25;
constexpr int kDemoFrames = 100;
// Frames 40 to 59 show the dissolve; before them the zoom plays alone, and from 60 on the pan
// plays alone.
constexpr int kDemoDissolveStart = 40;
constexpr int kDemoDissolveEnd = 60;

QString motionNameOf(const QString& motionId)
{
    return OvGlobalContext::instance()->m_mapeffectsinfo.value(motionId).motionName;
}

} // namespace

// Members are built in declaration order, so the renderer and both scene pictures exist before the
// pictures are stored and their entry numbers kept.
EffectContent::EffectContent(const QDir& output, const QString& ffmpeg)
    : m_output(output)
    , m_ffmpeg(ffmpeg)
    , m_renderer(kCanvas)
    , m_evening(ScenePictures::evening(kCanvas))
    , m_seaside(ScenePictures::seaside(kCanvas))
    , m_eveningEntry(m_renderer.store(m_evening))
    , m_seasideEntry(m_renderer.store(m_seaside))
{
}

bool EffectContent::transitions(const AuthoredCatalogue& catalogue)
{
    bool ok = true;
    for (const AuthoredCatalogue::Entry& entry : catalogue.entries()) {
        const float moment = kTransitionMoments.value(entry.effectId, kTransitionMoment);
        const QImage picture = renderAt(entry.effectId, m_eveningEntry, m_seasideEntry, moment);
        // The save is written before && ok so that one failure does not skip the remaining
        // entries.
        ok = savePicture(picture, QStringLiteral("transition/%1/%2").arg(entry.category, entry.thumbnail)) && ok;
    }
    ok = savePicture(ScenePictures::evening(kDemoPicture), QStringLiteral("transition/demoA.jpg")) && ok;
    ok = savePicture(ScenePictures::seaside(kDemoPicture), QStringLiteral("transition/demoB.jpg")) && ok;
    return ok;
}

bool EffectContent::filters(const AuthoredCatalogue& catalogue)
{
    bool ok = true;
    for (const AuthoredCatalogue::Entry& entry : catalogue.entries()) {
        // The seaside has the widest range of colours, so the looks differ most on it.
        const QImage picture = renderAt(entry.effectId, m_seasideEntry, -1, 0.5f);
        ok = savePicture(picture, QStringLiteral("filter/%1/%2").arg(entry.category, entry.thumbnail)) && ok;
    }
    return encodeDemoVideo(QStringLiteral("filter/Demo.mp4")) && ok;
}

bool EffectContent::motions(const AuthoredCatalogue& catalogue)
{
    bool ok = true;
    for (const AuthoredCatalogue::Entry& entry : catalogue.entries()) {
        // A motion thumbnail is the evening scene at half the motion's run, with the arrow mark
        // drawn over it from the engine's motion name.
        QImage picture = renderAt(entry.effectId, m_eveningEntry, -1, 0.5f);
        if (!picture.isNull())
            drawMotionMark(picture, motionNameOf(entry.effectId));
        ok = savePicture(picture, QStringLiteral("motion/thumbnail/") + entry.thumbnail) && ok;
        // The preview files take the thumbnail's base name, which is why AuthoredCatalogue
        // requires those base names to differ.
        ok = encodeMotion(entry.effectId, QFileInfo(entry.thumbnail).baseName()) && ok;
    }
    return ok;
}

QImage EffectContent::renderAt(const QString& effectId, int first, int second, float progress)
{
    // A nonzero build result skips rendering and is printed with the message. The null picture
    // then makes savePicture return false.
    const int built = m_renderer.build(effectId);
    const QImage picture =
        built == 0 ? m_renderer.render(effectId, first, second, progress * kRunFrames, kRunFrames) : QImage();
    if (picture.isNull())
        std::fprintf(stderr, "effectcontent: %s does not render (%d)\n", qPrintable(effectId), built);
    return picture;
}

bool EffectContent::savePicture(const QImage& picture, const QString& relativePath)
{
    if (picture.isNull())
        return false;
    const QString path = pathOf(relativePath);
    // Only canvas-sized renders are halved to 192 by 108; the 640 by 360 demo stills keep their
    // size.
    const QImage shown = picture.size() == kCanvas
                             ? picture.scaled(kThumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             : picture;
    if (!QDir().mkpath(QFileInfo(path).path())
        || !shown.convertToFormat(QImage::Format_RGB32).save(path, "JPG", kJpegQuality)) {
        std::fprintf(stderr, "effectcontent: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool EffectContent::encodeMotion(const QString& motionId, const QString& base)
{
    const QString mov = pathOf(QStringLiteral("motion/mov/%1.mov").arg(base));
    const QString gif = pathOf(QStringLiteral("motion/gif/%1.gif").arg(base));
    if (!QDir().mkpath(QFileInfo(mov).path()) || !QDir().mkpath(QFileInfo(gif).path()))
        return false;
    FrameEncoder movie(m_ffmpeg, kThumbnail, kPreviewFps,
                       {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                        QStringLiteral("yuv420p"), QStringLiteral("-crf"), QStringLiteral("26"),
                        QStringLiteral("-movflags"), QStringLiteral("+faststart")},
                       mov);
    FrameEncoder animation(m_ffmpeg, kThumbnail, kPreviewFps,
                           {QStringLiteral("-filter_complex"),
                            QStringLiteral("split[a][b];[a]palettegen=max_colors=128[p];[b][p]paletteuse=dither=bayer"),
                            QStringLiteral("-loop"), QStringLiteral("0")},
                           gif);
    bool ok = m_renderer.build(motionId) == 0;
    for (int i = 0; i < kPreviewFrames && ok; ++i) {
        // Frame i of 29 sweeps the motion's whole run, and each frame is halved to the thumbnail
        // size before it goes to both encoders.
        const QImage frame = m_renderer.render(motionId, m_eveningEntry, -1, i, kPreviewFrames - 1)
                                 .scaled(kThumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ok = !frame.isNull() && movie.add(frame) && animation.add(frame);
    }
    // Both finish calls come before && ok, so each ffmpeg process is ended even after a failed
    // build or frame.
    ok = movie.finish() && ok;
    return animation.finish() && ok;
}

bool EffectContent::encodeDemoVideo(const QString& relativePath)
{
    const QString path = pathOf(relativePath);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    const QString zoom = QStringLiteral("Motion063");
    const QString pan = QStringLiteral("Motion057");
    const QString dissolve = QStringLiteral("Trans019");
    FrameEncoder video(m_ffmpeg, kCanvas, kDemoFps,
                       {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                        QStringLiteral("yuv420p"), QStringLiteral("-crf"), QStringLiteral("26"),
                        QStringLiteral("-movflags"), QStringLiteral("+faststart")},
                       path);
    // The three effect ids are built once before the loop; a failed build writes no frames.
    bool ok = m_renderer.build(zoom) == 0 && m_renderer.build(pan) == 0 && m_renderer.build(dissolve) == 0;
    for (int i = 0; i < kDemoFrames && ok; ++i) {
        // Zoom and pan both run on the whole-video clock of 99. The pan is therefore already at
        // frame 40 of 99 when it first appears, and the zoom stops at 59 of 99.
        const float total = kDemoFrames - 1;
        QImage frame;
        if (i < kDemoDissolveStart) {
            frame = m_renderer.render(zoom, m_eveningEntry, -1, i, total);
        } else if (i >= kDemoDissolveEnd) {
            frame = m_renderer.render(pan, m_seasideEntry, -1, i, total);
        } else {
            // Both sides of the dissolve are stored as renderer entries for this frame only and
            // released after it. The dissolve itself runs from 0 to 19 over a run of 19 across
            // frames 40 to 59.
            const int from = m_renderer.store(m_renderer.render(zoom, m_eveningEntry, -1, i, total));
            const int to = m_renderer.store(m_renderer.render(pan, m_seasideEntry, -1, i, total));
            frame = m_renderer.render(dissolve, from, to, i - kDemoDissolveStart,
                                      kDemoDissolveEnd - kDemoDissolveStart - 1);
            m_renderer.release(from);
            m_renderer.release(to);
        }
        ok = !frame.isNull() && video.add(frame);
    }
    return video.finish() && ok;
}

QString EffectContent::pathOf(const QString& relativePath) const
{
    return m_output.filePath(relativePath);
}
