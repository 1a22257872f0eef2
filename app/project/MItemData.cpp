/*
 * Holds one project record: a video, a sound, a picture or a caption, with its file paths, trim,
 * timeline place, geometry and look. Each record takes its id and key from a shared atomic
 * counter. setFilePath sends a path to setMediaFile, which probes duration and size through
 * MTimelineUtils, or to setImageFile, which reads the picture size. The picture constructor can
 * put the size probe off; settlePictureSize, run by clone, does it once. Times are in
 * milliseconds, and the frame methods convert at 20 frames per second. max_duration, starttime and
 * endtime give the clip length that the timeline end, the thumbnail frame and the used frames come
 * from.
 */
#include "MItemData.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <atomic>

#include "project/MCaption.h"
#include "project/MTimelineUtils.h"
#include "project/MediaUsability.h"
#include "project/ReferenceCanvas.h"
#include "readers/LocalInput.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

namespace {

// Process-wide source of record identities. Import and catalogue jobs make records on pool
// threads, so the counter is atomic; each record takes two numbers, its id's and its key's.
std::atomic<int> s_identityCounter{1000};

// Truncates at 20 frames per second: 1049 ms is 20.98, so frame 20.
qint64 msToFrame(qint64 ms)
{
    return qint64(double(ms) / 1000.0 * 20.0);
}

// Frame 21 is 1050 ms. A round trip can lose time: 1049 ms gives frame 20, which is 1000 ms.
qint64 frameToMs(qint64 frame)
{
    return qint64(double(frame) / 20.0 * 1000.0);
}

} // namespace

MItemData::MItemData(QObject* parent)
    : QObject(parent)
{
    // fetch_add returns the value before adding. The first record gets "item_data_1000" and
    // "item_key1001", the next 1002 and 1003.
    const int identity = s_identityCounter.fetch_add(2);
    id = QStringLiteral("item_data_") + QString::number(identity);
    key = QStringLiteral("item_key") + QString::number(identity + 1);
}

MItemData::MItemData(const QString& imageFile, const QString& title, const QString& description)
    : MItemData(nullptr)
{
    // Stores the path without reading the picture. The probe is marked pending only when the file
    // was found, and settlePictureSize does it later.
    setImageFile(imageFile, false);
    m_pictureSizePending = fileLoaded && !imageFile.isEmpty();
    this->title = title;
    tag = nullptr;
    this->description = description;
}

MItemData::~MItemData() = default;

// Settles the picture size first, so the copy carries it and is no longer pending. The copy shares
// the parent and, through copyValuesFrom, the key. It gets a new id unless freshId is false.
MItemData* MItemData::clone(bool freshId)
{
    settlePictureSize();
    auto* copy = new MItemData(parent());
    copy->copyValuesFrom(*this);
    if (!freshId)
        copy->id = id;
    return copy;
}

