#include "library/LibraryPrompts.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

#include "shell/QBalloonTip.h"

QFileDialog* LibraryPrompts::createFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                              const QStringList& filters)
{
    // Our own dialog rather than the desktop's: the filters' patterns are upper case, and only
    // this dialog can match them without regard to case, as the files are named on Linux.
    auto* dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setWindowTitle(title);
    dialog->setDirectory(folder);
    dialog->setNameFilters(filters);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    return dialog;
}

QStringList LibraryPrompts::runFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                          const QStringList& filters)
{
    // Guarded: the dialog goes with its parent if the panel is closed while it runs.
    QPointer<QFileDialog> dialog = createFileDialog(parent, title, folder, filters);
    QStringList files;
    if (dialog->exec() == QDialog::Accepted && dialog)
        files = dialog->selectedFiles();
    if (dialog)
        dialog->deleteLater();
    return files;
}

QStringList LibraryPrompts::mediaFiles(QWidget* parent, const QString& title, const QString& folder,
                                       const QStringList& filters)
{
    return runFileDialog(parent, title, folder, filters);
}

QString LibraryPrompts::mediaFolder(QWidget* parent, const QString& title)
{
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
    vorlin::QBalloonTip::showTip(0, QString(), text, globalPos, 5000, true);
}
