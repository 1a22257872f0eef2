#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>

class QBoxLayout;

/// Base of most panels of the program: a frameless child widget that deletes itself when
/// closed, paints its style-sheet background, builds a selector-less style sheet from a
/// background colour, a border and a corner radius, and reports left presses, shows,
/// resizes and (when movable) drags as signals. It never scales the pixel values it is
/// given: callers multiply by uiScale() themselves.
///
/// The translucent background is switched OFF at construction; owners that want it call
/// setTranslucent(true). (Some callers' notes describe it as on by default; it is not.)
class MBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MBaseWidget(QWidget* parent = nullptr);
    /// Fixes the width when width > 0 and the height when height > 0.
    MBaseWidget(int width, int height, QWidget* parent = nullptr);

    /// The widget's box layout, created by the first call (1 horizontal, else vertical,
    /// zero margins and spacing); later calls return it whatever the argument.
    QBoxLayout* getLayout(int orientation);
    /// Adds to getLayout(1) with stretch 0.
    void addWidget(QWidget* w);

    void setTranslucent(bool on);
    /// Off: the event handlers no longer run QWidget's default handlers (signals still go).
    void setBaseEventsEnabled(bool on);

    void setBackgroundColor(const QColor& color);
    /// \param style 0 solid, any other value dashed
    void setBorder(int width, const QColor& color, int style);
    /// A negative radius writes none.
    void setBorderRadius(int radius);
    /// Installs the style sheet built from the settings; an empty one leaves the current sheet.
    void updateStyle();

    /// x() + p.x() − press x − offset, never below 0.
    int dragLeft(const QPoint& p, int offset) const;
    /// y() + p.y() − press y − offset, never below 0.
    int dragTop(const QPoint& p, int offset) const;

    /// The local point of the last left press, rounded to whole pixels.
    QPoint pressPoint() const { return m_pressPoint; }

    /// A running stopwatch is restarted.
    void startStopwatch();
    /// Elapsed milliseconds (0 when not running); stops the stopwatch.
    qint64 stopStopwatch();

signals:
    void clicked();
    void onShow(int width, int height);
    void onResize(int width, int height);
    /// Proposed top-left while a movable widget is dragged; the receiver moves the widget.
    void onMove(double newX, double newY);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

    /// Draws the style sheet's background, border and radius (QStyle::PE_Widget).
    void paintStyleBackground();

    // Subclasses set these directly (the timeline's play-head makes itself movable).
    bool m_dragging = false;
    bool m_pressed = false;
    QPoint m_pressPoint;
    bool m_movable = false;
    bool m_baseEvents = true;
    QPoint m_dragPosition;

private:
    void initWidget();

    QBoxLayout* m_layout = nullptr;
    QColor m_borderColor;
    QColor m_backgroundColor;
    int m_borderWidth = 1;
    int m_borderStyle = 0;
    int m_radius = -1;
    QElapsedTimer m_stopwatch;
};
