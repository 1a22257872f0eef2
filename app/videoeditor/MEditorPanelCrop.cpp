/*
 * Builds and drives the crop page of the editor panel: buttons that rotate or flip the video item,
 * a resolution read-out, four spin boxes for the crop size and top-left position, and a hidden
 * aspect checkbox and border-colour row. Entering the page borrows a size box over the preview,
 * wires its sizeAndPosChangedSignal to sizeAndPosChangedSlot and places it from the item's stored
 * crop. Spin box edits then move or resize that box through the display ratios. The rotate and
 * flip buttons send a step code to the item and redraw the current frame.
 */
#include "videoeditor/MEditorPanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "shell/MColorButton.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"
#include "videoeditor/EditorCanvasUnits.h"

namespace {

// Shared by the four rotate and flip buttons: each gets its object name, no frame and a fixed
// square size of 32 scaled units.
QPushButton* flatButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setFixedSize(uiScaled(32), uiScaled(32));
    return button;
}

} // namespace

void MEditorPanel::buildCropPage()
{
    cropPage = newPage();
    cropPage->setContentsMargins(30, 10, 30, 10);
    cropPage->setMarginAndSpaceing(20, 8);
    caption(cropPage, tr("Rotate Angel:"));
    auto* rotateRow = new MPanel(Qt::Horizontal, cropPage);
    rotateLeftButton = flatButton(QStringLiteral("BtnRotate90A"), rotateRow);
    rotateLeftButton->setToolTip(tr("Rotate left"));
    rotateRightButton = flatButton(QStringLiteral("BtnRotate90B"), rotateRow);
    rotateRightButton->setToolTip(tr("Rotate right"));
    flipHButton = flatButton(QStringLiteral("BtnFlipH"), rotateRow);
    flipHButton->setToolTip(tr("Flip horizontally"));
    flipVButton = flatButton(QStringLiteral("BtnFlipV"), rotateRow);
    flipVButton->setToolTip(tr("Flip vertically"));
    rotateRow->addSpacing(uiScaled(20));
    // All four buttons go to one slot, which tells them apart by sender(), so they must stay the
    // exact objects held in the members.
    for (QPushButton* button : {rotateLeftButton.data(), rotateRightButton.data(), flipHButton.data(),
                                flipVButton.data()}) {
        rotateRow->addWidget(button);
        connect(button, &QPushButton::clicked, this, &MEditorPanel::rotateSlot);
    }
    rotateRow->addSpacing(uiScaled(20));
    cropPage->addWidget(rotateRow);
    caption(cropPage, tr("Rotate will reset other settings!"));
    cropPage->addLine(1, lineColor, 0, Qt::Horizontal);
    cropPage->addSpacing(8);

    caption(cropPage, tr("Video Resolution:"));
    resolutionLabel = new QLabel(QStringLiteral("0 x 0"), cropPage);
    resolutionLabel->setObjectName(QStringLiteral("LabelResolution"));
    resolutionLabel->setAlignment(Qt::AlignCenter);
    cropPage->addWidget(resolutionLabel);
    cropPage->addLine(1, lineColor, 0, Qt::Horizontal);
    cropPage->addSpacing(uiScaled(8));

    caption(cropPage, tr("Crop size:"));
    auto* sizeRow = new MPanel(Qt::Horizontal, cropPage);
    sizeRow->setMarginAndSpaceing(uiScaled(5), uiScaled(20));
    cropWidthSpin = new QSpinBox(sizeRow);
    cropHeightSpin = new QSpinBox(sizeRow);
    sizeRow->addStretch(1);
    sizeRow->addWidget(cropWidthSpin);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), sizeRow));
    sizeRow->addWidget(cropHeightSpin);
    sizeRow->addStretch(1);
    cropPage->addWidget(sizeRow);
    cropKeepAspect = new QCheckBox(tr("Keep Aspect Ratio"), cropPage);
    cropKeepAspect->hide();
    cropPage->addWidget(cropKeepAspect);
    cropPage->addLine(1, lineColor, 0, Qt::Horizontal);
    cropPage->addSpacing(uiScaled(8));

    caption(cropPage, tr("Crop Area Top Position:"));
    auto* positionRow = new MPanel(Qt::Horizontal, cropPage);
    positionRow->setMarginAndSpaceing(uiScaled(5), uiScaled(10));
    cropLeftSpin = new QSpinBox(positionRow);
    cropTopSpin = new QSpinBox(positionRow);
    positionRow->addStretch(1);
    positionRow->addText(QStringLiteral("("), labelColor, 10);
    positionRow->addWidget(cropLeftSpin);
    positionRow->addText(QStringLiteral(","), labelColor, 10);
    positionRow->addWidget(cropTopSpin);
    positionRow->addText(QStringLiteral(")"), labelColor, 10);
    positionRow->addStretch(1);
    cropPage->addWidget(positionRow);
    // One shared slot serves all four spins; QOverload picks the int form of valueChanged to match
    // the slot's int parameter.
    for (QSpinBox* spin : {cropWidthSpin.data(), cropHeightSpin.data(), cropLeftSpin.data(), cropTopSpin.data()}) {
        spin->setFixedWidth(uiScaled(100));
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &MEditorPanel::spinBoxValueChangedSlot);
    }

    cropPage->addSpacing(uiScaled(8));
    auto* borderRow = new MPanel(Qt::Horizontal, cropPage);
    borderRow->setMarginAndSpaceing(0, uiScaled(10));
    borderRow->setFixedHeight(uiScaled(30));
    caption(borderRow, tr("Crop Border Color:"));
    borderRow->addSpacing(uiScaled(10));
    cropBorderColorButton = new MColorButton(borderRow);
    cropBorderColorButton->setFixedWidth(uiScaled(200));
    borderRow->addWidget(cropBorderColorButton);
    borderRow->addStretch(1);
    // The border-colour row is built and added hidden, so it takes no space until shown.
    borderRow->hide();
    cropPage->addWidget(borderRow);
    cropPage->addSpacing(uiScaled(30));
}

