/*
 * Builds a Timeline from a parsed JSON description. build() creates the timeline with the
 * described canvas, rate and audio format. For each clip it registers a clip object, makes its
 * reader through makeReader(), applies placement, timing, volume and clip effects, and adds the
 * clip; the timeline's own effects come last. A step that fails between the timeline's Begin() and
 * End() returns false with a message naming the clip or effect. Pattern readers are owned by the
 * scene in m_readers, while the other readers are registry objects keyed on the timeline.
 */
#include "TimelineScene.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include "TestPatternReader.h"
#include "model/Clip.h"
#include "model/Timeline.h"
#include "readers/FFmpegReader.h"
#include "readers/QtImageReader.h"
#include "readers/SubtitleReader.h"

namespace {

// JSON numbers are narrowed to float; an absent or non-number key gives the fallback, which is 0
// unless stated.
float number(const QJsonObject& object, const char* key, double fallback = 0.0)
{
    return static_cast<float>(object.value(QLatin1String(key)).toDouble(fallback));
}

// An absent or non-number key gives the fallback.
int integer(const QJsonObject& object, const char* key, int fallback)
{
    return object.value(QLatin1String(key)).toInt(fallback);
}

QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

TimelineScene::TimelineScene() = default;

TimelineScene::~TimelineScene()
{
    if (m_timeline) {
        m_timeline->Begin();
        m_timeline->End();
    }
}

int TimelineScene::width(const QJsonObject& description)
{
    return integer(description, "width", 640);
}

int TimelineScene::height(const QJsonObject& description)
{
    return integer(description, "height", 360);
}

// Defaults for an absent key are 20 fps, 44100 Hz, 2 channels and the 640 x 360 canvas of width()
// and height().
bool TimelineScene::build(const QJsonObject& description, GLDisplayWidget* display, QString* error)
{
    m_timeline = std::make_unique<Timeline>(display, width(description), height(description),
                                            Fraction(integer(description, "fps", 20), 1),
                                            integer(description, "sampleRate", 44100),
                                            integer(description, "channels", 2), CHANNEL_LAYOUT_STEREO);
    m_timeline->Begin();
    for (const QJsonValue& value : description.value(QLatin1String("clips")).toArray()) {
        const QJsonObject item = value.toObject();
        const QString id = text(item, "id");
        bool existed = false;
        // The registry reports in `existed` whether the key was already taken, so a second clip
        // with the same id is refused instead of sharing the first.
        Clip* clip = Clip::NewObject(ObjectKey{m_timeline.get(), id}, existed);
        if (!clip || existed) {
            *error = QStringLiteral("clip id \"%1\" is empty or used twice").arg(id);
            return false;
        }
        // makeReader leaves its own message in `error`, which is then prefixed, e.g. clip "a": no
        // video "x.mp4".
        ReaderBase* reader = makeReader(item.value(QLatin1String("reader")).toObject(), id, error);
        if (!reader) {
            *error = QStringLiteral("clip \"%1\": %2").arg(id, *error);
            return false;
        }
        const QJsonObject placement = item.value(QLatin1String("placement")).toObject();
        // Without a placement the reader keeps its own size and position; a placement without
        // width or height passes 0 for it.
        if (!placement.isEmpty()) {
            reader->SetMaxSize(integer(placement, "width", 0), integer(placement, "height", 0));
            reader->setParentPos(integer(placement, "x", 0), integer(placement, "y", 0));
        }
        // Times are seconds, stored as float.
        clip->position = number(item, "position");
        clip->layer = integer(item, "layer", 0);
        clip->start = number(item, "start");
        clip->end = number(item, "end");
        clip->setVol(integer(item, "volume", 100));
        // The reader is attached only after any placement has been applied to it.
        clip->Reader(reader);
        for (const QJsonValue& effectValue : item.value(QLatin1String("effects")).toArray()) {
            const QJsonObject effect = effectValue.toObject();
            // Effect names count the clip's effects so far: the first of clip "a" is a_motion0,
            // the next a_motion1. Without a code the effect takes the clip's layer + 1, e.g. 1 for
            // layer 0, and lasts 3 s. Any nonzero result refuses the description.
            if (clip->AddEffect(text(effect, "id"), QStringLiteral("%1_motion%2").arg(id).arg(clip->m_effects.size()),
                                integer(effect, "code", clip->layer + 1), text(effect, "id"),
                                number(effect, "position"), number(effect, "duration", 3.0), 0)
                != 0) {
                *error = QStringLiteral("clip \"%1\": effect %2 refused").arg(id, text(effect, "id"));
                return false;
            }
        }
        m_timeline->AddClip(clip);
    }
    int count = 0;
    // Timeline effects are named effect1, effect2 and so on, since count is raised before use; the
    // defaults are code 3, duration -1 and placement -1.
    for (const QJsonValue& value : description.value(QLatin1String("effects")).toArray()) {
        const QJsonObject effect = value.toObject();
        if (m_timeline->AddEffect(text(effect, "id"), QStringLiteral("effect%1").arg(++count),
                                  integer(effect, "code", 3), text(effect, "id"), number(effect, "position"),
                                  number(effect, "duration", -1.0), integer(effect, "placement", -1))
            != 0) {
            *error = QStringLiteral("timeline effect %1 refused").arg(text(effect, "id"));
            return false;
        }
    }
    // Reached only when every clip and effect was accepted.
    m_timeline->End();
    return true;
}

// Chooses the reader by "type"; a missing type reads as an empty string and is reported as
// unknown. Pattern defaults are 20 fps, 200 frames, the timeline's canvas size and audio on.
ReaderBase* TimelineScene::makeReader(const QJsonObject& reader, const QString& id, QString* error)
{
    const QString type = text(reader, "type");
    if (type == QLatin1String("video"))
        return makeVideo(reader, id, error);
    if (type == QLatin1String("picture"))
        return makePicture(reader, id, error);
    if (type == QLatin1String("caption"))
        return makeCaption(reader, id, error);
    if (type != QLatin1String("pattern")) {
        *error = QStringLiteral("unknown reader type \"%1\"").arg(type);
        return nullptr;
    }
    TestPatternReader::Options options;
    options.fps = Fraction(integer(reader, "fps", 20), 1);
    options.frames = integer(reader, "frames", 200);
    options.picture = QSize(integer(reader, "width", m_timeline->info.width),
                            integer(reader, "height", m_timeline->info.height));
    options.hasAudio = reader.value(QLatin1String("audio")).toBool(true);
    options.keepPictures = false;
    auto pattern = std::make_unique<TestPatternReader>(options);
    pattern->SetGLWidget(m_timeline.get());
    // The scene owns pattern readers; m_readers is declared before m_timeline, so it is destroyed
    // after the timeline.
    m_readers.push_back(std::move(pattern));
    return m_readers.back().get();
}

ReaderBase* TimelineScene::makeVideo(const QJsonObject& reader, const QString& id, QString* error)
{
    const QString path = text(reader, "path");
    // The file is checked before any registry object is made, so a missing path leaves no reader
    // registered.
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("no video \"%1\"").arg(path);
        return nullptr;
    }
    bool existed = false;
    // Keys follow the clip, e.g. clip "a" gets reader "a_reader".
    FFmpegReader* video =
        FFmpegReader::NewObject(ObjectKey{m_timeline.get(), id + QStringLiteral("_reader")}, existed);
    if (!video) {
        *error = QStringLiteral("no video reader");
        return nullptr;
    }
    // Opened by the clip that takes it.
    video->setFileName(path, reader.value(QLatin1String("scale")).toBool(true), integer(reader, "flags", 256), false,
                       false, false);
    return video;
}

