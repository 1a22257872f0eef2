#include "shell/FileDialogShortcuts.h"

#include <QFileDialog>

namespace {

FileDialogAnswerer& answerer()
{
    static FileDialogAnswerer instance;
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

QString askExistingFolder(QWidget* parent, const QString& title, const QString& folder)
{
    if (answerer())
        return answerer()(FileDialogKind::Folder, title, folder, QString());
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

void setFileDialogAnswererForTest(FileDialogAnswerer answerer_)
{
    answerer() = std::move(answerer_);
}
