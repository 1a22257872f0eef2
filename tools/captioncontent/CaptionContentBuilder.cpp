/*
 * Builds the caption content folder from the authored sources in a fixed order, the whole run
 * stopping at its first failure. run empties and remakes the caption folder, readTemplates fills
 * m_templates from the source ini, paintBackImage writes the shared still picture, and each
 * template's script is then copied and its duration set, either to the fixed no-video length or by
 * buildVideo measuring the video it renders. buildThumbnails needs those scripts, videos,
 * durations and backimage.png, and writeCatalogue needs the durations, so both run last.
 * Intermediate pictures and preview scripts go to a temporary work folder.
 */
#include "CaptionContentBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

#include "BackdropPainter.h"
#include "CaptionThumbnailer.h"
#include "TemplateVideoWriter.h"
#include "project/MAssInfo.h"
#include "project/MTimelineUtils.h"

namespace {

// Every video, backdrop and thumbnail frame is composed at this size; the thumbnail size is half
// of it each way, keeping the same shape.
const QSize kCanvas(640, 360);
constexpr int kFps = 25;
constexpr int kVideoBitRate = 400000;
const QSize kThumbnailSize(320, 180);
// The length the catalogue gives every template without video.
constexpr qint64 kNoVideoDuration = 5000;
// Where a template without video is shown in its thumbnail: its captions have faded in.
constexpr double kNoVideoThumbnailAt = 2.5;
// A probe has to give more than this, or the program would probe the video at every start.
constexpr qint64 kShortestDuration = 100;

// Fails unless the file opens and parses to a JSON object; the message names the path.
bool readJson(const QString& path, QJsonObject* object, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("%1: %2").arg(path, parseError.errorString());
        return false;
    }
    *object = document.object();
    return true;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The script as the engine timeline builder hands it to the subtitle reader: read into the
// script model, every dialogue set to the item's range, written again.
QByteArray previewScript(const QByteArray& script, qint64 durationMs)
{
    MAssInfo info;
    info.fromAssText(QString::fromUtf8(script));
    info.setTimes(0, static_cast<int>(durationMs));
    return info.toAssText().toUtf8();
}

} // namespace

// m_captionDir ends in a slash, so templateDir and the back image's file name append to it
// directly.
CaptionContentBuilder::CaptionContentBuilder(const QString& sourceDir, const QString& contentDir)
    : m_sourceDir(sourceDir)
    , m_contentDir(contentDir)
    , m_captionDir(contentDir + QStringLiteral("/mcatpion/"))
{
}

bool CaptionContentBuilder::run(QString* error)
{
    // QTemporaryDir deletes the folder and its contents when run returns, so pictures and preview
    // scripts written there last only for this run.
    QTemporaryDir work;
    if (!work.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    m_workDir = work.path() + QLatin1Char('/');
    // Templates dropped from the sources must not linger in the content.
    QDir(m_captionDir).removeRecursively();
    if (!QDir().mkpath(m_captionDir)) {
        *error = QStringLiteral("cannot make %1").arg(m_captionDir);
        return false;
    }
    // readTemplates must come first, as every later step walks m_templates; the back image is
    // painted before any template so no-video thumbnails find it.
    if (!readTemplates(error) || !paintBackImage(error))
        return false;
    for (Template& entry : m_templates) {
        if (!QDir().mkpath(templateDir(entry))) {
            *error = QStringLiteral("cannot make %1").arg(templateDir(entry));
            return false;
        }
        const QString script = m_sourceDir + QLatin1Char('/') + entry.folder + QLatin1Char('/') + entry.script;
        // QFile::copy does not overwrite; the caption folder was emptied above, so a file is only
        // already here when two templates name the same folder and script.
        if (!QFile::copy(script, templateDir(entry) + entry.script)) {
            *error = QStringLiteral("cannot copy %1").arg(script);
            return false;
        }
        if (entry.video.isEmpty())
            entry.duration = kNoVideoDuration;
        else if (!buildVideo(entry, error))
            return false;
    }
    return buildThumbnails(error) && writeCatalogue(error);
}

bool CaptionContentBuilder::readTemplates(QString* error)
{
    const QString path = m_sourceDir + QStringLiteral("/caption_new.ini");
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("no %1").arg(path);
        return false;
    }
    QSettings source(path, QSettings::IniFormat);
    source.setIniCodec("UTF-8");
    for (const QString& group : source.childGroups()) {
        Template entry;
        entry.group = group;
        source.beginGroup(group);
        for (const QString& key : source.childKeys()) {
            const QVariant value = source.value(key);
            // An unquoted comma makes the value a list, which the catalogue reads as empty.
            if (value.type() != QVariant::String) {
                *error = QStringLiteral("%1/%2: quote a value that holds a comma").arg(group, key);
                return false;
            }
            // Every authored key is kept to be written back as it stands; an authored Duration is
            // kept too but replaced by the computed one in writeCatalogue.
            entry.keys.insert(key, value);
        }
        source.endGroup();
        entry.folder = entry.keys.value(QStringLiteral("Folder")).toString();
        entry.script = entry.keys.value(QStringLiteral("AssFile")).toString();
        entry.thumbnail = entry.keys.value(QStringLiteral("ThumImag")).toString();
        // A missing or non-numeric NoVideo reads as 0, so the template counts as having video;
        // NoVideo=1 marks it as without.
        const bool hasVideo = entry.keys.value(QStringLiteral("NoVideo")).toInt() <= 0;
        if (hasVideo)
            entry.video = entry.keys.value(QStringLiteral("Video")).toString();
        if (entry.folder.isEmpty() || entry.script.isEmpty() || entry.thumbnail.isEmpty()
            || (hasVideo && entry.video.isEmpty())) {
            *error = QStringLiteral("%1: Folder, AssFile, ThumImag and (without NoVideo) Video are needed").arg(group);
            return false;
        }
        // Only templates with video have a recipe, read from video.json in the template's source
        // folder.
        if (!entry.video.isEmpty()
            && !readJson(m_sourceDir + QLatin1Char('/') + entry.folder + QStringLiteral("/video.json"), &entry.recipe,
                         error))
            return false;
        m_templates.append(entry);
    }
    if (m_templates.isEmpty()) {
        *error = QStringLiteral("%1 holds no template").arg(path);
        return false;
    }
    return true;
}

