#pragma once

#include "shell/MBaseDialog.h"

class QLabel;
class QTimer;
class WebAxWidget;

/// The sign-in window of the upload sites: a web page in a frameless dialog titled
/// "Authorize page" that reports the address of every page it finishes loading, and a page
/// that cannot be loaded. A line above the page states the time limit of the sign-in; when it
/// has passed the window reports timedOut. showFailure puts a text in place of the page. It
/// deletes itself when closed; closing it reports nothing itself (its owner watches it go).
class MLoginDlg : public MBaseDialog
{
    Q_OBJECT
public:
    /// Minimum size `width` × `height`, not scaled.
    MLoginDlg(int width, int height, QWidget* parent = nullptr);

    WebAxWidget* webView() const { return webWidget; }
    QLabel* noticeLabel() const { return notice; }
    QLabel* failureLabel() const { return failure; }

    /// How long a sign-in may take, stated in the window.
    static int signInLimitSeconds();
    /// The limit as the window states it: "10 minutes", "1 minute", "45 seconds".
    static QString signInLimitText();
    /// Tests shorten the limit (0 brings back the default).
    static void setSignInLimitSecondsForTest(int seconds);

    /// Shows `text` in place of the page and stops the time limit.
    void showFailure(const QString& text);

signals:
    void urlChanged(QString url);
    /// The page at `url` could not be loaded.
    void loadFailed(QString url);
    /// The time limit passed.
    void timedOut();

public slots:
    /// Logs "Open url:" with the address (query values removed) and loads it.
    void openUrl(QString url);

private slots:
    void on_WebBrowser_NavigateComplete(QString address);
    void on_WebBrowser_TitleChange(QString title);

private:
    WebAxWidget* webWidget;
    QLabel* notice;
    QLabel* failure;
    QTimer* limit;
};
