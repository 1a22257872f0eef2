/*
 * Drives the export window's output page (MOutputFormat) through its five kinds: 0 and 1 are the
 * file pages with profile tiles, and 2, 3 and 4 are the upload pages. Each test opens a page,
 * clicks tiles, fills in the name and folder lines or changes a quality box, then checks the
 * labels, the stored configuration and the MEncodeResult that getEncodeResult builds. File targets
 * go into the chosen folder. Upload targets go into the video temp folder and are held by
 * TemporaryRenders until the test releases them. Message boxes are recorded in `boxes` by the
 * fixture, so failures can be checked by their text without a dialog.
 */
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "LogCapture.h"
#include "OutputChoiceFixture.h"
#include "export/MOutSettingDlg.h"
#include "export/MSavePanel.h"
#include "export/MFaceBookUpload.h"
#include "export/MYoutubUpload.h"
#include "export/TemporaryRenders.h"
#include "project/MEncodeResult.h"
#include "shell/AppFolders.h"
#include "shell/MFolderTextEdit.h"
#include "shell/MSystemServices.h"

namespace {

// A format page with its list loaded and a tile selected, shown so its tiles can be clicked.
class OutputPage : public OutputChoiceTest {
protected:
    // The duration is in milliseconds (90000 is shown as 00:01:30). reset() deletes the previous
    // page first, so a test can open several pages in turn. Only the file kinds 0 and 1 are waited
    // on for a selected tile; the upload kinds 2 to 4 return as soon as they are exposed.
    MOutputFormat* openPage(int kind, qint64 duration = 0)
    {
        page.reset(new MOutputFormat(kind, duration, nullptr, true));
        page->resize(1000, 520);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get(), 30000));
        if (kind < 2) {
            EXPECT_TRUE(waitForSelection(page.get()));
        }
        return page.get();
    }

    // Scrolling the tile into view first makes the click land on it even when the list is longer
    // than the page. The final check confirms that the click selected it.
    void click(const QString& profileId)
    {
        MListViewItem* tile = tileOf(page.get(), profileId);
        ASSERT_NE(tile, nullptr) << profileId.toStdString();
        page->profileList()->scrollArea()->ensureWidgetVisible(tile);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        ASSERT_EQ(selectedId(page.get()), profileId);
    }

    // getEncodeResult hands over a new object or null; the unique_ptr deletes it at the end of
    // each check.
    std::unique_ptr<MEncodeResult> target() { return std::unique_ptr<MEncodeResult>(page->getEncodeResult()); }

    std::unique_ptr<MOutputFormat> page;
    // Removed with its contents when the fixture is destroyed, so the files made by the tests do
    // not outlive them.
    QTemporaryDir folder;
};

// The file is created empty and closed when `file` goes out of scope; only its existence matters.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// Expects one tile for every shipped format profile, with tiles that cannot be closed and the
// profile's name as the tile title.
TEST_F(OutputPage, ShowsTheProfilesAsTilesAndTheDescriptionOfTheSelectedOne)
{
    openPage(0, 90000);
    const QList<MListViewItem*> tiles = *page->profileList()->getItems(false);
    ASSERT_EQ(tiles.size(), formatProfiles.size());
    EXPECT_EQ(tiles.first()->objectName(), "FormatListViewItem");
    EXPECT_FALSE(tiles.first()->isClosable());
    EXPECT_EQ(tiles.first()->itemData->title, formatProfiles.first()->name);
    EXPECT_EQ(page->profileList()->width(), 350);
    EXPECT_EQ(page->nameLine()->objectName(), "saveTxtName");
    EXPECT_EQ(page->folderLine()->objectName(), "folderTextEdit");
    EXPECT_EQ(page->settingsBtn()->objectName(), "btnSetting");
    EXPECT_EQ(page->openTargetBtn()->text(), "Open Target");

    // WMV's defaults: 5000 kbps video and 128 kbps of sound (both channels together), 90 s.
    click("1004");
    // Traced: (5000 + 128) kbps × 90 s ÷ 8 = 57690 KB, and 57690 ÷ 1024 = 56.34 MB.
    EXPECT_EQ(page->sizeLabel()->text(), "56.34MB");
    EXPECT_EQ(page->resolutionLabel()->text(), "1280*720");
    EXPECT_EQ(page->durationLabel()->text(), "00:01:30");
    EXPECT_EQ(storedValue("save/lastFormatId"), "1004");

    // 999 ms is under one second, so the expected size is 0.00MB even at WMV's rates.
    openPage(0, 999);
    click("1004");
    EXPECT_EQ(page->sizeLabel()->text(), "0.00MB");
}

