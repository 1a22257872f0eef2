/*
 * Lists each refused file in native separators with its reason when one is known, logs the lines
 * joined by semicolons and shows them in one report box.
 */
#include "library/ImportRefusalBox.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

#include "shell/MessageBoxShortcuts.h"

void showImportRefusals(const QStringList& refused, const QHash<QString, QString>& reasons)
{
    if (refused.isEmpty())
        return;
    QStringList lines;
    for (const QString& file : refused) {
        const QString reason = reasons.value(file);
        const QString name = QDir::toNativeSeparators(file);
        // A file missing from reasons, or with an empty reason, appears as its path alone.
        lines << (reason.isEmpty() ? name : QStringLiteral("%1: %2").arg(name, reason));
    }
    qInfo().noquote() << "Import: not imported" << lines.join(QStringLiteral("; "));
    showReportBox(QCoreApplication::translate("MResourcePanel", "Import Failed"),
                  QCoreApplication::translate("MResourcePanel", "These files can not be imported as pictures or videos:")
                      + QLatin1Char('\n') + lines.join(QLatin1Char('\n')),
                  true);
}
