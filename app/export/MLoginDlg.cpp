#include "export/MLoginDlg.h"

#include <QDebug>
#include <QHBoxLayout>

#include "export/LogRedaction.h"
#include "export/WebAxWidget.h"
#include "shell/MWidgetPanel.h"

MLoginDlg::MLoginDlg(int width, int height, QWidget* parent)
    : MBaseDialog(parent)
    , webWidget(new WebAxWidget(nullptr, {}))
{
    setTitle(tr("Authorize page"));
    setIconVisible(false);
    setMinVisible(false);
    setMaxVisible(true);
    setCloseVisible(true);
    setMinimumSize(width, height);
    webWidget->setMinimumSize(width, height);

    auto* panel = new MWidgetPanel(this);
    panel->createLayout(1)->addWidget(webWidget);
    addCenterWidget(panel);
    QMetaObject::connectSlotsByName(this);
}

void MLoginDlg::openUrl(QString url)
{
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
