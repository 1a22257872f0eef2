/*
 * Support for export tests: fake system services, a fake target-chooser widget, and a local HTTP
 * server that records request lines. The fixture wires these in, builds media files and timeline
 * items, writes project XML and probes output with ffprobe. SetUp loads the format profiles when
 * the list is empty, starts the recorder, points the analytics variable at it, and installs the
 * message-box, services and target-factory hooks. TearDown removes those hooks and frees the
 * shared result. FakeTarget hands out copies of one static result, so tests steer what every
 * target returns by changing that result.
 */
#include "ExportFixture.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "MediaFixtures.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MExportData.h"
#include "export/MExportWnd.h"
#include "export/MFormatInfo.h"
#include "project/MEncodeResult.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"

bool FakeSystemServices::showInFileManager(const QString& absolutePath, bool)
{
    // Records every path and answers with the value the test chose, without opening anything.
    revealed << absolutePath;
    return fileManagerAnswers;
}

bool FakeSystemServices::powerOff()
{
    // Counts the calls and always reports success.
    ++powerOffs;
    return true;
}

MEncodeResult* FakeTarget::s_result = nullptr;
FakeTarget* FakeTarget::s_last = nullptr;

FakeTarget::FakeTarget(QWidget* parent)
    : QWidget(parent)
{
    // Keeps the newest target for tests to reach. The destructor clears the pointer only if it
    // still points here, so destroying an older target leaves the newer pointer in place.
    s_last = this;
}

FakeTarget::~FakeTarget()
{
    if (s_last == this)
        s_last = nullptr;
}

MEncodeResult* FakeTarget::getEncodeResult()
{
    if (!s_result)
        return nullptr;
    // A fresh field-by-field copy on each call, so the caller can delete it while s_result stays
    // with the fixture. A null s_result means no target result is given.
    auto* copy = new MEncodeResult;
    copy->videoCodec = s_result->videoCodec;
    copy->resolution = s_result->resolution;
    copy->frameRate = s_result->frameRate;
    copy->videoBitrate = s_result->videoBitrate;
    copy->audioCodec = s_result->audioCodec;
    copy->channels = s_result->channels;
    copy->sampleRate = s_result->sampleRate;
    copy->audioBitrate = s_result->audioBitrate;
    copy->extension = s_result->extension;
    copy->muxer = s_result->muxer;
    copy->profileId = s_result->profileId;
    copy->outputPath = s_result->outputPath;
    copy->outputType = s_result->outputType;
    return copy;
}

void FakeTarget::uploadExported(int outputType, const QString& file)
{
    uploads << QString::number(outputType) + QLatin1Char(':') + file;
}

HitRecorder::HitRecorder()
{
    // Waits up to 500 times 2 ms, about one second, for run to publish the port. If it never does,
    // the constructor still returns, with m_ready false.
    start();
    for (int i = 0; i < 500; ++i) {
        {
            QMutexLocker lock(&m_mutex);
            if (m_ready)
                break;
        }
        QThread::msleep(2);
    }
}

HitRecorder::~HitRecorder()
{
    quit();
    // quit ends the thread's event loop and wait joins the thread, so the server and its sockets
    // are destroyed on that thread.
    wait();
}

QString HitRecorder::address() const
{
    QMutexLocker lock(&m_mutex);
    // The port is read under the lock because run writes it from the recorder thread.
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QStringList HitRecorder::hits() const
{
    QMutexLocker lock(&m_mutex);
    return m_hits;
}

void HitRecorder::run()
{
    QTcpServer server;
    // Listens on a free loopback port. The server lives on run's stack, so it exists only while
    // exec runs.
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Each read records the text up to the first carriage return, which is the request
            // line, then replies 200 with an empty body and closes the connection.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                {
                    QMutexLocker lock(&m_mutex);
                    m_hits << QString::fromUtf8(request.left(request.indexOf('\r')));
                }
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
            // Each socket is deleted once it disconnects.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    {
        // The port and the ready flag are published together under the lock, after the connection
        // handler is set up, so the constructor returns only once connections can be handled.
        QMutexLocker lock(&m_mutex);
        m_port = server.serverPort();
        m_ready = true;
    }
    exec();
}

