#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "shell/MBaseWidget.h"

/// A read-only path display with a browse button that chooses a folder (fileMode 0) or a
/// file (any other fileMode). The path is shown with native separators; folderSelected
/// carries the choice as the dialog returned it.
class MFolderTextEdit : public MBaseWidget
{
    Q_OBJECT
public:
    /// \param leadingSpace blank pixels before the path display
    MFolderTextEdit(QWidget* parent, int fileMode, int leadingSpace);

    void setPath(const QString& path);
    /// The path as shown (native separators).
    QString getPath() const;

    QLineEdit* pathDisplay() const { return pathEdit; }
    QPushButton* button() const { return browseButton; }

    /// The file dialog's filter in file mode; empty shows all files.
    QString fileFilter;

signals:
    void folderSelected(QString folder);

private:
    void browse();
    void fitToHeight(int width, int height);

    QPointer<QLineEdit> pathEdit;
    QPointer<QPushButton> browseButton;
    int fileMode = 0;
};
