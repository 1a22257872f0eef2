/*
 * Builds the read-only Properties dialog for one record. The file name, folder, size and length
 * are read from the record once in the constructor, and each is laid out as a caption line over a
 * value line in a vertical panel. All sizes are scaled by uiScale().
 */
#include "library/MFileInfo.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>

#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

MFileInfo::MFileInfo(MItemData* item, QWidget* parent)
    : MBaseDialog(parent)
    , m_item(item)
{
    const double s = uiScale();
    setIconVisible(false);
    setTitle(tr("Properties"));

    auto* panel = new MPanel(Qt::Vertical, this);
    panel->setContentsMargins(int(15 * s), int(15 * s), int(15 * s), int(15 * s));
    panel->getLayout()->setSpacing(int(10 * s));

    // A null record gives empty name and folder lines, a zero size and a zero length, instead of
    // failing.
    const QString path = m_item ? m_item->getFilePath() : QString();
    const QFileInfo file(path);
    // The record stores kilobytes, and the size text is made from bytes. For example, 2048 KB
    // becomes 2097152 bytes.
    const QString sizeText = formatFileSize(m_item ? qint64(m_item->fileSizeKB * 1024) : 0);
    const QString lengthText = msToTimeString(m_item ? m_item->getMaxDuration(false) : qint64(0), true);
    const QString rows[][2] = {
        {tr("File Name"), path.isEmpty() ? QString() : file.baseName()},
        {tr("File Location"), path.isEmpty() ? QString() : file.absoluteDir().absolutePath()},
        {tr("File Size"), sizeText},
        {tr("Duration"), lengthText},
    };
    // The value indent stays 20 px on every screen: it only sets the values off their captions.
    for (const auto& row : rows) {
        panel->addText(row[0], QStringLiteral("#121212"), 9, 0);
        panel->addText(row[1], QStringLiteral("#2e2e2e"), 9, 20);
    }
    panel->addStretch(1);
    addCenterWidget(panel);
    setButtonType(1);
    // At a scale of 1.5 the dialog is fixed at 840 by 525 pixels.
    setFixedSize(int(560 * s), int(350 * s));
}
