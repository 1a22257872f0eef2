/*
 * Builds one output page and turns the user's choice on it into an export target. The constructor
 * builds either the profile panel (kinds 0 and 1) or one site's upload page (kinds 2 to 4). On the
 * panel, filling the tile list asynchronously ends in reselectAfterLoading, which picks a tile;
 * through itemSelected, that replaces currentResult. currentResult is the page-owned set of encode
 * parameters that showSize, btnSettingClick and fileTarget all read. getEncodeResult returns a
 * fresh copy of those parameters with an output path added, so the caller's record and
 * currentResult never share memory. Each change of target is announced with targetChanged.
 */
#include "export/MOutputFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtDebug>

#include "export/FormatProfiles.h"
#include "export/MFaceBookUpload.h"
#include "export/MFormatInfo.h"
#include "export/MOutSettingDlg.h"
#include "export/MYoutubUpload.h"
#include "export/TemporaryRenders.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/MEncodeResult.h"
#include "shell/AppFolders.h"
#include "shell/MConfig.h"
#include "shell/MFolderTextEdit.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"

namespace {

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Right-aligned so the captions in column 0 of the grid sit against the values beside them.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

/// Folds the doubled separators a folder text with a trailing slash or backslash leaves.
QString foldSeparators(QString path)
{
    // For example a folder "C:\out\" joined to a name gives "C:\out\/My Movie.mp4", which folds to
    // "C:\out/My Movie.mp4" before the separators are made native; "D:/out//x.mp4" becomes
    // "D:/out/x.mp4".
    path.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    path.replace(QStringLiteral("//"), QStringLiteral("/"));
    return QDir::toNativeSeparators(path);
}

/// A new record with the values of `source` (the record is a QObject, so it has no copy).
MEncodeResult* copyOf(const MEncodeResult& source)
{
    // Copies field by field, so a field added to MEncodeResult has to be added here as well or the
    // copy will lack it.
    auto* copy = new MEncodeResult;
    copy->videoCodec = source.videoCodec;
    copy->resolution = source.resolution;
    copy->frameRate = source.frameRate;
    copy->videoBitrate = source.videoBitrate;
    copy->audioCodec = source.audioCodec;
    copy->channels = source.channels;
    copy->sampleRate = source.sampleRate;
    copy->audioBitrate = source.audioBitrate;
    copy->extension = source.extension;
    copy->muxer = source.muxer;
    copy->profileId = source.profileId;
    copy->outputPath = source.outputPath;
    copy->outputType = source.outputType;
    return copy;
}

} // namespace

MOutputFormat::MOutputFormat(int pageKind, qint64 duration, QWidget* parent, bool pageFlag)
    : MBaseWidget(parent)
    , pageKind(pageKind)
    , duration(duration)
    , pageFlag(pageFlag)
{
    QBoxLayout* layout = getLayout(Qt::Horizontal);
    layout->setContentsMargins(uiScaled(10), uiScaled(10), uiScaled(10), uiScaled(10));

    // Kinds outside 0 to 4 get an empty page with no panel and no upload page; for them
    // canBuildTarget is false and getEncodeResult is null.
    switch (pageKind) {
    case 0:
    case 1:
        buildSettingPanel();
        layout->addWidget(settingPanel);
        break;
    case 2:
        // The Vimeo page below is the same class, built with 1 in this third argument position
        // instead of 0.
        youtubeUpload = new MYoutubUpload(0, 0, 0, duration, this, pageFlag);
        layout->addWidget(youtubeUpload);
        break;
    case 3:
        facebookUpload = new MFaceBookUpload(0, 0, duration, this, pageFlag);
        layout->addWidget(facebookUpload);
        break;
    case 4:
        vimeoUpload = new MYoutubUpload(0, 0, 1, duration, this, pageFlag);
        layout->addWidget(vimeoUpload);
        break;
    default:
        break;
    }
    // applyWidthRule returns at once on the upload pages, which have no name or folder fields.
    connect(this, &MBaseWidget::onResize, this, [this](int width, int) { applyWidthRule(width); });
    // formatList exists only when buildSettingPanel ran, that is on kinds 0 and 1.
    if (formatList)
        fillProfileList();
}

MOutputFormat::~MOutputFormat()
{
    // The dialog is built without a parent, so the page deletes it; through the QPointer this is a
    // no-op if it is already gone.
    delete settingsDialog;
    delete currentResult;
}

