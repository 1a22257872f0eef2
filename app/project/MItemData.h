#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include "project/MediaInfo.h"

class MAssInfo;
class QDomNode;

// The kinds of item; the numbers also choose drag keys, tile icons and target tracks.
enum ItemType {
    ItemTypeVideo = 0, // picture or video on a video track
    ItemTypeAudio = 1,
    ItemTypeClip = 2,
    ItemTypeMerge = 3,
    ItemTypeCaption = 5,
    ItemTypeTransition = 6,
    ItemTypeFilter = 7,
    ItemTypeDefault = 9,
    ItemTypeOverlay = 11,
    ItemTypeElement = 12,
};

// A caption box of the video editor.
struct CaptionBox
{
    int x = 10;
    int y = 10;
    int width = 100;
    int height = 30;
};

// The record behind every library tile, timeline clip, storyboard cell and export item.
// Editors write the public fields directly and then announce the change through valuedChanged.
// Records are owned by whoever made them; tag and assInfo point to objects owned elsewhere.
class MItemData : public QObject
{
    Q_OBJECT
public:
    explicit MItemData(QObject* parent = nullptr);
    /// A picture entry: title and description set and tag cleared. Catalogues make these by the
    /// thousand, so the picture is not read here: its size is probed once, when the entry is
    /// first cloned (settlePictureSize).
    MItemData(const QString& imageFile, const QString& title, const QString& description);
    ~MItemData() override;

    /// A copy under the source's parent; with freshId false it stands for the same engine clip.
    /// A picture entry's size is probed first, so the copy carries it.
    MItemData* clone(bool freshId);
    /// Takes every value of `source` that clone copies, keeping this record's id and parent; a
    /// picture entry not probed yet stays so in the copy.
    void copyValuesFrom(const MItemData& source);
    /// Probes the picture of an entry made by the picture entry constructor, once; does nothing
    /// for any other record.
    void settlePictureSize();

    // --- Files
    /// Gives the record its media file; empty and missing paths change nothing.
    void setFilePath(const QString& path, bool probe);
    void setMediaFile(const QString& path, bool probe);
    void setImageFile(const QString& path, bool probe);
    /// Names a file that is missing or cannot be read (a pipe, a device) without touching it:
    /// the record keeps its file and a title from the file name, so the item keeps its place
    /// and a later open or export names the file. Nothing else changes.
    void keepFilePath(const QString& path);
    /// Makes the record a transparent picture of that size in the video temp folder.
    void createBlankImage(uint width, uint height);
    QString getFilePath() const;
    /// A picture showing the item; video thumbnails are made once and cached in imageFiles.
    QString getThumbnailPath(int index);
    /// The thumbnail getThumbnailPath gives without making one; empty when it would make one.
    QString knownThumbnailPath(int index) const;
    /// The source frame a made thumbnail shows.
    qint64 thumbnailFrame() const;
    /// Makes a thumbnail file of `source` (any thread), or names the default picture of its kind.
    static QString makeThumbnail(const QString& source, qint64 frame, bool hasAudioFile, bool hasVideoFile);
    /// Keeps a video's or a sound's thumbnail file made elsewhere, unless the record has one.
    void rememberThumbnail(const QString& path);
    void setMediaInfo(const MediaInfo& info);
    void setTitle(const QString& title);

    // --- Trim (ms and 20 fps timeline frames)
    qint64 getStartTime() const;
    qint64 getEndTime() const;
    void setStartTime(qint64 ms);
    void setEndTime(qint64 ms);
    qint64 getStartFrame() const;
    qint64 getEndFrame() const;
    void setStartFrame(qint64 frame);
    void setEndFrame(qint64 frame);
    double getStartSeconds() const;
    void initDuration(qint64 ms);

    // --- Lengths
    qint64 getMaxDuration(bool minusStart) const;
    int getMaxDurationWidth(double pixelsPerFrame) const;
    /// endtime - starttime, or the whole source when the end lies before the start.
    qint64 getClipDuration() const;
    qint64 getDuration() const;
    float getDurationSeconds() const;
    double getDurationInSeconds() const;
    qint64 getUsedFrames(bool second) const;

    // --- Timeline placement
    void setTimelinePosition(qint64 ms);
    qint64 getTimelinePosition() const;
    float getTimelinePositionSeconds() const;
    qint64 getTimelinePositionFrame() const;
    qint64 getTimelineEnd() const;
    qint64 getTimelineEndFrame() const;
    /// Moves the item's end on the timeline; returns the limit it used.
    qint64 setTimelineEnd(qint64 position);
    void setDuration(qint64 ms);

