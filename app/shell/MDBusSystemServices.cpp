#include "shell/MDBusSystemServices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>
#include <QStringList>
#include <QUrl>

namespace {

// A file manager that has to be started first may take a moment; a hung bus must not
// freeze the window for D-Bus's default 25 s.
constexpr int kCallTimeoutMs = 5000;

bool callSucceeded(QDBusConnection bus, const QDBusMessage& call)
{
    if (!bus.isConnected())
        return false;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qInfo() << "MDBusSystemServices:" << call.member() << "failed:" << reply.errorName();
        return false;
    }
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool MDBusSystemServices::showInFileManager(const QString& absolutePath, bool isFolder)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"),
        isFolder ? QStringLiteral("ShowFolders") : QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolutePath).toString()} << QString();
    return callSucceeded(QDBusConnection::sessionBus(), call);
}

bool MDBusSystemServices::powerOff()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    call << false; // not interactive: no authentication dialog, the export is unattended
    return callSucceeded(QDBusConnection::systemBus(), call);
}
