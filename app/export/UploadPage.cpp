/*
 * Builds the form every upload page shares and drives one upload from the export to its end.
 * uploadSlot keeps the render in fileName and pendingRender, then takes a stored token or starts a
 * sign-in through the MYouTubeAPI bridge. getAccessToken hands the token to the subclass's
 * sendRender, which calls startUpload. The bridge's signals, wired in attachApi, end the upload:
 * releaseRender removes the file through TemporaryRenders, and endUpload reports the outcome to
 * UploadOutcomes. endUpload clears pendingRender when it reports, so each render is reported at
 * most once.
 */
#include "export/UploadPage.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

#include "export/FormatProfiles.h"
#include "export/MFormatInfo.h"
#include "export/MYouTubeAPI.h"
#include "export/TemporaryRenders.h"
#include "export/UploadOutcomes.h"
#include "export/UploadPageTexts.h"
#include "export/UploadSettings.h"
#include "shell/MPanel.h"
#include "shell/MProgressDlg.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"

UploadPage::UploadPage(int width, int height, int kind, qint64 duration, QWidget* parent, const QString& logoName,
                       const QString& signName)
    : MBaseWidget(width, height, parent)
    , kind(kind)
    , duration(duration)
    , profile(findFormatInfo(2, UploadSettings::siteName(kind)))
{
    build(logoName, signName);
    // The size line follows the quality choice, and the call below fills it for the first item,
    // 480P.
    connect(qualityCombo, &QComboBox::currentTextChanged, this, &UploadPage::updateTargetInfo);
    updateTargetInfo();
}

UploadPage::~UploadPage()
{
    // A page destroyed while it still holds a render removes the file here.
    releaseRender();
}

void UploadPage::build(const QString& logoName, const QString& signName)
{
    // Pixel sizes follow the UI scale: at 1.5 the 150-pixel left panel becomes 225.
    const double scale = uiScale();
    const auto scaled = [scale](int value) { return int(value * scale); };

    QBoxLayout* pageLayout = getLayout(1);
    pageLayout->setContentsMargins(10, 10, 10, 10);

    leftPanel = new MPanel(Qt::Vertical, this);
    leftPanel->setFixedWidth(scaled(150));
    leftPanel->setMarginAndSpaceing(30, 30);
    leftPanel->getLayout()->setSpacing(10);
    logoLabel = new QLabel(leftPanel);
    logoLabel->setObjectName(logoName);
    logoLabel->setFixedSize(scaled(120), scaled(120));
    signButton = new QPushButton(tr("Sign in"), leftPanel);
    signButton->setObjectName(signName);
    signButton->setFixedSize(scaled(120), scaled(40));
    leftPanel->addWidget(logoLabel);
    leftPanel->addWidget(signButton);
    leftPanel->addStretch(1);

    rightPanel = new MPanel(Qt::Vertical, this);
    rightPanel->setObjectName(QStringLiteral("panelRight"));
    grid = new QGridLayout();
    grid->setSpacing(scaled(20));
    grid->setContentsMargins(scaled(20), scaled(20), scaled(20), scaled(20));
    rightPanel->getLayout()->addLayout(grid);

    const QDateTime now = QDateTime::currentDateTime();
    // The defaults carry the time the page was built.
    titleEdit = new QLineEdit(QStringLiteral("My Movie %1").arg(now.toString(QStringLiteral("yyyyMMdd_hhmmss"))), rightPanel);
    descriptionEdit = new QPlainTextEdit(
        QStringLiteral("Made by:Harnoft at %1.").arg(now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))), rightPanel);
    qualityCombo = new QComboBox(rightPanel);
    qualityCombo->setView(new QListView(qualityCombo));
    qualityCombo->addItems({QStringLiteral("480P"), QStringLiteral("720P"), QStringLiteral("1080P")});
    infoLabel = new QLabel(rightPanel);
    statusLabel = new QLabel(rightPanel);
    statusLabel->setObjectName(QStringLiteral("UploadStatus"));
    statusLabel->setWordWrap(true);
    statusLabel->setStyleSheet(QStringLiteral("color:#c00000;"));
    // Hidden until an upload ends without the video reaching the site (see endUpload).
    statusLabel->hide();
    rightPanel->getLayout()->addWidget(statusLabel);

    pageLayout->addWidget(leftPanel);
    pageLayout->addSpacing(80);
    pageLayout->addWidget(rightPanel);
}

void UploadPage::attachApi(MYouTubeAPI* bridge, Qt::ConnectionType tokenConnection)
{
    api = bridge;
    // Only the token connection takes a caller-chosen type; the other connections use Qt's
    // default.
    connect(api, &MYouTubeAPI::onGetAccessToken, this, &UploadPage::getAccessToken, tokenConnection);
    connect(signButton, &QPushButton::clicked, this, &UploadPage::signIn);
    connect(api, &MYouTubeAPI::onFailed, this, &UploadPage::uploadFailed);
    connect(api, &MYouTubeAPI::onSucess, this, &UploadPage::uploadSucceeded);
    // Every finished upload removes its render, whatever the outcome.
    connect(api, &MYouTubeAPI::onFinished, this, &UploadPage::releaseRender);
    connect(api, &MYouTubeAPI::uploadCancelled, this, &UploadPage::uploadCancelled);
    connect(api, &MYouTubeAPI::signInAbandoned, this, &UploadPage::signInAbandoned);
}

void UploadPage::setDuration(qint64 value)
{
    duration = value;
    updateTargetInfo();
}

int UploadPage::getQualityIndex() const
{
    return qualityCombo->currentIndex();
}

void UploadPage::updateTargetInfo()
{
    if (profile)
        infoLabel->setText(uploadTargetInfoText("UploadPage", *profile, getQualityIndex(), duration));
}

