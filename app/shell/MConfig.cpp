/*
 * Keeps the program's settings in one global object, loads them from an INI file with defaults and
 * fix-ups, and writes them back merged with whatever another process saved meanwhile. storedValues
 * fixes which keys are written and in what order. loadConfig records, per key, the value held and
 * the file text it read. saveConfig compares against those records under a mutex and a lock file,
 * so loadConfig must run before the first save can merge correctly. Upload tokens go to the token
 * store, and damaged files are detected before parsing and set aside on save.
 */
#include "shell/MConfig.h"

#include <cmath>
#include <memory>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>
#include <QUuid>
#include <QVariant>
#include <QVector>

#include "shell/AppFolders.h"
#include "shell/ConfigValueCipher.h"
#include "shell/IniFileCheck.h"
#include "shell/MTokenStore.h"
#include "shell/ProcessHelpers.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

// Built during static initialisation, so until loadConfig runs its fields hold the class defaults.
MConfig g_config;

namespace {

// Ours: the addresses shown when the file names none.
const char kDefaultWebUrl[] = "https://vorlin.example";
const char kDefaultSupportEmail[] = "support@vorlin.example";
const char kDefaultSalesEmail[] = "sales@vorlin.example";

// Ties a token field to its store entry name and its legacy file key, so load and save walk the
// same list of three tokens.
struct TokenKey
{
    QString MConfig::*field;
    const char* name;   // entry name in the token store
    const char* iniKey; // where older files kept it in the clear
};

const TokenKey kTokenKeys[] = {
    {&MConfig::youtubeToken, "youtubeToken", "/youtube/youtubeToken"},
    {&MConfig::faceBookToken, "faceBookToken", "/facebook/faceBookToken"},
    {&MConfig::vimeoToken, "vimeoToken", "/vimeo/vimeoToken"},
};

// Paired by index with the folder pointer array in storedValues; adding a folder means extending
// both in the same order.
const char* const kFolderKeys[] = {"/dir/youtubeTempDir", "/dir/videoTempDir", "/dir/videExtractDir",
                                   "/dir/xmlCacheDir",    "/dir/outputDir",    "/dir/updateDir",
                                   "/dir/themeDownloadDir", "/dir/smallImageCache"};

using StoredValues = QVector<QPair<QString, QVariant>>;

// Per key, as of this process's last load or its last write of the key: the value it then
// held (in its stored form) and the text the file then held. A field that still equals the
// first was not changed here; a file text that no longer equals the second was written by
// another process since.
struct SaveState
{
    QMutex mutex; // held for a whole save, and while a load records its view
    QHash<QString, QString> held;
    QHash<QString, QString> inFile;
    QHash<QString, QString> tokens; // token store contents as of the last load or write
};

// A function-local static, so the state is built on first use rather than depending on the order
// in which globals are constructed.
SaveState& saveState()
{
    static SaveState state;
    return state;
}

QString defaultConfigPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/config_new.ini");
}

// When enciphering yields nothing, the enciphered text read at load is written back instead, so a
// failure never blanks the key in the file.
QString cipheredOr(const QString& plain, const QString& fallback)
{
    const QString ciphered = encryptConfigValue(plain);
    return ciphered.isEmpty() ? fallback : ciphered;
}

