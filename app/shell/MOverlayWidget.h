#pragma once

#include <QWidget>

/// A translucent widget that covers another one: it takes the target's geometry and shows
/// or hides with the target's activation and window state. The overlay and its target must
/// share a coordinate system (the same parent, or both top-level).
class MOverlayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MOverlayWidget(QWidget* parent = nullptr);

    /// Follows `target` from now on (installs itself as the target's event filter).
    void setTargetWidget(QWidget* target);
    QWidget* targetWidget() const { return m_target; }

    /// Takes the target's geometry and shows.
    virtual void showOverlay();
    /// true: translucent, frameless, opacity 0.8; false: clears both (the opacity stays).
    void setTransparent(bool on);
    void setOpacity(float opacity);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void followActivation();

    QWidget* m_target = nullptr;
};