void UploadPage::setFieldWidth(int width, std::initializer_list<QWidget*> others)
{
    const double scale = uiScale();
    descriptionEdit->setFixedSize(width, int(75 * scale));
    titleEdit->setFixedSize(width, int(25 * scale));
    qualityCombo->setFixedSize(width, int(25 * scale));
    for (QWidget* widget : others)
        widget->setFixedSize(width, int(25 * scale));
}

bool UploadPage::prepareUpload()
{
    QString problem;
    if (api && api->readyFor(kind, &problem))
        return true;
    // readyFor fills `problem` when it refuses. Without a bridge nothing filled it, so a fixed
    // text takes its place.
    if (!api)
        problem = tr("Sorry,fail to load upload module.Please contact us.");
    showErrorBox(tr("Can't upload"), problem);
    return false;
}

void UploadPage::uploadSlot(QString file)
{
    // A render whose upload never told its end (a page that began another) has not gone up.
    endUpload(false, tr("another video was exported before its upload ended."));
    fileName = file;
    pendingRender = file;
    // This marks the token that comes next as one for an export. A sign-in from the button clears
    // the flag, so its token is only stored.
    uploadRequested = true;
    statusLabel->clear();
    statusLabel->hide();
    if (!api || !api->loadModule(kind)) {
        showErrorBox(tr("Fail to load upload module."), tr("Sorry,fail to load upload module.Please contact us."));
        // The file is removed before the end is reported.
        releaseRender();
        endUpload(false, tr("Sorry,fail to load upload module.Please contact us."));
        return;
    }
    const QString token = MYouTubeAPI::usableStoredToken(kind);
    // Without a usable stored token a web sign-in starts, and its token arrives later through
    // onGetAccessToken.
    if (token.isEmpty())
        api->login();
    else
        getAccessToken(kind, token);
}

void UploadPage::signIn()
{
    uploadRequested = false;
    // Checks the client id and the sign-in addresses before any module loads.
    const QString problem = UploadSettings::problem(kind, true);
    if (!problem.isEmpty())
        showErrorBox(tr("Can't upload"), problem);
    else if (api->loadModule(kind))
        api->login();
    else
        showErrorBox(tr("Fail to load upload module."), tr("Sorry,fail to load upload module.Please contact us."));
}

void UploadPage::endUpload(bool uploaded, const QString& reason)
{
    if (pendingRender.isEmpty())
        return;
    // pendingRender is cleared before the report. A listener of ended that triggers another
    // endUpload then finds nothing pending.
    const QString render = std::exchange(pendingRender, QString());
    if (!uploaded) {
        // For example, a cancel shows "Not uploaded: the upload was cancelled.".
        statusLabel->setText(tr("Not uploaded: %1").arg(reason));
        statusLabel->show();
    }
    UploadOutcomes::instance()->report(render, uploaded, reason);
}

void UploadPage::uploadCancelled()
{
    isUploading = false;
    endUpload(false, tr("the upload was cancelled."));
}

void UploadPage::signInAbandoned()
{
    // With fileName empty, a token that still arrives is only stored (see getAccessToken).
    releaseRender();
    endUpload(false, tr("the sign-in window was closed before the sign-in ended."));
}

void UploadPage::releaseRender()
{
    // The guard makes repeat calls harmless, as when onFinished has already released the file and
    // the destructor calls this again.
    if (fileName.isEmpty())
        return;
    TemporaryRenders::release(fileName);
    fileName.clear();
}

void UploadPage::getAccessToken(int apiType, QString token)
{
    Q_UNUSED(apiType);
    // Without a file the render is gone (its sign-in was abandoned) or none was asked for:
    // the token is stored only, and nothing is uploading.
    if (!uploadRequested || fileName.isEmpty()) {
        isUploading = false;
        return;
    }
    // The subclass supplies its tags, privacy and category and calls startUpload.
    sendRender(token);
}

void UploadPage::startUpload(const QString& token, const QString& site, const QString& tags, const QString& privacy,
                             const QString& category)
{
    // The box is a child of the page.
    auto* progress = new MProgressDlg(tr("Upload to ") + site, this);
    connect(api, &MYouTubeAPI::progressSign, progress, &MProgressDlg::setProgress);
    // exec runs queued, after the current signal handling has returned. accept is queued too, so
    // it cannot come before exec.
    connect(api, &MYouTubeAPI::onStart, progress, &MProgressDlg::exec, Qt::QueuedConnection);
    connect(api, &MYouTubeAPI::onFinished, progress, &MProgressDlg::accept, Qt::QueuedConnection);
    connect(progress, &MProgressDlg::cancelSignal, api, &MYouTubeAPI::cancelUpload);
    // Title and description are read from the form when the upload starts.
    api->startUpload(token, fileName, titleEdit->text(), descriptionEdit->toPlainText(), tags, privacy, category);
}

void UploadPage::uploadFailed(QString text)
{
    // Nothing of this page uploads any more: a flag left set would keep the easy mode locked.
    isUploading = false;
    // A failed sign-in ends the upload too; a failed transfer has already released it.
    releaseRender();
    // The reason is shown in the status line and reported before the box opens.
    endUpload(false, text);
    // For example, kind 2 prefixes "Vimeo: " to the bridge's text.
    showErrorBox(tr("Upload failed."), UploadSettings::displayName(kind) + QStringLiteral(": ") + text);
}

void UploadPage::uploadSucceeded(QString address)
{
    isUploading = false;
    endUpload(true, QString());
    // uploadSuccessText escapes the address and makes a link of http or https addresses only.
    showInfoBox(tr("Upload video sucessfully"), uploadSuccessText("UploadPage", address));
}