// For each file kind, expects the size label to go from 0.00MB to the size for the new duration.
TEST_F(OutputPage, SizeFollowsTheDurationGivenAfterTheTileWasPicked)
{
    // The export window learns the project's length only after its pages have picked a tile.
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        openPage(kind, 0);
        EXPECT_EQ(page->sizeLabel()->text(), "0.00MB");
        page->setDuration(90000);
        const MEncodeResult* current = page->currentEncodeResult();
        ASSERT_TRUE(current);
        // kbps × seconds × 0.125 gives kilobytes, since 8 bits make a byte. For example, 5128 kbps
        // over 90 s is 57690 KB.
        const double kilobytes = (current->videoBitrate + current->audioBitrate) * 90 * 0.125;
        EXPECT_GT(kilobytes, 0);
        EXPECT_EQ(page->sizeLabel()->text(), QString::asprintf("%.2fMB", kilobytes / 1024));
    }
}

// Checks that the upload pages' quality index sets the resolution (0 → 640*480, 1 → 1280*720, 2 →
// 1920*1080) and that their info line reports the size from the built rates over 40 s.
TEST_F(OutputPage, UploadQualitiesRenderTheSizeAndRateTheirSizeLineShows)
{
    struct Case {
        int kind;
        int quality;
        int width;
        int height;
    };
    const Case cases[] = {{2, 0, 640, 480}, {2, 1, 1280, 720}, {2, 2, 1920, 1080}, {3, 0, 640, 480},
                          {3, 2, 1920, 1080}, {4, 0, 640, 480},  {4, 1, 1280, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("page %1 quality %2").arg(c.kind).arg(c.quality).toStdString());
        openPage(c.kind, 40000);
        QComboBox* quality = c.kind == 2 ? page->youtubePage()->qualityBox()
            : c.kind == 3               ? page->facebookPage()->qualityBox()
                                        : page->vimeoPage()->qualityBox();
        quality->setCurrentIndex(c.quality);
        const auto result = target();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resolution, QStringLiteral("%1*%2").arg(c.width).arg(c.height));
        EXPECT_GT(result->videoBitrate, 0);
        const QLabel* line = c.kind == 2 ? page->youtubePage()->targetInfoLabel()
            : c.kind == 3               ? page->facebookPage()->targetInfoLabel()
                                        : page->vimeoPage()->targetInfoLabel();
        const double kilobytes = (result->videoBitrate + result->audioBitrate) * 40 * 0.125;
        EXPECT_EQ(line->text(), QStringLiteral("Duration: 00:00:40 \t\t Size: %1MB").arg(kilobytes / 1024, 0, 'f', 2));
        // Each built upload target holds a temp render name. Releasing it keeps the held set empty
        // for the next case.
        TemporaryRenders::release(result->outputPath);
    }
}

// Each case puts back a good YouTube setup and then breaks one key. The page must then show
// exactly one "Can't upload" box, naming the site, the fault and upload.ini, and must build no
// target.
TEST_F(OutputPage, UploadPagesThatCannotSignInSayWhyAndGiveNoTarget)
{
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        const char* told; // a part of the box text
    };
    const Case cases[] = {
        {"no client id", "youtube/clientId", "", "has no client id for YouTube"},
        {"blank client id", "youtube/clientId", "   ", "has no client id for YouTube"},
        {"garbage client id", "youtube/clientId", "id with blanks\x01", "is not a valid id"},
        {"http elsewhere", "youtube/uploadUrl", "http://upload.example/videos", "youtube/uploadUrl"},
        {"private address", "youtube/authUrl", "http://10.1.2.3/auth", "youtube/authUrl"},
        {"not an address", "youtube/tokenUrl", "::", "youtube/tokenUrl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings upload(UploadSettings::filePath(), QSettings::IniFormat);
            upload.setValue("youtube/clientId", "test-client");
            upload.remove("youtube/uploadUrl");
            upload.remove("youtube/authUrl");
            upload.remove("youtube/tokenUrl");
            upload.setValue(c.key, QString::fromUtf8(c.value));
        }
        // Cleared per case, so the count of one box covers only this page.
        boxes.clear();
        openPage(2);
        EXPECT_EQ(page->getEncodeResult(), nullptr);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith("Can't upload / ")) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("YouTube")) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.told))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains("upload.ini")) << boxes[0].toStdString();
        // Nothing was set aside for a render.
        EXPECT_TRUE(QDir(g_config.videoTempDir).entryList(QDir::Files).isEmpty());
    }
}

