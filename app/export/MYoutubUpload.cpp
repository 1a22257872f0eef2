#include "export/MYoutubUpload.h"

#include <QComboBox>
#include <QDateTime>
#include <QDebug>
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

QComboBox* newCombo(const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setView(new QListView(combo));
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

} // namespace

MYoutubUpload::MYoutubUpload(int width, int height, int isVimeo, qint64 duration, QWidget* parent, bool pageFlag)
    : MBaseWidget(width, height, parent)
    , isVimeo(isVimeo)
    , duration(duration)
    , pageFlag(pageFlag)
    , categories({QStringLiteral("Film & Animation"), QStringLiteral("Autos & Vehicles"), QStringLiteral("Music"),
                  QStringLiteral("Pets & Animals"), QStringLiteral("Sports"), QStringLiteral("Travel & Events"),
                  QStringLiteral("Gaming"), QStringLiteral("People & Blogs"), QStringLiteral("Comedy"),
                  QStringLiteral("Entertainment"), QStringLiteral("News & Politics"), QStringLiteral("Howto & Style"),
                  QStringLiteral("Education"), QStringLiteral("Science & Technology"),
                  QStringLiteral("Nonprofits & Activism")})
{
    profile = findFormatInfo(2, isVimeo ? QStringLiteral("vimeo") : QStringLiteral("youtube"));
    build();
    if (!profile)
        return;
    api = new MYouTubeAPI();
    connect(qualityCombo, &QComboBox::currentTextChanged, this, &MYoutubUpload::updateTargetInfo);
    connect(this, &MBaseWidget::onResize, this, &MYoutubUpload::applyWidthRule);
    connect(api, &MYouTubeAPI::onGetAccessToken, this, &MYoutubUpload::getAccessToken, Qt::QueuedConnection);
    connect(signButton, &QPushButton::clicked, this, &MYoutubUpload::signIn);
    connect(api, &MYouTubeAPI::onFailed, this, &MYoutubUpload::uploadFailed);
    connect(api, &MYouTubeAPI::onSucess, this, &MYoutubUpload::uploadSucceeded);
    connect(api, &MYouTubeAPI::onFinished, this, &MYoutubUpload::releaseRender);
    connect(api, &MYouTubeAPI::signInAbandoned, this, &MYoutubUpload::releaseRender);
    updateTargetInfo();
}

MYoutubUpload::~MYoutubUpload()
{
    releaseRender();
    if (api)
        api->deleteLater();
}

