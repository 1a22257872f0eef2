// Downloads of missing caption videos and catalogue music against the local https server:
// what the tile shows, what the catalogue folder holds and what is logged, for answers good
// and bad.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QToolTip>

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "PanelFixture.h"
#include "ThemeServer.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/CatalogueLists.h"
#include "project/MCaption.h"
#include "shell/AppFolders.h"
#include "shell/SharedConstants.h"

namespace {

using Reply = TestHttpServer::Reply;

// Gives back an empty array when the file can't be opened, so a missing file compares equal to an
// empty expectation instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test writes a catalogue with captionCatalogue or writeAppData before makePanel, because the
// panel reads its catalogues when it is made; loops call TearDown themselves and remove the
// caption video so the next case starts from a tile that isn't downloaded.
class DownloadTest : public PanelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The constant the build uses for its theme server must name the loopback https server, so
        // anything fetched from it reaches the test server.
        ASSERT_TRUE(THEME_SERVER.startsWith(QStringLiteral("https://127.0.0.1:")));
        themeServer().reset();
        QString error;
        // The served video and tone are read back from disk, so later checks can compare what
        // lands in the catalogue folder with exactly the bytes that were served.
        ASSERT_TRUE(MediaFixtures::makeVideo(folder.filePath(QStringLiteral("served.mp4")), {}, &error))
            << error.toStdString();
        video = readAll(folder.filePath(QStringLiteral("served.mp4")));
        ASSERT_TRUE(MediaFixtures::makeTone(folder.filePath(QStringLiteral("served.wav"))));
        tone = readAll(folder.filePath(QStringLiteral("served.wav")));
    }

    QString base() const { return themeServer().baseUrl(); }
    // The "mcatpion/fetch/" path must match the Folder=fetch entry that captionCatalogue writes
    // and the path it hands to writeAppData; the spelling is used as it stands in all three
    // places.
    QString captionFolder() const { return appDataDir(QString()) + QStringLiteral("mcatpion/fetch/"); }
    QString captionVideo() const { return captionFolder() + QStringLiteral("video.mp4"); }

    // One caption template whose video comes from `address`; `previous` is the video it has.
    void captionCatalogue(const QString& address, const QByteArray& previous = QByteArray())
    {
        // Duration=0 leaves the length unknown, so a positive length after download can only come
        // from the fetched video; the address is pasted in raw, so malformed ones such as "::not
        // an address::" reach the panel unchanged.
        writeAppData(QStringLiteral("caption_new.ini"),
                     "[fetch]\nCategory=Title\nName=Fetch\nFolder=fetch\nVideo=video.mp4\nAssFile=caption.ass\n"
                     "ThumImag=thumb.png\nDuration=0\nDownloadUrl="
                         + address.toUtf8() + "\n");
        // The folder exists even when nothing is downloaded, so expectFolderHolds can list it; a
        // previous video, when given, is written first so the tile starts as downloaded.
        QDir().mkpath(captionFolder());
        if (!previous.isEmpty())
            writeAppData(QStringLiteral("mcatpion/fetch/video.mp4"), previous);
    }

    // Starts the download of the only caption tile and waits until it has ended.
    MListViewItem* downloadCaption()
    {
        MListViewItem* tile = tiles(ResTypeCaption).first();
        panel->downloadCaption(tile);
        // The tile becomes enabled again when the download ends, whatever its outcome.
        EXPECT_TRUE(waitFor([&] { return tile->isItemEnabled(); }, 30000));
        // The predicate is never true, so waitFor spends its whole 50 ms, giving work queued after
        // the tile is re-enabled time to run before the caller checks.
        waitFor([] { return false; }, 50);
        return tile;
    }

    // Nothing but the previous video (if any) in the template's folder.
    void expectFolderHolds(const QByteArray& previous)
    {
        QStringList expected;
        if (!previous.isEmpty())
            expected << QStringLiteral("video.mp4");
        // QDir::Hidden is included so that any leftover file, hidden or not, makes the list differ
        // from the expected one.
        EXPECT_EQ(QDir(captionFolder()).entryList(QDir::Files | QDir::Hidden), expected);
        if (!previous.isEmpty())
            EXPECT_EQ(readAll(captionVideo()), previous);
    }

    QTemporaryDir folder;
    QByteArray video;
    QByteArray tone;
};

