#pragma once

#include <QPoint>

#include "shell/MOverlayWidget.h"

/// An overlay that dims what it covers and walks a beginner through three steps with
/// balloon tips; each press advances one step, and the step after the last closes it.
class MHintPanel : public MOverlayWidget
{
    Q_OBJECT
public:
    explicit MHintPanel(QWidget* parent = nullptr);

    /// Sets the global position of step 0, 1 or 2; other indexes are ignored.
    void setStepPos(int x, int y, int index);
    QPoint stepPos(int index) const;
    int step() const { return m_step; }
    /// Shows step n (0..2) as a tip; n > 2 ends the walk and closes the panel.
    void showStep(int step);

signals:
    void signalStep(int step);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int m_step = 0;
    QPoint m_stepPos[3];
};