void MYoutubUpload::build()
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
    logoLabel->setObjectName(isVimeo ? QStringLiteral("lbVimeoLogo") : QStringLiteral("lbYouTubeLogo"));
    logoLabel->setFixedSize(scaled(120), scaled(120));
    signButton = new QPushButton(tr("Sign in"), leftPanel);
    signButton->setObjectName(QStringLiteral("btnYouTubeSign"));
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
    auto* header = new QLabel(isVimeo ? tr("You can upload video to Vimeo") : tr("You can upload video to YouTube"), rightPanel);
    titleEdit = new QLineEdit(QStringLiteral("My Movie %1").arg(now.toString(QStringLiteral("yyyyMMdd_hhmmss"))), rightPanel);
    descriptionEdit = new QPlainTextEdit(
        QStringLiteral("Made by:Harnoft at %1.").arg(now.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))), rightPanel);
    tagsEdit = new QLineEdit(QStringLiteral("my movie,harnoft"), rightPanel);
    qualityCombo = newCombo({QStringLiteral("480P"), QStringLiteral("720P"), QStringLiteral("1080P")}, rightPanel);
    categoryCombo = newCombo(categories, rightPanel);
    privacyCombo = newCombo({QStringLiteral("Public"), QStringLiteral("Private")}, rightPanel);
    viewableCombo = newCombo({QStringLiteral("Anyone"), QStringLiteral("People I follow on Vimeo"), QStringLiteral("Only me")},
                             rightPanel);
    infoLabel = new QLabel(rightPanel);
    auto* privacyLabel = new QLabel(tr("Privacy:"), rightPanel);

    grid->addWidget(header, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Title:"), rightPanel), 1, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Quality:"), rightPanel), 1, 1);
    grid->addWidget(titleEdit, 2, 0);
    grid->addWidget(qualityCombo, 2, 1);
    grid->addWidget(new QLabel(tr("Description:"), rightPanel), 3, 0);
    grid->addWidget(new QLabel(isVimeo ? tr("Viewable by:") : tr("Category:"), rightPanel), 3, 1);
    grid->addWidget(descriptionEdit, 4, 0, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(categoryCombo, 4, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(viewableCombo, 4, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Tags:"), rightPanel), 5, 0);
    grid->addWidget(privacyLabel, 5, 1);
    grid->addWidget(tagsEdit, 6, 0);
    grid->addWidget(privacyCombo, 6, 1);
    grid->addWidget(infoLabel, 7, 0, 1, 2);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(8, 1);

    viewableCombo->setVisible(isVimeo);
    categoryCombo->setVisible(!isVimeo);
    privacyLabel->setVisible(!isVimeo);
    privacyCombo->setVisible(!isVimeo);

    pageLayout->addWidget(leftPanel);
    pageLayout->addSpacing(80);
    pageLayout->addWidget(rightPanel);
}

void MYoutubUpload::setDuration(qint64 value)
{
    duration = value;
    updateTargetInfo();
}

int MYoutubUpload::getQualityIndex() const
{
    return qualityCombo->currentIndex();
}

void MYoutubUpload::updateTargetInfo()
{
    if (profile)
        infoLabel->setText(uploadTargetInfoText("MYoutubUpload", *profile, getQualityIndex(), duration));
}

void MYoutubUpload::applyWidthRule()
{
    const double scale = uiScale();
    const int w = int(0.5 * (rightPanel->width() - 100 * scale));
    descriptionEdit->setFixedSize(w, int(75 * scale));
    for (QWidget* widget : {static_cast<QWidget*>(titleEdit), static_cast<QWidget*>(tagsEdit),
                            static_cast<QWidget*>(qualityCombo), static_cast<QWidget*>(categoryCombo),
                            static_cast<QWidget*>(privacyCombo), static_cast<QWidget*>(viewableCombo)})
        widget->setFixedSize(w, int(25 * scale));
}

bool MYoutubUpload::prepareUpload()
{
    QString problem;
    if (api && api->readyFor(uploadKind(), &problem))
        return true;
    if (!api)
        problem = tr("Sorry,fail to load upload module.Please contact us.");
    showErrorBox(tr("Can't upload"), problem);
    return false;
}

void MYoutubUpload::uploadSlot(QString file)
{
    fileName = file;
    uploadRequested = true;
    if (!api || !api->loadModule(uploadKind())) {
        showErrorBox(tr("Fail to load upload module."), tr("Sorry,fail to load upload module.Please contact us."));
        releaseRender();
        return;
    }
    const QString token = MYouTubeAPI::usableStoredToken(uploadKind());
    if (token.isEmpty())
        api->login();
    else
        getAccessToken(uploadKind(), token);
}

void MYoutubUpload::signIn()
{
    uploadRequested = false;
    const QString problem = UploadSettings::problem(uploadKind(), true);
    if (!problem.isEmpty())
        showErrorBox(tr("Can't upload"), problem);
    else if (api->loadModule(uploadKind()))
        api->login();
    else
        showErrorBox(tr("Fail to load upload module."), tr("Sorry,fail to load upload module.Please contact us."));
}

void MYoutubUpload::releaseRender()
{
    if (fileName.isEmpty())
        return;
    TemporaryRenders::release(fileName);
    fileName.clear();
}

void MYoutubUpload::getAccessToken(int apiType, QString token)
{
    // Without a file the render is gone (its sign-in was abandoned): the token is stored only.
    if (!uploadRequested || fileName.isEmpty())
        return;
    const QString title = titleEdit->text();
    const QString description = descriptionEdit->toPlainText();
    const QString tags = tagsEdit->text();
    QString category;
    QString privacy;
    QString site;
    if (apiType == 0) {
        category = categoryCombo->currentText();
        privacy = privacyCombo->currentText();
        site = QStringLiteral("YouTube...");
    } else {
        category = QStringLiteral("Others");
        privacy = viewableCombo->currentText();
        site = QStringLiteral("Vimeo...");
    }
    auto* progress = new MProgressDlg(tr("Upload to ") + site, this);
    connect(api, &MYouTubeAPI::progressSign, progress, &MProgressDlg::setProgress);
    connect(api, &MYouTubeAPI::onStart, progress, &MProgressDlg::exec, Qt::QueuedConnection);
    connect(api, &MYouTubeAPI::onFinished, progress, &MProgressDlg::accept, Qt::QueuedConnection);
    connect(progress, &MProgressDlg::cancelSignal, api, &MYouTubeAPI::cancelUpload);
    api->startUpload(token, fileName, title, description, tags, privacy, category);
    qInfo() << "Upload Finished.";
    emit signalFinished(true);
}

void MYoutubUpload::uploadFailed(QString text)
{
    isUploading = false;
    // A failed sign-in ends the upload too; a failed transfer has already released it.
    releaseRender();
    showErrorBox(tr("Upload failed."), UploadSettings::displayName(uploadKind()) + QStringLiteral(": ") + text);
}

void MYoutubUpload::uploadSucceeded(QString address)
{
    isUploading = false;
    showInfoBox(tr("Upload video sucessfully"), uploadSuccessText("MYoutubUpload", address));
}
