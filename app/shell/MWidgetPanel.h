#pragma once

#include <QWidget>

class QLayout;

/// A bare translucent frameless panel that makes one layout of a chosen kind (the sign-in
/// dialog of the upload pages holds its browser page in one).
class MWidgetPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MWidgetPanel(QWidget* parent = nullptr);

    void setTranslucent(bool on);
    /// Creates and installs a layout: 0 vertical, 1 horizontal, 2 grid, 3 stacked. Any other
    /// kind creates nothing and returns null. A panel takes only one layout: a second call
    /// creates one that Qt refuses.
    QLayout* createLayout(int kind);
};
