#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;
class MColorSelecter;

/// A small swatch with a drop button that opens the 48-colour grid picker below it. The
/// drop button is checked while the picker is open. The picker stays alive between
/// openings (it does not delete itself on close) and goes with this widget.
class MColorSelecterComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit MColorSelecterComboBox(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    QPushButton* dropButton() const { return m_dropButton; }
    MColorSelecter* picker() const { return m_picker; }

signals:
    void CurrentColorChanged(QColor color);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void open();
    void choose(const QColor& color);

    QPushButton* m_dropButton;
    MColorSelecter* m_picker;
    QColor m_color;
    QColor m_backgroundColor;
};
