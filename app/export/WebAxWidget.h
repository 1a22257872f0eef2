#pragma once

#include <QWidget>

class QTimer;
class QWebEngineView;

/// The program's embedded web view (a QWebEngineView child) for sign-in pages and theme
/// samples. Pages are shown quietly: no alert, confirm or prompt boxes, no script messages,
/// certificate errors refused (the load fails, logged). While it has focus every key goes to
/// the page; keys the page leaves unhandled stop here instead of reaching the window.
class WebAxWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WebAxWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    QWebEngineView* view() const { return m_view; }

public slots:
    void Navigate(QString address);

signals:
    /// Once per finished navigation, with the address the page ended at.
    void NavigateComplete(QString url);
    /// A page could not be loaded (no network, no such host, a refused certificate …) and no
    /// other load began within half a second (an interrupted load is no failure). After
    /// NavigateComplete, with the address asked for.
    void LoadFailed(QString url);
    void TitleChange(QString title);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QWebEngineView* m_view;
    QTimer* m_failure; // reports a failed load unless another load starts first
    QString m_failedAddress;
    QString m_requested; // the address last asked for: a page that never loaded has none
};
