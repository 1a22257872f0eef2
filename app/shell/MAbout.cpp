#include "shell/MAbout.h"

#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>

#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

namespace {

// The style's link blue stands at 4.45:1 on the dialogs' teal; this one at 6.4:1.
const QString kLinkColor = QStringLiteral("#00209f");

QLabel* linkLabel(const QString& target, const QString& text, QWidget* parent)
{
    // The three arguments fill %1, %2 and %3 in order. The target goes into href, the colour into
    // the style attribute and the text between the tags.
    auto* label =
        new QLabel(QStringLiteral("<a href='%1' style='color:%3;'>%2</a>").arg(target, text, kLinkColor), parent);
    // A click hands the target to the desktop, so the mailto targets open a mail client.
    label->setOpenExternalLinks(true);
    return label;
}

} // namespace

MAbout::MAbout(QWidget* parent)
    : MBaseDialog(parent)
{
    const double s = uiScale();
    setTitle(tr("About ") + g_config.appName);
    setFixedSize(int(600 * s), int(350 * s));
    setIconVisible(false);
    setMinVisible(false);
    setMaxVisible(false);

    auto* grid = new QGridLayout();
    setCenterLayout(grid);

    auto* banner = new QLabel(g_config.appName, this);
    banner->setObjectName(QStringLiteral("aboutImage"));
    // The banner is the dialog's width less 60 scaled pixels: at a scale of 1, 600 - 60 = 540.
    banner->setFixedSize(width() - int(60 * s), int(50 * s));
    banner->setAlignment(Qt::AlignCenter);

    // The two trailing blanks keep each right-aligned caption apart from the value in the next
    // column.
    auto caption = [this](const QString& text) { return new QLabel(text + QStringLiteral("  "), this); };
    QLabel* versionCaption = caption(tr("Version:"));
    QLabel* webCaption = caption(tr("Website:"));
    QLabel* supportCaption = caption(tr("Support Email:"));
    QLabel* salesCaption = caption(tr("Sales Email:"));

    auto* version = new QLabel(fileVersionString(QCoreApplication::applicationFilePath()), this);
    QLabel* web = linkLabel(g_config.webUrl, g_config.webUrl, this);
    QLabel* support = linkLabel(QStringLiteral("mailto:") + g_config.supportEmail, g_config.supportEmail, this);
    QLabel* sales = linkLabel(QStringLiteral("mailto:") + g_config.salesEmail, g_config.salesEmail, this);

    auto* notice = new QLabel(QStringLiteral("      ")
                                  + tr("Copyright (C) %1 Vorlin. All rights reserved.").arg(QDate::currentDate().year()),
                              this);

    const int margin = int(10 * s);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->addWidget(banner, 0, 0, 1, 3, Qt::AlignCenter);
    const QList<QPair<QLabel*, QLabel*>> rows = {
        {versionCaption, version}, {webCaption, web}, {supportCaption, support}, {salesCaption, sales}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows[row].first, row + 1, 0, Qt::AlignRight);
        grid->addWidget(rows[row].second, row + 1, 1, Qt::AlignLeft);
    }
    grid->addWidget(notice, 5, 0, 1, 3, Qt::AlignLeft);
    // Column 2 holds only the spanning banner and notice. Its stretch of 6 against column 0's 1
    // takes most of the spare width, which pulls the caption and value pairs toward the left.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 6);

    setButtonType(2);
}