// id, fileLoaded and mediaInfo are not in this list: the target keeps its own.
void MItemData::copyValuesFrom(const MItemData& source)
{
    key = source.key;
    itemtype = source.itemtype;
    title = source.title;
    description = source.description;
    topText = source.topText;
    imageFiles = source.imageFiles;
    videoFile = source.videoFile;
    audioFile = source.audioFile;
    timelinePostion = source.timelinePostion;
    timelineLayer = source.timelineLayer;
    max_duration = source.max_duration;
    starttime = source.starttime;
    endtime = source.endtime;
    backgroundImage = source.backgroundImage;
    videowidth = source.videowidth;
    videoHeight = source.videoHeight;
    downloaded = source.downloaded;
    rotateAngle = source.rotateAngle;
    closable = source.closable;
    hasAudioStream = source.hasAudioStream;
    bPreservTrim = source.bPreservTrim;
    rotate = source.rotate;
    cropWidth = source.cropWidth;
    cropHeight = source.cropHeight;
    posX = source.posX;
    posY = source.posY;
    cropBorderColor = source.cropBorderColor;
    overlayMaxW = source.overlayMaxW;
    overlayMaxH = source.overlayMaxH;
    overlayPosX = source.overlayPosX;
    overlayPosY = source.overlayPosY;
    brightness = source.brightness;
    contrast = source.contrast;
    staturation = source.staturation;
    speed = source.speed;
    temperature = source.temperature;
    tint = source.tint;
    stabilization = source.stabilization;
    montionId = source.montionId;
    motionName = source.motionName;
    effectId = source.effectId;
    transparence = source.transparence;
    fontSet = source.fontSet;
    fontName = source.fontName;
    fontSize = source.fontSize;
    isBold = source.isBold;
    isItalic = source.isItalic;
    fontColor = source.fontColor;
    src_fontSet = source.src_fontSet;
    src_fontName = source.src_fontName;
    src_fontSize = source.src_fontSize;
    src_isBold = source.src_isBold;
    src_isItalic = source.src_isItalic;
    src_fontColor = source.src_fontColor;
    srtFile = source.srtFile;
    srtTopY = source.srtTopY;
    assFile = source.assFile;
    volume = source.volume;
    fileSizeKB = source.fileSizeKB;
    category = source.category;
    bRemoveOrignal = source.bRemoveOrignal;
    bRepeat = source.bRepeat;
    bFadein = source.bFadein;
    bFadeout = source.bFadeout;
    tag = source.tag;
    imageWidth = source.imageWidth;
    imageHeight = source.imageHeight;
    probeWidth = source.probeWidth;
    probeHeight = source.probeHeight;
    visible = source.visible;
    srtContent = source.srtContent;
    assContent = source.assContent;
    transMode = source.transMode;
    bTransRepeatFrame = source.bTransRepeatFrame;
    bTransTrimFrame = source.bTransTrimFrame;
    bPitch = source.bPitch;
    bRemoveNoise = source.bRemoveNoise;
    fadeInTime = source.fadeInTime;
    fadeOutTime = source.fadeOutTime;
    pitchValue = source.pitchValue;
    itemid = source.itemid;
    captionHasDuration = source.captionHasDuration;
    assInfo = source.assInfo;
    captionBox = source.captionBox;
    oldTimelinePosition = source.oldTimelinePosition;
    oldDuration = source.oldDuration;
    readerScaling = source.readerScaling;
    overlayKind = source.overlayKind;
    groupText = source.groupText;
    m_pictureSizePending = source.m_pictureSizePending;
}

void MItemData::settlePictureSize()
{
    if (!m_pictureSizePending)
        return;
    // Cleared before the probe, so a missing file is not tried again.
    m_pictureSizePending = false;
    if (!imageFiles.isEmpty() && QFileInfo::exists(imageFiles.first()))
        probePicture(imageFiles.first());
}

// --- Files

void MItemData::setFilePath(const QString& path, bool probe)
{
    // An empty or missing path changes nothing.
    if (path.isEmpty() || !QFile::exists(path))
        return;
    const QString refused = refusedMediaPath(path);
    // A refused path is turned away only when a probe was asked for. Without a probe it is stored
    // like any other.
    if (probe && !refused.isEmpty()) {
        // A probe would wait in open() for good.
        qInfo().noquote() << "MItemData: not probed," << refused;
        return;
    }
    if (isVideoFile(path) || isAudioFile(path))
        setMediaFile(path, probe);
    else
        setImageFile(path, probe);
}

