/*
 * Wraps a QWebEngineView in a frameless widget whose page suppresses script dialogs and console
 * output and refuses certificate errors. Navigate records the requested address and loads it; each
 * loadFinished emits NavigateComplete, and a failed one starts a half-second single-shot timer
 * that emits LoadFailed unless a new load starts first and stops it. Key events that reach the
 * widget itself are accepted so they go no further up.
 */
#include "export/WebAxWidget.h"

#include <QDebug>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "export/LogRedaction.h"

namespace {

// A page that never opens a box of its own and never accepts a bad certificate.
class QuietPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    // Returning false answers a confirm as cancelled and a prompt as declined.
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    bool certificateError(const QWebEngineCertificateError& error) override
    {
        qInfo().noquote() << QStringLiteral("Web:certificate refused for %1: %2")
                                 .arg(withoutSecrets(error.url().toString()), error.errorDescription());
        // False rejects the certificate, so the load fails and loadFinished arrives with ok false.
        return false;
    }
};

} // namespace

WebAxWidget::WebAxWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::FramelessWindowHint)
    , m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("WebBrowser"));
    setWindowModality(Qt::NonModal);
    setFocusPolicy(Qt::WheelFocus);
    m_view->setPage(new QuietPage(m_view));
    m_view->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    m_view->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    setFocusProxy(m_view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_failure = new QTimer(this);
    m_failure->setSingleShot(true);
    m_failure->setInterval(500);
    connect(m_failure, &QTimer::timeout, this, [this] { emit LoadFailed(m_failedAddress); });
    // A new load, such as a redirect after a failed one, cancels the pending failure report.
    connect(m_view, &QWebEngineView::loadStarted, m_failure, &QTimer::stop);
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        const QString address = m_view->url().toString();
        emit NavigateComplete(address);
        if (!ok) {
            // The view's address is empty when no page ever loaded, so the address last requested
            // is reported instead.
            m_failedAddress = address.isEmpty() ? m_requested : address;
            m_failure->start();
        }
    });
    connect(m_view, &QWebEngineView::titleChanged, this, &WebAxWidget::TitleChange);
}

void WebAxWidget::Navigate(QString address)
{
    m_requested = address;
    m_view->load(QUrl(address));
}

void WebAxWidget::keyPressEvent(QKeyEvent* event)
{
    // Accepted so keys the page left unhandled stop here and never reach the parent window.
    event->accept();
}

void WebAxWidget::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}
