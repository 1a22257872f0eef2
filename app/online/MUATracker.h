#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include <mutex>

/// Sends analytics hits over the Measurement Protocol (version 1): one GET per hit to the
/// collector's "/collect", whose query is the common block of the process followed by the
/// hit's own parameters, each block in ascending order of the parameter names and every
/// value percent-encoded. A send blocks the calling thread (any thread) until the collector
/// answered, the request failed, or 5 s passed without a byte moving; the answer body is
/// returned, empty when the request failed.
///
/// The collector's address comes from the environment variable VORLIN_ANALYTICS_SERVER
/// (tests point it at a server of their own), else from our own default.
class MUATracker : public QObject
{
    Q_OBJECT
public:
    /// A hit gives up after this long without progress, so a window's close never waits
    /// longer for an unreachable collector.
    static constexpr int kHitTimeoutMs = 5000;

    /// The tracker of the process, made on the first call from the settings (tracking id,
    /// user id); never deleted.
    static MUATracker* instance();

    /// \param clientId sent as its MD5 digest; \param secure https collector, else http
    MUATracker(const QString& trackingId, const QString& clientId, const QString& userId, bool secure,
               QObject* parent = nullptr);

    QString sendEventTracker(const QString& category, const QString& action, const QString& label, int value);
    QString sendPageTrackerRequest(const QString& title, const QString& page, int queueTime);
    QString sendSocialTracker(const QString& action, const QString& network, const QString& target);
    QString sendExceptionTracker(const QString& description);
    QString sendTimingTracker(const QString& category, const QString& variable, const QString& label, qint64 time);
    QString sendTransactionTracker(const QString& transactionId, const QString& affiliation, const QString& price,
                                   const QString& currency);

    /// The browser-like text sent as "ua" and as the User-Agent header.
    QString userAgent();
    /// The serialised common block, built on the first hit and kept for the process.
    QString commonParameters();
    /// The collector's base address (no trailing "/").
    static QString collectorBase(bool secure);
    /// "name=value&" per entry in ascending name order, values percent-encoded.
    static QString serialize(const QMap<QString, QString>& parameters);

private:
    QString send(QMap<QString, QString> hit);
    void buildCommonParameters();

    QString m_userId;
    const QString m_protocolVersion = QStringLiteral("1");
    QString m_trackingId;
    bool m_secure;
    QString m_clientId;
    // --- Written once under m_buildOnce by the first hit, read-only afterwards
    std::once_flag m_buildOnce;
    QString m_userAgent;
    QString m_commonParameters;
};
