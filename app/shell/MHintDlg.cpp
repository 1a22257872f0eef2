/*
 * Builds a frameless start-up guide dialog over a background picture, sized as a 566 × 450 layout
 * times a scale fitted to the screen. The constructor creates the button row, the check box and
 * the step list, and showEvent places them at scaled offsets on each show. Close stores the check
 * box choice in the settings before closing. The guide button opens the tutorial page under the
 * configured web address.
 */
#include "shell/MHintDlg.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/ScreenFit.h"
#include "shell/SharedUtils.h"

MHintDlg::MHintDlg(QWidget* parent)
    : MBaseDialog(parent)
    , m_background(QStringLiteral(":/Skin/Guide/guide_bg.png"))
    , m_scale(fittedScale())
{
    // The picture and the steps are laid out for scale 1; larger system fonts scale the
    // whole dialog, so the step texts never get clipped.
    const double s = m_scale;
    auto scaled = [s](int value) { return int(value * s); };
    setFixedSize(scaled(566), scaled(450));
    setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    hideTitleBar();

    m_buttonPanel = new MPanel(Qt::Horizontal, centerPanel());
    m_closeButton = new QPushButton(tr("Close"), m_buttonPanel);
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(scaled(80), scaled(30));
    m_closeButton->setObjectName(QStringLiteral("HintClose"));
    m_guideButton = new QPushButton(tr("READ SETP-BY-STEP GUIDE"), m_buttonPanel);
    m_guideButton->setFlat(true);
    m_guideButton->setFixedSize(scaled(400), scaled(30));
    m_guideButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_guideButton->setObjectName(QStringLiteral("HintNav"));
    m_buttonPanel->addSpacing(scaled(60));
    m_buttonPanel->addWidget(m_closeButton);
    m_buttonPanel->addSpacing(scaled(10));
    m_buttonPanel->addWidget(m_guideButton);
    m_buttonPanel->addSpacing(scaled(60));

    m_dontShowBox = new QCheckBox(tr("Don't show this again"), centerPanel());
    m_dontShowBox->setStyleSheet(QStringLiteral(" QCheckBox::indicator {width: %1px; height:%1px;}").arg(scaled(15)));

    m_messagePanel = new MPanel(Qt::Vertical, centerPanel());
    m_messagePanel->setObjectName(QStringLiteral("msgPanel"));
    // 11 points at the interface's scale, and smaller with the guide where it had to shrink.
    const int stepPixels = qRound(11.0 * logicalDpiY() / 72.0 * s / uiScale());
    m_messagePanel->setStyleSheet(
        QStringLiteral("#msgPanel QLabel{font-size:%1px;font:bold;font-family:Microsoft YaHei;}").arg(stepPixels));
    m_messagePanel->setMarginAndSpaceing(0, 2);
    m_messagePanel->addStretch(1);
    const QStringList steps = {tr("1. Import photos and video clips"), tr("2. Add files to the Timeline"),
                               tr("3. Add Music"), tr("4. Add Transitions & Effects "),
                               tr("5. Export and Share your movie")};
    for (const QString& step : steps) {
        auto* label = new QLabel(step, m_messagePanel);
        label->setFixedSize(scaled(350), scaled(30));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_messagePanel->addWidget(label);
    }
    m_messagePanel->addStretch(1);
    m_messagePanel->setFixedHeight(scaled(200));

    connect(m_closeButton, &QPushButton::clicked, this, &MHintDlg::closeGuide);
    connect(m_guideButton, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(tutorialUrl())); });
}

double MHintDlg::fittedScale() const
{
    const QSize atScaleOne(566, 450);
    const QRect area = ScreenFit::availableArea(this);
    // The dialog may use 95 % of the available area in each direction. On a 1280 × 720 area this
    // gives min(2.15, 1.52) = 1.52, so an interface scale of 2 is reduced to 1.52.
    const double fits = qMin(area.width() * 0.95 / atScaleOne.width(), area.height() * 0.95 / atScaleOne.height());
    // An empty area keeps the interface scale, and the result is never raised above it.
    return area.isEmpty() ? uiScale() : qMin(uiScale(), fits);
}

QString MHintDlg::tutorialUrl()
{
    return g_config.webUrl + QStringLiteral("/tutorials-quick-start.html");
}

void MHintDlg::closeGuide()
{
    if (m_dontShowBox->isChecked()) {
        // -1 is the value stored for the check box; the save writes the whole configuration,
        // folder keys included.
        g_config.showStartHint = -1;
        saveConfig(QString(), true);
    }
    // Returns 1 from exec whether or not the box was checked.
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
    MBaseDialog::showEvent(e);
    const double s = m_scale;
    // Centred horizontally; the vertical offsets scale with the same factor as the background
    // layout.
    m_messagePanel->move((width() - m_messagePanel->width()) / 2, int(155 * s));
    m_buttonPanel->resize(width(), int(50 * s));
    m_buttonPanel->move(0, int(355 * s));
    m_dontShowBox->move(int(30 * s), int(405 * s));
}
