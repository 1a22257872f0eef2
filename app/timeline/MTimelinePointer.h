#pragma once

#include <QPointF>

#include "shell/MBaseWidget.h"

class QPushButton;

/// The timeline's play head: a narrow widget with a pointed head dragged along the ruler
/// (the base widget's onMove reports the drags), a stem that continues its line down over the
/// tracks, and a split button beside it. The split button and the stem are children of the
/// play head's parent. The owner moves the play head and keeps its current frame in it.
/// GUI thread only.
class MTimelinePointer : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MTimelinePointer(QWidget* parent = nullptr);

    /// Moves the split button to (x() + width(), its y).
    void placeSplitButton();
    /// Re-places the split button; the argument (whether the owner's split tool is enabled)
    /// has no further effect.
    void refreshSplitButton(bool splitEnabled);
    /// The lowest y a drag may take the split button to: the tracks' bottom as the owner last
    /// laid them out.
    void setSplitButtonLowestY(int y) { m_splitButtonLowestY = y; }

    QPushButton* splitButton() const { return m_splitButton; }
    QWidget* stem() const { return m_stem; }
    QWidget* handle() const { return m_handle; }
    int splitButtonY() const { return m_splitButtonY; }
    int splitButtonLowestY() const { return m_splitButtonLowestY; }

    /// The timeline frame the play head stands on (frames of 1/20 s), kept by the owner.
    qint64 currentFrame = 0;

signals:
    /// The split button was pressed: split the selected clip at the play head.
    void signalCut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool filterSplitButton(QEvent* event);
    void paintStem();

    int m_splitButtonLowestY;
    QPointF m_headPolygon[9];
    QPushButton* m_splitButton = nullptr;
    int m_splitButtonY;
    bool m_splitButtonPressed = false;
    int m_splitPressY = 0;
    QWidget* m_handle = nullptr;
    QWidget* m_stem = nullptr;
};
