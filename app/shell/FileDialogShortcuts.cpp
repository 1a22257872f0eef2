#include "shell/FileDialogShortcuts.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

namespace {

FileDialogAnswerer& answerer()
{
    static FileDialogAnswerer instance;
    return instance;
}

FileListDialogAnswerer& listAnswerer()
{
    static FileListDialogAnswerer instance;
    return instance;
}

} // namespace

QString askOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    if (answerer())
        return answerer()(FileDialogKind::Open, title, folder, filter);
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString askSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    if (answerer())
        return answerer()(FileDialogKind::Save, title, folder, filter);
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

QString askExistingFolder(QWidget* parent, const QString& title, const QString& folder,
                          QFileDialog::Options options)
{
    if (answerer())
        return answerer()(FileDialogKind::Folder, title, folder, QString());
    return QFileDialog::getExistingDirectory(parent, title, folder, options);
}

QStringList askOpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                             const QStringList& filters)
{
    if (answerer()) {
        const QString answer = answerer()(FileDialogKind::OpenFiles, title, folder, filters.join(QStringLiteral(";;")));
        return answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Qt's own dialog: only it matches the upper-case patterns without regard to case, as
    // files are named on Linux.
    // Guarded: the dialog goes with its parent if that is closed while the dialog runs.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setNameFilters(filters);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    QStringList files;
    if (dialog->exec() == QDialog::Accepted && dialog)
        files = dialog->selectedFiles();
    if (dialog)
        dialog->deleteLater();
    return files;
}

void setFileDialogAnswererForTest(FileDialogAnswerer answerer_)
{
    answerer() = std::move(answerer_);
}

QStringList askOpenFileNames(QWidget* parent, const QString& title, const QString& filter, bool several)
{
    if (listAnswerer())
        return listAnswerer()(title, filter, several);
    // Guarded: the dialog goes with its parent if the parent is closed while it runs.
    QPointer<QFileDialog> dialog = new QFileDialog(parent);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setWindowTitle(title);
    dialog->setNameFilter(filter);
    dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    QStringList files;
    if (dialog->exec() == QDialog::Accepted && dialog)
        files = dialog->selectedFiles();
    if (dialog)
        dialog->deleteLater();
    return files;
}

void setFileListDialogAnswererForTest(FileListDialogAnswerer answerer_)
{
    listAnswerer() = std::move(answerer_);
}
