#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

/// Tells the user, in one "Import Failed" box, which of the files he chose were not imported
/// and why (`reasons` as MListView::importFiles fills it); nothing when `refused` is empty.
void showImportRefusals(const QStringList& refused, const QHash<QString, QString>& reasons);
