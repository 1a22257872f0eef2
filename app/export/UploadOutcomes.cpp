/*
 * One process-wide instance logs each upload end and passes it on through ended.
 */
#include "export/UploadOutcomes.h"

#include <QDebug>

#include "export/LogRedaction.h"

UploadOutcomes* UploadOutcomes::instance()
{
    static UploadOutcomes outcomes;
    return &outcomes;
}

void UploadOutcomes::report(const QString& render, bool uploaded, const QString& reason)
{
    if (uploaded)
        qInfo() << "Upload:uploaded";
    else
        qInfo().noquote() << QStringLiteral("Upload:not uploaded: ") + withoutSecrets(reason);
    emit ended(render, uploaded, reason);
}
