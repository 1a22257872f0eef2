/*
 * Builds the YouTube or Vimeo upload form on top of the shared upload page and hands the site's
 * fields to the page's upload once a token is ready. The constructor lays out the grid; only when
 * the page's format profile loads does it hook resizing to the width rule and attach a bridge of
 * its own, which has no Qt parent and is disposed of with deleteLater by the destructor.
 * sendRender picks the fields by site: tags, privacy and category for YouTube, tags, the viewable
 * choice and a fixed category for Vimeo.
 */
#include "export/MYoutubUpload.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

#include "export/MYouTubeAPI.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

namespace {

// The popup list is a QListView owned by the combo; the first item starts selected, so a form
// never offers an empty choice.
QComboBox* newCombo(const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setView(new QListView(combo));
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

} // namespace

// The page kind passed on is 2 for Vimeo and 0 for YouTube, the same numbers the bridge uses for
// its sites.
MYoutubUpload::MYoutubUpload(int width, int height, int isVimeo, qint64 duration, QWidget* parent, bool pageFlag)
    : UploadPage(width, height, isVimeo ? 2 : 0, duration, parent,
                 isVimeo ? QStringLiteral("lbVimeoLogo") : QStringLiteral("lbYouTubeLogo"), QStringLiteral("btnYouTubeSign"))
    , isVimeo(isVimeo)
    , pageFlag(pageFlag)
    , categories({QStringLiteral("Film & Animation"), QStringLiteral("Autos & Vehicles"), QStringLiteral("Music"),
                  QStringLiteral("Pets & Animals"), QStringLiteral("Sports"), QStringLiteral("Travel & Events"),
                  QStringLiteral("Gaming"), QStringLiteral("People & Blogs"), QStringLiteral("Comedy"),
                  QStringLiteral("Entertainment"), QStringLiteral("News & Politics"), QStringLiteral("Howto & Style"),
                  QStringLiteral("Education"), QStringLiteral("Science & Technology"),
                  QStringLiteral("Nonprofits & Activism")})
{
    build();
    // Returning here leaves the page without a bridge, so uploadApi() stays null and the
    // destructor has nothing to delete.
    if (!getFormatInfo())
        return;
    connect(this, &MBaseWidget::onResize, this, &MYoutubUpload::applyWidthRule);
    attachApi(new MYouTubeAPI(), Qt::QueuedConnection);
}

MYoutubUpload::~MYoutubUpload()
{
    if (uploadApi())
        uploadApi()->deleteLater();
}

void MYoutubUpload::build()
{
    MPanel* panel = formPanel();
    auto* header = new QLabel(isVimeo ? tr("You can upload video to Vimeo") : tr("You can upload video to YouTube"), panel);
    // The tags field starts filled with this comma-separated default, which is sent as typed.
    tagsEdit = new QLineEdit(QStringLiteral("my movie,harnoft"), panel);
    categoryCombo = newCombo(categories, panel);
    privacyCombo = newCombo({QStringLiteral("Public"), QStringLiteral("Private")}, panel);
    viewableCombo = newCombo({QStringLiteral("Anyone"), QStringLiteral("People I follow on Vimeo"), QStringLiteral("Only me")},
                             panel);
    auto* privacyLabel = new QLabel(tr("Privacy:"), panel);
    // The form is read down the first column, then the second.
    setTabOrder(descriptionText(), tagsEdit);

    QGridLayout* grid = formGrid();
    grid->addWidget(header, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Title:"), panel), 1, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Quality:"), panel), 1, 1);
    grid->addWidget(titleLine(), 2, 0);
    grid->addWidget(qualityBox(), 2, 1);
    grid->addWidget(new QLabel(tr("Description:"), panel), 3, 0);
    // Row 3, column 1 names whichever of the two combos below is shown.
    grid->addWidget(new QLabel(isVimeo ? tr("Viewable by:") : tr("Category:"), panel), 3, 1);
    grid->addWidget(descriptionText(), 4, 0, Qt::AlignTop | Qt::AlignHCenter);
    // The category and viewable combos share cell (4, 1); the visibility settings at the end of
    // build leave only the one that belongs to the site.
    grid->addWidget(categoryCombo, 4, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(viewableCombo, 4, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Tags:"), panel), 5, 0);
    grid->addWidget(privacyLabel, 5, 1);
    grid->addWidget(tagsEdit, 6, 0);
    grid->addWidget(privacyCombo, 6, 1);
    grid->addWidget(targetInfoLabel(), 7, 0, 1, 2);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(8, 1);

    // Privacy and its label belong to YouTube only, while Vimeo's choice of viewers replaces the
    // category.
    viewableCombo->setVisible(isVimeo);
    categoryCombo->setVisible(!isVimeo);
    privacyLabel->setVisible(!isVimeo);
    privacyCombo->setVisible(!isVimeo);
}

void MYoutubUpload::applyWidthRule()
{
    // Each of the four fields gets half the panel width less a scaled 100-pixel margin: a
    // 900-pixel panel at scale 1 gives 400, a 1000-pixel panel at scale 2 also gives 400.
    const int w = int(0.5 * (formPanel()->width() - 100 * uiScale()));
    setFieldWidth(w, {tagsEdit, categoryCombo, privacyCombo, viewableCombo});
}

void MYoutubUpload::sendRender(const QString& token)
{
    // Vimeo has no category list here, so "Others" is always sent in its place and the viewable
    // choice travels where YouTube's privacy goes.
    if (isVimeo)
        startUpload(token, QStringLiteral("Vimeo..."), tagsEdit->text(), viewableCombo->currentText(),
                    QStringLiteral("Others"));
    else
        startUpload(token, QStringLiteral("YouTube..."), tagsEdit->text(), privacyCombo->currentText(),
                    categoryCombo->currentText());
    qInfo() << "Upload Finished.";
    emit signalFinished(true);
}
