// Library panel, opened on each page in turn, with the shipped content and with 1000-entry
// catalogues of every kind: the time from constructing the panel until the page on screen has
// all its tiles and has been painted with them, until every page has its tiles (the catalogue
// pages' finishedLoadSign, all samples and all music tiles), and the GUI thread's longest stall
// meanwhile (largest gap between turns of a 1 ms timer). Goals: the page on screen shown within
// 1 s with either content; every page filled within 1 s with the shipped content and within
// 3 s with 1000-entry catalogues; no stall above 250 ms. Then a 50 MB caption download through
// MDownloadThread from a local https server beside a bare QNetworkAccessManager GET of the same
// body, with the longest GUI stall during the download. Needs a display: run under
// scripts/headless.sh.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QSet>
#include <QSettings>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "BenchApplication.h"
#include "library/MDownloadThread.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "library/MResourcePanel.h"
#include "project/CatalogueLists.h"
#include "project/CatalogueLoading.h"
#include "project/MCaption.h"
#include "StallMeter.h"

namespace {

constexpr qint64 kDownloadBytes = 50LL * 1024 * 1024;

QString appData()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void copyContent()
{
    const QString source = QStringLiteral(VORLIN_CONTENT_DIR);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString to = appData() + file.mid(source.size());
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(file, to);
    }
}

// 1000 entries of every catalogue: each one a copy of the shipped catalogue's first entry under
// its own group, name and id, so every entry's files are present.
void replicateFirstEntry(const QString& fileName)
{
    QSettings shipped(QStringLiteral(VORLIN_CONTENT_DIR "/") + fileName, QSettings::IniFormat);
    shipped.setIniCodec("UTF-8");
    const QString first = shipped.childGroups().value(0);
    shipped.beginGroup(first);
    QMap<QString, QVariant> values;
    for (const QString& key : shipped.childKeys())
        values.insert(key, shipped.value(key));
    shipped.endGroup();

    const QString path = appData() + QLatin1Char('/') + fileName;
    QFile::remove(path);
    QSettings large(path, QSettings::IniFormat);
    large.setIniCodec("UTF-8");
    for (int i = 0; i < 1000; ++i) {
        large.beginGroup(QStringLiteral("Entry%1").arg(i, 4, 10, QLatin1Char('0')));
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            QVariant value = it.value();
            if (it.key() == QLatin1String("Name") || it.key().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                value = value.toString() + QString::number(i);
            large.setValue(it.key(), value);
        }
        large.endGroup();
    }
}

void writeLargeCatalogues()
{
    for (const char* name : {"transition.ini", "filter.ini", "caption_new.ini", "overlay.ini", "element.ini",
                             "music_ex.ini"})
        replicateFirstEntry(QString::fromLatin1(name));
    QDir(appData() + QStringLiteral("/sample")).removeRecursively();
    QDirIterator it(QStringLiteral(VORLIN_CONTENT_DIR "/sample/colors"), QDir::Files);
    const QString colour = it.next();
    QDir().mkpath(appData() + QStringLiteral("/sample/colors"));
    for (int i = 0; i < 1000; ++i)
        QFile::copy(colour, appData() + QStringLiteral("/sample/colors/c%1.png").arg(i, 4, 10, QLatin1Char('0')));
}

// Notes the paints of one list view and of everything in it: the first paint that starts
// after the view's last tile was added shows the page as the user sees it.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(MListView* view)
        : m_view(view)
    {
        QObject::connect(view, &MListView::itemAdded, this, [this] { m_painted = false; });
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            m_painted = widget == m_view || m_view->isAncestorOf(widget);
        }
        return false;
    }

private:
    MListView* const m_view;
    bool m_painted = false;
};

const char* pageName(ResType type)
{
    switch (type) {
    case ResTypeMedia: return "media";
    case ResTypeMusic: return "music";
    case ResTypeTransition: return "transitions";
    case ResTypeCaption: return "captions";
    case ResTypeFilter: return "filters";
    case ResTypeOverlay: return "overlays";
    case ResTypeElement: return "elements";
    }
    return "?";
}

