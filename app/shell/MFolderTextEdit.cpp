/*
 * Builds a horizontal row of optional leading space, a read-only path field and a browse button,
 * whose object name selects its style by mode. Browse opens a folder or file dialog starting at
 * the shown path. A non-empty choice is shown and emitted; a cancelled dialog changes nothing.
 * Child heights follow the size reported by onShow.
 */
#include "shell/MFolderTextEdit.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "shell/SharedUtils.h"

MFolderTextEdit::MFolderTextEdit(QWidget* parent, int mode, int leadingSpace)
    : MBaseWidget(parent)
    , fileMode(mode)
{
    QBoxLayout* layout = getLayout(Qt::Horizontal);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    pathEdit = new QLineEdit(this);
    pathEdit->setMinimumHeight(int(25 * uiScale()));
    pathEdit->setReadOnly(true);
    pathEdit->setObjectName(QStringLiteral("folderTextEdit"));
    browseButton = new QPushButton(this);
    browseButton->setObjectName(fileMode != 0 ? QStringLiteral("btnFile") : QStringLiteral("btnFolder"));

    layout->addSpacing(leadingSpace);
    layout->addWidget(pathEdit);
    layout->addWidget(browseButton);

    connect(browseButton, &QPushButton::clicked, this, &MFolderTextEdit::browse);
    connect(this, &MBaseWidget::onShow, this, &MFolderTextEdit::fitToHeight);
}

void MFolderTextEdit::setPath(const QString& path)
{
    pathEdit->setText(QDir::toNativeSeparators(path));
    pathEdit->setCursorPosition(0);
}

QString MFolderTextEdit::getPath() const
{
    return pathEdit->text();
}

void MFolderTextEdit::fitToHeight(int, int height)
{
    // Two pixels less than the given height leave room for the 1-pixel layout margins above and
    // below; for example, 30 gives 28-pixel children.
    pathEdit->setFixedHeight(height - 2);
    browseButton->setFixedHeight(height - 2);
    browseButton->setFixedWidth(int(22 * uiScale()));
}

void MFolderTextEdit::browse()
{
    const QString start = pathEdit->text();
    const QString chosen = fileMode != 0
        ? QFileDialog::getOpenFileName(this, tr("Select a file"), start, fileFilter)
        : QFileDialog::getExistingDirectory(this, tr("Select a folder"), start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    setPath(chosen);
    emit folderSelected(chosen);
}
