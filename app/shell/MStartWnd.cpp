/*
 * Builds the start window, where the user picks the default video aspect ratio and one of three
 * editing modes, and hands control to a mode window. Mode windows come from factories registered
 * through setModeWindowFactory() in a process-wide table. openMode() looks one up, hides the start
 * window at the right moment and shows it again when the mode window emits quit. The aspect radio
 * buttons write the choice to g_config and save it at once. The window is moved by dragging with
 * the left button and is centred each time it is shown.
 */
#include "shell/MStartWnd.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QDebug>
#include <QDesktopServices>
#include <QDesktopWidget>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

namespace {

const QString kWidePicture = QStringLiteral(":/Skin/Start/size_16x9.png");
const QString kStandardPicture = QStringLiteral(":/Skin/Start/size_4x3.png");

QHash<int, MStartWnd::ModeWindowFactory>& factories()
{
    // Function-local static created on first use, so factories can be registered before any start
    // window exists; registering a mode again replaces its factory.
    static QHash<int, MStartWnd::ModeWindowFactory> table;
    return table;
}

} // namespace

void MStartWnd::setModeWindowFactory(Mode mode, ModeWindowFactory factory)
{
    // An empty factory may be stored; openMode() treats it like a missing one.
    factories()[mode] = std::move(factory);
}