// A new panel opened on `shown`: the time until that page has all its tiles and has been
// painted with them (a page whose tiles are all hidden, the samples under My Album, counts as
// shown once filled), and until every page has its tiles.
struct PageFill
{
    qint64 shownMs = -1;
    qint64 everyPageMs = -1;
    qint64 constructorMs = 0;
    qint64 stallMs = 0;
};

PageFill fillShowing(ResType shown)
{
    clearCatalogues();
    loadCatalogues(true);
    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    auto panel = std::make_unique<MResourcePanel>();
    PageFill result;
    result.constructorMs = clock.elapsed();
    panel->setResType(shown);
    panel->resize(1000, 560);
    panel->show();
    // The user opens a page with a click: the pointer rests over the panel, where Qt looks for
    // the widget under it whenever one appears.
    QCursor::setPos(panel->mapToGlobal(QPoint(panel->width() / 2, panel->height() / 2)));
    PaintWatch paints(panel->getListView(shown));
    QSet<ResType> done;
    for (ResType type : {ResTypeMusic, ResTypeCaption, ResTypeTransition, ResTypeFilter, ResTypeOverlay,
                         ResTypeElement})
        QObject::connect(panel->getListView(type), &MListView::finishedLoadSign, [&done, type] { done.insert(type); });
    const int samples = sampleList.size();
    // A real event loop, as the program runs: the stall meter's timer turns only in one.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        MListView* media = panel->getListView(ResTypeMedia);
        if (media->getItems(false)->size() >= samples)
            done.insert(ResTypeMedia);
        MListView* list = panel->getListView(shown);
        if (result.shownMs < 0 && done.contains(shown) && (paints.painted() || list->getVisiableItemCount() == 0))
            result.shownMs = clock.elapsed();
        if (result.everyPageMs < 0 && done.size() == 7)
            result.everyPageMs = clock.elapsed();
        if ((result.shownMs >= 0 && result.everyPageMs >= 0) || clock.elapsed() > 120000)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    result.stallMs = stalls.longestMs();
    return result;
}

void measureFill(const char* label, qint64 shownGoalMs, qint64 everyPageGoalMs)
{
    clearCatalogues();
    loadCatalogues(true);
    std::printf("%s (samples %d, music %d, captions %d, transitions %d, filters %d, overlays %d, elements %d), "
                "a new panel opened on each page:\n",
                label, int(sampleList.size()), int(musicList.size()), int(captionList.size()),
                int(transitionList.size()), int(filterList.size()), int(overlayList.size()),
                int(elementList.size()));
    qint64 longestShown = 0;
    for (ResType type : {ResTypeMedia, ResTypeMusic, ResTypeTransition, ResTypeCaption, ResTypeFilter,
                         ResTypeOverlay, ResTypeElement}) {
        const PageFill fill = fillShowing(type);
        longestShown = qMax(longestShown, fill.shownMs);
        std::printf("  %-12s shown with its tiles, painted, after %6lld ms   (goal %lld ms); every page filled "
                    "after %6lld ms (goal %lld ms); constructor %lld ms; longest GUI stall %lld ms (goal under "
                    "250 ms)\n",
                    pageName(type), fill.shownMs, shownGoalMs, fill.everyPageMs, everyPageGoalMs,
                    fill.constructorMs, fill.stallMs);
    }
    std::printf("  slowest page shown after %lld ms   (goal %lld ms)\n\n", longestShown, shownGoalMs);
}

