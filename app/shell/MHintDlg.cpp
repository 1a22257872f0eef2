#include "shell/MHintDlg.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include "shell/MConfig.h"
#include "shell/MPanel.h"

MHintDlg::MHintDlg(QWidget* parent)
    : MBaseDialog(parent)
    , m_background(QStringLiteral(":/Skin/Guide/guide_bg.png"))
{
    setFixedSize(566, 450);
    setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    hideTitleBar();

    m_buttonPanel = new MPanel(Qt::Horizontal, centerPanel());
    m_closeButton = new QPushButton(tr("Close"), m_buttonPanel);
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(80, 30);
    m_closeButton->setObjectName(QStringLiteral("HintClose"));
    m_guideButton = new QPushButton(tr("READ SETP-BY-STEP GUIDE"), m_buttonPanel);
    m_guideButton->setFlat(true);
    m_guideButton->setFixedSize(400, 30);
    m_guideButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_guideButton->setObjectName(QStringLiteral("HintNav"));
    m_buttonPanel->addSpacing(60);
    m_buttonPanel->addWidget(m_closeButton);
    m_buttonPanel->addSpacing(10);
    m_buttonPanel->addWidget(m_guideButton);
    m_buttonPanel->addSpacing(60);

    m_dontShowBox = new QCheckBox(tr("Don't show this again"), centerPanel());
    m_dontShowBox->setStyleSheet(QStringLiteral(" QCheckBox::indicator {width: %1px; height:%1px;}").arg(15));

    m_messagePanel = new MPanel(Qt::Vertical, centerPanel());
    m_messagePanel->setObjectName(QStringLiteral("msgPanel"));
    m_messagePanel->setStyleSheet(
        QStringLiteral("#msgPanel QLabel{font-size:%1pt;font:bold;font-family:Microsoft YaHei;}").arg(11));
    m_messagePanel->setMarginAndSpaceing(0, 2);
    m_messagePanel->addStretch(1);
    const QStringList steps = {tr("1. Import photos and video clips"), tr("2. Add files to the Timeline"),
                               tr("3. Add Music"), tr("4. Add Transitions & Effects "),
                               tr("5. Export and Share your movie")};
    for (const QString& step : steps) {
        auto* label = new QLabel(step, m_messagePanel);
        label->setFixedSize(350, 30);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_messagePanel->addWidget(label);
    }
    m_messagePanel->addStretch(1);
    m_messagePanel->setFixedHeight(200);

    connect(m_closeButton, &QPushButton::clicked, this, &MHintDlg::closeGuide);
    connect(m_guideButton, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(tutorialUrl())); });
}

QString MHintDlg::tutorialUrl()
{
    return g_config.webUrl + QStringLiteral("/tutorials-quick-start.html");
}

void MHintDlg::closeGuide()
{
    if (m_dontShowBox->isChecked()) {
        g_config.showStartHint = -1;
        saveConfig(QString(), true);
    }
    done(1);
}

void MHintDlg::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QPainter painter(this);
    painter.drawPixmap(rect(), m_background);
}

void MHintDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_messagePanel->move((width() - m_messagePanel->width()) / 2, 155);
    m_buttonPanel->resize(width(), 50);
    m_buttonPanel->move(0, 355);
    m_dontShowBox->move(30, 405);
}
