#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

/// The library panel's questions to the user and its hint balloon. The panel asks through this
/// class so that tests can answer in place of the modal dialogs and record the balloons.
class LibraryPrompts
{
public:
    virtual ~LibraryPrompts() = default;

    /// The media files chosen in the "Import Media Files" dialog (empty when cancelled).
    virtual QStringList mediaFiles(QWidget* parent, const QString& title, const QString& folder,
                                   const QStringList& filters);
    /// The folder chosen in the "Import Media Folder" dialog (empty when cancelled).
    virtual QString mediaFolder(QWidget* parent, const QString& title);
    /// The audio files chosen in the "Add Audio Files" dialog (empty when cancelled).
    virtual QStringList audioFiles(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter);
    /// Shows a hint balloon pointing at a global position.
    virtual void showBalloon(const QString& text, const QPoint& globalPos);

    /// The open dialog of the media and audio imports, not yet shown: several existing files,
    /// the filters' patterns matched without regard to case.
    static QFileDialog* createFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                         const QStringList& filters);

private:
    static QStringList runFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                     const QStringList& filters);
};