// The keys a save writes, in the order it writes them, with the values of `config`.
StoredValues storedValues(const MConfig& config, bool withFolders)
{
    StoredValues values;
    auto add = [&values](const char* key, const QVariant& value) { values.append({QLatin1String(key), value}); };
    add("/save/userID", config.userID);
    add("/base/appName", encryptConfigValue(config.appName));
    add("/base/appId", config.appId);
    add("/base/lang", config.lang);
    add("/base/enableGPU", config.enableGPU);
    add("/base/threadNumber", config.threadNumber);
    add("/base/gaTrackerId", config.gaTrackerId);
    add("/web/webUrl", cipheredOr(config.webUrl, config.webUrlRead));
    add("/web/helpUrl", cipheredOr(config.helpUrl, config.helpUrlRead));
    add("/web/updateUrl", encryptConfigValue(config.updateUrl));
    add("/web/supportEmail", encryptConfigValue(config.supportEmail));
    add("/web/salesEmail", encryptConfigValue(config.salesEmail));
    // Without folders the eight folder keys are not listed. saveConfig clears the file and
    // rewrites only listed keys, so a save with withFolders false removes them from the file.
    if (withFolders) {
        const QString* folders[] = {&config.youtubeTempDir, &config.videoTempDir,     &config.videExtractDir,
                                    &config.xmlCacheDir,    &config.outputDir,        &config.updateDir,
                                    &config.themeDownloadDir, &config.smallImageCache};
        for (size_t i = 0; i < std::size(kFolderKeys); ++i)
            add(kFolderKeys[i], *folders[i]);
    }
    add("/youtube/youtubeExpired", config.youtubeExpired);
    add("/facebook/faceBookExpired", config.faceBookExpired);
    add("/vimeo/vimeoExpired", config.vimeoExpired);
    add("/update/updatePeriod", config.updatePeriod);
    add("/update/lastUpdate", config.lastUpdate);
    add("/update/lastShowUpdate", config.lastShowUpdate);
    add("/save/lastCategoryId", config.lastCategoryId);
    add("/save/lastFormatId", config.lastFormatId);
    add("/save/lastTemplateId", config.lastTemplateId);
    add("/save/volNumer", config.volNumer);
    add("/save/speedVal", config.speedVal);
    add("/save/defaultAspect", config.defaultAspect);
    add("/save/startCount", config.startCount);
    add("/save/showStartHint", config.showStartHint);
    add("/save/importAddTL", config.importAddTL);
    add("/save/showImportTip", config.showImportTip);
    add("/save/firstRun", config.firstRun);
    return values;
}

int validAspect(int aspect)
{
    // Only 169 and 43 pass; anything else, including the 0 that a missing key reads as, becomes
    // 169.
    return aspect == 169 || aspect == 43 ? aspect : 169;
}

// Real numbers from the file are truncated toward zero; what does not fit an int is 0.
int truncatedInt(const QVariant& value)
{
    const double number = value.toDouble();
    // Examples: 3.9 gives 3, -2.7 gives -2, while 1e10, infinity and NaN give 0.
    if (!std::isfinite(number) || number >= 2147483648.0 || number <= -2147483649.0)
        return 0;
    return int(number);
}

void defaultFolder(QString& field, const char* name)
{
    // A configured path is kept even if it does not exist; only an empty one gets the folder under
    // the documents path.
    if (field.isEmpty())
        field = documentsPath(QLatin1String(name));
}

// Opens and parses the file: status() then tells whether QSettings could make sense of it.
std::unique_ptr<QSettings> openSettings(const QString& file)
{
    auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    settings->setIniCodec("UTF-8");
    settings->sync();
    return settings;
}

// The settings file is small UTF-8 text. QSettings reads almost anything as some keys, so
// a damaged file (binary garbage, say) is recognised here, before QSettings parses it: the parse
// of a large or malformed file can take minutes.
bool isDamagedText(const QString& file)
{
    constexpr qint64 kLargest = 1024 * 1024;
    QFile input(file);
    // Anything over 1 MiB counts as damaged without being read. A missing file has size 0, passes
    // this test and then fails to open.
    if (input.size() > kLargest)
        return true;
    if (!input.open(QIODevice::ReadOnly))
        return false; // missing or unreadable: nothing to set aside
    const QByteArray bytes = input.readAll();
    // A NUL byte or an unclosed section header marks binary or cut-off data; after that, any
    // invalid UTF-8 sequence does too.
    if (bytes.contains('\0') || hasUnclosedSection(bytes))
        return true;
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars > 0;
}

// The parsed settings file, or null when it is damaged.
std::unique_ptr<QSettings> openUndamaged(const QString& file)
{
    if (isDamagedText(file))
        return nullptr;
    std::unique_ptr<QSettings> settings = openSettings(file);
    if (settings->status() == QSettings::FormatError)
        return nullptr;
    return settings;
}

bool anotherInstanceRuns()
{
    int otherPid = 0;
    return findOtherInstance(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), &otherPid,
                             int(QCoreApplication::applicationPid()));
}

} // namespace

MConfig::MConfig(QObject* parent)
    : QObject(parent)
    , gaTrackerId(GA_TRACKING_ID)
{
}

void MConfig::previewSize(int& width, int& height) const
{
    width = 640;
    height = defaultAspect == 169 ? 360 : 480;
}

