#pragma once

#include <QFont>
#include <QObject>

class QWidget;

// Keeps a widget's text whole where its layout gives it less width than the text needs at the
// font it was designed with (a large font on a small screen): the font shrinks until the text
// fits and grows back to the designed size once there is room again.
class FontFitter : public QObject
{
public:
    // Fits the "text" of `widget` (a label or a button) into its contents' width less `beside`,
    // the room the widget needs for what is not text (a check box's indicator, a button's
    // padding), from the time it is shown.
    static void keep(QWidget* widget, int beside = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FontFitter(QWidget* widget, int beside);
    void fit();

    QWidget* m_widget;
    QFont m_designed;
    int m_beside;
};