    // --- Size and picture geometry (crop and overlay in the 640 x 360 reference canvas)
    int getWidth() const;
    int getHeight() const;
    void setWidth(int width);
    void setHeight(int height);
    double getAspectRatio() const;
    QRect getCropRect() const;
    void setCropRect(int cropWidth, int cropHeight, int posX, int posY, bool notify);
    QRect getOverlayRect(bool wholeIfUnset) const;
    void setOverlayRect(int maxW, int maxH, int posX, int posY, bool notify);
    void addRotate(int step);
    /// Whether the quarter turns leave width and height swapped.
    bool isQuarterRotated() const;

    // --- ItemData XML element
    /// The element text; for an archive save (archiveFolder set) the file is named by
    /// archiveName (the archive writer has copied it), or by its bare name when none is set.
    QString toXml();
    /// Fills the record from an ItemData element; absent attributes read as 0, false or empty.
    /// A file that is missing or no regular file stays named (keepFilePath).
    void fromXml(const QDomNode& node);
    QString toDebugString() const;

    MediaInfo mediaInfo;
    QStringList imageFiles;
    QVector<int> rotate;
    qint64 starttime = 0;
    qint64 endtime = 0;
    qint64 max_duration = 0;
    QString key;
    bool fileLoaded = true;
    QString id;
    int timelineLayer = 0;
    qint64 timelinePostion = 0;
    double fileSizeKB = 0;
    QString videoFile;
    QString audioFile;
    QObject* tag = nullptr;
    bool downloaded = true;
    bool visible = true;
    int closable = -1;
    int itemtype = ItemTypeDefault;
    QString itemid;
    QString title;
    QString description;
    QString topText;
    QString backgroundImage;
    int videowidth = 0;
    int videoHeight = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int rotateAngle = 0;
    bool hasAudioStream = false;
    bool bPreservTrim = true;
    int transMode = -1;
    bool bTransRepeatFrame = false;
    bool bTransTrimFrame = true;
    int cropWidth = -1;
    int cropHeight = -1;
    int posX = 0;
    int posY = 0;
    int probeWidth = -1;
    int probeHeight = -1;
    QColor cropBorderColor;
    double transparence = 100;
    int overlayMaxW = -1;
    int overlayMaxH = -1;
    int overlayPosX = -1;
    int overlayPosY = -1;
    int brightness = 0;
    int contrast = 0;
    int staturation = 0;
    int speed = 1;
    int temperature = 0;
    int tint = 0;
    int stabilization = 0;
    QString montionId;
    QString pendingMotion;
    QString motionName;
    QString effectId;
    bool fontSet = false;
    QString fontName = QStringLiteral("Microsoft YaHei");
    int fontSize = 9;
    bool isBold = false;
    bool isItalic = false;
    QColor fontColor = Qt::white;
    QString srtFile;
    QString srtContent;
    bool src_fontSet = false;
    QString src_fontName = QStringLiteral("Microsoft YaHei");
    int src_fontSize = 9;
    bool src_isBold = false;
    bool src_isItalic = false;
    QColor src_fontColor = Qt::white;
    QString assFile;
    QString assContent;
    int srtTopY = 0;
    QString category;
    QString groupText;
    int volume = 100;
    bool bRemoveOrignal = false;
    bool bRepeat = true;
    bool bFadein = false;
    bool bFadeout = false;
    bool bPitch = false;
    bool bRemoveNoise = false;
    bool bReversPlayer = false;
    qint64 fadeInTime = 0;
    qint64 fadeOutTime = 0;
    int pitchValue = 0;
    MAssInfo* assInfo = nullptr;
    QString archiveFolder;
    /// The media file's name inside the archive's "media" folder, chosen by the archive
    /// writer before the record is written with an archive folder.
    QString archiveName;
    bool captionHasDuration = false;
    CaptionBox captionBox;
    bool readerScaling = true;
    int overlayKind = 0;
    qint64 oldTimelinePosition = 0;
    qint64 oldDuration = 0;
    qint64 newDuration = 0;
    qint64 newTimelinePosition = -10;
    QImage sourceImage;
    int transIndexKey = 0;
    bool applyToTimeline = false;

signals:
    void valuedChanged(QString propertyName = QString());
    void valuedChangedUI(QString propertyName = QString());

private:
    void probePicture(const QString& path);

    // The picture entry constructor left the picture's size to settlePictureSize.
    bool m_pictureSizePending = false;
};
