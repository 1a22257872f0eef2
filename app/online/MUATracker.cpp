/*
 * Builds analytics hits and sends each one as a GET to the collector. Each public send method
 * fills a map with its hit's own parameters and passes it to send. send puts the process-wide
 * common block in front, adds the collector address and "/collect?", and hands the result to
 * queryUrl with the browser-like user agent and the hit timeout. The common block and user agent
 * are built once, by whichever of userAgent and commonParameters runs first. instance() creates
 * the shared tracker lazily with double-checked locking.
 */
#include "online/MUATracker.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>

#include <atomic>
#include <exception>

#include "online/HttpRequests.h"
#include "shell/MConfig.h"
#include "shell/SharedConstants.h"

namespace {

// Null until the first instance() call; written once, under g_instanceMutex.
std::atomic<MUATracker*> g_instance{nullptr};
QMutex g_instanceMutex;

} // namespace

MUATracker* MUATracker::instance()
{
    // This acquire load pairs with the release store below, so a thread that sees a non-null
    // pointer also sees a fully constructed tracker.
    if (MUATracker* tracker = g_instance.load(std::memory_order_acquire))
        return tracker;
    QMutexLocker lock(&g_instanceMutex);
    // Checked again under the lock: another thread may have created the tracker between the first
    // load and taking the mutex.
    MUATracker* tracker = g_instance.load(std::memory_order_relaxed);
    if (!tracker) {
        // An empty tracker id in the settings falls back to the built-in GA_TRACKING_ID.
        const QString trackingId = g_config.gaTrackerId.isEmpty() ? GA_TRACKING_ID : g_config.gaTrackerId;
        // The settings' user id is passed twice: it is sent hashed as the client id and unchanged
        // as the user id.
        tracker = new MUATracker(trackingId, g_config.userID, g_config.userID, true);
        g_instance.store(tracker, std::memory_order_release);
    }
    return tracker;
}

MUATracker::MUATracker(const QString& trackingId, const QString& clientId, const QString& userId, bool secure,
                       QObject* parent)
    : QObject(parent)
    , m_userId(userId)
    , m_trackingId(trackingId)
    , m_secure(secure)
{
    // An empty client id leaves m_clientId empty, so "cid" goes out empty; otherwise it becomes 32
    // lower-case hex digits of the MD5 of the Latin-1 bytes.
    if (!clientId.isEmpty())
        m_clientId = QString::fromLatin1(QCryptographicHash::hash(clientId.toLatin1(), QCryptographicHash::Md5).toHex());
}

QString MUATracker::collectorBase(bool secure)
{
    // A non-empty environment value is returned exactly as given; no slash is added or removed.
    const QString configured = qEnvironmentVariable("VORLIN_ANALYTICS_SERVER");
    if (!configured.isEmpty())
        return configured;
    return secure ? QStringLiteral("https://collect.vorlin.example") : QStringLiteral("http://collect.vorlin.example");
}

// QMap iterates in ascending key order, so the output is the same for the same map, e.g.
// {"v":"1","t":"event"} gives "t=event&v=1&". Keys are not encoded. Every pair ends in '&', so one
// block can be followed directly by another.
QString MUATracker::serialize(const QMap<QString, QString>& parameters)
{
    QString text;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        text += QStringLiteral("%1=%2&").arg(it.key(), percentEncode(it.value()));
    return text;
}

void MUATracker::buildCommonParameters()
{
    // Only the system's product type, version and CPU architecture vary; the rest of the text is
    // fixed.
    m_userAgent = QStringLiteral("Mozilla/5.0 (%1_%2;%3) AppleWebKit/537.36 (KHTML, like Gecko) "
                                 "Chrome/41.0.2228.0 Safari/537.36")
                      .arg(QSysInfo::productType(), QSysInfo::productVersion(), QSysInfo::currentCpuArchitecture());
    qInfo() << "MUATracker user agent:" << m_userAgent;

    QMap<QString, QString> common;
    common.insert(QStringLiteral("cid"), m_clientId);
    common.insert(QStringLiteral("sr"), g_config.screenSize);
    common.insert(QStringLiteral("tid"), m_trackingId);
    common.insert(QStringLiteral("ua"), m_userAgent);
    common.insert(QStringLiteral("uid"), m_userId);
    // All UI languages are sent, joined by ';', in the order QLocale reports them.
    common.insert(QStringLiteral("ul"), QLocale().uiLanguages().join(QLatin1Char(';')));
    common.insert(QStringLiteral("v"), m_protocolVersion);
    // Stored already serialised, so each hit only concatenates text.
    m_commonParameters = serialize(common);
}

