/*
 * Gives every top-level window its frameless shell, its layout, its title bar and content panel,
 * its first-show placement, and its usage traces and online-service calls. One shared
 * OnlineServices record, kept in a function-local static, is filled once at start-up through
 * setOnlineServices and read by every frame's checkUpdate and sendLogFile. The frame's layout is
 * made on first demand by getLayout; createTitleBar puts the bar and a content host into it, and
 * getContentPanel then places each new panel inside that host, so the title bar must be created
 * before the first content panel. The tracer is looked up at each call and may be absent.
 */
#include "shell/MBaseFrame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDebug>
#include <QDesktopServices>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "shell/MConfig.h"
#include "shell/MFrameTracer.h"
#include "shell/MPanel.h"
#include "shell/MTitleBar.h"
#include "shell/MWindowResizer.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/ScreenFit.h"
#include "shell/SharedUtils.h"

namespace {

MBaseFrame::OnlineServices& onlineServices()
{
    // Built on first use and shared by all frames; an empty member means the matching service does
    // nothing.
    static MBaseFrame::OnlineServices services;
    return services;
}

} // namespace

void MBaseFrame::setOnlineServices(const OnlineServices& services)
{
    // Replaces both members at once, so a record with only one function set clears the other.
    onlineServices() = services;
}

MBaseFrame::MBaseFrame(bool fadeIn, QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(0);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setLineWidth(0);
    setFocusPolicy(Qt::ClickFocus);
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_MouseTracking, false);

    if (fadeIn) {
        // The animation is a child of the frame and deletes itself when it stops, so the destroyed
        // connection below nulls the pointer before it could dangle.
        m_fadeAnimation = new QPropertyAnimation(this, "windowOpacity", this);
        m_fadeAnimation->setDuration(500);
        m_fadeAnimation->setStartValue(0.0);
        m_fadeAnimation->setEndValue(1.0);
        connect(m_fadeAnimation, &QObject::destroyed, this, [this] { m_fadeAnimation = nullptr; });
        m_fadeAnimation->start(QAbstractAnimation::DeleteWhenStopped);
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Logs 0 when there is no primary screen.
    qInfo() << "DPI:" << (screen ? int(screen->logicalDotsPerInchY()) : 0);

    // Registers the frame with the resizer singleton at construction, before any show.
    MWindowResizer::instance()->watch(this);
}

QBoxLayout* MBaseFrame::getLayout(Qt::Orientation orientation)
{
    // The first call fixes the orientation; the layout is given this frame as parent, so it
    // becomes the frame's own layout.
    if (!m_layout) {
        if (orientation == Qt::Horizontal)
            m_layout = new QHBoxLayout(this);
        else
            m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }
    return m_layout;
}

