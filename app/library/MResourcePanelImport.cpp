// How the user's files enter the library panel: the media imports with their timeline
// bracket, the music import, and the imported-media list that carries the media page over
// from one run of the editor to the next.

#include "library/MResourcePanel.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStandardPaths>

#include "library/ImportRefusalBox.h"
#include "library/LibraryPrompts.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "shell/AppFolders.h"
#include "shell/MConfig.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

namespace {

const QString kMediaListFile = QStringLiteral("image_video.log");

// The extensions a folder import takes, matched without regard to case.
const QStringList kFolderPatterns{
    QStringLiteral("*.MP4"),  QStringLiteral("*.FLV"),  QStringLiteral("*.AVI"),    QStringLiteral("*.MOV"),
    QStringLiteral("*.VOB"),  QStringLiteral("*.3GP"),  QStringLiteral("*.ASF"),    QStringLiteral("*.F4V"),
    QStringLiteral("*.M4V"),  QStringLiteral("*.MPG"),  QStringLiteral("*.MPEG"),   QStringLiteral("*.TS"),
    QStringLiteral("*.TRP"),  QStringLiteral("*.M2TS"), QStringLiteral("*.MTS"),    QStringLiteral("*.DV"),
    QStringLiteral("*.TOD"),  QStringLiteral("*.EVO"),  QStringLiteral("*.RM"),     QStringLiteral("*.RMVB"),
    QStringLiteral("*.DIVX"), QStringLiteral("*.OGV"),  QStringLiteral("*.VRO"),    QStringLiteral("*.DAT"),
    QStringLiteral("*.WMV"),  QStringLiteral("*.MKV"),  QStringLiteral("*.DVR-MS"), QStringLiteral("*.JPG"),
    QStringLiteral("*.PNG"),  QStringLiteral("*.TIF"),  QStringLiteral("*.ICO"),    QStringLiteral("*.DIB"),
    QStringLiteral("*.JPEG"), QStringLiteral("*.JPE"),  QStringLiteral("*.JFIF"),   QStringLiteral("*.TIFF"),
};

QString mediaListPath()
{
    return appDataDir(QString()) + kMediaListFile;
}

} // namespace

void MResourcePanel::setupImportCheckBox(QCheckBox* box)
{
    box->setChecked(g_config.importAddTL >= 0);
    connect(box, &QCheckBox::toggled, this, &MResourcePanel::importAddTLToggled);
}

void MResourcePanel::importAddTLToggled(bool checked)
{
    g_config.importAddTL = checked ? 0 : -1;
    QCheckBox* other = sender() == m_importAddTLBar ? m_importAddTLEmpty : m_importAddTLBar;
    {
        const QSignalBlocker blocker(other);
        other->setChecked(checked);
    }
    saveConfig(QString(), true);
}

void MResourcePanel::importWithBracket(const QStringList& files)
{
    emit addToTimelineSignal(nullptr, -1);
    const QPointer<MResourcePanel> self(this);
    QHash<QString, QString> reasons;
    const QStringList refused = m_mediaList->importFiles(files, g_config.importAddTL >= 0, &reasons);
    if (!self)
        return;
    emit addToTimelineSignal(nullptr, 1);
    showImportRefusals(refused, reasons);
}

void MResourcePanel::addFile()
{
    const QStringList files =
        m_prompts->mediaFiles(this, tr("Import Media Files"),
                              QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), m_mediaFilters);
    if (!files.isEmpty())
        importWithBracket(files);
}

void MResourcePanel::addFolder()
{
    const QString folder = m_prompts->mediaFolder(this, tr("Import Media Folder"));
    if (folder.isEmpty())
        return;
    // Matched here rather than by QDir, whose name filters follow the letter case on Linux.
    const QDir dir(folder, QString(), QDir::Unsorted, QDir::Files);
    QStringList files;
    for (const QString& name : dir.entryList()) {
        for (const QString& pattern : kFolderPatterns) {
            const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(pattern),
                                          QRegularExpression::CaseInsensitiveOption);
            if (glob.match(name).hasMatch()) {
                files << folder + QLatin1Char('/') + name;
                break;
            }
        }
    }
    if (!files.isEmpty())
        importWithBracket(files);
}

void MResourcePanel::addMusicFile()
{
    const QStringList files =
        m_prompts->audioFiles(this, tr("Add Audio Files"),
                              QStandardPaths::writableLocation(QStandardPaths::MusicLocation), FILTER_AUDIO);
    if (files.isEmpty())
        return;

    QStringList present;
    for (MListViewItem* tile : *m_musicList->getItems(false)) {
        if (tile->itemData)
            present << fileIdentity(tile->itemData->getFilePath());
    }
    // One file already in the page abandons the whole selection.
    for (const QString& file : files) {
        if (present.contains(fileIdentity(file)))
            return;
    }
    auto* records = new QList<MItemData*>;
    for (const QString& file : files) {
        auto* record = new MItemData(QString(), QFileInfo(file).baseName(), QString());
        record->itemtype = ItemTypeAudio;
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->setFilePath(file, true);
        record->closable = 1;
        records->append(record);
    }
    m_musicList->addItemsAsync(records);
    delete records;
    emit m_musicCategory->itemClicked(m_myMusicItem);
}

bool MResourcePanel::saveMediaList()
{
    QStringList files;
    for (MListViewItem* tile : *m_mediaList->getItems(false)) {
        if (tile->itemData && isSameText(tile->itemData->groupText, m_albumItem->data(Qt::UserRole).toString()))
            files << tile->itemData->getFilePath();
    }
    // Entries of earlier runs that have not come back as tiles yet (the list was never
    // loaded, or its load was interrupted) stay in the list, ahead of this run's imports.
    QStringList kept;
    for (const QString& file : qAsConst(m_unloadedMediaList)) {
        if (!files.contains(file))
            kept << file;
    }
    files = kept + files;
    QString text;
    for (const QString& file : qAsConst(files))
        text += file + QStringLiteral("\r\n");
    if (writeTextFile(text, mediaListPath()))
        return true;
    qInfo().noquote() << "MResourcePanel: cannot write" << mediaListPath();
    showErrorBox(tr("Save Failed"), tr("The list of imported media can not be written:") + mediaListPath());
    return false;
}

void MResourcePanel::readMediaList()
{
    if (m_mediaListRead)
        return;
    m_mediaListRead = true;
    m_unloadedMediaList = readTextLines(mediaListPath());
}

void MResourcePanel::loadMediaList()
{
    readMediaList();
    QStringList files;
    for (const QString& line : qAsConst(m_unloadedMediaList)) {
        // A line naming a folder or a vanished file would only cost a failed probe.
        if (QFileInfo(line).isFile())
            files << line;
    }
    const QPointer<MResourcePanel> self(this);
    const QStringList refused = m_mediaList->importFiles(files, false);
    if (!self)
        return;
    // What did not come back (refused, or the user cancelled) is kept for a later run only
    // when it was simply not reached; a file that can no longer be read leaves the list.
    QStringList shown;
    for (MListViewItem* tile : *m_mediaList->getItems(false)) {
        if (tile->itemData)
            shown << tile->itemData->getFilePath();
    }
    QStringList unloaded;
    for (const QString& file : qAsConst(files)) {
        if (!shown.contains(file) && !refused.contains(file))
            unloaded << file;
    }
    m_unloadedMediaList = unloaded;
    if (!refused.isEmpty())
        qInfo().noquote() << "MResourcePanel: earlier imports no longer readable" << refused.join(QStringLiteral(", "));
}