void MItemData::setMediaFile(const QString& path, bool probe)
{
    if (path.isEmpty())
        return;
    // fileLoaded stays false when the file is missing. videoFile is still set to the path.
    fileLoaded = false;
    videoFile = path;
    const QFileInfo info(path);
    if (!info.exists()) {
        qInfo() << "Video File NoExists:" << path;
        return;
    }
    // 2048 bytes give 2.0 KB.
    fileSizeKB = double(info.size()) / 1024.0;
    if (title.isEmpty())
        title = info.baseName().toUpper();
    // Probes only when the length is under 100 ms or a side is zero, so a record that already has
    // both is not probed again.
    if (probe && (max_duration < 100 || videowidth == 0 || videoHeight == 0)) {
        MTimelineUtils::getMediaInfo(path, mediaInfo);
        if (mediaInfo.valid) {
            // The probe gives seconds: 12.5 becomes 12500 ms. The trim is reset to the whole file
            // and the position to 0,0.
            const float ms = mediaInfo.duration * 1000.0f;
            max_duration = qint64(ms);
            if (max_duration == 0)
                qInfo() << path << " duration is 0";
            endtime = max_duration;
            starttime = 0;
            posX = posY = 0;
            videowidth = mediaInfo.width;
            videoHeight = mediaInfo.height;
            probeWidth = mediaInfo.width;
            probeHeight = mediaInfo.height;
            hasAudioStream = mediaInfo.hasAudio;
        }
    }
    // A sound moves from videoFile to audioFile, so getFilePath and getWidth treat it as having no
    // video.
    if (isAudioFile(path)) {
        itemtype = ItemTypeAudio;
        audioFile = path;
        videoFile.clear();
    }
    fileLoaded = true;
}

void MItemData::setImageFile(const QString& path, bool probe)
{
    if (path.isEmpty())
        return;
    // Appended, not replaced: a second call adds a second path, and imageFiles.first() stays the
    // first. A missing file is appended as well.
    imageFiles.append(path);
    fileLoaded = false;
    const QFileInfo info(path);
    if (!info.exists()) {
        qInfo() << "Image File NoExists:" << path;
        return;
    }
    fileSizeKB = double(info.size()) / 1024.0;
    // Probing now cancels a probe put off by the constructor.
    if (probe) {
        m_pictureSizePending = false;
        probePicture(path);
    }
    if (title.isEmpty())
        title = textBeforeFirstDot(info.fileName()).toUpper();
    tag = nullptr;
    description = path;
    // A picture gets a fixed length of 5000 ms. starttime and endtime are left as they are.
    max_duration = 5000;
    hasAudioStream = false;
    fileLoaded = true;
}

void MItemData::probePicture(const QString& path)
{
    // A picture beyond what the engine holds is not decoded here either (hundreds of
    // megabytes for nothing): its header's size is enough to refuse it by.
    QImageReader header(path);
    header.setAutoTransform(true);
    const QSize stored = header.size();
    if (!MediaUsability::pictureSizeProblem(stored).isEmpty()) {
        // The size is reported as shown: a stored 4000×3000 picture with a 90-degree transform is
        // logged and kept as 3000×4000.
        const bool sideways = header.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize shown = sideways ? stored.transposed() : stored;
        qInfo() << "Picture too large to be shown:" << path << shown;
        imageWidth = probeWidth = shown.width();
        imageHeight = probeHeight = shown.height();
        // A crop of -1 means none, so getCropRect returns an empty rectangle.
        cropWidth = cropHeight = -1;
        return;
    }
    // The size the picture is shown at: the engine turns it upright by its EXIF orientation.
    const QImage picture = readUprightImage(path);
    // For an unreadable picture the sizes and the crop stay as they were.
    if (picture.isNull()) {
        qInfo() << "Get Image Size Failed:" << path;
        return;
    }
    imageWidth = probeWidth = picture.width();
    imageHeight = probeHeight = picture.height();
    cropWidth = cropHeight = -1;
}

// Records a path by its kind without opening or probing it, so the record keeps the name while
// fileLoaded stays false.
void MItemData::keepFilePath(const QString& path)
{
    if (path.isEmpty())
        return;
    if (isAudioFile(path)) {
        audioFile = path;
    } else if (isVideoFile(path)) {
        videoFile = path;
    } else {
        imageFiles.append(path);
        description = path;
    }
    fileLoaded = false;
    if (title.isEmpty())
        title = textBeforeFirstDot(QFileInfo(path).fileName()).toUpper();
    qInfo() << "MItemData: kept the name of an unusable file:" << path;
}