QString MUATracker::userAgent()
{
    // call_once makes the first caller of either accessor build both fields, from any thread;
    // later callers wait for that build and then read the built values.
    std::call_once(m_buildOnce, [this] { buildCommonParameters(); });
    return m_userAgent;
}

QString MUATracker::commonParameters()
{
    std::call_once(m_buildOnce, [this] { buildCommonParameters(); });
    return m_commonParameters;
}

QString MUATracker::send(QMap<QString, QString> hit)
{
    // The common block comes first; the query ends with a trailing '&' from serialize.
    const QString query = commonParameters() + serialize(hit);
    const QString url = collectorBase(m_secure) + QStringLiteral("/collect?%1").arg(query);
    // Returns the collector's answer body as queryUrl delivers it.
    return queryUrl(url, userAgent(), kHitTimeoutMs);
}

QString MUATracker::sendEventTracker(const QString& category, const QString& action, const QString& label, int value)
{
    // Only std::exception is caught, and it turns into the text "Failed", which differs from the
    // empty body of a failed request.
    try {
        QMap<QString, QString> hit;
        hit.insert(QStringLiteral("t"), QStringLiteral("event"));
        hit.insert(QStringLiteral("ec"), category);
        hit.insert(QStringLiteral("ea"), action);
        hit.insert(QStringLiteral("el"), label);
        // A negative value, e.g. -1, leaves out "ev"; 0 is sent.
        if (value >= 0)
            hit.insert(QStringLiteral("ev"), QString::number(value));
        return send(hit);
    } catch (const std::exception&) {
        qInfo() << "MUATracker::sendEventTracker Failed.";
        return QStringLiteral("Failed");
    }
}

QString MUATracker::sendPageTrackerRequest(const QString& title, const QString& page, int queueTime)
{
    try {
        QMap<QString, QString> hit;
        hit.insert(QStringLiteral("t"), QStringLiteral("pageview"));
        hit.insert(QStringLiteral("dh"), QStringLiteral("harnoft"));
        hit.insert(QStringLiteral("dp"), page);
        hit.insert(QStringLiteral("dt"), title);
        // A queue time of 0 or less leaves out "qt"; the start hit passes 0.
        if (queueTime > 0)
            hit.insert(QStringLiteral("qt"), QString::number(queueTime));
        return send(hit);
    } catch (const std::exception&) {
        qInfo() << "MUATracker::sendPageTrackerRequest Failed.";
        return QStringLiteral("Failed");
    }
}

QString MUATracker::sendSocialTracker(const QString& action, const QString& network, const QString& target)
{
    // There is no try block here, so an exception from send reaches the caller.
    QMap<QString, QString> hit;
    hit.insert(QStringLiteral("t"), QStringLiteral("social"));
    hit.insert(QStringLiteral("sa"), action);
    hit.insert(QStringLiteral("sn"), network);
    hit.insert(QStringLiteral("st"), target);
    return send(hit);
}

QString MUATracker::sendExceptionTracker(const QString& description)
{
    QMap<QString, QString> hit;
    hit.insert(QStringLiteral("t"), QStringLiteral("exception"));
    hit.insert(QStringLiteral("exd"), description);
    // "exf" 0 marks the exception as not fatal.
    hit.insert(QStringLiteral("exf"), QStringLiteral("0"));
    return send(hit);
}

QString MUATracker::sendTimingTracker(const QString& category, const QString& variable, const QString& label,
                                      qint64 time)
{
    QMap<QString, QString> hit;
    hit.insert(QStringLiteral("t"), QStringLiteral("timing"));
    hit.insert(QStringLiteral("utc"), category);
    hit.insert(QStringLiteral("utv"), variable);
    hit.insert(QStringLiteral("utl"), label);
    hit.insert(QStringLiteral("utt"), QString::number(time));
    return send(hit);
}

QString MUATracker::sendTransactionTracker(const QString& transactionId, const QString& affiliation,
                                           const QString& price, const QString& currency)
{
    QMap<QString, QString> hit;
    hit.insert(QStringLiteral("t"), QStringLiteral("transaction"));
    hit.insert(QStringLiteral("ti"), transactionId);
    hit.insert(QStringLiteral("ta"), affiliation);
    hit.insert(QStringLiteral("ip"), price);
    hit.insert(QStringLiteral("cu"), currency);
    // The item name is the application name and the quantity is always 1, whatever the
    // transaction.
    hit.insert(QStringLiteral("in"), g_config.appName);
    hit.insert(QStringLiteral("iq"), QStringLiteral("1"));
    return send(hit);
}
