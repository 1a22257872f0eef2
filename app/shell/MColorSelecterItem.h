#pragma once

#include <QColor>
#include <QPushButton>

/// One framed colour cell (13 × 13 unless its owner resizes it); the frame turns red while
/// the pointer is over it.
class MColorSelecterItem : public QPushButton
{
    Q_OBJECT
public:
    MColorSelecterItem(const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_color;
    QColor m_borderColor;
};
