#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QString>

#include <atomic>
#include <functional>

class QBoxLayout;
class QPropertyAnimation;
class MPanel;
class MTitleBar;

/// Base of every top-level window: a frameless frame that fades in, holds a vertical layout
/// with the program's title bar on top and a content panel below, centres itself on its
/// first show, can be resized from its border, and reports its use through the installed
/// MFrameTracer (start on the first show, exit on every close, new user 30 s after the
/// first show).
class MBaseFrame : public QFrame
{
    Q_OBJECT
public:
    /// \param fadeIn animate the window's opacity from 0 to 1 over 500 ms
    explicit MBaseFrame(bool fadeIn = true, QWidget* parent = nullptr);

    /// The window's name in usage traces ("UnNamed" unless the window sets its own).
    QString appName() const { return m_appName; }
    void setAppName(const QString& name) { m_appName = name; }
    /// Milliseconds since the epoch of the start trace; 0 until it ran. Any thread.
    qint64 startTime() const { return m_startTime.load(); }
    void setStartTime(qint64 msecsSinceEpoch) { m_startTime.store(msecsSinceEpoch); }

    /// true: the start trace of the first show; false: the exit trace of a close.
    void startGATrace(bool start);

    /// What windows ask of the online services. The shell knows nothing above it, so the
    /// program's start-up installs these; an empty member offers no update and sends no log.
    struct OnlineServices {
        std::function<bool(bool manual, QString& newVersion, QString& downloadUrl)> checkUpdate;
        std::function<void()> sendLog;
    };
    static void setOnlineServices(const OnlineServices& services);

    /// Asks the update server and the user through the installed service; true after the
    /// user's Yes, with the offered version and download address.
    bool checkUpdate(bool manual, QString& newVersion, QString& downloadUrl);

    /// A running stopwatch is restarted.
    void startStopwatch();
    /// Elapsed milliseconds (0 when not running); stops the stopwatch.
    qint64 stopStopwatch();

    MTitleBar* titleBar() const { return m_titleBar; }

signals:
    void quit();

public slots:
    /// Reports a user action of the window (the usage events).
    void traceAction(QString appName);
    /// "Send Log...": asks first; on Yes posts the day log through the installed service,
    /// which tells the user the result.
    void sendLogFile();
    /// "Online Help" and "Contact Service": opens the configured help address in the browser;
    /// tells the user, in a box titled `title`, when there is none or it cannot be opened.
    void openHelpPage(const QString& title);
    /// The frame's layout, created by the first call (horizontal for Qt::Horizontal, else
    /// vertical); later calls return it whatever the argument.
    QBoxLayout* getLayout(Qt::Orientation orientation = Qt::Vertical);
    /// Makes the title bar and the content host below it once; later calls return the
    /// first bar and ignore their arguments.
    MTitleBar* createTitleBar(QString iconObjectName = QString(), bool bMin = true, bool bMax = true,
                              bool bClose = true);
    /// A new content panel on each call; the previous one is deleted later.
    MPanel* getContentPanel(Qt::Orientation orientation = Qt::Vertical);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool m_shownOnce = false;
    std::atomic<qint64> m_startTime{0};
    QString m_appName = QStringLiteral("UnNamed");
    QPropertyAnimation* m_fadeAnimation = nullptr;
    QBoxLayout* m_layout = nullptr;
    MTitleBar* m_titleBar = nullptr;
    MPanel* m_contentPanel = nullptr;
    MPanel* m_contentHost = nullptr;
    QElapsedTimer m_stopwatch;
};
