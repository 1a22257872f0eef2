/*
 * Runs the sign-in window: a notice line, the web view and a hidden failure label stacked in one
 * column. A single-shot timer, started in the constructor, emits timedOut when the limit passes.
 * showFailure stops that timer and swaps the web view for the failure text. Finished navigations
 * are forwarded as urlChanged, and the web widget's load failures as loadFailed.
 */
#include "export/MLoginDlg.h"

#include <QDebug>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "export/LogRedaction.h"
#include "export/WebAxWidget.h"
#include "shell/MWidgetPanel.h"

namespace {

// Long enough to type a password and answer a second factor, short enough that a sign-in
// nobody finishes does not hold the render for ever.
const int kSignInLimitSeconds = 600;
// A positive value from tests replaces the default; zero or a negative value brings
// kSignInLimitSeconds back.
int limitOverride = 0;

} // namespace

int MLoginDlg::signInLimitSeconds()
{
    return limitOverride > 0 ? limitOverride : kSignInLimitSeconds;
}

QString MLoginDlg::signInLimitText()
{
    const int seconds = signInLimitSeconds();
    // Whole minutes are stated in minutes, anything else in seconds: 600 gives "10 minutes", 60
    // gives "1 minute", 90 gives "90 seconds".
    if (seconds % 60 == 0)
        return seconds == 60 ? tr("1 minute") : tr("%1 minutes").arg(seconds / 60);
    return seconds == 1 ? tr("1 second") : tr("%1 seconds").arg(seconds);
}

void MLoginDlg::setSignInLimitSecondsForTest(int seconds)
{
    limitOverride = seconds;
}

MLoginDlg::MLoginDlg(int width, int height, QWidget* parent)
    : MBaseDialog(parent)
    , webWidget(new WebAxWidget(nullptr, {}))
    , notice(new QLabel)
    , failure(new QLabel)
    , limit(new QTimer(this))
{
    setTitle(tr("Authorize page"));
    setIconVisible(false);
    setMinVisible(false);
    setMaxVisible(true);
    setCloseVisible(true);
    setMinimumSize(width, height);
    webWidget->setMinimumSize(width, height);

    const int seconds = signInLimitSeconds();
    notice->setText(tr("Sign in within %1; after that the sign-in is given up.").arg(signInLimitText()));
    notice->setObjectName(QStringLiteral("SignInNotice"));
    notice->setContentsMargins(10, 4, 10, 4);
    failure->setObjectName(QStringLiteral("SignInFailure"));
    failure->setWordWrap(true);
    failure->setAlignment(Qt::AlignCenter);
    failure->setContentsMargins(40, 40, 40, 40);
    failure->setStyleSheet(QStringLiteral("color:#c00000; font-size:14pt;"));
    failure->hide();

    auto* panel = new MWidgetPanel(this);
    auto* page = new QWidget(panel);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(notice);
    column->addWidget(webWidget, 1);
    column->addWidget(failure, 1);
    panel->createLayout(1)->addWidget(page);
    addCenterWidget(panel);
    // Binds the on_WebBrowser_ slots to signals of a child whose object name is WebBrowser.
    QMetaObject::connectSlotsByName(this);

    connect(webWidget, &WebAxWidget::LoadFailed, this, &MLoginDlg::loadFailed);
    limit->setSingleShot(true);
    // The interval is in milliseconds: the default 600 seconds becomes 600000.
    limit->setInterval(seconds * 1000);
    connect(limit, &QTimer::timeout, this, &MLoginDlg::timedOut);
    limit->start();
}

void MLoginDlg::showFailure(const QString& text)
{
    limit->stop();
    failure->setText(text);
    webWidget->hide();
    failure->show();
}

void MLoginDlg::openUrl(QString url)
{
    // Only the address with its query values removed reaches the log; Navigate gets the full
    // address.
    qInfo().noquote() << QStringLiteral("Open url:") + withoutSecrets(url);
    webWidget->Navigate(url);
}

void MLoginDlg::on_WebBrowser_NavigateComplete(QString address)
{
    emit urlChanged(address);
}

void MLoginDlg::on_WebBrowser_TitleChange(QString title)
{
    Q_UNUSED(title);
}