void loadConfig(const QString& path)
{
    const QString file = path.isEmpty() ? defaultConfigPath() : path;
    const std::unique_ptr<QSettings> settings = openUndamaged(file);
    if (!settings)
        qInfo() << "loadConfig: settings file damaged, defaults used:" << file;
    // Without settings every lookup gives an invalid QVariant, so texts read empty and numbers 0,
    // and the defaults below apply as on a fresh install.
    auto value = [&settings](const QString& key) { return settings ? settings->value(key) : QVariant(); };
    auto text = [&value](const char* key) { return value(QLatin1String(key)).toString(); };
    auto number = [&value](const char* key) { return value(QLatin1String(key)).toInt(); };

    MConfig& c = g_config;

    c.userID = text("/save/userID");
    // A missing id is generated here but reaches the file only with the next save.
    if (c.userID.isEmpty())
        makeUserId(c);
    c.appName = text("/base/appName");
    c.appId = text("/base/appId");
    c.lang = number("/base/lang");
    c.enableGPU = value(QStringLiteral("/base/enableGPU")).toBool();
    c.threadNumber = number("/base/threadNumber");
    c.gaTrackerId = text("/base/gaTrackerId");
    c.webUrl = text("/web/webUrl");
    c.helpUrl = text("/web/helpUrl");
    c.updateUrl = text("/web/updateUrl");
    c.supportEmail = text("/web/supportEmail");
    c.salesEmail = text("/web/salesEmail");
    c.youtubeTempDir = text("/dir/youtubeTempDir");
    c.videoTempDir = text("/dir/videoTempDir");
    c.videExtractDir = text("/dir/videExtractDir");
    c.xmlCacheDir = text("/dir/xmlCacheDir");
    c.outputDir = text("/dir/outputDir");
    c.updateDir = text("/dir/updateDir");
    c.themeDownloadDir = text("/dir/themeDownloadDir");
    c.smallImageCache = text("/dir/smallImageCache");
    c.snapshotDir = text("/dir/snapshotDir");
    c.youtubeExpired = text("/youtube/youtubeExpired");
    c.faceBookExpired = text("/facebook/faceBookExpired");
    c.vimeoExpired = text("/vimeo/vimeoExpired");
    c.updatePeriod = number("/update/updatePeriod");
    c.lastUpdate = text("/update/lastUpdate");
    c.lastShowUpdate = text("/update/lastShowUpdate");
    c.lastCategoryId = text("/save/lastCategoryId");
    c.lastFormatId = text("/save/lastFormatId");
    c.lastTemplateId = text("/save/lastTemplateId");
    c.volNumer = number("/save/volNumer");
    // Goes through truncatedInt, so stored text such as 1.5 gives 1, where toInt would give 0.
    c.speedVal = truncatedInt(value(QStringLiteral("/save/speedVal")));
    c.defaultAspect = number("/save/defaultAspect");
    c.startCount = number("/save/startCount");
    c.showStartHint = number("/save/showStartHint");
    c.importAddTL = number("/save/importAddTL");
    c.showImportTip = number("/save/showImportTip");
    c.firstRun = number("/save/firstRun");

    // 0, whether stored or read from a missing key, becomes 85.
    if (c.volNumer == 0)
        c.volNumer = 85;
    if (c.appId.isEmpty())
        c.appId = QStringLiteral("harnoft");
    if (c.lastFormatId.isEmpty())
        c.lastFormatId = QStringLiteral("1844");
    c.defaultAspect = validAspect(c.defaultAspect);

    // Copied while still enciphered, so a save can write them back when re-enciphering fails (see
    // cipheredOr).
    c.webUrlRead = c.webUrl;
    c.helpUrlRead = c.helpUrl;
    // Deciphering happens before the emptiness defaults below, so a value that deciphers to empty
    // also gets its default.
    for (QString* ciphered : {&c.salesEmail, &c.supportEmail, &c.updateUrl, &c.helpUrl, &c.webUrl, &c.appName})
        *ciphered = decryptConfigValue(*ciphered);

    defaultFolder(c.youtubeTempDir, "temp");
    defaultFolder(c.videoTempDir, "videoTemp");
    defaultFolder(c.videExtractDir, "videExtract");
    defaultFolder(c.xmlCacheDir, "xmlCacheDir");
    defaultFolder(c.updateDir, "update");
    defaultFolder(c.themeDownloadDir, "themeDownload");
    defaultFolder(c.smallImageCache, "smallImageCache");
    defaultFolder(c.snapshotDir, "snapshot");
    // Unlike the other folders, the output folder must already exist as a folder; if it has
    // vanished it falls back to documents/output.
    if (c.outputDir.isEmpty() || !QFileInfo(c.outputDir).isDir())
        c.outputDir = documentsPath(QStringLiteral("output"));
    for (const QString* folder : {&c.videoTempDir, &c.youtubeTempDir, &c.videExtractDir, &c.xmlCacheDir, &c.outputDir,
                                  &c.updateDir, &c.themeDownloadDir, &c.smallImageCache, &c.snapshotDir}) {
        ensureWorkFolder(*folder);
    }

    if (c.webUrl.isEmpty())
        c.webUrl = QLatin1String(kDefaultWebUrl);
    if (c.supportEmail.isEmpty())
        c.supportEmail = QLatin1String(kDefaultSupportEmail);
    if (c.salesEmail.isEmpty())
        c.salesEmail = QLatin1String(kDefaultSalesEmail);
    if (c.appName.isEmpty())
        c.appName = QStringLiteral("Harnoft");
    // A missing key reads as 0 and so gets the computed default.
    if (c.threadNumber < 1)
        c.threadNumber = defaultThreadNumber();
    c.toolsPath = QCoreApplication::applicationDirPath() + QStringLiteral("/sandrel");
    if (c.gaTrackerId.isEmpty())
        c.gaTrackerId = GA_TRACKING_ID;

    {
        // The records are taken under the mutex so a save on another thread never sees half of
        // them. Because held is taken after the defaults, a key missing from the file records its
        // default, and inFile records empty text. If another process later saves that key, this
        // process's next save keeps that value unless the field was changed here.
        SaveState& state = saveState();
        QMutexLocker lock(&state.mutex);
        state.held.clear();
        state.inFile.clear();
        for (const auto& entry : storedValues(c, true)) {
            state.held.insert(entry.first, entry.second.toString());
            state.inFile.insert(entry.first, value(entry.first).toString());
        }
        MTokenStore& store = MTokenStore::instance();
        for (const TokenKey& token : kTokenKeys) {
            const QString stored = store.readToken(QLatin1String(token.name));
            state.tokens.insert(QLatin1String(token.name), stored);
            // A token that an older file kept in the clear moves to the store at the next save.
            c.*token.field = stored.isEmpty() ? text(token.iniKey) : stored;
        }
    }

    // screenSize is never read from the file, so it is filled at the first load that finds a
    // primary screen.
    if (c.screenSize.isEmpty()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize desktop = screen->virtualSize();
            c.screenSize = QStringLiteral("%1*%2").arg(desktop.width()).arg(desktop.height());
        }
    }
}