// Storing the id before openPage makes the page select profile 1003 itself. The expected extension
// is .mp4.
TEST_F(OutputPage, FileTargetsAvoidExistingFilesAndMakeNamesSafe)
{
    g_config.lastFormatId = "1003";
    openPage(0);
    const QString dir = folder.path();
    page->folderLine()->setPath(dir);

    struct Case {
        const char* name;
        const char* existing;
        const char* file;
    };
    // The cases run in order and their files pile up. The third case finds both "My Movie.mp4" and
    // "My Movie_0.mp4", so the next free suffix is _1. The characters / : * ? < > each become '_',
    // and an empty name leaves only the extension.
    const Case cases[] = {
        {"My Movie", nullptr, "My Movie.mp4"},
        {"My Movie", "My Movie.mp4", "My Movie_0.mp4"},
        {"My Movie", "My Movie_0.mp4", "My Movie_1.mp4"},
        {"a/b:c", nullptr, "a_b_c.mp4"},
        {"", nullptr, ".mp4"},
        {"*?<>", nullptr, "____.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.existing)
            touch(dir + "/" + c.existing);
        page->nameLine()->setText(QString::fromUtf8(c.name));
        const auto result = target();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outputPath, dir + "/" + c.file);
        EXPECT_EQ(result->outputType, 0);
        EXPECT_EQ(result->extension, ".mp4");
        EXPECT_EQ(result->profileId, "1003");
    }

    // A trailing separator leaves one separator; the folder is neither checked nor created.
    page->nameLine()->setText("clip");
    // Expects "/" and "\" at the end to collapse into one separator. The path under "missing" is
    // built without the folder being made.
    for (const QString& text : {dir + "/", dir + "\\", dir + "/missing/"}) {
        page->folderLine()->setPath(text);
        const auto result = target();
        ASSERT_TRUE(result);
        const QString expected = text.endsWith("missing/") ? dir + "/missing/clip.mp4" : dir + "/clip.mp4";
        EXPECT_EQ(result->outputPath, expected) << text.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir + "/missing"));
}

// Each upload kind has its own file prefix and must build a file name of seventeen digits after
// it, in the video temp folder. The result's outputType equals the page kind, and the path is held
// until released.
TEST_F(OutputPage, WebTargetsGoToTheVideoTempFolderWithATimeStamp)
{
    struct Case {
        int kind;
        const char* prefix;
    };
    for (const Case c : {Case{2, "yt"}, Case{3, "fb"}, Case{4, "vi"}}) {
        SCOPED_TRACE(c.prefix);
        openPage(c.kind);
        EXPECT_TRUE(page->canBuildTarget());
        const auto result = target();
        ASSERT_TRUE(result);
        const QFileInfo file(result->outputPath);
        EXPECT_EQ(QDir(file.path()), QDir(g_config.videoTempDir));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1_\\d{17}\\.mp4$").arg(c.prefix)).match(file.fileName()).hasMatch())
            << file.fileName().toStdString();
        EXPECT_EQ(result->outputType, c.kind);
        EXPECT_TRUE(TemporaryRenders::isHeld(result->outputPath));
        TemporaryRenders::release(result->outputPath);
    }
}

TEST_F(OutputPage, AMissingWebProfileIsToldAndGivesNoTarget)
{
    // Pulls the YouTube profile out of the shared list so that page 2 cannot find it. Only
    // non-fatal checks stand between takeAt and insert, so the profile is put back for later
    // tests.
    const int at = webProfiles.indexOf(findFormatInfo(2, "youtube"));
    ASSERT_GE(at, 0);
    MFormatInfo* youtube = webProfiles.takeAt(at);
    openPage(2);
    EXPECT_FALSE(page->canBuildTarget());
    EXPECT_EQ(page->getEncodeResult(), nullptr);
    webProfiles.insert(at, youtube);
    EXPECT_EQ(boxes, QStringList({"Export failed / Can not find YouTube profile setting,please reinstall it."}));
}

