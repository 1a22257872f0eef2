#pragma once

#include <QObject>
#include <QString>

// All settings of the program, in the one object g_config. Its fields are named after their
// keys in "config_new.ini" (the app data folder's unless a path is given). Fields are read
// and written directly, mostly on the GUI thread; a part that changes one calls saveConfig.
//
// Enciphered in the file: appName, webUrl, helpUrl, updateUrl, supportEmail, salesEmail.
// The upload tokens live in the system keyring (MTokenStore), never in the file.
class MConfig : public QObject
{
    Q_OBJECT

public:
    explicit MConfig(QObject* parent = nullptr);

    /// Pixel size of the preview canvas: 640 × 360 for 16:9, otherwise 640 × 480.
    void previewSize(int& width, int& height) const;

    QString userID;
    QString appName;
    QString appId;
    QString webUrl;
    QString helpUrl;
    QString updateUrl;
    QString supportEmail;
    QString salesEmail;
    QString webUrlRead;  // "/web/webUrl" as read, still enciphered
    QString helpUrlRead; // "/web/helpUrl" as read, still enciphered
    QString youtubeTempDir;
    QString videoTempDir;
    QString videExtractDir;
    QString xmlCacheDir;
    QString outputDir;
    QString updateDir;
    QString themeDownloadDir;
    QString smallImageCache;
    QString snapshotDir;
    QString toolsPath;
    int lang = 0;
    int updatePeriod = 0;
    bool enableGPU = false;
    QString youtubeToken;
    QString youtubeExpired;
    QString faceBookToken;
    QString faceBookExpired;
    QString vimeoToken;
    QString vimeoExpired;
    QString lastUpdate;     // DATETIME_FORMAT
    QString lastShowUpdate; // DATETIME_FORMAT
    QString lastCategoryId;
    QString lastFormatId;
    QString lastTemplateId;
    int threadNumber = 4;
    int showStartHint = 0;
    int importAddTL = 0;
    int showImportTip = 0;
    int firstRun = 0;
    int volNumer = 80;
    int speedVal = 0;
    int defaultAspect = 169; // 169 is 16:9, 43 is 4:3
    int startCount = 0;
    QString gaTrackerId;
    QString screenSize; // "<width>*<height>" of the whole desktop
};

extern MConfig g_config;

/// Fills g_config from the file (empty path: the default file), applies defaults and
/// fix-ups and creates the working folders. Never writes the file. An unreadable or corrupt
/// file gives the defaults and a log line.
void loadConfig(const QString& path = QString());

/// Writes g_config to the file (empty path: the default file); withFolders also writes the
/// folder keys and makes a missing user id. A value that this process did not change but
/// another process saved meanwhile is kept as the file has it, so the editor and the export
/// process never erase each other's choices. Serialised within the process and between
/// processes. False when the file could not be written.
bool saveConfig(const QString& path = QString(), bool withFolders = true);

/// Empties the working folders (video temp, upload temp, small-image cache, frame extract)
/// that the program created itself; does nothing while another instance of the program
/// runs. False when something was left.
bool clearWorkFolders();

/// The user id of `config`, made from the machine's hardware address (or a unique id) and
/// stored when it has none.
QString makeUserId(MConfig& config);

/// A fresh enciphered 10-digit value for the upload verification header.
QString makeVerifyId();