void ExportFixture::SetUp()
{
    // Loads kind 0 only when the global list is empty. The list persists between tests and is not
    // cleared in TearDown.
    if (formatProfiles.isEmpty()) {
        initFourCCTable();
        loadFormatList(0);
    }
    hits = std::make_unique<HitRecorder>();
    // Sets the analytics server variable to the recorder's address, so requests sent there end up
    // in hits.
    qputenv("VORLIN_ANALYTICS_SERVER", hits->address().toUtf8());
    // Every box is logged. Non-questions return 1. Questions go to answerQuestion if it is set,
    // otherwise to the next queued answer, and -1 once the queue is empty.
    setMessageBoxAnswererForTest([this](MessageBoxKind kind, const QString& title, const QString& text) {
        boxes.append({int(kind), title, text});
        if (kind != MessageBoxKind::Question)
            return 1;
        if (answerQuestion)
            return answerQuestion(boxes.last());
        return answers.isEmpty() ? -1 : answers.takeFirst();
    });
    setMessageBoxWithdrawnHookForTest([this](const QString& title) { withdrawn << title; });
    MSystemServices::setInstance(&services);
    MExportWnd::setTargetFactory([](int, QWidget* parent) { return new FakeTarget(parent); });
    // A chooser that can give a target, unless a test takes it away.
    FakeTarget::s_result = profileResult(folder.filePath(QStringLiteral("target.mp4")));
}

void ExportFixture::TearDown()
{
    // All hooks are removed, because the lambdas capture this fixture and must not outlive it.
    MExportWnd::setTargetFactory({});
    MSystemServices::setInstance(nullptr);
    setMessageBoxAnswererForTest({});
    setMessageBoxWithdrawnHookForTest({});
    // The fixture owns the shared result, so it is deleted here and the pointer is reset for the
    // next test.
    delete FakeTarget::s_result;
    FakeTarget::s_result = nullptr;
}

QString ExportFixture::picture()
{
    // Made once per fixture and reused; later calls return the same path even if making the file
    // failed.
    if (m_picture.isEmpty()) {
        m_picture = folder.filePath(QStringLiteral("picture.png"));
        EXPECT_TRUE(MediaFixtures::makePicture(m_picture, QSize(64, 48), Qt::darkCyan));
    }
    return m_picture;
}

QString ExportFixture::tone(double seconds)
{
    // Only the first call's length is used; later calls return the existing file whatever length
    // they ask for.
    if (m_tone.isEmpty()) {
        m_tone = folder.filePath(QStringLiteral("tone.wav"));
        MediaFixtures::ToneSpec clipShape;
        clipShape.seconds = seconds;
        QString error;
        EXPECT_TRUE(MediaFixtures::makeTone(m_tone, clipShape, &error)) << error.toStdString();
    }
    return m_tone;
}

MItemData* ExportFixture::pictureItem(QObject* owner, qint64 positionMs, qint64 lengthMs)
{
    auto* item = new MItemData(owner);
    // Pictures go on layer 0 and tones on layer 10. endtime and max_duration both take the length,
    // so the whole clip is used from 0.
    item->itemtype = ItemTypeVideo;
    item->timelinePostion = positionMs;
    item->timelineLayer = 0;
    item->starttime = 0;
    item->endtime = lengthMs;
    item->max_duration = lengthMs;
    item->imageFiles << picture();
    item->imageWidth = 64;
    item->imageHeight = 48;
    return item;
}

