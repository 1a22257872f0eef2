/*
 * Sets up each test with empty theme lists, a fresh app data folder holding a downloads folder, a
 * reset server, and a message box answerer that records every box's title and text and answers
 * questions with questionAnswer and other kinds with 0. One https server is made on first use and
 * kept for the whole program; its certificate is added to the default SSL configuration so the
 * code under test accepts it. Helpers build zip packages with QuaZip, write and load template.ini,
 * make tiles the fixture owns and deletes in TearDown, and run an install thread to its end,
 * reading the result from its finished signal.
 */
#include "ThemePackageFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QRegExp>
#include <QTemporaryFile>
#include <QUrl>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "easymode/MThemeInstallThread.h"
#include "easymode/ThemeCatalogue.h"
#include "library/MListViewItem.h"
#include "project/MItemData.h"
#include "project/MThemeTemplate.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"

void ThemePackageFixture::SetUp()
{
    // The theme step's web view: Chromium runs without its sandbox (tests run as root) and
    // without a GPU process.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    clearThemeLists();
    // Wipes whatever the previous test left before the folder is made again.
    QDir(appData()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(appData()));
    g_config.themeDownloadDir = appData() + QStringLiteral("/downloads");
    ASSERT_TRUE(QDir().mkpath(g_config.themeDownloadDir));
    // Drops earlier routes, so unrouted addresses answer 404.
    server().reset();
    setMessageBoxAnswererForTest([this](MessageBoxKind kind, const QString& title, const QString& text) {
        boxes.append({title, text});
        // Defaults to 1 for questions; tests change questionAnswer to refuse.
        return kind == MessageBoxKind::Question ? questionAnswer : 0;
    });
}

void ThemePackageFixture::TearDown()
{
    // The answerer lambda captures this, so it is removed before the fixture goes away.
    setMessageBoxAnswererForTest(nullptr);
    qDeleteAll(tiles);
    tiles.clear();
    clearThemeLists();
}

QString ThemePackageFixture::appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

TestHttpServer& ThemePackageFixture::server()
{
    // A function-local static is initialised once, even when several tests call server().
    static TestHttpServer* made = [] {
        auto* created = new TestHttpServer;
        const TestCertificate& certificate = TestCertificate::instance();
        created->useTls(certificate.key, certificate.certificate);
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificate(certificate.certificate);
        // Replaces the process-wide default, so every SSL socket made afterwards trusts the test
        // certificate.
        QSslConfiguration::setDefaultConfiguration(trusting);
        // Stopped while the application still exists: its thread must end before Qt does.
        qAddPostRoutine([] { delete made; });
        return created;
    }();
    return *made;
}

QByteArray ThemePackageFixture::makeZip(const QList<ZipEntry>& entries)
{
    // The temporary file only supplies a unique path; it is closed so QuaZip can open it by name,
    // and it is deleted when the function returns.
    QTemporaryFile file;
    if (!file.open())
        return QByteArray();
    file.close();
    QuaZip zip(file.fileName());
    // Any failure yields empty bytes, which the code under test meets as a broken package.
    if (!zip.open(QuaZip::mdCreate))
        return QByteArray();
    for (const ZipEntry& entry : entries) {
        QuaZipNewInfo info(entry.name);
        // The Unix mode sits in the high 16 bits of the external attributes: 0120777 marks a
        // symbolic link, 0100644 a regular file.
        info.externalAttr = (entry.link ? 0120777u : 0100644u) << 16;
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, info))
            return QByteArray();
        // For a link entry the data written is the link's target.
        out.write(entry.data);
        out.close();
    }
    zip.close();
    // Read back only after zip.close(), which finishes the archive on disk.
    if (!file.open())
        return QByteArray();
    return file.readAll();
}

QByteArray ThemePackageFixture::goodPackage(const QByteArray& mainText)
{
    // "music/" with no data is a folder entry.
    return makeZip({{QStringLiteral("main.xml"), mainText}, {QStringLiteral("thumb.png"), "png"},
                    {QStringLiteral("music/"), QByteArray()}, {QStringLiteral("music/song.wav"), "wav"}});
}

QMap<QString, QByteArray> ThemePackageFixture::filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden and System make sure no file is skipped; only files are listed, so empty folders do
    // not appear.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // An unreadable file still appears, with "?" as its bytes.
        files.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return files;
}

void ThemePackageFixture::writeCatalogue(const QStringList& names, const QString& scheme)
{
    QString base = server().baseUrl();
    base.replace(QRegExp(QStringLiteral("^https?")), scheme);
    QByteArray text;
    int id = 1;
    for (const QString& name : names) {
        // ID and OrderID share the counter starting at 1.
        text += "[Template_" + QByteArray::number(id) + "]\n";
        text += "ID=" + QByteArray::number(id) + "\nOrderID=" + QByteArray::number(id) + "\n";
        text += "Name=\"" + name.toUtf8() + "\"\n";
        text += "FileName=\"templates/" + name.toUtf8() + "/main.xml\"\n";
        text += "Thumbnail=\"templates/" + name.toUtf8() + "/thumb.png\"\n";
        // Only the URL percent-encodes the name ("a/b" becomes "a%2Fb"); the other keys take it as
        // it is.
        text += "DownLoadUrl=" + base.toUtf8() + "/themes/" + QUrl::toPercentEncoding(name) + ".zip\n";
        text += "AudioFile=\"templates/" + name.toUtf8() + "/music/song.wav\"\n";
        ++id;
    }
    QFile file(appData() + QStringLiteral("/template.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // Loaded straight after writing, so theme() sees the new entries.
    loadThemeTemplates(QString());
}

MThemeTemplate* ThemePackageFixture::theme(const QString& name) const
{
    // First exact match by name; null when none matches.
    for (MThemeTemplate* candidate : qAsConst(themeTemplateList)) {
        if (candidate->name == name)
            return candidate;
    }
    return nullptr;
}

MListViewItem* ThemePackageFixture::tileFor(MThemeTemplate* theme)
{
    auto* record = new MItemData;
    // A null theme gives a record with no theme, a case the install thread must report as failure.
    record->tag = theme;
    record->setObjectName(QStringLiteral("ThemeItem"));
    auto* tile = new MListViewItem(ItemTypeVideo);
    tile->setItemData(record);
    // Kept in tiles so TearDown deletes it.
    tiles.append(tile);
    return tile;
}

bool ThemePackageFixture::download(MListViewItem* tile, QString* zipFile)
{
    MThemeInstallThread thread(tile);
    QSignalSpy spy(&thread, SIGNAL(finished(bool, QString, MListViewItem*)));
    thread.start();
    // EXPECT rather than ASSERT because this function returns bool; a timed-out wait fails the
    // test but still returns through the checks below.
    EXPECT_TRUE(thread.wait(30000));
    // Runs pending events so queued deliveries from the finished thread are handled before the spy
    // is read.
    QCoreApplication::processEvents();
    if (spy.size() != 1) {
        ADD_FAILURE() << "finished reported " << spy.size() << " times";
        return false;
    }
    // finished carries success, the zip path and the tile, in that order.
    EXPECT_EQ(spy.first().at(2).value<MListViewItem*>(), tile);
    if (zipFile)
        *zipFile = spy.first().at(1).toString();
    return spy.first().at(0).toBool();
}