// An https server on a thread of its own that answers every request with kDownloadBytes.
class TlsServer : public QTcpServer
{
public:
    TlsServer(const QSslKey& key, const QSslCertificate& certificate)
    {
        m_configuration = QSslConfiguration::defaultConfiguration();
        m_configuration.setPrivateKey(key);
        m_configuration.setLocalCertificate(certificate);
        m_configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setSslConfiguration(m_configuration);
        auto remaining = std::make_shared<qint64>(kDownloadBytes);
        auto pump = [socket, remaining] {
            static const QByteArray block(256 * 1024, 'v');
            while (*remaining > 0 && socket->encryptedBytesToWrite() + socket->bytesToWrite() < 1024 * 1024) {
                const qint64 count = std::min<qint64>(block.size(), *remaining);
                socket->write(block.constData(), count);
                *remaining -= count;
            }
            if (*remaining == 0 && socket->bytesToWrite() == 0 && socket->encryptedBytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        connect(socket, &QSslSocket::readyRead, socket, [socket, pump] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kDownloadBytes)
                          + "\r\nConnection: close\r\n\r\n");
            connect(socket, &QSslSocket::encryptedBytesWritten, socket, pump);
            pump();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QSslConfiguration m_configuration;
};

bool makeCertificate(QSslKey& key, QSslCertificate& certificate)
{
    QTemporaryDir folder;
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", keyPath, "-out",
                   certificatePath});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return false;
    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        return false;
    key = QSslKey(keyFile.readAll(), QSsl::Ec);
    certificate = QSslCertificate(certificateFile.readAll());
    return !key.isNull() && !certificate.isNull();
}

void measureDownload()
{
    QSslKey key;
    QSslCertificate certificate;
    if (!makeCertificate(key, certificate)) {
        std::printf("download: no openssl to make a certificate; skipped\n");
        return;
    }
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);

    QThread serverThread;
    serverThread.start();
    TlsServer server(key, certificate);
    server.moveToThread(&serverThread);
    quint16 port = 0;
    QMetaObject::invokeMethod(
        &server, [&] { server.listen(QHostAddress::LocalHost, 0); port = server.serverPort(); },
        Qt::BlockingQueuedConnection);
    const QString address = QStringLiteral("https://127.0.0.1:%1/big.mp4").arg(port);

    // The bare GET, into memory chunk by chunk, as a reference.
    {
        QNetworkAccessManager manager;
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(address)));
        qint64 received = 0;
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { received += reply->readAll().size(); });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        received += reply->readAll().size();
        const double seconds = clock.elapsed() / 1000.0;
        std::printf("download 50 MB, bare QNetworkAccessManager GET: %.2f s, %.1f MB/s (%lld bytes)\n", seconds,
                    received / 1048576.0 / seconds, received);
        reply->deleteLater();
    }

    // The panel's download thread for a caption tile; the body is no video, so it is refused
    // after the transfer: the time includes that probe and the clean-up.
    {
        QTemporaryDir folder;
        MCaption caption;
        caption.rootDir = folder.path() + QStringLiteral("/mcatpion/");
        caption.folder = QStringLiteral("big");
        caption.video = QStringLiteral("video.mp4");
        caption.downloadUrl = address;
        auto* record = new MItemData;
        record->tag = &caption;
        record->itemtype = ItemTypeCaption;
        MListViewItem tile(ItemTypeCaption);
        tile.setItemData(record);
        MDownloadThread thread(&tile);
        StallMeter stalls;
        QElapsedTimer clock;
        clock.start();
        bool ended = false;
        QObject::connect(&thread, &QThread::finished, [&] { ended = true; });
        int lastProgress = 0;
        QObject::connect(tile.progressBar(), &QProgressBar::valueChanged, [&](int value) { lastProgress = value; });
        thread.start();
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = clock.elapsed() / 1000.0;
        std::printf("download 50 MB, MDownloadThread (with the refusing probe): %.2f s, %.1f MB/s, last progress "
                    "%d %%; longest GUI stall %lld ms\n",
                    seconds, kDownloadBytes / 1048576.0 / seconds, lastProgress, stalls.longestMs());
    }
    QMetaObject::invokeMethod(&server, [&] { server.close(); server.moveToThread(QCoreApplication::instance()->thread()); },
                              Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv, BenchApplication::Log::Quiet);
    if (!app.isValid())
        return 1;
    copyContent();
    measureFill("shipped content", 1000, 1000);
    writeLargeCatalogues();
    measureFill("1000-entry catalogues", 1000, 3000);
    measureDownload();
    clearCatalogues();
    return 0;
}
