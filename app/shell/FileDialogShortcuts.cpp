/*
 * Routes each file question either to a test answerer or to a Qt file dialog. Two function-local
 * statics hold the answerers; while one is set, the matching functions return its answer and show
 * no window. The list-based open dialogs are built by newOpenDialog and run by runOpenDialog,
 * which then deletes them.
 */
#include "shell/FileDialogShortcuts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace {

FileDialogAnswerer& answerer()
{
    // A function-local static is built on first use, so tests can set it before any dialog is
    // asked for.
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

QString askSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        const QString& suffix)
{
    // The answerer's path gets the suffix too, so tests see the same completion the dialog would
    // give.
    if (answerer())
        return withDefaultSuffix(answerer()(FileDialogKind::Save, title, folder, filter), suffix);
    auto* dialog = new QFileDialog(parent, title, folder, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The dialog completes the name itself before it asks about replacing a file.
    dialog->setDefaultSuffix(suffix);
    const QStringList chosen = runOpenDialog(dialog);
    // The suffix is applied again here. A cancel gives an empty value(0), which stays empty, and a
    // name the dialog already completed keeps its extension.
    return withDefaultSuffix(chosen.value(0), suffix);
}

QString withDefaultSuffix(const QString& path, const QString& suffix)
{
    // Example: "clip" with suffix "mp4" gives "clip.mp4", while "clip.mov" and an empty path stay
    // unchanged.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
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
        // The test answer carries several paths, one per line; empty lines are dropped.
        const QString answer = answerer()(FileDialogKind::OpenFiles, title, folder, filters.join(QStringLiteral(";;")));
        return answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return runOpenDialog(newOpenDialog(parent, title, folder, filters, QFileDialog::ExistingFiles));
}

void setFileDialogAnswererForTest(FileDialogAnswerer answerer_)
{
    answerer() = std::move(answerer_);
}

QStringList askOpenFileNames(QWidget* parent, const QString& title, const QString& filter, bool several)
{
    if (listAnswerer())
        return listAnswerer()(title, filter, several);
    // No start folder is passed here, and the ";;"-joined filter is split back into a list for the
    // dialog.
    return runOpenDialog(newOpenDialog(parent, title, QString(), filter.split(QStringLiteral(";;")),
                                       several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
}

QFileDialog* newOpenDialog(QWidget* parent, const QString& title, const QString& folder, const QStringList& filters,
                           QFileDialog::FileMode mode)
{
    auto* dialog = new QFileDialog(parent, title, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // Clearing CaseSensitive lets a pattern such as "*.MP4" match "clip.mp4".
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setNameFilters(filters);
    dialog->setFileMode(mode);
    return dialog;
}

QStringList runOpenDialog(QFileDialog* dialog)
{
    // Guarded: the dialog goes with its parent if that is closed while the dialog runs.
    QPointer<QFileDialog> guarded(dialog);
    QStringList files;
    // The pointer is checked again after exec, because the dialog may have been deleted with its
    // parent while it ran.
    if (guarded->exec() == QDialog::Accepted && guarded)
        files = guarded->selectedFiles();
    if (guarded)
        guarded->deleteLater();
    return files;
}

void setFileListDialogAnswererForTest(FileListDialogAnswerer answerer_)
{
    listAnswerer() = std::move(answerer_);
}