MStartWnd::MStartWnd(QWidget* parent)
    : MBaseFrame(true, parent)
{
    setFixedSize(uiScaled(900), uiScaled(490));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(false);
    setWindowTitle(g_config.appName);
    loadStyleSheet(this, QStringLiteral(":/qss/main.qss"));

    QBoxLayout* layout = getLayout(Qt::Vertical);
    layout->setContentsMargins(uiScaled(5), uiScaled(5), uiScaled(5), uiScaled(5));

    auto* topBar = new MPanel(Qt::Horizontal, this);
    topBar->setFixedHeight(uiScaled(22));
    // No margins and 10 scaled pixels between the two buttons, which the leading stretch pushes to
    // the right.
    topBar->setMarginAndSpaceing(0, uiScaled(10));
    topBar->addStretch(1);
    m_helpButton = new QPushButton(this);
    m_closeButton = new QPushButton(this);
    for (QPushButton* button : {m_helpButton.data(), m_closeButton.data()}) {
        button->setFlat(true);
        button->setFixedSize(uiScaled(20), uiScaled(20));
        topBar->addWidget(button);
    }
    m_helpButton->setObjectName(QStringLiteral("btnHelp"));
    m_closeButton->setObjectName(QStringLiteral("btnClose"));

    auto* body = new MPanel(Qt::Vertical, this);
    body->setContentsMargins(uiScaled(50), uiScaled(10), uiScaled(50), uiScaled(10));

    m_headerRow = new MPanel(Qt::Horizontal, this);
    m_headerRow->setFixedHeight(uiScaled(60));
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("StartPanelIconA"));
    m_iconLabel->setFixedSize(uiScaled(60), uiScaled(60));
    auto* titles = new MPanel(Qt::Vertical, this);
    m_bigTitle = new QLabel(tr("Vorlin Video Editor"), this);
    m_bigTitle->setObjectName(QStringLiteral("lbHeaderTitleBig"));
    m_slogan = new QLabel(tr("The world's leading movie making software"), this);
    m_slogan->setObjectName(QStringLiteral("lbHeaderTitleSmall"));
    for (QLabel* label : {m_bigTitle, m_slogan})
        label->setFixedWidth(uiScaled(800));
    titles->addWidget(m_bigTitle);
    titles->addSpacing(uiScaled(5));
    titles->addWidget(m_slogan);
    m_headerRow->addWidget(m_iconLabel);
    m_headerRow->addSpacing(uiScaled(20));
    m_headerRow->addWidget(titles);

    m_aspectPanel = new MPanel(Qt::Vertical, this);
    m_aspectPanel->setFixedHeight(uiScaled(188));
    m_aspectCaption = new QLabel(tr("Select Video Aspect Ratio"), this);
    m_aspectCaption->setObjectName(QStringLiteral("lbAspectRatio"));
    m_aspectCaption->setAlignment(Qt::AlignCenter);
    m_aspectCaption->setFixedHeight(uiScaled(50));

    auto* radioRow = new MPanel(Qt::Horizontal, this);
    m_wideButton = new QRadioButton(QStringLiteral("16:9"), this);
    m_standardButton = new QRadioButton(QStringLiteral("4:3"), this);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (QRadioButton* button : {m_wideButton.data(), m_standardButton.data()}) {
        button->setObjectName(QStringLiteral("rdbAspect"));
        group->addButton(button);
    }
    // 43 selects the 4:3 button; any other stored value, including the 169 that updateAspect()
    // writes, selects 16:9.
    if (g_config.defaultAspect == 43)
        m_standardButton->setChecked(true);
    else
        m_wideButton->setChecked(true);
    // Set directly because setChecked above runs before updateAspect is connected.
    m_aspectPicture = m_wideButton->isChecked() ? kWidePicture : kStandardPicture;
    m_aspectPanel->setBackgroundImage(m_aspectPicture);
    radioRow->addStretch(1);
    radioRow->addWidget(m_wideButton);
    radioRow->addSpacing(uiScaled(20));
    radioRow->addWidget(m_standardButton);
    radioRow->addStretch(1);

    m_leftColumn = new MPanel(Qt::Vertical, this);
    m_leftColumn->addStretch(1);
    m_leftColumn->addWidget(m_aspectPanel);
    m_leftColumn->addSpacing(uiScaled(10));
    m_leftColumn->addWidget(m_aspectCaption);
    m_leftColumn->addSpacing(uiScaled(10));
    m_leftColumn->addWidget(radioRow);
    m_leftColumn->addStretch(1);

    // Heights are in unscaled pixels and makeTile scales them, so the full tile is 20 scaled
    // pixels taller than the other two.
    m_easyTile = makeTile(80, QStringLiteral("easy"), tr("Easy Mode"), tr("Making movie with templates"));
    m_fullTile = makeTile(100, QStringLiteral("full"), tr("Full Feature"), tr("Making movie with timeline"));
    m_videoTile = makeTile(80, QStringLiteral("videotool"), tr("Video Edit"), tr("Crop,trim,watermark,music"));

    m_modeColumn = new MPanel(Qt::Vertical, this);
    m_modeColumn->addStretch(0);
    m_modeColumn->addWidget(m_easyTile);
    m_modeColumn->addSpacing(uiScaled(20));
    m_modeColumn->addWidget(m_fullTile);
    m_modeColumn->addSpacing(uiScaled(20));
    m_modeColumn->addWidget(m_videoTile);
    m_modeColumn->addStretch(0);

    m_contentRow = new MPanel(Qt::Horizontal, this);
    m_contentRow->addWidget(m_leftColumn);
    m_contentRow->addSpacing(uiScaled(20));
    m_contentRow->addWidget(m_modeColumn);

    body->addWidget(m_headerRow);
    body->addSpacing(uiScaled(20));
    body->addWidget(m_contentRow);

    layout->addWidget(topBar);
    layout->addSpacing(uiScaled(20));
    layout->addWidget(body);

    connect(m_wideButton, &QRadioButton::toggled, this, &MStartWnd::updateAspect);
    connect(m_standardButton, &QRadioButton::toggled, this, &MStartWnd::updateAspect);
    connect(m_closeButton, &QPushButton::clicked, this, &MStartWnd::closeProgram);
    connect(m_helpButton, &QPushButton::clicked, this, &MStartWnd::openHelp);
    connect(m_easyTile, &MPanel::clicked, this, [this] { openMode(EasyMode); });
    connect(m_fullTile, &MPanel::clicked, this, [this] { openMode(FullMode); });
    connect(m_videoTile, &MPanel::clicked, this, [this] { openMode(VideoMode); });

    qInfo() << "DPI:" << QApplication::desktop()->logicalDpiY();
}