TEST_F(DownloadTest, ACaptionVideoArrivesThroughRedirectsWithinTheLimit)
{
    struct Case
    {
        const char* name;
        QString path;
    };
    // /hop0 to /hop9 each redirect to the next number and /hop10 serves the video, so /hop0 takes
    // exactly 10 redirects; /moved takes one.
    TestHttpServer& server = themeServer();
    server.route("/ok.mp4", Reply::text(video));
    server.route("/moved", Reply::redirect((base() + QStringLiteral("/ok.mp4")).toUtf8()));
    for (int i = 0; i < 10; ++i)
        server.route("/hop" + QByteArray::number(i),
                     Reply::redirect((base() + QStringLiteral("/hop%1").arg(i + 1)).toUtf8()));
    server.route("/hop10", Reply::text(video));
    for (const Case& c : {Case{"200", "/ok.mp4"}, Case{"302", "/moved"}, Case{"10 redirects", "/hop0"}}) {
        SCOPED_TRACE(c.name);
        captionCatalogue(base() + c.path);
        LogCapture log;
        makePanel();
        MListViewItem* tile = tiles(ResTypeCaption).first();
        // The catalogue's video is absent at the start of every case, because the previous case
        // removed it.
        ASSERT_FALSE(tile->itemData->downloaded);
        downloadCaption();
        EXPECT_TRUE(tile->itemData->downloaded);
        EXPECT_TRUE(tile->isSelected());
        // Both the caption's own duration and the record's exceed 100 although the catalogue says
        // 0, so the length was probed from the downloaded file.
        EXPECT_GT(qobject_cast<MCaption*>(tile->itemData->tag)->duration, 100);
        EXPECT_GT(tile->itemData->getDuration(), 100);
        expectFolderHolds(video);
        // The log names the address first asked for, not where the redirects led.
        EXPECT_TRUE(log.contains(QStringLiteral("Start download: ") + base() + c.path));
        EXPECT_TRUE(log.contains(QStringLiteral("MNetwork Downloaded Success: ") + captionVideo()));
        TearDown();
        QFile::remove(captionVideo());
    }
}

TEST_F(DownloadTest, ABadAnswerLeavesTheTileAndTheFolderAsTheyWere)
{
    TestHttpServer& server = themeServer();
    server.route("/ok.mp4", Reply::text(video));
    // /tohttp sends the client to the same server over plain http.
    server.route("/tohttp", Reply::redirect(base().replace(QStringLiteral("https:"), QStringLiteral("http:")).toUtf8()
                                            + "/ok.mp4"));
    // /hop0 now needs 11 redirects, one more than the previous test accepts.
    for (int i = 0; i < 11; ++i)
        server.route("/hop" + QByteArray::number(i),
                     Reply::redirect((base() + QStringLiteral("/hop%1").arg(i + 1)).toUtf8()));
    server.route("/hop11", Reply::text(video));
    server.route("/page", Reply::text("<!DOCTYPE html><html><body>Not here</body></html>"));
    // The body stops after 2000 bytes while Content-Length promises the whole video, so the
    // transfer ends short.
    Reply cut = Reply::text(video.left(2000));
    cut.headers.append({"Content-Length", QByteArray::number(video.size())});
    server.route("/cut", cut);

    struct Case
    {
        const char* name;
        QString address;
        QString logLine;
    };
    // Addresses that are fetched and then rejected log the failed line; plain http, file addresses
    // and garbage are refused before any fetch and log the refused line.
    const QString failed = QStringLiteral("MNetwork Downloaded Failed: ");
    const QString refused = QStringLiteral("Download refused:");
    const Case cases[] = {
        {"404", base() + QStringLiteral("/missing"), failed},
        {"redirect to http", base() + QStringLiteral("/tohttp"), failed},
        {"11 redirects", base() + QStringLiteral("/hop0"), failed},
        {"an HTML page", base() + QStringLiteral("/page"), failed},
        {"a body cut short", base() + QStringLiteral("/cut"), failed},
        {"plain http", base().replace(QStringLiteral("https:"), QStringLiteral("http:")) + "/ok.mp4", refused},
        {"a file address", QStringLiteral("file:///etc/hostname"), refused},
        {"garbage", QStringLiteral("::not an address::"), refused},
    };
    // Once with no video yet, once over a working one that must survive.
    const QByteArray previousVideos[] = {QByteArray(), video};
    // Every case runs twice: first with no video, then over a working video that must come through
    // byte for byte.
    for (const QByteArray& previous : previousVideos) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (previous.isEmpty() ? "" : ", over a working video"));
            captionCatalogue(c.address, previous);
            LogCapture log;
            makePanel();
            MListViewItem* tile = tiles(ResTypeCaption).first();
            // The tile starts as downloaded exactly when a previous video was written.
            ASSERT_EQ(tile->itemData->downloaded, !previous.isEmpty());
            downloadCaption();
            EXPECT_EQ(tile->itemData->downloaded, !previous.isEmpty());
            EXPECT_TRUE(tile->isItemEnabled());
            expectFolderHolds(previous);
            // On failure the whole captured log is printed, so the line the code did log can be
            // seen.
            EXPECT_TRUE(log.contains(c.logLine)) << log.messages().join(QLatin1Char('\n')).toStdString();
            TearDown();
            QFile::remove(captionVideo());
        }
    }
}

