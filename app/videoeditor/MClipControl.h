#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "shell/MBaseWidget.h"

/// The range box of the trim range selector: a translucent box with a left and a right
/// handle and a border line above and below, laid over the selector's slider. It keeps the
/// chosen start, end and the video's duration in milliseconds, and `maxLength`, the pixel
/// length of the track along which it moves.
///
/// Dragging a handle resizes the box (never narrower than 36 pixels, never past 0 or
/// `maxLength`) through the queued buttonMoveEvent, then reports the new time and the
/// handle's pixel position. A click elsewhere in the box passes through to the widget under
/// it (the slider). GUI thread only.
class MClipControl : public MBaseWidget
{
    Q_OBJECT
public:
    MClipControl(int width, int height, QWidget* parent = nullptr);

    QPushButton* getLeftHandle() const { return leftHandle; }
    QPushButton* getRightHandle() const { return rightHandle; }
    int getMaxLength() const { return maxLength; }
    bool isDragging() const { return dragging; }

signals:
    void buttonMoveEvent(int newWidth, bool isLeft);
    /// The pixel position of the handle just moved.
    void valueChanged(qint64 postion);
    /// A new start (flag 0) or end (flag 1) in milliseconds.
    void clipTimeChanged(qint64 time, int flag);

public slots:
    /// A time at or after the end stores the end. With no duration the box goes to x 0;
    /// otherwise `updateUINow` lays it out (adjustClipButton(1)).
    void setStartTime(qint64 time, bool updateUINow = false);
    /// A time at or before the start stores the start. With no duration the box goes to
    /// x = maxLength; otherwise `updateUINow` lays it out (adjustClipButton(2)).
    void setEndTime(qint64 time, bool updateUINow = false);
    void setDuration(qint64 duration);
    /// A negative length stores 100.
    void setMaxLength(int maxLength);
    qint64 getStartTime();
    qint64 getEndTime();
    qint64 getDuration();
    /// Places the box from the times: flags 0 and 1 both edges, 2 only the right edge (the
    /// left stays); any other flag, or no duration, changes nothing. With `emitMsg` it
    /// reports the start (flags 0, 1) and the end (flags 0, 2).
    void adjustClipButton(int flag, bool emitMsg = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;

private slots:
    void buttonMove(int newWidth, bool isLeft);

private:
    QPushButton* makeHandle(const QString& objectName);
    QLabel* makeBorder();

    QPointer<QLabel> topBorder;
    QPointer<QLabel> bottomBorder;
    QPointer<QPushButton> leftHandle;
    QPointer<QPushButton> rightHandle;
    // --- The press that started a drag: the box's own position mapped through the box,
    // its width, right edge and x. Both handles share them.
    int pressAnchorX = 0;
    int pressWidth = 0;
    bool dragging = false;
    int maxLength = 100;
    int pressRight = 0;
    int pressLeft = 0;
    // --- Milliseconds.
    qint64 duration = 0;
    qint64 startTime = 0;
    qint64 endTime = 0;
};
