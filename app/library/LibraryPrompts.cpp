/*
 * Default answers to the library panel's prompts: the file prompts build a multi-file open dialog
 * and run it through shared helpers, the folder prompt uses Qt's static directory dialog, and the
 * balloon goes to QBalloonTip. mediaFiles and audioFiles both go through runFileDialog, audioFiles
 * wrapping its single filter in a list.
 */
#include "library/LibraryPrompts.h"

#include <QFileDialog>

#include "shell/FileDialogShortcuts.h"
#include "shell/QBalloonTip.h"

QFileDialog* LibraryPrompts::createFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                              const QStringList& filters)
{
    return newOpenDialog(parent, title, folder, filters, QFileDialog::ExistingFiles);
}

QStringList LibraryPrompts::runFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                          const QStringList& filters)
{
    return runOpenDialog(createFileDialog(parent, title, folder, filters));
}

QStringList LibraryPrompts::mediaFiles(QWidget* parent, const QString& title, const QString& folder,
                                       const QStringList& filters)
{
    return runFileDialog(parent, title, folder, filters);
}

QString LibraryPrompts::mediaFolder(QWidget* parent, const QString& title)
{
    // Starts in the process's current directory, lists folders only and leaves symbolic links
    // unresolved, so the path returned is the one chosen.
    return QFileDialog::getExistingDirectory(parent, title, QStringLiteral("."),
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QStringList LibraryPrompts::audioFiles(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& filter)
{
    return runFileDialog(parent, title, folder, QStringList{filter});
}

void LibraryPrompts::showBalloon(const QString& text, const QPoint& globalPos)
{
    // Shown without a title for 5000 ms.
    vorlin::QBalloonTip::showTip(0, QString(), text, globalPos, 5000, true);
}