MTitleBar* MBaseFrame::createTitleBar(QString iconObjectName, bool bMin, bool bMax, bool bClose)
{
    if (m_titleBar)
        return m_titleBar;
    // Asks for a vertical layout, but if an earlier call already made a horizontal one, the bar
    // and host go side by side.
    QBoxLayout* layout = getLayout(Qt::Vertical);

    m_titleBar = new MTitleBar(this, this);
    m_titleBar->setObjectName(QStringLiteral("MTitleBar"));
    // Copies the title as it is now; a title set after this call is not passed on here.
    m_titleBar->setTitle(windowTitle());
    m_titleBar->setIconObjectName(iconObjectName);
    m_titleBar->setMaxVisible(bMax);
    m_titleBar->setCloseVisible(bClose);
    m_titleBar->setMinVisible(bMin);
    m_titleBar->setMinimumWidth(0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Capped at the width of the primary screen's whole virtual desktop, or left unlimited with no
    // primary screen.
    m_titleBar->setMaximumWidth(screen ? screen->virtualGeometry().width() : QWIDGETSIZE_MAX);
    m_titleBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Made without a parent; adding it to the frame's layout below reparents it to the frame.
    m_contentHost = new MPanel(Qt::Vertical, nullptr, false);
    m_contentHost->setContentsMargins(0, 0, 0, 0);
    m_contentHost->setMarginAndSpaceing(0, 0);

    layout->addWidget(m_titleBar);
    layout->addWidget(m_contentHost);
    return m_titleBar;
}

MPanel* MBaseFrame::getContentPanel(Qt::Orientation orientation)
{
    if (m_contentPanel) {
        // The old panel is only scheduled for deletion, so it still exists until control returns
        // to the event loop.
        m_contentPanel->deleteLater();
        m_contentPanel = nullptr;
    }
    // Without a title bar there is no host, and the panel goes straight into the frame's layout
    // (made vertical if it does not exist yet).
    QWidget* parent = m_contentHost ? static_cast<QWidget*>(m_contentHost) : this;
    m_contentPanel = new MPanel(orientation, parent, false);
    m_contentPanel->setContentsMargins(0, 0, 0, 0);
    m_contentPanel->setMarginAndSpaceing(0, 0);
    if (m_contentHost)
        m_contentHost->addWidget(m_contentPanel);
    else
        getLayout(Qt::Vertical)->addWidget(m_contentPanel);
    return m_contentPanel;
}

void MBaseFrame::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A window hidden and shown again keeps its place and sends no second start trace.
    if (m_shownOnce)
        return;
    // Bounds the size before centring so the centre is worked out from the final size, then pulls
    // the window back onto a screen if centring left part of it off.
    ScreenFit::boundSize(this);
    centerOnScreen(this);
    ScreenFit::keepOnScreen(this);
    m_shownOnce = true;
    startGATrace(true);
    // No context object: the new-user check runs even when this window is gone by then.
    QTimer::singleShot(30000, Qt::CoarseTimer, [] {
        if (MFrameTracer* tracer = MFrameTracer::installed())
            tracer->newUserDue();
    });
}

void MBaseFrame::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // Sent on every close, while the start trace is only sent on the first show.
    startGATrace(false);
}

void MBaseFrame::startGATrace(bool start)
{
    MFrameTracer* tracer = MFrameTracer::installed();
    if (!tracer)
        return;
    if (start)
        tracer->frameStarted(this);
    else
        tracer->frameExited(this);
}

void MBaseFrame::traceAction(QString appName)
{
    if (MFrameTracer* tracer = MFrameTracer::installed())
        tracer->actionTraced(appName);
}

bool MBaseFrame::checkUpdate(bool manual, QString& newVersion, QString& downloadUrl)
{
    const OnlineServices& services = onlineServices();
    // With no service installed this is false and both out-parameters keep their values.
    return services.checkUpdate && services.checkUpdate(manual, newVersion, downloadUrl);
}

void MBaseFrame::sendLogFile()
{
    // The log holds file names and settings of this computer: nothing leaves without a Yes.
    if (showQuestionBox(tr("Send log file"),
                        tr("Send today's log of this program to the support server? It lists the files "
                           "you worked with and the program's settings."))
        != 1)
        return;
    // A Yes with no service installed does nothing further.
    if (onlineServices().sendLog)
        onlineServices().sendLog();
}

void MBaseFrame::openHelpPage(const QString& title)
{
    // StrictMode parsing rejects malformed input; an address with no scheme parses as a path with
    // an empty host and is refused by the test below.
    const QUrl address(g_config.helpUrl.trimmed(), QUrl::StrictMode);
    const bool web = address.isValid() && !address.host().isEmpty()
        && (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http"));
    if (!web) {
        qInfo() << "Help:no usable help address configured";
        showInfoBox(title, tr("No help address is configured for this program."));
        return;
    }
    if (!QDesktopServices::openUrl(address)) {
        qInfo() << "Help:cannot open" << address.toString();
        // The box text is HTML, so the address is escaped to show characters like & and < as
        // written.
        showErrorBox(title, tr("No web browser could be opened. The help page is at:<br/><b>%1</b>")
                                .arg(address.toString().toHtmlEscaped()));
    }
}

void MBaseFrame::startStopwatch()
{
    m_stopwatch.restart();
}

qint64 MBaseFrame::stopStopwatch()
{
    // A second stop, or a stop without a start, gives 0 because invalidate below marks the
    // stopwatch as not running.
    if (!m_stopwatch.isValid())
        return 0;
    const qint64 elapsed = m_stopwatch.elapsed();
    m_stopwatch.invalidate();
    return elapsed;
}
