/*
 * Tests that a theme package fetched over https from the fixture's local server is installed into
 * the app data templates folder, and that a newer package replaces that folder as a whole. Other
 * tests check that failed transfers, plain http addresses, broken or escaping archives, names that
 * are not plain folder names, cancels and tiles without a theme leave the disk and the catalogue
 * as they were. Each test writes a catalogue, routes package bytes on the server, then runs either
 * the fixture's download helper (an MThemeInstallThread run to its end) or
 * ThemePackageInstaller::install directly. Message boxes are recorded in boxes, not shown, so a
 * reported failure can be told from a quiet one.
 */
#include "ThemePackageFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <random>

#include "LogCapture.h"
#include "easymode/MThemeInstallThread.h"
#include "easymode/ThemeCatalogue.h"
#include "easymode/ThemePackageInstaller.h"
#include "library/MListViewItem.h"
#include "project/MThemeTemplate.h"
#include "shell/AppFolders.h"
#include "shell/MConfig.h"

namespace {

// Whether a widget was ever shown, however briefly.
class ShowWatch : public QObject
{
public:
    // The filter is installed in the constructor, so the watch must exist before the bar could
    // first be shown; the widget holds only a pointer to this object.
    explicit ShowWatch(QWidget* widget) { widget->installEventFilter(this); }

    bool shown = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Latching with || keeps shown true after a later hide, so a show that was undone within
        // the same loop turn still counts.
        shown = shown || event->type() == QEvent::ShowToParent;
        // Returning false passes every event on, so the watched widget behaves as it would without
        // the filter.
        return false;
    }
};

// Title and text of the single box that every broken package must raise; they are compared exactly
// below.
const QString kBrokenTitle = QStringLiteral("Download theme");
const QString kBrokenText = QStringLiteral("The theme package is broken and was not installed.");

class ThemeInstallTest : public ThemePackageFixture
{
protected:
    QString templates() const { return appData() + QStringLiteral("/templates"); }

    // Downloads and installs the theme's package as the theme step does after a download.
    bool downloadAndInstall(const QString& name)
    {
        // A failed download returns before the installer runs, so false may come from either step;
        // the zip path is the one the thread reported.
        QString zip;
        if (!download(tileFor(theme(name)), &zip))
            return false;
        return ThemePackageInstaller::install(theme(name), zip);
    }