ReaderBase* TimelineScene::makePicture(const QJsonObject& reader, const QString& id, QString* error)
{
    const QString path = text(reader, "path");
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("no picture \"%1\"").arg(path);
        return nullptr;
    }
    bool existed = false;
    QtImageReader* picture =
        QtImageReader::NewObject(ObjectKey{m_timeline.get(), id + QStringLiteral("_reader")}, existed);
    if (!picture) {
        *error = QStringLiteral("no picture reader");
        return nullptr;
    }
    // Opened by the timeline when it composes, so a placement size is known before decoding.
    picture->setFileName(path, reader.value(QLatin1String("scale")).toBool(true), integer(reader, "flags", 2), false);
    return picture;
}

ReaderBase* TimelineScene::makeCaption(const QJsonObject& reader, const QString& id, QString* error)
{
    QFile script(text(reader, "script"));
    if (!script.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no caption script \"%1\"").arg(script.fileName());
        return nullptr;
    }
    // The whole script is read into memory and passed with its byte count.
    QByteArray content = script.readAll();
    bool existed = false;
    SubtitleReader* caption =
        SubtitleReader::NewObject(ObjectKey{m_timeline.get(), id + QStringLiteral("_reader")}, existed);
    if (!caption) {
        *error = QStringLiteral("no caption reader");
        return nullptr;
    }
    const int result = caption->Initial(text(reader, "fonts"), content.data(), content.size());
    // Only a negative result is a refusal; its value goes into the message.
    if (result < 0) {
        *error = QStringLiteral("caption script refused (%1)").arg(result);
        return nullptr;
    }
    return caption;
}
