#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class MEncodeResult;
class MMedialItem;
class MTextItem;
class MThemeTemplate;

/// The easy-mode project: the wizard's pictures, music, title lines, theme and output
/// settings, turned into the easy-mode project XML that a slideshow renderer reads as its job
/// file. The settings are texts even where they hold numbers: they are written as they are.
///
/// One instance exists (easyModeXml), made before main runs and deleted by the exit clean-up.
/// GUI thread only.
class MMedialXml : public QObject
{
    Q_OBJECT
public:
    explicit MMedialXml(QObject* parent = nullptr);
    /// Frees the prepared data, deletes the intermediate file and the three list objects; the
    /// items in the lists belong to whoever filled them.
    ~MMedialXml() override;

    /// Rebuilds `options` and returns the whole XML: CR LF line ends, no final line break.
    /// Every attribute value is escaped and substituted exactly once. With no audio item, the
    /// chosen theme's music becomes one (setMusic) before the audio block is written.
    QString toProjectXml();
    /// Rebuilds `options` from muxFormat, audioEncode, videoEncode and videoBitrate.
    void buildOptions();
    /// Points the first audio item (made when there is none) at `file`, of `durationMs`
    /// milliseconds, probed when 0. Nothing happens when the file does not exist.
    void setMusic(const QString& file, qint64 durationMs);
    /// Takes an export profile's encode settings; the project is no preview afterwards.
    void setExportSettings(MEncodeResult* settings);
    /// Deletes the media items and empties their list, before a builder fills it anew.
    void clearMediaItems();

    /// Frees the video buffer.
    void releaseBuffer();
    /// Frees the intermediate buffer and deletes the intermediate file, emptying the field.
    void clearIntermediate();

    QString name;
    QString version = QStringLiteral("1.0");
    QString scale = QStringLiteral("1280*720"); // width * height
    QString frameRate = QStringLiteral("25");
    QString videoFormat = QStringLiteral("avi"); // written without a leading "."
    QString videoEncode = QStringLiteral("libx264");
    QString videoBitrate = QStringLiteral("4000"); // kbit/s
    QString audioEncode = QStringLiteral("aac");
    QString channel = QStringLiteral("2");
    QString audioSample = QStringLiteral("44100");
    QString audioBitrate = QStringLiteral("256");
    QString outputFile;
    QString h264Preset = QStringLiteral("ultrafast");
    QString themeFolder;
    bool isPreview = true;
    QString options; // rebuilt by every toProjectXml
    QString muxFormat; // the " -f " option
    bool keepOrigalSound = true;
    QString fileSuffix = QStringLiteral(".avi"); // with its dot

    // Made by the constructor, freed by the destructor; the items are the fillers'.
    QList<MMedialItem*>* mediaItems;
    QList<MMedialItem*>* audioItems;
    QList<MTextItem*>* textItems;

    /// The theme chosen in the wizard (owned by the theme list); its music is the default audio.
    MThemeTemplate* theme = nullptr;

    // Prepared video data for a renderer; nothing in the program fills it.
    std::unique_ptr<char[]> videoBuffer;
    int videoBufferSize = 0;
    std::unique_ptr<char[]> midBuffer;
    int midBufferSize = 0;
    QByteArray* videoBytes = nullptr;

    /// The rendered preview the wizard's preview step plays.
    QString previewFile;
    /// Deleted by cleanVideoData(true).
    QString intermediateFile;

public slots:
    /// Drops the prepared video data; with isCleanMid also the intermediate buffer and file.
    void cleanVideoData(bool isCleanMid = true);
};

/// The process-wide easy-mode project; null after the exit clean-up.
extern MMedialXml* easyModeXml;

/// Writes a job file of the easy-mode project XML into the "/dir/xmlCacheDir" folder as
/// makeUniqueId(false) + ".xml" and logs "MedialXml:" with its path. Returns the path as UTF-8,
/// or an empty array (and a log line) when the file could not be written.
QByteArray writeMedialXmlJobFile(const QString& xml);
