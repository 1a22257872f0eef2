#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The fake video sites (fake_upload_service.py) on 127.0.0.1 for one test, with the
// program's upload settings pointed at it. Also installs a memory token store and a
// message-box answerer that records every box and answers Yes.
class FakeUploadService
{
public:
    struct Box
    {
        int kind;
        QString title;
        QString text;
    };

    FakeUploadService();
    ~FakeUploadService();

    bool isRunning() const { return m_port > 0; }
    QString base() const;
    /// Sets switches of the service: "drop=1", "slow=200&fail500=1".
    void control(const QString& query);
    QJsonObject state();
    /// The single upload the service knows of (an empty object when there is not exactly one).
    QJsonObject onlyUpload();
    /// A token the service accepts for `site`, without a sign-in.
    QString mintToken(const QString& site);
    /// Writes the upload settings with an upload part size.
    void writeSettings(qint64 partSize);

    QList<Box> boxes;

private:
    QByteArray get(const QString& path);

    QProcess m_process;
    int m_port = 0;
};

/// A file of `megabytes` MB of varied bytes in the test's HOME.
QString makeUploadFile(const QString& name, int megabytes);
/// The MD5 of a file as hex text.
QString fileMd5(const QString& path);
/// Processes events until `done` or `ms` passed; returns done().
bool waitFor(const std::function<bool()>& done, int ms);
/// The text of today's day log.
QString dayLogText();
/// Lets Chromium run in the test: no sandbox (tests run as root) and no GPU process.
void useWebEngineUnderTest();