void MEditorPanel::enterCropPage()
{
    // The box is taken once and kept; when none can be had, the page stays without one and the
    // crop is left as it was.
    if (!cropBox) {
        cropBox = takeBox();
        if (!cropBox)
            return;
        // Only for a freshly taken box: the item's crop is set to -1, -1, 0, 0 and the controls
        // are reset before the box is placed.
        videoItem->setCropRect(-1, -1, 0, 0, false);
        resetControls(0);
    }
    // The box may have served another page since: it reports to this page again.
    disconnect(cropBox, nullptr, this, nullptr);
    connect(cropBox, &MSizePanel::sizeAndPosChangedSignal, this, &MEditorPanel::sizeAndPosChangedSlot);
    // Blocks the box's signals until the method ends, so placing it below does not send
    // sizeAndPosChangedSignal back into sizeAndPosChangedSlot.
    const QSignalBlocker block(cropBox);
    // The ratios are refreshed before the box takes them, so it maps video pixels to the preview
    // at its current scale.
    syncDisplayRatios();
    cropBox->setXYRatio(displayXRatio, displayYRatio);
    cropBox->setIsText(false);
    cropBox->show();
    // The stored crop width, height and position become a rectangle against the current video
    // size; the box then takes its size before its position.
    const QRect crop = EditorCanvasUnits::cropFromReference(videoItem->cropWidth, videoItem->cropHeight,
                                                            videoItem->posX, videoItem->posY, videoSize());
    cropBox->setSize(crop.width(), crop.height());
    cropBox->setPos(crop.x(), crop.y());
}

void MEditorPanel::spinBoxValueChangedSlot(int newVal)
{
    // Spins may change before any box was taken; then there is nothing to move.
    if (!cropBox)
        return;
    const QSignalBlocker block(cropBox);
    QObject* spin = sender();
    // Spin values are video pixels and the box works in preview pixels: with displayXRatio 0.5, a
    // width of 1280 resizes the box to 640, the int cast dropping any fraction. Only the edited
    // value changes; the other keeps the box's current one.
    if (spin == cropWidthSpin)
        cropBox->resize(int(newVal * displayXRatio), cropBox->height());
    else if (spin == cropHeightSpin)
        cropBox->resize(cropBox->width(), int(newVal * displayYRatio));
    else if (spin == cropLeftSpin)
        cropBox->move(int(newVal * displayXRatio), cropBox->y());
    else if (spin == cropTopSpin)
        cropBox->move(cropBox->x(), int(newVal * displayYRatio));
}

void MEditorPanel::rotateSlot()
{
    // With no video item the buttons do nothing.
    if (!videoItem)
        return;
    QObject* button = sender();
    int step = 0;
    // Each button maps to a step code for addRotate: -90 and 90 for the two rotations, -10 for the
    // horizontal flip and -20 for the vertical one; any other sender is ignored.
    if (button == rotateLeftButton)
        step = -90;
    else if (button == rotateRightButton)
        step = 90;
    else if (button == flipHButton)
        step = -10;
    else if (button == flipVButton)
        step = -20;
    else
        return;
    // The item changes first, then the rotate change is announced and the frame redrawn so the
    // preview shows it.
    videoItem->addRotate(step);
    emit videoItem->valuedChanged(QStringLiteral("rotate"));
    previewPlayer->updateCurrentFrame();
}
