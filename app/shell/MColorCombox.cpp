/*
 * Fills a combo box with Qt's named colours, each entry carrying its colour as user data and as
 * its background. setColor and the index-change slot call each other: setColor moves the index,
 * the slot reads the entry's colour and calls setColor again, and the index check stops the loop.
 */
#include "shell/MColorCombox.h"

#include <QComboBox>
#include <QListView>

MColorCombox::MColorCombox(QWidget* parent)
    : MBaseWidget(parent)
{
    m_comboBox = new QComboBox(this);
    m_comboBox->setView(new QListView);
    const QStringList names = QColor::colorNames();
    for (const QString& name : names) {
        const QColor color(name);
        m_comboBox->addItem(name, color);
        // Same colour as data and as the entry's background, so each entry is drawn on the colour
        // it names.
        m_comboBox->setItemData(m_comboBox->count() - 1, color, Qt::BackgroundRole);
    }
    // Connected after the fill, so the index change caused by the first addItem does not reach
    // this widget.
    connect(m_comboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(combxIndexChanged(int)));
}

void MColorCombox::setColor(QColor color)
{
    m_color = color;
    int index = 0;
    for (int i = 0; i < m_comboBox->count(); ++i) {
        // The first entry with an equal colour wins; where two names share a colour, choosing the
        // later name moves the selection to the earlier one.
        if (m_comboBox->itemData(i, Qt::UserRole).value<QColor>() == color) {
            index = i;
            break;
        }
    }
    // Guarded: changing the index calls back into setColor through combxIndexChanged.
    if (m_comboBox->currentIndex() != index)
        m_comboBox->setCurrentIndex(index);
}

void MColorCombox::combxIndexChanged(int index)
{
    const QVariant data = m_comboBox->itemData(index, Qt::UserRole);
    const QColor color = data.canConvert<QColor>() ? data.value<QColor>() : QColor();
    // A colour that matches no entry falls back to the first entry in setColor.
    if (color.isValid())
        setColor(color);
    emit currentColorChanged(color);
}
