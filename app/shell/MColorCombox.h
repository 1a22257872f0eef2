#pragma once

#include <QColor>

#include "shell/MBaseWidget.h"

class QComboBox;

/// A combo box listing Qt's named colours, each entry drawn on its own colour.
class MColorCombox : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MColorCombox(QWidget* parent = nullptr);

    QComboBox* comboBox() const { return m_comboBox; }

signals:
    /// Carries an invalid colour when the current index points at no entry.
    void currentColorChanged(QColor color);

public slots:
    /// Makes the entry of that colour current (matched by value), or the first entry.
    void setColor(QColor color);

private slots:
    void combxIndexChanged(int index);

private:
    QComboBox* m_comboBox;
    QColor m_color;
};
