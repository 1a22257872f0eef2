#include "export/MFaceBookUpload.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include "export/FormatProfiles.h"
#include "export/MFormatInfo.h"
#include "export/MYouTubeAPI.h"
#include "export/TemporaryRenders.h"
#include "export/UploadPageTexts.h"
#include "export/UploadSettings.h"
#include "shell/MPanel.h"
#include "shell/MProgressDlg.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"

namespace {

const int kFacebook = 1;

} // namespace

MFaceBookUpload::MFaceBookUpload(int width, int height, qint64 duration, QWidget* parent, bool pageFlag)
    : MBaseWidget(width, height, parent)
    , duration(duration)
    , pageFlag(pageFlag)
    // Kept for the life of the process: a page may go while its upload still reports.
    , api(new MYouTubeAPI())
{
    build();
    connect(qualityCombo, &QComboBox::currentTextChanged, this, &MFaceBookUpload::updateTargetInfo);
    connect(this, &MBaseWidget::onResize, this, &MFaceBookUpload::applyWidthRule);
    connect(api, &MYouTubeAPI::onGetAccessToken, this, &MFaceBookUpload::getAccessToken);
    connect(signButton, &QPushButton::clicked, this, &MFaceBookUpload::signIn);
    connect(api, &MYouTubeAPI::onFailed, this, &MFaceBookUpload::uploadFailed);
    connect(api, &MYouTubeAPI::onSucess, this, &MFaceBookUpload::uploadSucceeded);
    connect(api, &MYouTubeAPI::onFinished, this, &MFaceBookUpload::releaseRender);
    connect(api, &MYouTubeAPI::signInAbandoned, this, &MFaceBookUpload::releaseRender);
    updateTargetInfo();
}

MFaceBookUpload::~MFaceBookUpload()
{
    releaseRender();
}

void MFaceBookUpload::build()
{
    const double scale = uiScale();
    const auto scaled = [scale](int value) { return int(value * scale); };

    QBoxLayout* pageLayout = getLayout(1);
    pageLayout->setContentsMargins(10, 10, 10, 10);

    leftPanel = new MPanel(Qt::Vertical, this);
    leftPanel->setFixedWidth(scaled(150));
    leftPanel->setMarginAndSpaceing(30, 30);
    leftPanel->getLayout()->setSpacing(10);
    logoLabel = new QLabel(leftPanel);
    logoLabel->setObjectName(QStringLiteral("lbFaceBookLogo"));
    logoLabel->setFixedSize(scaled(120), scaled(120));
    signButton = new QPushButton(tr("Sign in"), leftPanel);
    signButton->setObjectName(QStringLiteral("btnSignFacebook"));
    signButton->setFixedSize(scaled(120), scaled(40));
    leftPanel->addWidget(logoLabel);
    leftPanel->addWidget(signButton);
    leftPanel->addStretch(1);

    rightPanel = new MPanel(Qt::Vertical, this);
    rightPanel->setObjectName(QStringLiteral("panelRight"));
    auto* grid = new QGridLayout();
    grid->setSpacing(scaled(20));
    grid->setContentsMargins(scaled(20), scaled(20), scaled(20), scaled(20));
    rightPanel->getLayout()->addLayout(grid);

    const QDateTime now = QDateTime::currentDateTime();
    titleEdit = new QLineEdit(QStringLiteral("My Movie %1").arg(now.toString(QStringLiteral("yyyyMMdd_hhmmss"))), rightPanel);
    descriptionEdit = new QPlainTextEdit(
        QStringLiteral("Made by:Harnoft at %1.").arg(now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))), rightPanel);
    qualityCombo = new QComboBox(rightPanel);
    qualityCombo->setView(new QListView(qualityCombo));
    qualityCombo->addItems({QStringLiteral("480P"), QStringLiteral("720P"), QStringLiteral("1080P")});
    infoLabel = new QLabel(rightPanel);

    grid->addWidget(new QLabel(tr("You can upload video to Facebook"), rightPanel), 0, 0, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Title:"), rightPanel), 1, 0, Qt::AlignLeft);
    grid->addWidget(titleEdit, 2, 0);
    grid->addWidget(new QLabel(tr("Quality:"), rightPanel), 3, 0);
    grid->addWidget(qualityCombo, 4, 0);
    grid->addWidget(new QLabel(tr("Description:"), rightPanel), 5, 0);
    grid->addWidget(descriptionEdit, 6, 0, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(infoLabel, 7, 0, 1, 2, Qt::AlignTop | Qt::AlignLeft);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);

    pageLayout->addWidget(leftPanel);
    pageLayout->addSpacing(80);
    pageLayout->addWidget(rightPanel);
}