bool saveConfig(const QString& path, bool withFolders)
{
    SaveState& state = saveState();
    // Held for the whole save, token writes included, so two threads never merge against each
    // other's half-updated records.
    QMutexLocker lock(&state.mutex);
    const QString file = path.isEmpty() ? defaultConfigPath() : path;
    // The user id is made only when folders are saved as well.
    if (g_config.userID.isEmpty() && withFolders)
        makeUserId(g_config);
    g_config.defaultAspect = validAspect(g_config.defaultAspect);
    const StoredValues values = storedValues(g_config, withFolders);

    // The editor and the export process may save at the same moment: the read, merge and
    // write below must not interleave with another process's.
    QLockFile processLock(file + QStringLiteral(".savelock"));
    // After 5 s without the lock the save proceeds anyway; a lock that was taken is released when
    // processLock goes out of scope at return.
    if (!processLock.tryLock(5000))
        qInfo() << "saveConfig: settings file stays locked by another process, saving anyway:" << file;

    bool written = false;
    QHash<QString, QString> writtenOurs;
    {
        // The file is re-read now rather than relying on the load-time view, so a change saved by
        // another process since the load is seen.
        std::unique_ptr<QSettings> settings = openUndamaged(file);
        if (!settings) {
            // Kept aside for inspection; the values that made sense were read at load.
            qInfo() << "saveConfig: corrupt settings file moved aside:" << file;
            // The earlier .corrupt copy is removed first because QFile::rename does not overwrite
            // an existing file.
            QFile::remove(file + QStringLiteral(".corrupt"));
            QFile::rename(file, file + QStringLiteral(".corrupt"));
            settings = openSettings(file);
        }
        // Only keys this save writes are collected; any other key in the file is dropped by the
        // clear below.
        QHash<QString, QVariant> onDisk;
        for (const auto& entry : values) {
            if (settings->contains(entry.first))
                onDisk.insert(entry.first, settings->value(entry.first));
        }
        settings->clear();
        for (const auto& entry : values) {
            const QString ours = entry.second.toString();
            // Example: this process loaded volNumer 85 and the file said 85, then another process
            // saved 60. If the field is still 85, changedHere is false and changedThere true, so
            // 60 stays. If the user here set 70, then 70 is written.
            const bool changedHere = ours != state.held.value(entry.first);
            // A key absent from the file never counts as changed there, so our value is written.
            const bool changedThere = onDisk.contains(entry.first)
                && onDisk.value(entry.first).toString() != state.inFile.value(entry.first);
            if (!changedHere && changedThere) {
                settings->setValue(entry.first, onDisk.value(entry.first));
            } else {
                settings->setValue(entry.first, entry.second);
                // Only keys written with our value update the records. A kept foreign value leaves
                // held and inFile as they were, so later saves go on keeping the file's value
                // until the field changes here.
                writtenOurs.insert(entry.first, ours);
            }
        }
        settings->sync();
        written = settings->status() == QSettings::NoError;
    }
    // The records move only after a successful sync. On failure the old records stay, so the next
    // save still treats these fields as changed here.
    if (written) {
        for (auto it = writtenOurs.cbegin(); it != writtenOurs.cend(); ++it) {
            state.held.insert(it.key(), it.value());
            state.inFile.insert(it.key(), it.value());
        }
    } else {
        qInfo() << "saveConfig: settings file could not be written:" << file;
    }

    MTokenStore& store = MTokenStore::instance();
    for (const TokenKey& token : kTokenKeys) {
        const QString name = QLatin1String(token.name);
        const QString& value = g_config.*token.field;
        // A token is written only when it differs from the store's last known content. The record
        // moves only when the write succeeds, so a failed write is retried at the next save.
        // Tokens are written even when the file write failed.
        if (value != state.tokens.value(name) && store.writeToken(name, value))
            state.tokens.insert(name, value);
    }
    return written;
}