TEST_F(DownloadTest, ProgressReachesTheTileAndTwoQuickChoicesStartOneDownload)
{
    Reply slow = Reply::text(video);
    // The body goes out in eighths 60 ms apart, about 8 × 60 = 480 ms in all, slow enough that the
    // polls below see the bar move; qMax keeps pieces at least one byte long for a tiny video.
    slow.pieceBytes = qMax(1, video.size() / 8);
    slow.pieceIntervalMs = 60;
    themeServer().route("/slow.mp4", slow);
    captionCatalogue(base() + QStringLiteral("/slow.mp4"));
    makePanel();
    panel->setResType(ResTypeCaption);
    MListViewItem* tile = tiles(ResTypeCaption).first();
    // The menu's actions work on the popup tile, so it is set before Download is triggered.
    list(ResTypeCaption)->popupItem = tile;
    QAction* download = nullptr;
    for (QAction* action : tile->contextMenu()->actions()) {
        if (action->text() == QLatin1String("Download"))
            download = action;
    }
    ASSERT_NE(download, nullptr);
    // Two triggers in a row must still cause only one request, which the count at the end checks.
    download->trigger();
    download->trigger();
    int highest = 0;
    bool barShown = false;
    // The bar is sampled on every poll, keeping its highest value and whether it was ever shown,
    // because both can only be seen while the transfer runs.
    ASSERT_TRUE(waitFor([&] {
        highest = qMax(highest, tile->progressBar()->value());
        barShown = barShown || tile->progressBar()->isVisible();
        return tile->isItemEnabled();
    }, 30000));
    EXPECT_GT(highest, 0);
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(tile->progressBar()->isVisible());
    EXPECT_TRUE(tile->itemData->downloaded);
    EXPECT_EQ(themeServer().requestsTo("/slow.mp4").size(), 1);
}

TEST_F(DownloadTest, ClosingThePanelMidTransferLeavesNothingBehind)
{
    Reply slow = Reply::text(video);
    // Fifty pieces 100 ms apart take about 5 s, so the panel is destroyed well before the video is
    // complete.
    slow.pieceBytes = qMax(1, video.size() / 50);
    slow.pieceIntervalMs = 100;
    themeServer().route("/slow.mp4", slow);
    captionCatalogue(base() + QStringLiteral("/slow.mp4"));
    makePanel();
    MListViewItem* tile = tiles(ResTypeCaption).first();
    panel->downloadCaption(tile);
    // The first progress shows that the transfer has begun and part of the file may already exist.
    ASSERT_TRUE(waitFor([&] { return tile->progressBar()->value() > 0; }, 30000));
    panel.reset();
    // Destroying the panel mid-transfer must leave no partial video, not even a hidden one.
    expectFolderHolds(QByteArray());
}

