/*
 * Builds the Facebook upload page on the shared UploadPage form. It places the base's title,
 * quality, description and target fields in a single-column grid, keeps their width at a third of
 * the page on each resize, and starts an upload with the token it is given.
 */
#include "export/MFaceBookUpload.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "export/MYouTubeAPI.h"
#include "shell/MPanel.h"

namespace {

const int kFacebook = 1;

} // namespace

MFaceBookUpload::MFaceBookUpload(int width, int height, qint64 duration, QWidget* parent, bool pageFlag)
    : UploadPage(width, height, kFacebook, duration, parent, QStringLiteral("lbFaceBookLogo"),
                 QStringLiteral("btnSignFacebook"))
    , pageFlag(pageFlag)
{
    build();
    // The rule runs on each resize, so the fields follow the page's width.
    connect(this, &MBaseWidget::onResize, this, &MFaceBookUpload::applyWidthRule);
    // Kept for the life of the process: a page may go while its upload still reports.
    attachApi(new MYouTubeAPI(), Qt::AutoConnection);
}

void MFaceBookUpload::build()
{
    MPanel* panel = formPanel();
    QGridLayout* grid = formGrid();
    grid->addWidget(new QLabel(tr("You can upload video to Facebook"), panel), 0, 0, 1, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Title:"), panel), 1, 0, Qt::AlignLeft);
    grid->addWidget(titleLine(), 2, 0);
    grid->addWidget(new QLabel(tr("Quality:"), panel), 3, 0);
    grid->addWidget(qualityBox(), 4, 0);
    grid->addWidget(new QLabel(tr("Description:"), panel), 5, 0);
    grid->addWidget(descriptionText(), 6, 0, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(targetInfoLabel(), 7, 0, 1, 2, Qt::AlignTop | Qt::AlignLeft);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    // Row 7 takes the spare height, so the rows above stay packed at the top.
    grid->setRowStretch(7, 1);
}

void MFaceBookUpload::applyWidthRule(int width, int height)
{
    Q_UNUSED(height);
    // A page 900 wide gives fields 300 wide.
    setFieldWidth(width / 3, {});
}

void MFaceBookUpload::sendRender(const QString& token)
{
    // The label and "public" are fixed: every upload from this page sends the same ones.
    startUpload(token, QStringLiteral("FaceBook..."), QString(), QStringLiteral("public"), QString());
}