void MItemData::createBlankImage(uint width, uint height)
{
    // Saved under a unique name in the temp folder, then loaded with a probe, so the record's size
    // becomes width×height.
    const QString path = g_config.videoTempDir + QLatin1Char('/') + makeUniqueId(false) + QStringLiteral("_blank.png");
    QImage picture(int(width), int(height), QImage::Format_ARGB32);
    // Filling with 0 makes every ARGB pixel fully transparent.
    picture.fill(0);
    picture.save(path);
    setImageFile(path, true);
}

// Video comes first, then sound, then the first picture. It is empty when there is none.
QString MItemData::getFilePath() const
{
    if (!videoFile.isEmpty())
        return videoFile;
    if (!audioFile.isEmpty())
        return audioFile;
    return imageFiles.value(0);
}

// A made thumbnail is appended, so the next call with the same index finds it and nothing is made
// again.
QString MItemData::getThumbnailPath(int index)
{
    const QString known = knownThumbnailPath(index);
    if (!known.isEmpty())
        return known;
    const QString thumbnail = makeThumbnail(getFilePath(), thumbnailFrame(), !audioFile.isEmpty(), !videoFile.isEmpty());
    imageFiles.append(thumbnail);
    return thumbnail;
}

QString MItemData::knownThumbnailPath(int index) const
{
    // A picture record's own file is its thumbnail, whatever the index.
    if (videoFile.isEmpty() && audioFile.isEmpty() && !imageFiles.isEmpty()) {
        // A pipe or a device would hold whoever reads the picture in open() for good.
        if (!refusedMediaPath(imageFiles.first()).isEmpty())
            return QStringLiteral(":/images/Skin/Main/image_default.png");
        return imageFiles.first();
    }
    // An index past the list, or a file that has gone, gives an empty result, and the caller makes
    // a thumbnail.
    const QString candidate = index < imageFiles.size() ? imageFiles.at(index) : QString();
    if (!candidate.isEmpty() && QFile::exists(candidate))
        return candidate;
    return QString();
}

qint64 MItemData::thumbnailFrame() const
{
    // A sound always takes frame 3.
    if (isAudioFile(getFilePath()))
        return 3;
    // A third of the clip: a 9000 ms clip takes 3000 ms, which is frame 60. Clips under 150 ms
    // give frame 0 and use frame 2.
    const qint64 frame = msToFrame(qint64(getClipDuration() / 3.0));
    return frame <= 0 ? 2 : frame;
}

QString MItemData::makeThumbnail(const QString& source, qint64 frame, bool hasAudioFile, bool hasVideoFile)
{
    QString thumbnail = source.isEmpty() ? QString() : MTimelineUtils::getVideoThumbnail(source, frame, 0, 0);
    if (!thumbnail.isEmpty() && QFile::exists(thumbnail))
        return thumbnail;
    // When no picture could be made, a built-in default is chosen by kind, with sound checked
    // before video.
    if (hasAudioFile)
        return QStringLiteral(":/images/Skin/Main/audio_default.png");
    if (hasVideoFile)
        return QStringLiteral(":/images/Skin/Main/video_default.png");
    return QStringLiteral(":/images/Skin/Main/image_default.png");
}

void MItemData::rememberThumbnail(const QString& path)
{
    // Only a made picture of a video or a sound is kept: a picture record's list is its file,
    // which a default picture must never replace in a saved project.
    if ((videoFile.isEmpty() && audioFile.isEmpty()) || path.startsWith(QLatin1String(":/")))
        return;
    // Only the first thumbnail is kept: once index 0 names an existing file, no other path is
    // appended.
    if (knownThumbnailPath(0).isEmpty())
        imageFiles.append(path);
}