MPanel* MStartWnd::makeTile(int height, const QString& name, const QString& title, const QString& subtitle)
{
    auto* tile = new MPanel(Qt::Vertical, this);
    // Width is fixed at 420 scaled pixels; only the height varies by tile.
    tile->setFixedSize(uiScaled(420), uiScaled(height));
    // Draw type 1 stretches both the normal and the hover picture over the whole tile; the hover
    // picture has the same name with "_on".
    tile->setDrawType(1);
    tile->setBackgroundImage(QStringLiteral(":/Skin/Start/btn_%1.png").arg(name),
                             QStringLiteral(":/Skin/Start/btn_%1_on.png").arg(name));
    auto* titleLabel = new QLabel(title, tile);
    titleLabel->setObjectName(QStringLiteral("lbTitleName"));
    auto* subtitleLabel = new QLabel(subtitle, tile);
    subtitleLabel->setObjectName(QStringLiteral("lbTitleNameS"));
    // Formatted with up to six significant digits, e.g. scale 1.25 gives a padding of "82.5"
    // pixels.
    const QString padding = QString::number(66 * uiScale(), 'g', 6);
    titleLabel->setStyleSheet(
        QStringLiteral("padding-left:%1px; color:#ffffff;font-size:13pt;font-weight:300px;").arg(padding));
    subtitleLabel->setStyleSheet(
        QStringLiteral("padding-left:%1px; color:#ffffff;font-size:9pt;font-weight:100px;").arg(padding));

    // The full-feature tile is taller and keeps its texts in the upper part; the video tile
    // centres them.
    const bool full = name == QLatin1String("full");
    const int outerStretch = name == QLatin1String("videotool") ? 1 : 0;
    if (full)
        tile->setMarginAndSpaceing(1, 5);
    tile->addStretch(outerStretch);
    tile->addWidget(titleLabel);
    tile->addWidget(subtitleLabel);
    if (full)
        tile->addSpacing(uiScaled(10));
    tile->addStretch(outerStretch);
    return tile;
}

MPanel* MStartWnd::modeTile(Mode mode) const
{
    switch (mode) {
    case EasyMode:
        return m_easyTile;
    case FullMode:
        return m_fullTile;
    case VideoMode:
        return m_videoTile;
    }
    // Reached only for a value outside the three named modes.
    return nullptr;
}

void MStartWnd::updateAspect()
{
    // Connected to both radio buttons' toggled signals and ignores the argument, so it may run
    // twice per switch; each run reads the 16:9 button, then writes and saves the same choice.
    const bool wide = m_wideButton->isChecked();
    m_aspectPicture = wide ? kWidePicture : kStandardPicture;
    m_aspectPanel->setBackgroundImage(m_aspectPicture);
    g_config.defaultAspect = wide ? 169 : 43;
    saveConfig(QString(), true);
    m_aspectPanel->update();
}

void MStartWnd::closeProgram()
{
    close();
    // Ends the application's event loop even if other top-level windows are still open.
    QCoreApplication::exit(0);
}

void MStartWnd::openHelp()
{
    QDesktopServices::openUrl(QUrl(g_config.webUrl));
}

void MStartWnd::openMode(Mode mode)
{
    // value() returns an empty function for a mode never registered, which the check below
    // catches.
    const ModeWindowFactory factory = factories().value(mode);
    if (!factory) {
        qInfo() << "Start:mode window not available" << int(mode);
        return;
    }
    // The full editor replaces the start window only once it has shown itself; the other
    // modes take over at once.
    if (mode != FullMode)
        hide();
    // The pointer is guarded, so the quit handler below can test whether the window still exists
    // before deleting it.
    QPointer<MBaseFrame> window = factory();
    if (mode == FullMode) {
        // Looked up at run time through the meta-object, so a window without a signalShow() signal
        // still works; the start window then hides at once.
        if (window->metaObject()->indexOfSignal("signalShow()") >= 0)
            connect(window, SIGNAL(signalShow()), this, SLOT(hide()));
        else
            hide();
    }
    // Each opened window gets its own handler: quitting shows the start window again, which
    // recentres it, and deletes the mode window later.
    connect(window, &MBaseFrame::quit, this, [this, window] {
        show();
        if (window)
            window->deleteLater();
    });
    window->show();
}

void MStartWnd::showEvent(QShowEvent* e)
{
    MBaseFrame::showEvent(e);
    // A drag cut short by hiding, e.g. when a mode opens, does not continue when the window comes
    // back.
    m_dragging = false;
    // Runs on every show, so returning from a mode window puts the start window back in the centre
    // of the screen.
    centerOnScreen(this);
}

void MStartWnd::mousePressEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton) {
        // Only a press with the left button held starts a drag; the point is global, so it stays
        // valid while the window moves.
        m_pressPos = e->globalPos();
        m_dragging = true;
    }
}

void MStartWnd::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    m_currentPos = e->globalPos();
    // Moves by the change since the last event, then makes this point the new reference, so the
    // window follows the cursor without jumps.
    move(pos() + m_currentPos - m_pressPos);
    m_pressPos = m_currentPos;
}

void MStartWnd::mouseReleaseEvent(QMouseEvent*)
{
    // Any button release ends the drag.
    m_dragging = false;
}