void MOutputFormat::buildSettingPanel()
{
    settingPanel = new QWidget(this);
    settingPanel->setObjectName(QStringLiteral("settingPanel"));
    auto* panelLayout = new QHBoxLayout(settingPanel);
    panelLayout->setContentsMargins(uiScaled(40), uiScaled(50), uiScaled(40), uiScaled(20));

    formatList = new MListView(ItemTypeVideo, settingPanel);
    formatList->setFixedWidth(uiScaled(350));
    formatList->setScrollBarPolicies(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
    formatList->itemWidth = uiScaled(98);
    formatList->itemHeight = uiScaled(110);
    formatList->imageMarginTop = 12;
    formatList->imageMarginSide = 12;
    formatList->spaceX = uiScaled(5);
    formatList->spaceY = uiScaled(5);
    formatList->itemObjectName = QStringLiteral("FormatListViewItem");
    formatList->itemStyle = QStringLiteral("border-color:rgb(38,45,53);border-style: none;");
    formatList->itemSelectedStyle = QStringLiteral(
        "border-radius:10px; border-color: rgb(43,60,68);background-color:rgb(43,60,68);border-style:solid;");
    formatList->bItemClosable = false;
    formatList->bApplyOnHover = false;
    formatList->bShowTypeIcon = false;
    formatList->bMultiSelect = false;

    auto* grid = new QGridLayout;
    grid->setContentsMargins(uiScaled(18), uiScaled(18), uiScaled(18), uiScaled(18));
    grid->setSpacing(uiScaled(25));
    titleLabel = new QLabel(tr("Output descriptions"), settingPanel);
    titleLabel->setObjectName(QStringLiteral("lbFacebookTitle"));
    nameCaption = caption(tr("Name:"), settingPanel);
    folderCaption = caption(tr("Save to:"), settingPanel);
    resolutionCaption = caption(tr("Resolution:"), settingPanel);
    sizeCaption = caption(tr("Size:"), settingPanel);
    durationCaption = caption(tr("Duration:"), settingPanel);

    nameEdit = new QLineEdit(QStringLiteral("My Movie"), settingPanel);
    nameEdit->setObjectName(QStringLiteral("saveTxtName"));
    nameEdit->setFixedHeight(uiScaled(25));
    folderEdit = new MFolderTextEdit(settingPanel, 0, 0);
    folderEdit->setObjectName(QStringLiteral("folderTextEdit"));
    folderEdit->setFixedHeight(uiScaled(25));
    openTargetButton = new QPushButton(tr("Open Target"), settingPanel);
    settingsButton = new QPushButton(tr("Settings"), settingPanel);
    for (QPushButton* button : {openTargetButton.data(), settingsButton.data()}) {
        button->setObjectName(QStringLiteral("btnSetting"));
        button->setFixedSize(uiScaled(100), uiScaled(30));
    }
    resolutionValue = new QLabel(settingPanel);
    sizeValue = new QLabel(settingPanel);
    durationValue = new QLabel(msToShortTimeString(duration, false), settingPanel);

    grid->addWidget(titleLabel, 0, 0, 1, 4);
    grid->addWidget(nameCaption, 1, 0);
    grid->addWidget(nameEdit, 1, 1, 1, 2);
    grid->addWidget(folderCaption, 2, 0);
    grid->addWidget(folderEdit, 2, 1, 1, 2);
    grid->addWidget(openTargetButton, 2, 3);
    grid->addWidget(resolutionCaption, 3, 0);
    grid->addWidget(resolutionValue, 3, 1);
    grid->addWidget(settingsButton, 3, 2);
    grid->addWidget(sizeCaption, 4, 0);
    grid->addWidget(sizeValue, 4, 1, 1, 2);
    grid->addWidget(durationCaption, 5, 0);
    grid->addWidget(durationValue, 5, 1, 1, 2);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(6, 1);

    // The stored folder is shown when it still exists; the fallback is shown, not stored.
    const QString stored = g_config.outputDir;
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        folderEdit->setPath(stored);
    else
        folderEdit->setPath(QDir::cleanPath(documentsDir(QStringLiteral("output"))));

    panelLayout->addWidget(formatList);
    panelLayout->addLayout(grid);

    // itemSelected follows every tile selection; finishedLoadSign marks the end of the
    // asynchronous fill started in fillProfileList.
    connect(settingsButton, &QPushButton::clicked, this, &MOutputFormat::btnSettingClick);
    connect(formatList, &MListView::itemSelected, this, &MOutputFormat::itemSelected);
    connect(formatList, &MListView::finishedLoadSign, this, &MOutputFormat::reselectAfterLoading);
    connect(folderEdit, &MFolderTextEdit::folderSelected, this, &MOutputFormat::folderChosen);
    connect(openTargetButton, &QPushButton::clicked, this, &MOutputFormat::openTarget);
}

void MOutputFormat::fillProfileList()
{
    // Kind 1 lists deviceProfiles and kind 0 formatProfiles. On the format page, a profile whose
    // icon is "mp4" gets ":/resource/output/icons/format/mp4.png".
    const bool device = pageKind == 1;
    const QList<MFormatInfo*>& profiles = device ? deviceProfiles : formatProfiles;
    const QString iconFolder = device ? QStringLiteral(":/resource/output/icons/device/")
                                      : QStringLiteral(":/resource/output/icons/format/");
    formatList->removeAllItems(false);
    auto* records = new QList<MItemData*>;
    for (MFormatInfo* profile : profiles) {
        auto* record = new MItemData(iconFolder + profile->icon + QStringLiteral(".png"), profile->name,
                                     profile->description);
        // The tag keeps the profile so selectedProfile can get it back by qobject_cast.
        record->tag = profile;
        records->append(record);
    }
    // With no profiles, filling stays false, since no tile will come.
    filling = !records->isEmpty();
    formatList->addItemsAsync(records);
    // Only the list object is deleted here, not the MItemData records it held.
    delete records;
}

void MOutputFormat::reselectAfterLoading()
{
    if (!formatList)
        return;
    // Cleared first so that isFilling is already false when hosts react to the targetChanged
    // signals that follow.
    filling = false;
    const QList<MListViewItem*> tiles = *formatList->getItems(false);
    MListViewItem* chosen = nullptr;
    for (MListViewItem* tile : tiles) {
        // Tiles without data, or whose tag is not a profile, are skipped.
        const auto* profile = tile->itemData ? qobject_cast<MFormatInfo*>(tile->itemData->tag) : nullptr;
        if (profile && profile->id == g_config.lastFormatId) {
            chosen = tile;
            break;
        }
    }
    if (chosen) {
        // Reselecting the stored id goes through itemSelected with storeSelection still on, so the
        // same id is written again.
        chosen->setSelected(true, true);
    } else if (!tiles.isEmpty()) {
        // A first tile picked without the user keeps the stored id, which the other page may
        // hold.
        storeSelection = false;
        tiles.first()->setSelected(true, true);
        storeSelection = true;
    }
    // Whenever a tile is selected, currentResult is rebuilt here from its profile, whether or not
    // the selection reached itemSelected.
    if (MFormatInfo* profile = selectedProfile()) {
        delete currentResult;
        currentResult = profile->toEncodeResult(1);
    }
    formatList->scrollToEdge(true);
    // Filled: hosts that waited for the list ask again, whether a tile was picked or not.
    emit targetChanged();
}

MFormatInfo* MOutputFormat::selectedProfile() const
{
    // Null when nothing is selected, when the tile has no data or when its tag is not a profile.
    if (!selectedItem || !selectedItem->itemData)
        return nullptr;
    return qobject_cast<MFormatInfo*>(selectedItem->itemData->tag);
}

void MOutputFormat::itemSelected(MListViewItem* item)
{
    // Kept before the profile check, so a tile without a profile still becomes selectedItem, and
    // selectedProfile then returns null.
    selectedItem = item;
    MFormatInfo* profile = selectedProfile();
    if (!profile)
        return;
    if (storeSelection) {
        g_config.lastFormatId = profile->id;
        saveConfig();
    }
    delete currentResult;
    // The file pages always pass 1 here and in reselectAfterLoading; webTarget instead passes the
    // upload page's quality index.
    currentResult = profile->toEncodeResult(1);
    showSize();
    // The resolution is shown only when the profile's video list is enabled and has a current
    // entry; otherwise the label is cleared.
    const QString resolution = profile->videoList->enabled && profile->videoList->current
        ? profile->offeredResolution()
        : QString();
    durationValue->setText(msToShortTimeString(duration, false));
    resolutionValue->setText(resolution);
    emit targetChanged();
}

void MOutputFormat::showSize()
{
    // sizeValue exists only on the file pages, so calls on the upload pages, such as the one from
    // setDuration, stop here.
    if (!sizeValue)
        return;
    if (!currentResult) {
        sizeValue->clear();
        return;
    }
    // The estimate is in kilobytes; for example 2048 is shown as "2.00MB".
    const double kilobytes = estimateOutputSize(duration, currentResult->videoBitrate, currentResult->channels,
                                                currentResult->audioBitrate);
    sizeValue->setText(QString::asprintf("%.2fMB", kilobytes / 1024));
}

void MOutputFormat::btnSettingClick()
{
    MFormatInfo* profile = selectedProfile();
    if (!profile)
        return;
    // One dialog per press; the previous one is no longer needed.
    delete settingsDialog;
    // Built without a parent, so it is deleted on the next press or in the destructor. exec()
    // blocks until the dialog closes.
    settingsDialog = new MOutSettingDlg(nullptr);
    settingsDialog->setObjectName(QStringLiteral("MSettingDlg"));
    settingsDialog->setFormatInfo(profile);
    settingsDialog->setEncodeResult(currentResult);
    const int answer = settingsDialog->exec();
    // Because settingsDialog is a QPointer, it reads null if the dialog was destroyed while exec
    // ran. A rejected dialog, or one with no result, leaves currentResult as it was.
    if (!settingsDialog || answer != QDialog::Accepted || !settingsDialog->encodeResult())
        return;
    delete currentResult;
    // From here the dialog's result is currentResult, which the page deletes when it next replaces
    // it and in the destructor.
    currentResult = settingsDialog->encodeResult();
    resolutionValue->setText(currentResult->resolution);
    showSize();
    // Whatever the dialog chose, the extension is set back to the profile's format.
    currentResult->extension = profile->format;
    emit targetChanged();
}

void MOutputFormat::folderChosen(const QString& folder)
{
    // Only a folder picked through the folder control is stored; the fallback shown when the panel
    // is built is not.
    g_config.outputDir = folder;
    saveConfig();
}

void MOutputFormat::openTarget()
{
    revealInExplorer(QDir::toNativeSeparators(folderEdit->getPath()));
}

void MOutputFormat::applyWidthRule(int width)
{
    if (!folderEdit || !nameEdit)
        return;
    // For example a width of 800 makes both fields at least 250 pixels wide.
    folderEdit->setMinimumWidth(width / 4 + 50);
    nameEdit->setMinimumWidth(width / 4 + 50);
}

void MOutputFormat::setName(const QString& name)
{
    if (!name.isEmpty() && nameEdit)
        nameEdit->setText(name);
}

void MOutputFormat::setDuration(qint64 value)
{
    duration = value;
    // A page holds at most one upload page, chosen by its kind; the file pages update their
    // duration label instead.
    if (youtubeUpload)
        youtubeUpload->setDuration(value);
    else if (vimeoUpload)
        vimeoUpload->setDuration(value);
    else if (facebookUpload)
        facebookUpload->setDuration(value);
    else if (durationValue)
        durationValue->setText(msToShortTimeString(value, false));
    // The estimate follows the duration: the tile was picked before the project's length was known.
    showSize();
}

bool MOutputFormat::canBuildTarget() const
{
    switch (pageKind) {
    case 0:
    case 1:
        // File pages are ready once a tile has produced currentResult; until then fileTarget
        // returns null.
        return currentResult != nullptr;
    case 2:
        return youtubeUpload && youtubeUpload->getFormatInfo();
    case 3:
        return facebookUpload && facebookUpload->getFormatInfo();
    case 4:
        return vimeoUpload && vimeoUpload->getFormatInfo();
    default:
        return false;
    }
}

MEncodeResult* MOutputFormat::getEncodeResult()
{
    switch (pageKind) {
    case 0:
    case 1:
        return fileTarget();
    case 2:
    case 3:
    case 4:
        return webTarget();
    default:
        // Reached only for kinds outside 0 to 4.
        qInfo() << "Export formatObj is NULL";
        return nullptr;
    }
}

MEncodeResult* MOutputFormat::fileTarget() const
{
    // Until its list has loaded and a tile is selected the page has no parameters to give.
    if (!currentResult)
        return nullptr;
    // The name is made file-safe, and dots are dropped from the extension, so ".mp4" and "mp4"
    // give the same path.
    const QString name = toSafeFileName(nameEdit->text());
    const QString folder = folderEdit->getPath();
    const QString ext = QString(currentResult->extension).remove(QLatin1Char('.'));
    QString path = QStringLiteral("%1/%2%3%4.%5").arg(folder, QString(), name, QString(), ext);
    // With folder F, name N and extension "mp4", this tries F/N.mp4, then F/N_0.mp4, F/N_1.mp4 and
    // so on, until a path does not exist.
    for (int n = 0; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1/%2%3_%4%5.%6").arg(folder, QString(), name, QString::number(n), QString(), ext);

    MEncodeResult* target = copyOf(*currentResult);
    target->outputPath = foldSeparators(path);
    // outputType carries the page kind, so the record tells file targets from upload targets.
    target->outputType = pageKind;
    return target;
}

MEncodeResult* MOutputFormat::webTarget()
{
    MFormatInfo* profile = nullptr;
    // Overwritten whenever one of the branches below finds its upload page.
    int quality = 1;
    QString site;
    QString prefix;
    if (pageKind == 2 && youtubeUpload) {
        profile = youtubeUpload->getFormatInfo();
        quality = youtubeUpload->getQualityIndex();
        site = QStringLiteral("YouTube");
        prefix = QStringLiteral("yt");
    } else if (pageKind == 3 && facebookUpload) {
        profile = facebookUpload->getFormatInfo();
        quality = facebookUpload->getQualityIndex();
        site = QStringLiteral("FaceBook");
        prefix = QStringLiteral("fb");
    } else if (pageKind == 4 && vimeoUpload) {
        profile = vimeoUpload->getFormatInfo();
        quality = vimeoUpload->getQualityIndex();
        site = QStringLiteral("Vimeo");
        prefix = QStringLiteral("vi");
    }
    if (!profile) {
        showInfoBox(tr("Export failed"),
                    tr("Can not find %1 profile setting,please reinstall it.").arg(site));
        return nullptr;
    }
    // Sign-in problems are known now: a render that could never be uploaded is not made.
    const bool ready = youtubeUpload ? youtubeUpload->prepareUpload()
        : facebookUpload           ? facebookUpload->prepareUpload()
                                   : vimeoUpload->prepareUpload();
    if (!ready)
        return nullptr;
    delete currentResult;
    // currentResult becomes the upload parameters for the chosen quality. The copy gets a new
    // temporary path from TemporaryRenders, named with the site prefix such as "yt".
    currentResult = profile->toUploadEncodeResult(quality);
    MEncodeResult* target = copyOf(*currentResult);
    target->outputPath = QDir::toNativeSeparators(TemporaryRenders::newPath(prefix, currentResult->extension));
    target->outputType = pageKind;
    return target;
}

void MOutputFormat::uploadExported(bool exportSucceeded, const QString& file)
{
    if (!exportSucceeded) {
        qInfo() << "Export failed,can not upload.";
        // The temporary render is released both on failure and, below, when the page has no upload
        // page to hand it to.
        TemporaryRenders::release(file);
        return;
    }
    if (youtubeUpload)
        youtubeUpload->uploadSlot(file);
    else if (facebookUpload)
        facebookUpload->uploadSlot(file);
    else if (vimeoUpload)
        vimeoUpload->uploadSlot(file);
    else
        TemporaryRenders::release(file);
}

MListView* MOutputFormat::profileList() const
{
    return formatList;
}

MListViewItem* MOutputFormat::selectedTile() const
{
    return selectedItem;
}

QLineEdit* MOutputFormat::nameLine() const
{
    return nameEdit;
}

MFolderTextEdit* MOutputFormat::folderLine() const
{
    return folderEdit;
}

QLabel* MOutputFormat::resolutionLabel() const
{
    return resolutionValue;
}

QLabel* MOutputFormat::sizeLabel() const
{
    return sizeValue;
}

QLabel* MOutputFormat::durationLabel() const
{
    return durationValue;
}

QPushButton* MOutputFormat::settingsBtn() const
{
    return settingsButton;
}

QPushButton* MOutputFormat::openTargetBtn() const
{
    return openTargetButton;
}

MOutSettingDlg* MOutputFormat::lastSettingsDialog() const
{
    return settingsDialog;
}

MYoutubUpload* MOutputFormat::youtubePage() const
{
    return youtubeUpload;
}

MFaceBookUpload* MOutputFormat::facebookPage() const
{
    return facebookUpload;
}

MYoutubUpload* MOutputFormat::vimeoPage() const
{
    return vimeoUpload;
}