void MItemData::setMediaInfo(const MediaInfo& info)
{
    mediaInfo = info;
}

void MItemData::setTitle(const QString& title)
{
    this->title = title;
}

// --- Trim

qint64 MItemData::getStartTime() const
{
    return starttime;
}

qint64 MItemData::getEndTime() const
{
    return endtime;
}

void MItemData::setStartTime(qint64 ms)
{
    starttime = ms;
    // A record without a media file has its length follow the trim: end 5000 and start 1000 give
    // 4000. A media file's length stays the file's.
    if (videoFile.isEmpty() && audioFile.isEmpty())
        max_duration = endtime - starttime;
}

void MItemData::setEndTime(qint64 ms)
{
    endtime = ms;
    if (videoFile.isEmpty() && audioFile.isEmpty())
        max_duration = endtime - starttime;
}

qint64 MItemData::getStartFrame() const
{
    return msToFrame(starttime);
}

qint64 MItemData::getEndFrame() const
{
    return msToFrame(endtime);
}

void MItemData::setStartFrame(qint64 frame)
{
    setStartTime(frameToMs(frame));
}

void MItemData::setEndFrame(qint64 frame)
{
    setEndTime(frameToMs(frame));
}

double MItemData::getStartSeconds() const
{
    return double(starttime) / 1000.0;
}

void MItemData::initDuration(qint64 ms)
{
    // The whole length, trimmed from 0.
    max_duration = endtime = ms;
    starttime = 0;
}

// --- Lengths

qint64 MItemData::getMaxDuration(bool minusStart) const
{
    // With max 10000 and start 2000, minusStart gives 8000.
    return minusStart ? max_duration - starttime : max_duration;
}

int MItemData::getMaxDurationWidth(double pixelsPerFrame) const
{
    // 2500 ms is 50 frames, so 200 pixels at 4 pixels per frame.
    return int(pixelsPerFrame * (double(max_duration) / 1000.0 * 20.0));
}

qint64 MItemData::getClipDuration() const
{
    // An end before the start falls back to the whole length. Otherwise start 1000 and end 4000
    // give 3000.
    if (endtime < starttime)
        return max_duration;
    return endtime - starttime;
}

qint64 MItemData::getDuration() const
{
    return getClipDuration();
}

float MItemData::getDurationSeconds() const
{
    return float(double(getClipDuration()) / 1000.0);
}

double MItemData::getDurationInSeconds() const
{
    return double(getClipDuration()) / 1000.0;
}

qint64 MItemData::getUsedFrames(bool second) const
{
    // A zero length would divide by zero; it gives 0 frames.
    if (max_duration == 0)
        return 0;
    // The second frame count is never filled by a probe.
    const qint64 frames = second ? 0 : mediaInfo.videoLength;
    // The clip's share of the probed frames: 5000 of 10000 ms of a 300-frame video gives 150.
    const double share = double(getClipDuration()) / double(max_duration);
    return qint64(share * double(frames));
}

// --- Timeline placement

void MItemData::setTimelinePosition(qint64 ms)
{
    timelinePostion = ms;
}

qint64 MItemData::getTimelinePosition() const
{
    return timelinePostion;
}

float MItemData::getTimelinePositionSeconds() const
{
    return float(timelinePostion) / 1000.0f;
}

qint64 MItemData::getTimelinePositionFrame() const
{
    return msToFrame(timelinePostion);
}

qint64 MItemData::getTimelineEnd() const
{
    return timelinePostion + getClipDuration();
}

qint64 MItemData::getTimelineEndFrame() const
{
    return msToFrame(getTimelineEnd());
}

