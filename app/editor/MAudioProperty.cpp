/*
 * Builds the audio item's property page: five value rows in a column centred between stretches, of
 * which only the volume row and the Reset and Ok buttons stay visible. getValue fills the sliders
 * from the item with `loading` set, each slider change goes through the base valueChanged into
 * setValue, and the buttons close the page or reset it.
 */
#include "editor/MAudioProperty.h"

#include <QBoxLayout>
#include <QPushButton>

#include "editor/MValueRow.h"
#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"
#include "shell/SharedUtils.h"

namespace {

// Clamps to the int range before narrowing, because scaled qint64 values could overflow a slider
// position; a bar without a slider is left alone.
void setPosition(MValueSliderBar* bar, qint64 position)
{
    if (MSlider* slider = bar->slider())
        slider->setValue(int(qBound<qint64>(INT_MIN, position, INT_MAX)));
}

} // namespace

MAudioProperty::MAudioProperty(QWidget* parent)
    : MBaseProperty(parent)
{
    const double s = uiScale();
    auto* column = new MPanel(Qt::Vertical, this);
    column->setMarginAndSpaceing(0, int(10 * s));

    speedBar = MValueRow::makeBar(column, 10, 500, 100, QStringLiteral("x"));
    volumeBar = MValueRow::makeBar(column, 0, 100, 1, QString());
    fadeInBar = MValueRow::makeBar(column, 0, 500, 100, QStringLiteral("s"));
    fadeOutBar = MValueRow::makeBar(column, 0, 500, 100, QStringLiteral("s"));
    pitchBar = MValueRow::makeBar(column, -12, 12, 1, QString());

    auto* topRow = new MPanel(Qt::Horizontal, column);
    topRow->setFixedHeight(int(25 * s));
    auto* speedRow = new MValueRow(tr("Speed:"), speedBar, column);
    auto* volumeRow = new MValueRow(tr("Volume:"), volumeBar, column);
    auto* fadeInRow = new MValueRow(tr("FadeIn:"), fadeInBar, column);
    auto* fadeOutRow = new MValueRow(tr("FadeOut:"), fadeOutBar, column);
    auto* pitchRow = new MValueRow(tr("Pitch:"), pitchBar, column);

    MPanel* buttonRow = makeResetCancelOkRow(column, 0, &resetButton, &cancelButton, &okButton);

    column->addSpacing(int(10 * s));
    for (QWidget* row : std::initializer_list<QWidget*>{topRow, speedRow, volumeRow, fadeInRow, fadeOutRow,
                                                         pitchRow, buttonRow})
        column->addWidget(row);
    column->addSpacing(int(10 * s));
    column->addStretch(1);

    QBoxLayout* layout = getLayout(Qt::Horizontal);
    layout->addStretch(1);
    layout->addWidget(column);
    layout->addStretch(1);

    speedRow->hide();
    fadeInRow->hide();
    fadeOutRow->hide();
    pitchRow->hide();
    cancelButton->hide();

    // Each valueChanged reaches setValue, including the changes getValue makes itself; `loading`
    // keeps those from writing back into the item.
    for (MValueSliderBar* bar : {speedBar, volumeBar, fadeInBar, fadeOutBar, pitchBar})
        connect(bar->slider(), SIGNAL(valueChanged(int)), this, SLOT(valueChanged(int)));
}

void MAudioProperty::setImageData(MItemData* item, int type)
{
    showItem(item, type);
}

void MAudioProperty::getValue()
{
    if (!imageData)
        return;
    loading = true;
    // Speed and fade times go onto the sliders multiplied by 100. For example, a speed of 1
    // becomes slider position 100, and fade times are cut to whole units before scaling.
    setPosition(speedBar, qint64(imageData->speed) * 100);
    setPosition(volumeBar, imageData->volume);
    setPosition(fadeInBar, qint64(int(imageData->fadeInTime)) * 100);
    setPosition(fadeOutBar, qint64(int(imageData->fadeOutTime)) * 100);
    setPosition(pitchBar, imageData->pitchValue);
    loading = false;
}

void MAudioProperty::setValue()
{
    if (loading || !imageData)
        return;
    imageData->speed = int(speedBar->value());
    imageData->volume = int(volumeBar->value());
    imageData->fadeInTime = qint64(fadeInBar->value());
    imageData->fadeOutTime = qint64(fadeOutBar->value());
    imageData->pitchValue = int(pitchBar->value());
    emit imageData->valuedChanged(QString());
}

void MAudioProperty::btnClicked()
{
    QObject* button = sender();
    if (button == okButton) {
        setValue();
        emit closeSignal();
        // Dropped after the close signal, so that slider changes made later no longer write into
        // the closed item.
        imageData = nullptr;
    } else if (button == cancelButton) {
        emit closeSignal();
        imageData = nullptr;
    } else if (button == resetButton) {
        // Each setPosition that actually moves a slider already stores through valueChanged; the
        // setValue that follows also stores when no value changed.
        setPosition(speedBar, 100);
        setPosition(volumeBar, 100);
        setPosition(fadeInBar, 0);
        setPosition(fadeOutBar, 0);
        setPosition(pitchBar, 0);
        setValue();
    }
}
