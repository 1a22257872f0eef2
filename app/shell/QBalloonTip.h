#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

class QMovie;

namespace vorlin {

/// The program's one speech-bubble tip: a frameless pale-yellow popup with rounded corners
/// and an arrow pointing at a screen position, holding a title and a message or an
/// animation. At most one tip is on screen: a new one replaces it. It closes when pressed,
/// when its time runs out (unless the pointer rests on it), or when replaced; closing
/// deletes it.
///
/// Kept in our namespace: Qt has a private class of the same name inside QtWidgets.
class QBalloonTip : public QWidget
{
    Q_OBJECT
public:
    /// Replaces any tip on screen with a text tip.
    /// \param icon    0 none, 1 information, 2 warning, 3 critical
    /// \param timeout milliseconds; 0 keeps the tip until it is closed, negative means 10000
    static void showTip(int icon, const QString& title, const QString& message, const QPoint& globalPos,
                        int timeout, bool showArrow);
    /// Replaces any tip on screen with one that plays `movie` (not owned) at width × height.
    static void showMovieTip(QMovie* movie, int width, int height, const QPoint& globalPos, int timeout,
                             bool showArrow);
    /// Hides and deletes the tip on screen, if any.
    static void hideTip();
    /// The tip on screen, or null.
    static QBalloonTip* current();

    QBalloonTip(int icon, const QString& title, const QString& message);
    QBalloonTip(QMovie* movie, int width, int height);
    ~QBalloonTip() override;

    /// Places the tip so that its arrow points at `pos` (global), shapes it and shows it;
    /// msecs > 0 starts its timer.
    void showAt(const QPoint& pos, int msecs, bool showArrow);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    static void install(QBalloonTip* tip, const QPoint& pos, int timeout, bool showArrow);

    QPixmap m_face;
    int m_timerId = -1;
    QMovie* m_movie = nullptr;

    static QBalloonTip* s_current;
};

} // namespace vorlin