TEST_F(DownloadTest, MusicArrivesUnderItsPercentEncodedNameAndIsProbed)
{
    // The catalogue's raw name "song one#.wav" only reaches this route when percent-encoded: the
    // space becomes %20 and the # becomes %23, since an unencoded # would start a URL fragment.
    themeServer().route("/music/song%20one%23.wav", Reply::text(tone));
    writeAppData(QStringLiteral("music_ex.ini"),
                 "[m1]\nCategory=Calm\nFile=song one#.wav\nName=Song\nDuration=1000\nId=m1\n");
    LogCapture log;
    makePanel();
    MListViewItem* tile = tiles(ResTypeMusic).first();
    ASSERT_FALSE(tile->itemData->downloaded);
    panel->downloadMusic(tile);
    ASSERT_TRUE(waitFor([&] { return tile->isItemEnabled(); }, 30000));
    EXPECT_TRUE(tile->itemData->downloaded);
    EXPECT_TRUE(tile->isSelected());
    // The file is stored under its category folder with its decoded name.
    const QString stored = musicDir() + QStringLiteral("Calm/song one#.wav");
    EXPECT_EQ(readAll(stored), tone);
    EXPECT_EQ(tile->itemData->getFilePath(), stored);
    EXPECT_GT(tile->itemData->getDuration(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("MNetwork Downloaded Success:")))
        << log.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DownloadTest, MusicThatIsNoAudioIsRefusedAndMusicPresentAtStartIsNotFetched)
{
    themeServer().route("/music/page.mp3", Reply::text("<html>no</html>"));
    writeAppData(QStringLiteral("music_ex.ini"),
                 "[m1]\nCategory=Calm\nFile=page.mp3\nName=Page\nDuration=1000\nId=m1\n"
                 "[m2]\nCategory=Calm\nFile=here.wav\nName=Here\nDuration=1000\nId=m2\n");
    // here.wav is on disk before the panel is made, so that tile starts as downloaded.
    writeAppData(QStringLiteral("music_ex/Calm/here.wav"), tone);
    makePanel();
    MListViewItem* page = nullptr;
    MListViewItem* here = nullptr;
    for (MListViewItem* tile : tiles(ResTypeMusic))
        (tile->itemData->title == QLatin1String("Page") ? page : here) = tile;
    ASSERT_TRUE(page && here);
    panel->downloadMusic(page);
    ASSERT_TRUE(waitFor([&] { return page->isItemEnabled(); }, 30000));
    EXPECT_FALSE(page->itemData->downloaded);
    EXPECT_FALSE(QFile::exists(musicDir() + QStringLiteral("Calm/page.mp3")));
    // Nothing was stored for the HTML answer; the folder still holds only the file that was there
    // at the start.
    EXPECT_EQ(QDir(musicDir() + QStringLiteral("Calm")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("here.wav")});

    // The tile is enabled again at once, with no download started.
    panel->downloadMusic(here);
    EXPECT_TRUE(here->isItemEnabled());
    waitFor([] { return false; }, 200);
    // 200 ms later the server still has had no request for the file.
    EXPECT_TRUE(themeServer().requestsTo("/music/here.wav").isEmpty());
}

TEST_F(DownloadTest, AFailedDownloadSaysSoOnTheTile)
{
    captionCatalogue(base() + QStringLiteral("/missing"));
    makePanel();
    MListViewItem* tile = tiles(ResTypeCaption).first();
    panel->downloadCaption(tile);
    QString tip;
    // The tooltip may be shown only for a while, so its text is kept whenever it is seen; the wait
    // ends once the tile is enabled and a text has been caught.
    ASSERT_TRUE(waitFor([&] {
        if (QToolTip::isVisible())
            tip = QToolTip::text();
        return tile->isItemEnabled() && !tip.isEmpty();
    }, 30000));
    EXPECT_EQ(tip, QStringLiteral("Download Failed."));
}

} // namespace