// Kind 7 is none of the five kinds. The test expects no target and only log lines, with no message
// box, both for building and for uploading after a failed export.
TEST_F(OutputPage, OtherKindsAndFailedExportsAreOnlyLogged)
{
    LogCapture log;
    MOutputFormat odd(7, 0, nullptr, true);
    EXPECT_EQ(odd.getEncodeResult(), nullptr);
    EXPECT_TRUE(log.contains("Export formatObj is NULL"));
    odd.uploadExported(false, "/tmp/x.mp4");
    EXPECT_TRUE(log.contains("Export failed,can not upload."));
}

// The page is never shown. Its list is not loaded yet when the constructor returns, so no target
// can be built until a tile has been selected.
TEST_F(OutputPage, GivesNoTargetBeforeItsListHasLoaded)
{
    MOutputFormat loading(0, 0, nullptr, true);
    EXPECT_FALSE(loading.canBuildTarget());
    EXPECT_EQ(loading.getEncodeResult(), nullptr);
    EXPECT_TRUE(waitForSelection(&loading));
    EXPECT_TRUE(loading.canBuildTarget());
}

// Expects settings accepted in the dialog to replace the selected tile's resolution and rate in
// the built target. Cancel keeps them, and selecting a tile brings back that profile's defaults.
TEST_F(OutputPage, AcceptedSettingsReplaceTheParametersUntilTheNextTileSelection)
{
    g_config.lastFormatId = "1003";
    openPage(0, 90000);
    // The click on the settings button does not return while the dialog is open. So this
    // zero-delay timer, run by the dialog's own event loop, picks the values and presses OK.
    QTimer::singleShot(0, [this] {
        MOutSettingDlg* dialog = page->lastSettingsDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "MSettingDlg");
        EXPECT_EQ(dialog->parent(), nullptr);
        chooseInPopup(dialog->resolutionList(), "640*480");
        chooseInPopup(dialog->videoBitrateList(), "1500 kbps");
        QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(page->settingsBtn(), Qt::LeftButton);
    ASSERT_NE(page->currentEncodeResult(), nullptr);
    EXPECT_EQ(page->currentEncodeResult()->resolution, "640*480");
    EXPECT_EQ(page->currentEncodeResult()->videoBitrate, 1500);
    EXPECT_EQ(page->currentEncodeResult()->extension, ".mp4");
    EXPECT_EQ(page->resolutionLabel()->text(), "640*480");
    // With 256 kbps of sound as the profile keeps it: (1500 + 256) × 90 ÷ 8 = 19755 KB, or 19.29
    // MB.
    EXPECT_EQ(page->sizeLabel()->text(), QString::asprintf("%.2fMB", (1500 + 256) * 90 * 0.125 / 1024));
    page->folderLine()->setPath(folder.path());
    EXPECT_EQ(target()->videoBitrate, 1500);

    // Cancel keeps them; another tile drops them.
    QTimer::singleShot(0, [this] {
        QTest::mouseClick(page->lastSettingsDialog()->buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QTest::mouseClick(page->settingsBtn(), Qt::LeftButton);
    EXPECT_EQ(page->currentEncodeResult()->videoBitrate, 1500);
    // Moving to another tile and back drops the accepted values. 1280*720 at 4000 kbps are the
    // defaults of 1003.
    click("1006");
    click("1003");
    EXPECT_EQ(page->currentEncodeResult()->resolution, "1280*720");
    EXPECT_EQ(page->currentEncodeResult()->videoBitrate, 4000);
}

// The format and device pages share the key save/lastFormatId. The test checks that a stored
// format id still selects its tile on the format page at the next start. Once a device id is
// stored instead, the device page selects it and the format page falls back to the first profile.
TEST_F(OutputPage, TheFormatChoiceSurvivesTheDevicePageAtEveryStart)
{
    g_config.lastFormatId = "1004";
    // Written to disk so that the panel starts from a stored configuration, as it would at launch.
    saveConfig();
    {
        MSavePanel panel(true, 0);
        ASSERT_TRUE(waitForSelection(panel.page(0)));
        ASSERT_TRUE(waitForSelection(panel.page(1)));
        EXPECT_EQ(selectedId(panel.page(0)), "1004");
        EXPECT_EQ(selectedId(panel.page(1)), deviceProfiles.first()->id);
        EXPECT_EQ(storedValue("save/lastFormatId"), "1004");
    }
    // Reloads from disk, dropping any in-memory change the first panel made.
    loadConfig();
    {
        MSavePanel panel(true, 0);
        ASSERT_TRUE(waitForSelection(panel.page(0)));
        ASSERT_TRUE(waitForSelection(panel.page(1)));
        EXPECT_EQ(selectedId(panel.page(0)), "1004");
        // A user's choice on the device page is stored.
        panel.resize(1200, 560);
        panel.show();
        QTest::mouseClick(panel.deviceButton(), Qt::LeftButton);
        MListViewItem* tile = tileOf(panel.page(1), deviceProfiles.at(1)->id);
        // Waiting for exposure after the tab switch makes the click reach a laid-out, visible
        // tile.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, 30000));
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        EXPECT_EQ(storedValue("save/lastFormatId"), deviceProfiles.at(1)->id);
    }
    loadConfig();
    MSavePanel panel(true, 0);
    ASSERT_TRUE(waitForSelection(panel.page(0)));
    ASSERT_TRUE(waitForSelection(panel.page(1)));
    EXPECT_EQ(selectedId(panel.page(1)), deviceProfiles.at(1)->id);
    EXPECT_EQ(selectedId(panel.page(0)), formatProfiles.first()->id);
    EXPECT_EQ(storedValue("save/lastFormatId"), deviceProfiles.at(1)->id);
}

// A stored folder that no longer exists is shown as the documents "output" folder, without
// changing g_config. A folder the user picks through folderSelected is written to dir/outputDir.
TEST_F(OutputPage, TheOutputFolderIsShownWhenItExistsAndStoredWhenChosen)
{
    g_config.outputDir = folder.path() + "/gone";
    openPage(0);
    EXPECT_EQ(page->folderLine()->getPath(), QDir::toNativeSeparators(QDir::cleanPath(documentsPath("output"))));
    EXPECT_EQ(g_config.outputDir, folder.path() + "/gone");

    g_config.outputDir = folder.path();
    openPage(0);
    EXPECT_EQ(page->folderLine()->getPath(), folder.path());
    emit page->folderLine()->folderSelected(folder.path() + "/chosen");
    EXPECT_EQ(storedValue("dir/outputDir"), folder.path() + "/chosen");
}

namespace {

// Records what the page asks the file manager to show.
class RecordingServices : public MSystemServices {
public:
    // Records each request instead of opening a file manager, and reports success.
    bool showInFileManager(const QString& absolutePath, bool isFolder) override
    {
        shown << absolutePath;
        folders << isFolder;
        return true;
    }
    // Never powers off during a test.
    bool powerOff() override { return false; }

    QStringList shown;
    QList<bool> folders;
};

} // namespace

// The Open Target button must ask the file manager to show the output folder as a folder.
TEST_F(OutputPage, OpenTargetShowsTheFolderInTheFileManager)
{
    RecordingServices services;
    MSystemServices::setInstance(&services);
    openPage(0);
    page->folderLine()->setPath(folder.path());
    QTest::mouseClick(page->openTargetBtn(), Qt::LeftButton);
    // Cleared before the checks, so no later test reaches this stack object once it is gone.
    MSystemServices::setInstance(nullptr);
    EXPECT_EQ(services.shown, QStringList({folder.path()}));
    EXPECT_EQ(services.folders, QList<bool>({true}));
}

// A page that has not selected a tile yet opens no settings dialog when its button is clicked.
TEST_F(OutputPage, SettingsNeedASelectedTile)
{
    MOutputFormat loading(0, 0, nullptr, true);
    QTest::mouseClick(loading.settingsBtn(), Qt::LeftButton);
    EXPECT_EQ(loading.lastSettingsDialog(), nullptr);
}
