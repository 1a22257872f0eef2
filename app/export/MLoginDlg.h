#pragma once

#include "shell/MBaseDialog.h"

class WebAxWidget;

/// The sign-in window of the upload sites: a web page in a frameless dialog titled
/// "Authorize page" that reports the address of every page it finishes loading. It deletes
/// itself when closed; closing it reports nothing, so an abandoned sign-in simply ends.
class MLoginDlg : public MBaseDialog
{
    Q_OBJECT
public:
    /// Minimum size `width` × `height`, not scaled.
    MLoginDlg(int width, int height, QWidget* parent = nullptr);

    WebAxWidget* webView() const { return webWidget; }

signals:
    void urlChanged(QString url);

public slots:
    /// Logs "Open url:" with the address (query values removed) and loads it.
    void openUrl(QString url);

private slots:
    void on_WebBrowser_NavigateComplete(QString address);
    void on_WebBrowser_TitleChange(QString title);

private:
    WebAxWidget* webWidget;
};