bool CaptionContentBuilder::paintBackImage(QString* error)
{
    QJsonObject recipe;
    if (!readJson(m_sourceDir + QStringLiteral("/backimage.json"), &recipe, error))
        return false;
    QImage picture;
    if (!BackdropPainter(kCanvas).paint(recipe.value(QLatin1String("layers")).toArray(), &picture, error))
        return false;
    if (!picture.save(m_captionDir + QStringLiteral("backimage.png"))) {
        *error = QStringLiteral("cannot write backimage.png");
        return false;
    }
    return true;
}

bool CaptionContentBuilder::buildVideo(Template& entry, QString* error)
{
    // The pictures the timeline animates, painted at the canvas size.
    const QJsonObject pictures = entry.recipe.value(QLatin1String("pictures")).toObject();
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        // A list of layers is painted at the canvas size; {"size": [w, h], "layers": [...]}
        // at a size of its own (a picture placed into part of the canvas).
        const QJsonObject sized = it.value().toObject();
        const QJsonArray size = sized.value(QLatin1String("size")).toArray();
        // A size counts only with exactly two entries, e.g. [200, 100] gives 200x100; any other
        // length falls back to the canvas. An entry of 0 or less makes the size empty and fails
        // the template.
        const QSize pictureSize = size.size() == 2 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : kCanvas;
        const QJsonArray layers =
            it.value().isArray() ? it.value().toArray() : sized.value(QLatin1String("layers")).toArray();
        QImage picture;
        if (pictureSize.isEmpty() || !BackdropPainter(pictureSize).paint(layers, &picture, error)) {
            // paint's own message is kept when the size was fine; either way it gets the template
            // group and picture name in front.
            if (pictureSize.isEmpty())
                *error = QStringLiteral("bad size");
            *error = QStringLiteral("%1, picture %2: %3").arg(entry.group, it.key(), *error);
            return false;
        }
        // Saved as <work>/<folder>_<picture>.png, the path the clip readers below point at.
        if (!picture.save(m_workDir + entry.folder + QLatin1Char('_') + it.key() + QStringLiteral(".png"))) {
            *error = QStringLiteral("%1: cannot write picture %2").arg(entry.group, it.key());
            return false;
        }
    }

    QJsonArray clips;
    for (const QJsonValue& value : entry.recipe.value(QLatin1String("clips")).toArray()) {
        QJsonObject clip = value.toObject();
        // take removes "picture", so the clip carries the reader built from it instead; every
        // other clip field passes through unchanged.
        const QString name = clip.take(QLatin1String("picture")).toString();
        if (!pictures.contains(name)) {
            *error = QStringLiteral("%1: a clip shows the unknown picture \"%2\"").arg(entry.group, name);
            return false;
        }
        clip.insert(QLatin1String("reader"),
                    QJsonObject{{"type", "picture"},
                                {"path", m_workDir + entry.folder + QLatin1Char('_') + name + QStringLiteral(".png")}});
        clips.append(clip);
    }
    // The video is always rendered at the canvas size and frame rate, whatever size its pictures
    // were painted at; effects pass through from the recipe.
    const QJsonObject description{{"width", kCanvas.width()},
                                  {"height", kCanvas.height()},
                                  {"fps", kFps},
                                  {"clips", clips},
                                  {"effects", entry.recipe.value(QLatin1String("effects"))}};
    const QString output = templateDir(entry) + entry.video;
    QElapsedTimer clock;
    clock.start();
    if (!TemplateVideoWriter(kVideoBitRate).write(description, output, error)) {
        *error = QStringLiteral("%1: %2").arg(entry.group, *error);
        return false;
    }
    // Measured as the catalogue would measure it, so the program finds the value it would probe.
    entry.duration = static_cast<qint64>(MTimelineUtils::getMediaDuration(output) * 1000.0f);
    if (entry.duration <= kShortestDuration) {
        *error = QStringLiteral("%1: the video %2 lasts %3 ms").arg(entry.group, output).arg(entry.duration);
        return false;
    }
    std::printf("captioncontent: %s: %lld ms of video in %.2f s\n", qPrintable(entry.group),
                static_cast<long long>(entry.duration), clock.elapsed() / 1000.0);
    return true;
}

