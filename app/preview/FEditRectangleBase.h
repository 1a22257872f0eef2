#pragma once

#include <QCursor>
#include <QObject>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include "preview/FKeyPoint.h"

class QMouseEvent;
class QPainter;

/// A rectangle over a picture that the user moves, resizes from its corners and edges with
/// the proportions kept, and turns about its centre. It is no widget: the owner forwards its
/// widget's presses and (while a button is held) moves, paints it into its own painter,
/// repaints on sigUpdate and shows the cursor of sigCursorShapeChanged. A gesture lasts from
/// one press to the next.
class FEditRectangleBase : public QObject
{
    Q_OBJECT
public:
    FEditRectangleBase(QRectF rect, QObject* parent);

    /// Decides what the gesture does: a key point within 5 pixels (the lower index wins), a
    /// turn when on the ring 20 pixels around the centre, else a body drag; outside, nothing.
    virtual void onMousePress(QMouseEvent* event);
    virtual void onMouseMove(QMouseEvent* event);
    /// The outline with the painter's pen, only while selected.
    virtual void paint(QPainter* painter);
    virtual void updateCenter();

    /// Refits the corners to the new size along the current sides; P0 stays. No signal.
    void setRect(QRectF rect);
    void setSelected(bool selected);
    bool isSelected() const;
    QPainterPath path() const;

signals:
    void sigUpdate();
    void sigCursorShapeChanged(QCursor cursor);

protected:
    static constexpr double kKeyPointRadius = 5;
    static constexpr double kRotateRingRadius = 20;
    static constexpr double kRotateRingTolerance = 4;
    static constexpr double kShortestDiagonal = 60; // also the shortest edge-to-edge drag

    QPointF keyPoint(int index) const; // index taken modulo 8
    void setKeyPoint(int index, QPointF point);
    void initKeyPoints();
    /// Centre, then the closed outline through the four corners.
    void rebuild();
    void updateMidpoints();
    int hitKeyPoint(QPointF point, double radius) const;
    bool isOnRotateRing(QPointF point, double radius) const;
    QCursor cursorAt(QPointF point) const;
    void applyMove();
    void dragKeyPoint(QPointF pointer);
    /// False when the step has no defined length (pointer or corner on the opposite point).
    bool dragCorner(QPointF pointer);
    bool dragEdge(QPointF pointer);
    void rotateTo(QPointF pointer);
    void rotatePoints(double degrees);

    bool selected = false;
    bool pressedInside = false;
    bool dragging = false;
    bool rotating = false;
    int keyIndex = -1;
    double angle = 0;    // degrees in [0, 360)
    QPointF pressPoint;  // during body drags and turns, the previous pointer position
    QPointF lastPoint;
    QPointF center;
    FKeyPoint keyPoints;
    QRectF rect;
    QPainterPath outline;
    QPixmap rotateCursor;
};
