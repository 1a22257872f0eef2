/*
 * Tests loadConfig and saveConfig, which move the global g_config between memory and an ini
 * settings file. Loading replaces missing, empty or out-of-range values with defaults, rejects
 * damaged files whole, creates and marks the work folders under the documents path, and takes
 * tokens from the token store that ConfigTest swaps for an in-memory one. Saving corrects values
 * again, stores texts such as the app name as cipher hex, writes a fixed key set with folder keys
 * only when asked, moves tokens out of the file, and keeps changes another process saved
 * meanwhile. WorkFolderTest runs a copy of the built program to see which folders its "clear"
 * empties.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "FileBytes.h"
#include "LogCapture.h"
#include "ShellPeer.h"
#include "shell/AppFolders.h"
#include "shell/ConfigValueCipher.h"
#include "shell/IniFileCheck.h"
#include "shell/MConfig.h"
#include "shell/MMemoryTokenStore.h"

namespace {

QString defaultConfigFile()
{
    // The file that loadConfig() and saveConfig() use with no path, as the two-process test shows.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/config_new.ini");
}

QString iniValue(const QString& path, const QString& key)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    return settings.value(key).toString();
}

QStringList iniKeys(const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    QStringList keys = settings.allKeys();
    // Sorted so the list compares equal to the sorted expected lists whatever order QSettings
    // returns.
    keys.sort();
    return keys;
}

// The 29 keys every save writes, in the "group/key" form allKeys returns (QSettings drops the
// leading slash the tests use). dir/snapshotDir is absent: it is read but never written.
const QStringList kSavedKeysWithoutFolders = {
    "base/appId",        "base/appName",         "base/enableGPU",       "base/gaTrackerId",  "base/lang",
    "base/threadNumber", "facebook/faceBookExpired", "save/defaultAspect", "save/firstRun",  "save/importAddTL",
    "save/lastCategoryId", "save/lastFormatId",  "save/lastTemplateId",  "save/showImportTip", "save/showStartHint",
    "save/speedVal",     "save/startCount",      "save/userID",          "save/volNumer",     "update/lastShowUpdate",
    "update/lastUpdate", "update/updatePeriod",  "vimeo/vimeoExpired",   "web/helpUrl",       "web/salesEmail",
    "web/supportEmail",  "web/updateUrl",        "web/webUrl",           "youtube/youtubeExpired",
};
// The 8 folder keys, written only when saveConfig's second argument is true.
const QStringList kFolderKeys = {
    "dir/outputDir",        "dir/smallImageCache", "dir/themeDownloadDir", "dir/updateDir",
    "dir/videExtractDir",   "dir/videoTempDir",    "dir/xmlCacheDir",      "dir/youtubeTempDir",
};

class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tokens saved in a test go to this in-memory store, which the test can read back;
        // TearDown removes it before the member is destroyed.
        MTokenStore::setInstance(&m_tokens);
        m_path = m_dir.filePath(QStringLiteral("config_new.ini"));
    }
    void TearDown() override { MTokenStore::setInstance(nullptr); }

    void writeIni(const QList<QPair<QString, QString>>& entries)
    {
        QSettings settings(m_path, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        for (const auto& entry : entries)
            settings.setValue(entry.first, entry.second);
    }

    QTemporaryDir m_dir;
    QString m_path;
    MMemoryTokenStore m_tokens;
};

} // namespace

TEST_F(ConfigTest, NoFileGivesTheDefaultsAndCreatesNoFile)
{
    loadConfig(m_path);
    EXPECT_EQ(g_config.defaultAspect, 169);
    EXPECT_EQ(g_config.threadNumber, 3);
    EXPECT_EQ(g_config.volNumer, 85);
    EXPECT_EQ(g_config.appId, QStringLiteral("harnoft"));
    EXPECT_EQ(g_config.appName, QStringLiteral("Harnoft"));
    EXPECT_EQ(g_config.lastFormatId, QStringLiteral("1844"));
    EXPECT_EQ(g_config.lang, 0);
    EXPECT_EQ(g_config.updatePeriod, 0);
    EXPECT_EQ(g_config.startCount, 0);
    EXPECT_FALSE(g_config.enableGPU);
    EXPECT_FALSE(g_config.webUrl.isEmpty());
    EXPECT_FALSE(g_config.supportEmail.isEmpty());
    EXPECT_FALSE(g_config.salesEmail.isEmpty());
    EXPECT_TRUE(g_config.helpUrl.isEmpty());
    EXPECT_FALSE(g_config.gaTrackerId.isEmpty());
    EXPECT_TRUE(g_config.toolsPath.endsWith(QStringLiteral("/sandrel")));
    // The user id is made when the file has none; only letters and digits are allowed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Za-z]+$")).match(g_config.userID).hasMatch())
        << qPrintable(g_config.userID);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\*\\d+$")).match(g_config.screenSize).hasMatch());
    EXPECT_FALSE(QFileInfo::exists(m_path));

    const QString documents = documentsPath(QString());
    // Each work folder defaults to a folder under the documents path, which loading creates and
    // marks as a work folder; snapshotDir is among them though saves never write it.
    for (const QString& folder :
         {g_config.youtubeTempDir, g_config.videoTempDir, g_config.videExtractDir, g_config.xmlCacheDir,
          g_config.outputDir, g_config.updateDir, g_config.themeDownloadDir, g_config.smallImageCache,
          g_config.snapshotDir}) {
        EXPECT_TRUE(folder.startsWith(documents)) << qPrintable(folder);
        EXPECT_TRUE(QFileInfo(folder).isDir()) << qPrintable(folder);
        EXPECT_TRUE(isWorkFolder(folder)) << qPrintable(folder);
    }
    EXPECT_EQ(g_config.videExtractDir, documents + QStringLiteral("videExtract/"));

    int width = 0;
    int height = 0;
    // previewSize derives the size from defaultAspect: 169 gives 640 by 360, 43 gives 640 by 480.
    g_config.previewSize(width, height);
    EXPECT_EQ(QSize(width, height), QSize(640, 360));
    g_config.defaultAspect = 43;
    g_config.previewSize(width, height);
    EXPECT_EQ(QSize(width, height), QSize(640, 480));
}

TEST_F(ConfigTest, LoadFixUpsAndWhatTheNextSaveWrites)
{
    struct Case
    {
        const char* key;
        const char* stored;
        int MConfig::*field;
        int loaded;
        const char* saved;
    };
    // Each case stores one raw value and checks its loaded and saved forms: defaultAspect keeps 43
    // but turns 0 or 100 into 169; threadNumber 0 or -2 becomes 3; volNumer 0 or a non-number
    // becomes 85, while 150 is kept; speedVal is cut toward zero (1.9 to 1, -1.9 to -1) and 1e300,
    // beyond int range, gives 0.
    const Case cases[] = {
        {"/save/defaultAspect", "43", &MConfig::defaultAspect, 43, "43"},
        {"/save/defaultAspect", "0", &MConfig::defaultAspect, 169, "169"},
        {"/save/defaultAspect", "100", &MConfig::defaultAspect, 169, "169"},
        {"/base/threadNumber", "0", &MConfig::threadNumber, 3, "3"},
        {"/base/threadNumber", "-2", &MConfig::threadNumber, 3, "3"},
        {"/base/threadNumber", "1", &MConfig::threadNumber, 1, "1"},
        {"/save/volNumer", "0", &MConfig::volNumer, 85, "85"},
        {"/save/volNumer", "150", &MConfig::volNumer, 150, "150"},
        {"/save/volNumer", "loud", &MConfig::volNumer, 85, "85"},
        {"/save/speedVal", "1.9", &MConfig::speedVal, 1, "1"},
        {"/save/speedVal", "-1.9", &MConfig::speedVal, -1, "-1"},
        {"/save/speedVal", "1e300", &MConfig::speedVal, 0, "0"},
        {"/save/startCount", "12", &MConfig::startCount, 12, "12"},
    };
    for (const Case& c : cases) {
        // The file is removed first so no key from the previous case is loaded.
        QFile::remove(m_path);
        writeIni({{QLatin1String(c.key), QLatin1String(c.stored)}});
        loadConfig(m_path);
        EXPECT_EQ(g_config.*c.field, c.loaded) << c.key << " = " << c.stored;
        ASSERT_TRUE(saveConfig(m_path, true));
        EXPECT_EQ(iniValue(m_path, QLatin1String(c.key)), QLatin1String(c.saved)) << c.key << " = " << c.stored;
    }
}

TEST_F(ConfigTest, AspectIsCorrectedAgainBeforeEverySave)
{
    loadConfig(m_path);
    // The correction also runs at save, and changes g_config itself, not only the file.
    g_config.defaultAspect = 100;
    ASSERT_TRUE(saveConfig(m_path, true));
    EXPECT_EQ(g_config.defaultAspect, 169);
    EXPECT_EQ(iniValue(m_path, QStringLiteral("/save/defaultAspect")), QStringLiteral("169"));
}

TEST_F(ConfigTest, SavedFileHoldsExactlyItsKeysWithEncipheredTexts)
{
    // The unknown key is dropped by the next save, and snapshotDir is read into g_config but not
    // written back.
    writeIni({{"/dir/snapshotDir", m_dir.filePath("shots")}, {"/old/unknownKey", "x"}});
    loadConfig(m_path);
    EXPECT_EQ(g_config.snapshotDir, m_dir.filePath("shots")) << "read once";
    g_config.appName = QStringLiteral("Vorlin Studio");
    ASSERT_TRUE(saveConfig(m_path, true));

    QStringList expected = kSavedKeysWithoutFolders + kFolderKeys;
    expected.sort();
    EXPECT_EQ(iniKeys(m_path), expected);
    const QString appName = iniValue(m_path, QStringLiteral("/base/appName"));
    // The app name is stored as upper-case hex from encryptConfigValue, not in clear.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(appName).hasMatch()) << qPrintable(appName);
    EXPECT_EQ(decryptConfigValue(appName), QStringLiteral("Vorlin Studio"));
    EXPECT_EQ(decryptConfigValue(iniValue(m_path, QStringLiteral("/web/webUrl"))), g_config.webUrl);
    // An empty help address is stored empty, not as enciphered empty text.
    EXPECT_TRUE(iniValue(m_path, QStringLiteral("/web/helpUrl")).isEmpty());
    EXPECT_EQ(iniValue(m_path, QStringLiteral("/base/enableGPU")), QStringLiteral("false"));

    // False leaves the folder keys out; a load with outputDir empty then falls back to the
    // documents output folder.
    ASSERT_TRUE(saveConfig(m_path, false));
    QStringList withoutFolders = kSavedKeysWithoutFolders;
    withoutFolders.sort();
    EXPECT_EQ(iniKeys(m_path), withoutFolders);
    g_config.outputDir.clear();
    loadConfig(m_path);
    EXPECT_EQ(g_config.outputDir, documentsPath(QStringLiteral("output")));
}

TEST_F(ConfigTest, UndecipherableHelpAddressIsWrittenBackUnchanged)
{
    writeIni({{"/web/helpUrl", "0011223344"}});
    loadConfig(m_path);
    // A value that does not decipher is empty in memory, yet the save writes the stored text back
    // as it was, so it is not lost.
    EXPECT_TRUE(g_config.helpUrl.isEmpty());
    ASSERT_TRUE(saveConfig(m_path, true));
    EXPECT_EQ(iniValue(m_path, QStringLiteral("/web/helpUrl")), QStringLiteral("0011223344"));
}

TEST_F(ConfigTest, DeletedOutputFolderIsReplacedAndCreated)
{
    const QString gone = m_dir.filePath(QStringLiteral("gone"));
    writeIni({{"/dir/outputDir", gone}});
    loadConfig(m_path);
    // A stored folder that no longer exists is replaced by the default output folder, which is
    // created; the stored path is not recreated.
    EXPECT_EQ(g_config.outputDir, documentsPath(QStringLiteral("output")));
    EXPECT_TRUE(QFileInfo(g_config.outputDir).isDir());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(ConfigTest, OldFileWithMissingKeysKeepsWhatItHas)
{
    // A file with only some keys: no [web] or [dir] group and few [save] keys.
    const QByteArray old = "[base]\nappName=" + encryptConfigValue(QStringLiteral("Studio")).toLatin1()
        + "\n\n[save]\nvolNumer=60\nlastFormatId=77\nuserID=AABBCCDDEEFF\n";
    ASSERT_TRUE(writeBytes(m_path, old));
    loadConfig(m_path);
    EXPECT_EQ(g_config.appName, QStringLiteral("Studio"));
    EXPECT_EQ(g_config.volNumer, 60);
    EXPECT_EQ(g_config.lastFormatId, QStringLiteral("77"));
    EXPECT_EQ(g_config.userID, QStringLiteral("AABBCCDDEEFF"));
    EXPECT_EQ(g_config.defaultAspect, 169);
    ASSERT_TRUE(saveConfig(m_path, true));
    // The save after such a load writes every key, 29 plus the 8 folders, keeping the values the
    // file had.
    EXPECT_EQ(iniKeys(m_path).size(), kSavedKeysWithoutFolders.size() + kFolderKeys.size());
    EXPECT_EQ(iniValue(m_path, QStringLiteral("/save/volNumer")), QStringLiteral("60"));
    EXPECT_EQ(iniValue(m_path, QStringLiteral("/save/userID")), QStringLiteral("AABBCCDDEEFF"));
}

TEST_F(ConfigTest, EmptyOrMissingWebValuesGiveOurAddresses)
{
    // The About box and the help links show these: an empty stored value never blanks them.
    for (const QByteArray& file : {QByteArray("[web]\nwebUrl=\nsupportEmail=\nsalesEmail=\n"),
                                   QByteArray("[save]\nvolNumer=60\n")}) {
        ASSERT_TRUE(writeBytes(m_path, file));
        loadConfig(m_path);
        EXPECT_EQ(g_config.webUrl, QStringLiteral("https://vorlin.example")) << file.constData();
        EXPECT_EQ(g_config.supportEmail, QStringLiteral("support@vorlin.example")) << file.constData();
        EXPECT_EQ(g_config.salesEmail, QStringLiteral("sales@vorlin.example")) << file.constData();
    }
}

TEST_F(ConfigTest, FoldersWithNonAsciiNamesSurviveARoundTrip)
{
    const QString folder = m_dir.filePath(QStringLiteral("Grüße 映像"));
    ASSERT_TRUE(QDir().mkpath(folder));
    loadConfig(m_path);
    g_config.outputDir = folder;
    ASSERT_TRUE(saveConfig(m_path, true));
    // Folders are written as plain UTF-8, not enciphered, so the path's bytes appear in the file
    // as they are.
    EXPECT_TRUE(readBytes(m_path).contains(folder.toUtf8()));
    g_config.outputDir.clear();
    loadConfig(m_path);
    EXPECT_EQ(g_config.outputDir, folder);
}

TEST_F(ConfigTest, GarbageFileGivesDefaultsAndALogLineAndIsReplacedOnSave)
{
    QByteArray garbage;
    // A fixed seed gives the same 4096 bytes on every run.
    QRandomGenerator random(7);
    for (int i = 0; i < 4096; ++i)
        garbage.append(char(random.bounded(256)));
    ASSERT_TRUE(writeBytes(m_path, garbage));
    {
        LogCapture capture;
        loadConfig(m_path);
        EXPECT_TRUE(capture.contains(QStringLiteral("loadConfig"))) << "a log line names the problem";
    }
    EXPECT_EQ(g_config.defaultAspect, 169);
    EXPECT_EQ(g_config.volNumer, 85);
    EXPECT_EQ(g_config.appName, QStringLiteral("Harnoft"));

    g_config.volNumer = 42;
    ASSERT_TRUE(saveConfig(m_path, true));
    EXPECT_EQ(iniValue(m_path, QStringLiteral("/save/volNumer")), QStringLiteral("42"));
    // The save keeps the damaged bytes unchanged in a file with ".corrupt" added to the name, and
    // the new file loads normally.
    EXPECT_EQ(readBytes(m_path + QStringLiteral(".corrupt")), garbage);
    loadConfig(m_path);
    EXPECT_EQ(g_config.volNumer, 42);
}

TEST_F(ConfigTest, UnwritableLocationIsReportedWithoutACrash)
{
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    ASSERT_TRUE(writeBytes(blocker, "a file where a folder should be"));
    // The path runs through a regular file, so neither its folder nor the file can be made.
    const QString path = blocker + QStringLiteral("/config_new.ini");
    LogCapture capture;
    loadConfig(path);
    EXPECT_EQ(g_config.volNumer, 85);
    // The failure shows as false and a log line naming saveConfig.
    EXPECT_FALSE(saveConfig(path, true));
    EXPECT_TRUE(capture.contains(QStringLiteral("saveConfig")));
}

TEST_F(ConfigTest, TokensLiveInTheStoreNeverInTheFileOrTheLog)
{
    const QString secret = QStringLiteral("ya29.secret-token-value");
    LogCapture capture;
    loadConfig(m_path);
    g_config.youtubeToken = secret;
    g_config.youtubeExpired = QStringLiteral("2030-01-01 10:00:00");
    ASSERT_TRUE(saveConfig(m_path, true));
    // The token goes to the store and only its expiry time to the file.
    EXPECT_FALSE(readBytes(m_path).contains(secret.toUtf8()));
    EXPECT_EQ(iniValue(m_path, QStringLiteral("/youtube/youtubeExpired")), QStringLiteral("2030-01-01 10:00:00"));
    EXPECT_EQ(m_tokens.readToken(QStringLiteral("youtubeToken")), secret);

    g_config.youtubeToken.clear();
    // Loading fills the token in from the store, though the file lacks it.
    loadConfig(m_path);
    EXPECT_EQ(g_config.youtubeToken, secret);

    g_config.youtubeToken.clear();
    ASSERT_TRUE(saveConfig(m_path, true));
    EXPECT_TRUE(m_tokens.readToken(QStringLiteral("youtubeToken")).isEmpty()) << "signing out removes it";
    // No message logged during load or save may hold the token text.
    for (const QString& message : capture.messages())
        EXPECT_FALSE(message.contains(secret)) << qPrintable(message);
}

TEST_F(ConfigTest, ClearTokenOfAnOlderFileMovesToTheStore)
{
    // The token stored in clear in the file is still read on load.
    writeIni({{"/vimeo/vimeoToken", "legacy-token"}, {"/vimeo/vimeoExpired", "2030-01-01 00:00:00"}});
    loadConfig(m_path);
    EXPECT_EQ(g_config.vimeoToken, QStringLiteral("legacy-token"));
    ASSERT_TRUE(saveConfig(m_path, true));
    EXPECT_FALSE(readBytes(m_path).contains("legacy-token"));
    EXPECT_EQ(m_tokens.readToken(QStringLiteral("vimeoToken")), QStringLiteral("legacy-token"));
}

TEST_F(ConfigTest, UserIdIsMadeOnceAndKept)
{
    MConfig config;
    // makeUserId stores the id it makes in config.userID and returns it; once the field is set, it
    // returns the field unchanged.
    const QString made = makeUserId(config);
    EXPECT_FALSE(made.isEmpty());
    EXPECT_FALSE(made.contains(QLatin1Char(':')) || made.contains(QLatin1Char('-')));
    EXPECT_EQ(config.userID, made);
    config.userID = QStringLiteral("kept");
    EXPECT_EQ(makeUserId(config), QStringLiteral("kept"));
}

// Another process of the program saves between this process's load and save, and the
// other way round: neither loses the other's change.
TEST_F(ConfigTest, TwoProcessesSavingDifferentKeysKeepBoth)
{
    const QString file = defaultConfigFile();
    QFile::remove(file);
    // With no path, load and save use the default file, the same one the peer process works on.
    loadConfig();
    {
        // The peer loads, prints "loaded", waits for "go", saves lastFormatId and prints "saved",
        // so the test fixes when each load and save happens.
        ShellPeer peer(ShellPeer::builtProgram(), {"save", "lastFormatId", "4242"});
        ASSERT_EQ(peer.readLine(), QStringLiteral("loaded"));
        peer.writeLine(QStringLiteral("go"));
        ASSERT_EQ(peer.readLine(), QStringLiteral("saved"));
        ASSERT_TRUE(peer.finish());
    }
    g_config.volNumer = 33;
    // This process loaded before the peer saved; its save of volNumer must not write its old
    // lastFormatId over 4242.
    ASSERT_TRUE(saveConfig());
    EXPECT_EQ(iniValue(file, QStringLiteral("/save/lastFormatId")), QStringLiteral("4242"));
    EXPECT_EQ(iniValue(file, QStringLiteral("/save/volNumer")), QStringLiteral("33"));

    ShellPeer peer(ShellPeer::builtProgram(), {"save", "lastFormatId", "5151"});
    ASSERT_EQ(peer.readLine(), QStringLiteral("loaded"));
    g_config.volNumer = 44;
    // The peer loaded before this save and saves after it; its save of lastFormatId must not write
    // its old volNumer over 44.
    ASSERT_TRUE(saveConfig());
    peer.writeLine(QStringLiteral("go"));
    ASSERT_EQ(peer.readLine(), QStringLiteral("saved"));
    ASSERT_TRUE(peer.finish());
    EXPECT_EQ(iniValue(file, QStringLiteral("/save/lastFormatId")), QStringLiteral("5151"));
    EXPECT_EQ(iniValue(file, QStringLiteral("/save/volNumer")), QStringLiteral("44"));

    // This process never changed lastFormatId: its next save keeps the other's value.
    ASSERT_TRUE(saveConfig());
    EXPECT_EQ(iniValue(file, QStringLiteral("/save/lastFormatId")), QStringLiteral("5151"));
}

class WorkFolderTest : public ConfigTest
{
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        // Each test starts from defaults, whose folders loadConfig creates and marks as work
        // folders.
        QFile::remove(defaultConfigFile());
        loadConfig();
        ASSERT_TRUE(m_program.isValid());
    }

    // Runs "clear" in the program copy and returns its one-line answer: "cleared 1" when it
    // cleared, "cleared 0" when it did nothing.
    QString clearInPeer()
    {
        ShellPeer peer(m_program.path(), {QStringLiteral("clear")});
        const QString answer = peer.readLine();
        peer.finish();
        return answer;
    }

    ShellPeer::UniqueProgram m_program;
};

TEST_F(WorkFolderTest, EmptiesTheFoldersItCreatedAndKeepsTheirFolders)
{
    ASSERT_TRUE(writeBytes(g_config.videoTempDir + QStringLiteral("exp_1.data"), "x"));
    ASSERT_TRUE(QDir().mkpath(g_config.videoTempDir + QStringLiteral("sub")));
    ASSERT_TRUE(writeBytes(g_config.videoTempDir + QStringLiteral("sub/frame.png"), "x"));
    ASSERT_TRUE(writeBytes(g_config.smallImageCache + QStringLiteral("thumb.jpg"), "x"));
    ASSERT_TRUE(writeBytes(g_config.videExtractDir + QStringLiteral("grab.png"), "x"));
    ASSERT_TRUE(writeBytes(g_config.youtubeTempDir + QStringLiteral("upload.mp4"), "x"));
    ASSERT_TRUE(writeBytes(g_config.xmlCacheDir + QStringLiteral("kept.xml"), "x"));
    // The save puts the folder paths into the default file before the peer runs.
    ASSERT_TRUE(saveConfig());

    // Files in the video temp, small image, extract and upload folders go, subfolders stay
    // (emptied), and the XML cache folder is left as it was.
    EXPECT_EQ(clearInPeer(), QStringLiteral("cleared 1"));
    EXPECT_FALSE(QFileInfo::exists(g_config.videoTempDir + QStringLiteral("exp_1.data")));
    EXPECT_FALSE(QFileInfo::exists(g_config.videoTempDir + QStringLiteral("sub/frame.png")));
    EXPECT_TRUE(QFileInfo(g_config.videoTempDir + QStringLiteral("sub")).isDir());
    EXPECT_FALSE(QFileInfo::exists(g_config.smallImageCache + QStringLiteral("thumb.jpg")));
    EXPECT_FALSE(QFileInfo::exists(g_config.videExtractDir + QStringLiteral("grab.png")));
    EXPECT_FALSE(QFileInfo::exists(g_config.youtubeTempDir + QStringLiteral("upload.mp4")));
    EXPECT_TRUE(QFileInfo::exists(g_config.xmlCacheDir + QStringLiteral("kept.xml")));
    EXPECT_TRUE(isWorkFolder(g_config.videoTempDir)) << "the mark stays";
}

TEST_F(WorkFolderTest, LeavesAFolderOfTheUserAlone)
{
    const QString own = m_dir.filePath(QStringLiteral("My Videos"));
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_TRUE(writeBytes(own + QStringLiteral("/holiday.mp4"), "precious"));
    // The user's folder is named as two work folders but carries no mark, so clear leaves its file
    // and still answers "cleared 1" for the rest.
    g_config.videoTempDir = own;
    g_config.videExtractDir = own;
    ASSERT_TRUE(saveConfig());

    EXPECT_EQ(clearInPeer(), QStringLiteral("cleared 1"));
    EXPECT_EQ(readBytes(own + QStringLiteral("/holiday.mp4")), QByteArray("precious"));
    EXPECT_FALSE(isWorkFolder(own));
}

TEST_F(WorkFolderTest, DoesNothingWhileAnotherInstanceRuns)
{
    ASSERT_TRUE(writeBytes(g_config.videoTempDir + QStringLiteral("exp_2.data"), "in use"));
    ASSERT_TRUE(saveConfig());
    // A second copy kept running by "sleep", once it prints "ready", makes clear skip every folder
    // and answer "cleared 0".
    ShellPeer running(m_program.path(), {QStringLiteral("sleep")});
    ASSERT_EQ(running.readLine(), QStringLiteral("ready"));

    EXPECT_EQ(clearInPeer(), QStringLiteral("cleared 0"));
    EXPECT_TRUE(QFileInfo::exists(g_config.videoTempDir + QStringLiteral("exp_2.data")));
}

namespace {

// Files Qt's ini reader would take seconds or minutes over are damaged before it reads them.
TEST_F(ConfigTest, SlowToParseFilesAreDamagedAtOnce)
{
    // Valid data followed by a megabyte of semicolons, so only the size marks it damaged.
    QByteArray oversized("[save]\nvolNumer=42\n");
    oversized.append(QByteArray(1024 * 1024, ';'));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"320 KB of unterminated sections", QByteArray("[save\n").repeated(320 * 1024 / 6)},
        {"one unterminated section", "[save]\nvolNumer=42\n  [base\nlang=3\n"},
        {"just over 1 MB", oversized},
    };
    // Each file is rejected whole: volNumer and lang keep their defaults even where their lines
    // come before the damage.
    for (const auto& c : cases) {
        ASSERT_TRUE(writeBytes(m_path, c.bytes));
        LogCapture capture;
        loadConfig(m_path);
        EXPECT_TRUE(capture.contains(QStringLiteral("loadConfig: settings file damaged"))) << c.name;
        EXPECT_EQ(g_config.volNumer, 85) << c.name;
        EXPECT_EQ(g_config.lang, 0) << c.name;
    }
}

TEST(IniFileCheck, FindsLinesThatOpenASectionAndNeverCloseIt)
{
    const struct {
        const char* text;
        bool unclosed;
    } cases[] = {
        {"", false},
        {"[save]\nvolNumer=42\n", false},
        {"  \t[save] trailing\r\nkey=[x\n", false},
        {"key=value\n; [comment\n", false},
        {"[save", true},
        {"[save]\n[base\nlang=1\n", true},
        {"key=1\r  [base\r", true},
        {"[a\n]\n", true},
    };
    // A line opens a section when its first non-blank character is '[', and stays unclosed when no
    // ']' follows on that line. A lone CR ends a line too, a ']' on a later line closes nothing,
    // and lines starting with ';' or a key never count.
    for (const auto& c : cases)
        EXPECT_EQ(hasUnclosedSection(QByteArray(c.text)), c.unclosed) << c.text;
}

} // namespace