bool CaptionContentBuilder::buildThumbnails(QString* error)
{
    QElapsedTimer clock;
    clock.start();
    // One thumbnailer, and so one render context, serves every template.
    CaptionThumbnailer thumbnailer(kCanvas, kFps);
    for (const Template& entry : qAsConst(m_templates)) {
        const QString dir = templateDir(entry);
        // The preview script goes to the work folder; the copy in the content folder stays as
        // authored.
        const QString script = m_workDir + entry.folder + QStringLiteral("_preview.ass");
        if (!writeBytes(script, previewScript(readBytes(dir + entry.script), entry.duration))) {
            *error = QStringLiteral("%1: cannot write the preview script").arg(entry.group);
            return false;
        }
        const bool hasVideo = !entry.video.isEmpty();
        const QJsonObject background = hasVideo
                                           ? QJsonObject{{"type", "video"}, {"path", dir + entry.video}}
                                           : QJsonObject{{"type", "picture"},
                                                         {"path", m_captionDir + QStringLiteral("backimage.png")}};
        const double seconds = entry.duration / 1000.0;
        // The recipe's "thumbnail" time wins, otherwise the middle, e.g. 3.0 s of a 6000 ms video;
        // a template without video is always shown at 2.5 s of its 5 s.
        const double at = hasVideo ? entry.recipe.value(QLatin1String("thumbnail")).toDouble(seconds / 2.0)
                                   : kNoVideoThumbnailAt;
        const QImage frame = thumbnailer.compose(background, script, seconds, at, error);
        if (frame.isNull()) {
            *error = QStringLiteral("%1: %2").arg(entry.group, *error);
            return false;
        }
        // 640x360 and 320x180 share one aspect ratio, so ignoring it here distorts nothing.
        const QImage thumbnail = frame.convertToFormat(QImage::Format_RGB32)
                                     .scaled(kThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!thumbnail.save(dir + entry.thumbnail)) {
            *error = QStringLiteral("%1: cannot write %2").arg(entry.group, dir + entry.thumbnail);
            return false;
        }
    }
    std::printf("captioncontent: %d thumbnails in %.2f s\n", static_cast<int>(m_templates.size()),
                clock.elapsed() / 1000.0);
    return true;
}

bool CaptionContentBuilder::writeCatalogue(QString* error)
{
    const QString path = m_contentDir + QStringLiteral("/caption_new.ini");
    // Removed first so groups of templates dropped from the sources do not survive; QSettings
    // would otherwise keep them from the old file.
    QFile::remove(path);
    QSettings catalogue(path, QSettings::IniFormat);
    catalogue.setIniCodec("UTF-8");
    for (const Template& entry : qAsConst(m_templates)) {
        catalogue.beginGroup(entry.group);
        for (auto it = entry.keys.begin(); it != entry.keys.end(); ++it)
            catalogue.setValue(it.key(), it.value());
        // Written after the authored keys, so the computed duration replaces any authored one.
        catalogue.setValue(QStringLiteral("Duration"), entry.duration);
        catalogue.endGroup();
    }
    // sync writes the file now, so status reports a write failure here and not later.
    catalogue.sync();
    if (catalogue.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

QString CaptionContentBuilder::templateDir(const Template& entry) const
{
    return m_captionDir + entry.folder + QLatin1Char('/');
}
