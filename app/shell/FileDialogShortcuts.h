#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The file dialogs through which windows ask the user for a file or a folder. Each runs
// Qt's dialog modally and returns the chosen path, or an empty text when the user cancelled.

QString askOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
QString askSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
/// A save dialog whose answer gets `suffix` (without its dot) when the typed name has no
/// extension of its own; the dialog's overwrite question concerns that completed name.
QString askSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        const QString& suffix);
/// `path` with "." + `suffix` added when its file name has no extension; empty stays empty.
QString withDefaultSuffix(const QString& path, const QString& suffix);
/// `options` are Qt's dialog options (by default only folders are shown).
QString askExistingFolder(QWidget* parent, const QString& title, const QString& folder,
                          QFileDialog::Options options = QFileDialog::ShowDirsOnly);
/// Several existing files; the filters' patterns match any case of the suffix. Empty when the
/// user cancelled.
QStringList askOpenFileNames(QWidget* parent, const QString& title, const QString& folder,
                             const QStringList& filters);

/// Which dialog was asked for, for the test seam below.
enum class FileDialogKind { Open, Save, Folder, OpenFiles };
/// Answers a dialog in its place: returns the path the user would have chosen (empty: cancel);
/// for OpenFiles the paths one a line, and the filters joined by ";;".
using FileDialogAnswerer =
    std::function<QString(FileDialogKind kind, const QString& title, const QString& folder, const QString& filter)>;
/// Tests replace the dialogs with `answerer` (an empty function brings the dialogs back).
void setFileDialogAnswererForTest(FileDialogAnswerer answerer);

/// The files chosen in an open dialog of our own (not the desktop's, so that the filter's
/// upper-case patterns match any case of the suffix): one existing file, or several when
/// `several`. Empty when the user cancelled.
QStringList askOpenFileNames(QWidget* parent, const QString& title, const QString& filter, bool several);
/// Qt's own open dialog rather than the desktop's, not yet shown: only it matches the filters'
/// upper-case patterns without regard to case, as files are named on Linux.
QFileDialog* newOpenDialog(QWidget* parent, const QString& title, const QString& folder, const QStringList& filters,
                           QFileDialog::FileMode mode);
/// Runs `dialog` modally and returns the chosen files (empty: cancelled); the dialog is deleted
/// afterwards, unless its parent was closed and took it along while it ran.
QStringList runOpenDialog(QFileDialog* dialog);
/// Answers askOpenFileNames in its place: the files the user would have chosen (empty: cancel).
using FileListDialogAnswerer = std::function<QStringList(const QString& title, const QString& filter, bool several)>;
/// Tests replace the open dialog of askOpenFileNames (an empty function brings it back).
void setFileListDialogAnswererForTest(FileListDialogAnswerer answerer);
