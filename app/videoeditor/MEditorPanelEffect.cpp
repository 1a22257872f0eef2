/*
 * Builds the effect page: six slider bars for brightness, contrast, saturation, temperature, speed
 * and stabilization, laid out from one table, and a combo of preset filters. Every bar reports to
 * the shared valueChanged slot. Choosing a preset stores its filter id on the video item,
 * announces the change, and rebuilds and redraws the preview.
 */
#include "videoeditor/MEditorPanel.h"

#include <QComboBox>
#include <QListView>

#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"
#include "shell/SharedUtils.h"

void MEditorPanel::buildEffectPage()
{
    effectPage = newPage();
    effectPage->setContentsMargins(uiScaled(30), uiScaled(10), uiScaled(30), uiScaled(10));
    effectPage->setMarginAndSpaceing(uiScaled(20), uiScaled(5));

    // One table row per bar: the member to fill, the untranslated caption, the bar's step and its
    // slider range.
    struct BarSpec {
        QPointer<MValueSliderBar>* bar;
        const char* caption;
        int step;
        int minimum;
        int maximum;
    };
    const BarSpec bars[] = {
        {&brightnessBar, QT_TR_NOOP("Brightness:"), 1, -255, 255},
        {&contrastBar, QT_TR_NOOP("Contrast:"), 1, -100, 100},
        {&saturationBar, QT_TR_NOOP("Saturation:"), 1, -100, 100},
        {&temperatureBar, QT_TR_NOOP("Temperature:"), 1, -100, 100},
        {&speedBar, QT_TR_NOOP("Speed:"), 10, 5, 50},
        {&stabilizationBar, QT_TR_NOOP("Stabilization:"), 1, 0, 50},
    };
    // Each bar is stored through its member pointer, so the connect loop below and the rest of the
    // panel reach it by name.
    for (const BarSpec& row : bars) {
        caption(effectPage, tr(row.caption));
        auto* bar = new MValueSliderBar(effectPage, row.step, QString(), barSpacing);
        bar->slider()->setRange(row.minimum, row.maximum);
        bar->setValue(0);
        *row.bar = bar;
        effectPage->addWidget(bar);
        effectPage->addSpacing(uiScaled(10));
    }
    speedBar->setValue(1);
    // Connections are made only after every bar holds its start value, so building the page calls
    // no slot.
    for (const BarSpec& row : bars)
        connect((*row.bar)->slider(), &QSlider::valueChanged, this, &MEditorPanel::valueChanged);

    auto* presetRow = new MPanel(Qt::Horizontal, effectPage);
    caption(presetRow, tr("Effect:"));
    presetRow->addSpacing(uiScaled(5));
    effectCombo = new QComboBox(presetRow);
    effectCombo->setFixedWidth(uiScaled(200));
    effectCombo->setView(new QListView(effectCombo));
    effectCombo->setEditable(false);
    const std::pair<const char*, const char*> presets[] = {
        {QT_TR_NOOP("No Effect"), ""},          {QT_TR_NOOP("Black and White"), "Filter010"},
        {QT_TR_NOOP("Old Film"), "Filter035"},  {QT_TR_NOOP("Embossment"), "Filter114"},
        {QT_TR_NOOP("Pencil"), "Filter117"},    {QT_TR_NOOP("Glow"), "Filter027"},
        {QT_TR_NOOP("Haze"), "Filter076"},      {QT_TR_NOOP("Motion Blur"), "Filter052"},
    };
    // Each entry shows its translated name and carries its filter id as item data, which
    // effectChosen reads back.
    for (const auto& preset : presets)
        effectCombo->addItem(tr(preset.first), QString::fromLatin1(preset.second));
    effectCombo->setCurrentIndex(0);
    presetRow->addWidget(effectCombo);
    presetRow->addSpacing(uiScaled(50));
    effectPage->addWidget(presetRow);
    effectPage->addSpacing(uiScaled(50));
    // Connected after index 0 is chosen, so the initial selection applies no effect.
    connect(effectCombo, &QComboBox::currentTextChanged, this, &MEditorPanel::effectChosen);
}

void MEditorPanel::effectChosen()
{
    if (!videoItem)
        return;
    // The id comes from the item data, not the shown text, so a translation does not change what
    // is stored.
    videoItem->effectId = effectCombo->currentData().toString();
    emit videoItem->valuedChanged(QStringLiteral("effect"));
    // The engine lays out its filter programs in a rebuild (EditorPreview); the video's open
    // decoder is kept.
    rebuildPreview();
    previewPlayer->updateCurrentFrame();
}