MItemData* ExportFixture::toneItem(QObject* owner, qint64 positionMs, qint64 lengthMs)
{
    auto* item = new MItemData(owner);
    item->itemtype = ItemTypeAudio;
    item->timelinePostion = positionMs;
    item->timelineLayer = 10;
    item->starttime = 0;
    item->endtime = lengthMs;
    item->max_duration = lengthMs;
    // For example, 2500 ms asks for a 2.5 s tone, but only on the fixture's first tone call.
    item->audioFile = tone(lengthMs / 1000.0);
    return item;
}

QString ExportFixture::exportXml(const QList<MItemData*>& items, int totalFrames, const QString& name)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    // count is the number of items, and each item's own XML follows in list order.
    text += QStringLiteral("<Project count='%1' aspect='169' totalframe='%2' name='%3' >")
                .arg(items.size())
                .arg(totalFrames)
                .arg(name);
    for (MItemData* item : items)
        text += item->toXml();
    text += QStringLiteral("</Project>");
    return text;
}

bool ExportFixture::prepareProcessSettings()
{
    // Drops the fake target factory, then saves a config with its output folder under the test
    // folder and 1003 as the last format. The return value is saveConfig's result.
    MExportWnd::setTargetFactory({});
    loadConfig();
    g_config.outputDir = folder.filePath(QStringLiteral("out"));
    QDir().mkpath(g_config.outputDir);
    g_config.lastFormatId = QStringLiteral("1003");
    return saveConfig();
}

QString ExportFixture::writeDataFile(const QString& fileName, const QByteArray& bytes)
{
    const QString path = folder.filePath(fileName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

MEncodeResult* ExportFixture::profileResult(const QString& output, QSize size, double fps)
{
    const MFormatInfo* profile = findFormatInfo(0, QStringLiteral("1003"));
    EXPECT_NE(profile, nullptr);
    if (!profile)
        return nullptr;
    // Starts from profile 1003 at quality 1, then overrides the size, frame rate and bit rate;
    // QSize(64, 48) gives "64*48".
    MEncodeResult* result = profile->toEncodeResult(1);
    result->resolution = QStringLiteral("%1*%2").arg(size.width()).arg(size.height());
    result->frameRate = fps;
    result->videoBitrate = 500;
    result->outputPath = output;
    result->outputType = 0;
    return result;
}

MExportData* ExportFixture::record(const MEncodeResult& result, QList<MItemData*>* items, qint64 durationMs)
{
    auto* data = new MExportData;
    // The record takes the result's fields through fillFrom, then one item list and the duration
    // in milliseconds.
    data->fillFrom(result);
    data->itemLists << items;
    data->duration = durationMs;
    return data;
}

QStringList ExportFixture::probe(const QString& file)
{
    QProcess ffprobe;
    ffprobe.start(MediaFixtures::ffprobeProgram(),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                   QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("flat"), file});
    // Waits up to 30 s. A probe that times out or fails returns whatever output was read, which
    // may be no lines at all.
    ffprobe.waitForFinished(30000);
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QString ExportFixture::probeValue(const QStringList& lines, const QString& key, int stream)
{
    // Keys in ffprobe's flat output: format.<key>= for the container and streams.stream.<n>.<key>=
    // for stream n. For example, codec_name for stream 0 gives streams.stream.0.codec_name=.
    const QString prefix = stream < 0 ? QStringLiteral("format.%1=").arg(key)
                                      : QStringLiteral("streams.stream.%1.%2=").arg(stream).arg(key);
    for (const QString& line : lines) {
        if (line.startsWith(prefix)) {
            QString value = line.mid(prefix.size());
            // Strips the quotes the flat writer puts around string values, so "h264" in quotes
            // gives h264.
            if (value.startsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    // An empty string when no line has the prefix.
    return QString();
}

bool ExportFixture::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Polls every 10 ms while processing events, then checks done once more after the timeout so
    // that a late success still counts.
    for (int waited = 0; !done() && waited < timeoutMs; waited += 10)
        QTest::qWait(10);
    return done();
}