bool clearWorkFolders()
{
    if (anotherInstanceRuns()) {
        qInfo() << "clearWorkFolders: another instance of the program runs, working folders kept";
        return false;
    }
    bool allCleared = true;
    for (const QString& folder :
         {g_config.videoTempDir, g_config.youtubeTempDir, g_config.smallImageCache, g_config.videExtractDir}) {
        // Only folders that isWorkFolder accepts are emptied; an existing folder it rejects is
        // logged and kept. A failed clear makes the result false, but the remaining folders are
        // still tried.
        if (!isWorkFolder(folder)) {
            if (QFileInfo(folder).isDir())
                qInfo() << "clearWorkFolders: not created by the program, kept:" << folder;
            continue;
        }
        if (!clearWorkFolder(folder))
            allCleared = false;
    }
    return allCleared;
}

QString makeUserId(MConfig& config)
{
    // An existing id is returned unchanged, so repeated calls give the same id.
    if (!config.userID.isEmpty())
        return config.userID;
    QString id = macAddress();
    // Separators are stripped, e.g. "aa-bb:cc" becomes "aabbcc".
    for (const char* separator : {"-", "{", "}", ":"})
        id.remove(QLatin1String(separator));
    if (id.isEmpty())
        id = makeUniqueId(true);
    config.userID = id;
    return id;
}

QString makeVerifyId()
{
    // Id128 gives 32 hex characters. The start is drawn between 0 and 20 and ten characters are
    // taken, so the slice always stays inside the string.
    const QString digits = QUuid::createUuid().toString(QUuid::Id128).trimmed();
    return encryptConfigValue(digits.mid(randomInt(0, digits.size() - 12), 10));
}