void MFaceBookUpload::setDuration(qint64 value)
{
    duration = value;
    updateTargetInfo();
}

int MFaceBookUpload::getQualityIndex() const
{
    return qualityCombo->currentIndex();
}

void MFaceBookUpload::updateTargetInfo()
{
    profile = findFormatInfo(2, QStringLiteral("facebook"));
    if (profile)
        infoLabel->setText(uploadTargetInfoText("MFaceBookUpload", *profile, getQualityIndex(), duration));
}

void MFaceBookUpload::applyWidthRule(int width, int height)
{
    Q_UNUSED(height);
    const double scale = uiScale();
    const int w = width / 3;
    descriptionEdit->setFixedSize(w, int(75 * scale));
    titleEdit->setFixedSize(w, int(25 * scale));
    qualityCombo->setFixedSize(w, int(25 * scale));
}

bool MFaceBookUpload::prepareUpload()
{
    QString problem;
    if (api->readyFor(kFacebook, &problem))
        return true;
    showErrorBox(tr("Can't upload"), problem);
    return false;
}

void MFaceBookUpload::uploadSlot(QString file)
{
    fileName = file;
    uploadRequested = true;
    if (!api->loadModule(kFacebook)) {
        showErrorBox(tr("Fail to load upload module."), tr("Sorry,fail to load upload module.Please contact us."));
        releaseRender();
        return;
    }
    const QString token = MYouTubeAPI::usableStoredToken(kFacebook);
    if (token.isEmpty())
        api->login();
    else
        getAccessToken(kFacebook, token);
}

void MFaceBookUpload::signIn()
{
    uploadRequested = false;
    const QString problem = UploadSettings::problem(kFacebook, true);
    if (!problem.isEmpty())
        showErrorBox(tr("Can't upload"), problem);
    else if (api->loadModule(kFacebook))
        api->login();
    else
        showErrorBox(tr("Fail to load upload module."), tr("Sorry,fail to load upload module.Please contact us."));
}

void MFaceBookUpload::releaseRender()
{
    if (fileName.isEmpty())
        return;
    TemporaryRenders::release(fileName);
    fileName.clear();
}

void MFaceBookUpload::getAccessToken(int apiType, QString token)
{
    Q_UNUSED(apiType);
    // Without a file the render is gone (its sign-in was abandoned): the token is stored only.
    if (!uploadRequested || fileName.isEmpty()) {
        isUploading = false;
        return;
    }
    auto* progress = new MProgressDlg(tr("Upload to ") + QStringLiteral("FaceBook..."), this);
    connect(api, &MYouTubeAPI::progressSign, progress, &MProgressDlg::setProgress);
    connect(api, &MYouTubeAPI::onStart, progress, &MProgressDlg::exec, Qt::QueuedConnection);
    connect(api, &MYouTubeAPI::onFinished, progress, &MProgressDlg::accept, Qt::QueuedConnection);
    connect(progress, &MProgressDlg::cancelSignal, api, &MYouTubeAPI::cancelUpload);
    api->startUpload(token, fileName, titleEdit->text(), descriptionEdit->toPlainText(), QString(),
                     QStringLiteral("public"), QString());
}

void MFaceBookUpload::uploadFailed(QString text)
{
    // A failed sign-in ends the upload too; a failed transfer has already released it.
    releaseRender();
    showErrorBox(tr("Upload failed."), UploadSettings::displayName(kFacebook) + QStringLiteral(": ") + text);
}

void MFaceBookUpload::uploadSucceeded(QString address)
{
    showInfoBox(tr("Upload video sucessfully"), uploadSuccessText("MFaceBookUpload", address));
}