    // Nothing but the theme folders themselves (no temporary or set-aside folder is left).
    QStringList templateEntries() const
    {
        // AllEntries with Hidden also lists stray files and dot folders, so any temporary or
        // set-aside folder would show up; sorting by name keeps list comparisons stable.
        return QDir(templates()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(ThemeInstallTest, GoodPackageInstallsTheTheme)
{
    writeCatalogue({QStringLiteral("Wedding")});
    server().route("/themes/Wedding.zip", TestHttpServer::Reply::text(goodPackage()));
    MThemeTemplate* wedding = theme(QStringLiteral("Wedding"));
    ASSERT_TRUE(wedding);
    EXPECT_FALSE(wedding->installed);
    // A theme that is not installed yet has no thumbnail path.
    EXPECT_TRUE(themeThumbnailPath(wedding).isEmpty());

    LogCapture log;
    QString zip;
    ASSERT_TRUE(download(tileFor(wedding), &zip));
    // The package is saved in the configured download folder as the theme name plus .zip, e.g.
    // Wedding.zip.
    EXPECT_EQ(zip, QDir(g_config.themeDownloadDir).filePath(QStringLiteral("Wedding.zip")));
    EXPECT_TRUE(log.contains(QStringLiteral("Start download:")));
    EXPECT_TRUE(log.contains(QStringLiteral("Download theme :")));
    // Only the finished package is left in the download folder.
    EXPECT_EQ(QDir(g_config.themeDownloadDir).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Wedding.zip")});

    ASSERT_TRUE(ThemePackageInstaller::install(wedding, zip));
    EXPECT_TRUE(wedding->installed);
    EXPECT_TRUE(log.contains(QStringLiteral("ZIP:")));
    EXPECT_TRUE(log.contains(QStringLiteral("Target:")));
    const QMap<QString, QByteArray> files = filesBelow(templates() + QStringLiteral("/Wedding"));
    // The empty "music/" entry of goodPackage becomes a folder, not a file, so only three files
    // are listed.
    EXPECT_EQ(files.keys(), (QStringList{QStringLiteral("main.xml"), QStringLiteral("music/song.wav"),
                                         QStringLiteral("thumb.png")}));
    EXPECT_EQ(templateEntries(), QStringList{QStringLiteral("Wedding")});
    EXPECT_EQ(themeThumbnailPath(wedding), appData() + QStringLiteral("/templates/Wedding/thumb.png"));
    EXPECT_EQ(themeMusicPath(wedding), appData() + QStringLiteral("/templates/Wedding/music/song.wav"));
    // A good install raises no message box.
    EXPECT_TRUE(boxes.isEmpty());

    // A newer package replaces the whole folder: files the new one lacks are gone.
    server().route("/themes/Wedding.zip",
                   TestHttpServer::Reply::text(makeZip({{QStringLiteral("main.xml"), "<Theme version=\"2\"/>"}})));
    ASSERT_TRUE(downloadAndInstall(QStringLiteral("Wedding")));
    // thumb.png and music/song.wav from the first package are gone, so the install does not merge
    // into the old folder.
    EXPECT_EQ(filesBelow(templates() + QStringLiteral("/Wedding")).keys(), QStringList{QStringLiteral("main.xml")});
    // No backup or temporary folder is left next to the replaced theme.
    EXPECT_EQ(templateEntries(), QStringList{QStringLiteral("Wedding")});
}

TEST_F(ThemeInstallTest, FailedTransferLeavesEverythingAsItWas)
{
    writeCatalogue({QStringLiteral("Wedding")});
    server().route("/themes/Wedding.zip", TestHttpServer::Reply::text(goodPackage()));
    ASSERT_TRUE(downloadAndInstall(QStringLiteral("Wedding")));
    const QMap<QString, QByteArray> before = filesBelow(appData());

    server().reset(); // every address answers 404 now
    MListViewItem* tile = tileFor(theme(QStringLiteral("Wedding")));
    // Seeding a non-empty value proves that a failure writes an empty path rather than leaving the
    // argument untouched.
    QString zip = QStringLiteral("unset");
    EXPECT_FALSE(download(tile, &zip));
    EXPECT_TRUE(zip.isEmpty());
    // Exactly one request: a failed transfer is not retried.
    EXPECT_EQ(server().requestsTo("/themes/Wedding.zip").size(), 1);
    // The whole app data tree is byte-equal, so neither the installed theme nor the download
    // folder gained a partial file.
    EXPECT_EQ(filesBelow(appData()), before);
    EXPECT_TRUE(theme(QStringLiteral("Wedding"))->installed);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ThemeInstallTest, PlainHttpIsRefusedBeforeAnyTransfer)
{
    // Only the catalogue's scheme changes to http; the server is the same one.
    writeCatalogue({QStringLiteral("Wedding")}, QStringLiteral("http"));
    server().route("/themes/Wedding.zip", TestHttpServer::Reply::text(goodPackage()));
    LogCapture log;
    EXPECT_FALSE(download(tileFor(theme(QStringLiteral("Wedding")))));
    // No request arrived, so the scheme is checked before any connection is made.
    EXPECT_TRUE(server().requests().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("not an https address")));
    EXPECT_TRUE(QDir(g_config.themeDownloadDir).isEmpty());
}

TEST_F(ThemeInstallTest, BrokenOrHostilePackagesChangeNothing)
{
    writeCatalogue({QStringLiteral("Wedding")});
    // The first install uses a marked main file, so a partial overwrite by a later case would show
    // up as changed bytes.
    server().route("/themes/Wedding.zip", TestHttpServer::Reply::text(goodPackage("<Theme old=\"1\"/>")));
    ASSERT_TRUE(downloadAndInstall(QStringLiteral("Wedding")));
    const QMap<QString, QByteArray> installed = filesBelow(templates() + QStringLiteral("/Wedding"));
    // An absolute entry name pointing inside app data, so its presence can be checked afterwards.
    const QString absolute = appData() + QStringLiteral("/absolute-evil");

    struct Case
    {
        const char* what;
        QByteArray package;
    };
    // The cases: no main.xml; entries climbing out through ".."; an absolute path; "music" stored
    // as a symbolic link three levels up with a file written through it; bytes that only start
    // like a zip entry header; and a good package cut to 100 bytes.
    const Case cases[] = {
        {"no main file", makeZip({{QStringLiteral("other.xml"), "x"}, {QStringLiteral("thumb.png"), "new"}})},
        {"parent part", makeZip({{QStringLiteral("main.xml"), "new"}, {QStringLiteral("../evil"), "evil"}})},
        {"deep parent part",
         makeZip({{QStringLiteral("main.xml"), "new"}, {QStringLiteral("a/../../../evil"), "evil"}})},
        {"absolute name", makeZip({{QStringLiteral("main.xml"), "new"}, {absolute, "evil"}})},
        {"link entry", makeZip({{QStringLiteral("main.xml"), "new"}, {QStringLiteral("music"), "../../..", true},
                                {QStringLiteral("music/evil"), "evil"}})},
        {"not a zip", QByteArray("PK\x03\x04 this is no archive")},
        {"cut short", goodPackage().left(100)},
    };
    for (const Case& c : cases) {
        // Cleared per case so that the expected count of one box holds for each package.
        boxes.clear();
        server().route("/themes/Wedding.zip", TestHttpServer::Reply::text(c.package));
        EXPECT_FALSE(downloadAndInstall(QStringLiteral("Wedding"))) << c.what;
        // ASSERT ends the test before boxes.first() could read an empty list.
        ASSERT_EQ(boxes.size(), 1) << c.what;
        EXPECT_EQ(boxes.first().title, kBrokenTitle);
        EXPECT_EQ(boxes.first().text, kBrokenText);
        EXPECT_EQ(filesBelow(templates() + QStringLiteral("/Wedding")), installed) << c.what;
        EXPECT_EQ(templateEntries(), QStringList{QStringLiteral("Wedding")}) << c.what;
        EXPECT_TRUE(theme(QStringLiteral("Wedding"))->installed) << c.what;
        // Every place an escaping entry could land: the templates folder, app data, its parent and
        // the absolute path.
        for (const QString& evil : {templates() + QStringLiteral("/evil"), appData() + QStringLiteral("/evil"),
                                    appData() + QStringLiteral("/../evil"), absolute})
            EXPECT_FALSE(QFileInfo::exists(evil)) << c.what << " " << evil.toStdString();
    }
}

TEST_F(ThemeInstallTest, PackageWithoutMainFileLeavesANewThemeNotInstalled)
{
    writeCatalogue({QStringLiteral("Wedding")});
    server().route("/themes/Wedding.zip", TestHttpServer::Reply::text(makeZip({{QStringLiteral("x.xml"), "x"}})));
    EXPECT_FALSE(downloadAndInstall(QStringLiteral("Wedding")));
    // With no earlier install, a refused package leaves the theme not installed and no half-made
    // folder.
    EXPECT_FALSE(theme(QStringLiteral("Wedding"))->installed);
    EXPECT_TRUE(templateEntries().isEmpty());
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(ThemeInstallTest, NamesThatAreNoPlainFolderNameAreRefused)
{
    // Refused: empty, "." and "..", either slash, a parent prefix, a newline and an embedded NUL
    // character.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                                QStringLiteral("a\\b"), QStringLiteral("../x"), QStringLiteral("a\nb"),
                                QStringLiteral("a") + QChar(0) + QStringLiteral("b")})
        EXPECT_FALSE(ThemePackageInstaller::isPlainName(name)) << name.toStdString();
    // "..a" is accepted, so only the exact dot names are refused, not every leading dot; spaces,
    // digits and non-ASCII letters are allowed.
    for (const QString& name : {QStringLiteral("Wedding"), QStringLiteral("Summer 2026"), QStringLiteral("..a"),
                                QStringLiteral("Été")})
        EXPECT_TRUE(ThemePackageInstaller::isPlainName(name)) << name.toStdString();

    // writeCatalogue percent-encodes names in URLs, giving "/themes/.zip", "/themes/...zip" and
    // "/themes/a%2Fb.zip"; the routes below serve good packages there, so a request that got
    // through would succeed.
    writeCatalogue({QString(), QStringLiteral(".."), QStringLiteral("a/b")});
    server().route("/themes/.zip", TestHttpServer::Reply::text(goodPackage()));
    server().route("/themes/...zip", TestHttpServer::Reply::text(goodPackage()));
    server().route("/themes/a%2Fb.zip", TestHttpServer::Reply::text(goodPackage()));
    // All three entries load, so the refusal below comes from the download and install code, not
    // from the catalogue.
    ASSERT_EQ(themeTemplateList.size(), 3);
    const QMap<QString, QByteArray> before = filesBelow(appData());
    LogCapture log;
    for (MThemeTemplate* refused : qAsConst(themeTemplateList)) {
        EXPECT_FALSE(download(tileFor(refused))) << refused->name.toStdString();
        // The name is refused before the nonexistent zip path would matter.
        EXPECT_FALSE(ThemePackageInstaller::install(refused, QStringLiteral("/nonexistent.zip")));
        EXPECT_FALSE(refused->installed);
    }
    EXPECT_TRUE(server().requests().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("the theme name is no plain folder name")));
    EXPECT_EQ(filesBelow(appData()), before);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ThemeInstallTest, CancelEndsARunningDownloadAndLeavesNoFile)
{
    writeCatalogue({QStringLiteral("Slow")});
    // A byte a second: the package would take minutes, so only the cancel ends the thread
    // within the wait below.
    TestHttpServer::Reply slow = TestHttpServer::Reply::text(goodPackage());
    // At one byte a second the 120-plus byte body takes over 120 s, longer than the 60 s wait
    // below, so only the cancel can end the thread in time.
    slow.pieceBytes = 1;
    slow.pieceIntervalMs = 1000;
    ASSERT_GT(slow.body.size(), 120);
    server().route("/themes/Slow.zip", slow);
    MThemeInstallThread thread(tileFor(theme(QStringLiteral("Slow"))));
    QSignalSpy spy(&thread, SIGNAL(finished(bool, QString, MListViewItem*)));
    thread.start();
    // Waiting for the request makes the cancel hit a running transfer rather than one not yet
    // started.
    ASSERT_TRUE(server().waitForRequests(1, 30000, "/themes/Slow.zip"));
    thread.cancel();
    ASSERT_TRUE(thread.wait(60000));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_FALSE(spy.first().at(0).toBool());
    // Hidden files count too, so no partial or temporary download is left.
    EXPECT_TRUE(QDir(g_config.themeDownloadDir).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ThemeInstallTest, TheTileShowsTheProgressWhileItsPackageArrives)
{
    writeCatalogue({QStringLiteral("Wedding")});
    // Bytes that do not compress, so the package is as large as its main file.
    std::mt19937 random(11);
    QByteArray noise(20000, Qt::Uninitialized);
    for (char& byte : noise)
        byte = char(random());
    TestHttpServer::Reply slow = TestHttpServer::Reply::text(goodPackage(noise));
    // The package of at least 20000 bytes arrives in pieces of 2000 bytes 20 ms apart, about ten
    // pieces, giving several chances for progress updates.
    slow.pieceBytes = 2000;
    slow.pieceIntervalMs = 20;
    server().route("/themes/Wedding.zip", slow);
    MListViewItem* tile = tileFor(theme(QStringLiteral("Wedding")));
    // Every showing and value of the bar counts, even one that a busy loop turn hides again.
    QProgressBar* bar = tile->progressBar();
    ShowWatch watch(bar);
    int highest = 0;
    // The highest value seen is kept rather than the last, so a value reached mid transfer counts
    // whatever the bar shows at the end.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&highest](int value) { highest = qMax(highest, value); });
    MThemeInstallThread thread(tile);
    thread.start();
    // qWaitFor runs the event loop while waiting, so the thread's queued calls reach the tile
    // during the transfer.
    ASSERT_TRUE(QTest::qWaitFor([&thread] { return thread.isFinished(); }, 60000));
    // The tile hears of the transfer through queued calls, which may trail the thread's end.
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->isHidden(); }, 30000));
    EXPECT_TRUE(watch.shown);
    EXPECT_GT(highest, 0);
}

TEST_F(ThemeInstallTest, TileWithoutRecordOrThemeReportsFailure)
{
    LogCapture log;
    // A tile with no record at all.
    MListViewItem bare(ItemTypeVideo);
    EXPECT_FALSE(download(&bare));
    EXPECT_TRUE(log.contains(QStringLiteral("imageData is null")));

    // A tile whose record carries a null theme.
    MListViewItem* plain = tileFor(nullptr);
    EXPECT_FALSE(download(plain));
    EXPECT_TRUE(log.contains(QStringLiteral("MThemeTemplate is null")));
}

} // namespace