qint64 MItemData::setTimelineEnd(qint64 position)
{
    // Only a caption whose MCaption tag has a nonzero inMainTrack counts as a main-track caption.
    const auto* caption = qobject_cast<MCaption*>(tag);
    const bool mainTrackCaption = itemtype == ItemTypeCaption && caption && caption->inMainTrack != 0;
    const qint64 length = position - timelinePostion;
    qint64 limit = 0;
    // Media files and captions are limited by their length. Any other record takes the new length
    // as its length.
    if (!videoFile.isEmpty() || !audioFile.isEmpty() || itemtype == ItemTypeCaption) {
        limit = max_duration;
    } else {
        max_duration = length;
        limit = length;
    }
    endtime = length + starttime;
    // Only captions off the main track are clamped. A caption 5000 ms long at 2000 ms, ended at
    // 10000 with start 0, gets endtime 8000, cut to 5000; a main-track caption keeps 8000.
    if (endtime >= limit && itemtype == ItemTypeCaption && !mainTrackCaption)
        endtime = limit;
    return limit;
}

void MItemData::setDuration(qint64 ms)
{
    // Sets the length by moving the end relative to the current position.
    setTimelineEnd(timelinePostion + ms);
}

// --- Size and picture geometry

int MItemData::getWidth() const
{
    // Video records use the probed video size; sounds and pictures use the picture size.
    return videoFile.isEmpty() ? imageWidth : videowidth;
}

int MItemData::getHeight() const
{
    return videoFile.isEmpty() ? imageHeight : videoHeight;
}

void MItemData::setWidth(int width)
{
    (videoFile.isEmpty() ? imageWidth : videowidth) = width;
}

void MItemData::setHeight(int height)
{
    (videoFile.isEmpty() ? imageHeight : videoHeight) = height;
}

double MItemData::getAspectRatio() const
{
    const int width = getWidth();
    const int height = getHeight();
    // 0 when either side is unknown; otherwise height over width, so 1920×1080 gives 0.5625.
    if (width == 0 || height == 0)
        return 0;
    return double(height) / double(width);
}

QRect MItemData::getCropRect() const
{
    // -1 on either side means no crop.
    if (cropWidth == -1 || cropHeight == -1)
        return QRect();
    return ReferenceCanvas::storedBox(posX, posY, cropWidth, cropHeight);
}

void MItemData::setCropRect(int cropWidth, int cropHeight, int posX, int posY, bool notify)
{
    this->cropWidth = cropWidth;
    this->cropHeight = cropHeight;
    this->posX = posX;
    this->posY = posY;
    // Only a notifying call emits the change, named "cropsize".
    if (notify)
        emit valuedChanged(QStringLiteral("cropsize"));
}

QRect MItemData::getOverlayRect(bool wholeIfUnset) const
{
    if (overlayMaxW != -1 && overlayMaxH != -1)
        return ReferenceCanvas::storedBox(overlayPosX, overlayPosY, overlayMaxW, overlayMaxH);
    // With wholeIfUnset an unset overlay covers the whole size at the origin.
    if (wholeIfUnset)
        return QRect(0, 0, getWidth(), getHeight());
    return QRect();
}

void MItemData::setOverlayRect(int maxW, int maxH, int posX, int posY, bool notify)
{
    overlayMaxW = maxW;
    overlayMaxH = maxH;
    overlayPosX = posX;
    overlayPosY = posY;
    // Only a notifying call emits the change, named "overlaysize".
    if (notify)
        emit valuedChanged(QStringLiteral("overlaysize"));
}

void MItemData::addRotate(int step)
{
    // Steps are stored in order, not summed; isQuarterRotated reads the list.
    rotate.append(step);
}

bool MItemData::isQuarterRotated() const
{
    // Only ±90 steps count, so 180 steps are left out. 90, 90, -90 sum to 90, an odd quarter
    // count, so the record is sideways; 90, 90 give 180, which is not. A sum of -90 gives -1 % 2 =
    // -1, which also counts as sideways.
    int sum = 0;
    for (int step : rotate) {
        if (step == 90 || step == -90)
            sum += step;
    }
    return (sum / 90) % 2 != 0;
}
