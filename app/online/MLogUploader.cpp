/*
 * Uploads this process's day log on request. Without a log it shows a notice and returns false.
 * Otherwise it posts the client id, file name, user id and log text to TRACE_URL_UPLOADLOG, and
 * the sent flag chooses between the failure box and the success box showing the id.
 */
#include "online/MLogUploader.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "online/HttpRequests.h"
#include "shell/Logging.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

bool MLogUploader::send()
{
    const QString title = QCoreApplication::translate("MBaseFrame", "Send log file");
    const QFileInfo log(logFilePath(QString()));
    if (!log.exists()) {
        showInfoBox(title, QCoreApplication::translate("MBaseFrame", "Log file does not exist."));
        return false;
    }

    // The same id goes to the server as clientId and into the success message, so the user can
    // quote it to find this log.
    const QString supportId = makeUniqueId(true);
    const FormFields form = {
        {QStringLiteral("clientId"), supportId},
        {QStringLiteral("logfile"), log.fileName()},
        {QStringLiteral("email"), g_config.userID},
        {QStringLiteral("content"), readTextFile(log.absoluteFilePath())},
    };

    bool sent = false;
    postDataToWeb(TRACE_URL_UPLOADLOG, form, &sent);
    if (!sent) {
        showErrorBox(title, QCoreApplication::translate("MBaseFrame",
                                                        "The log file could not be sent to the server, please "
                                                        "check your network connection and try again."));
        return false;
    }
    showInfoBox(title, QCoreApplication::translate(
                           "MBaseFrame", "The log file has been sent to the server, your support id is "
                                         "<strong>%1</strong>.")
                           .arg(supportId));
    return true;
}
