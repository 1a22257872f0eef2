/*
 * Builds and drives the editor panel's watermark page: a row of add and remove buttons, a list of
 * watermark records, and an options box with start and end times, a transparence slider, and a
 * stacked page holding size spin boxes for pictures or font controls for text. Adding a watermark
 * creates an MItemData, stores it in itemMap under its id, appends a list row and rebuilds the
 * preview. Clicking a row shows that record in a size box taken from the panel and loads the
 * controls from it. Control changes write back into the record, and for text into the first
 * dialogue of its script, whose text is then written out again. watermarkBoxFinished stores the
 * box's final geometry in the current record.
 */
#include "videoeditor/MEditorPanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTimeEdit>

#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MAssInfo.h"
#include "project/MDialogue.h"
#include "project/MItemData.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MColorButton.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"
#include "videoeditor/EditorTimes.h"
#include "videoeditor/EditorCanvasUnits.h"

using EditorTimes::msOfTime;
using EditorTimes::timeOfMs;

namespace {

// The box of a picture that has no overlay size yet.
constexpr int kUnsizedPictureSide = 200;

// Makes a flat 28 by 28 button with an object name and tool tip; this fixed size is not passed
// through uiScaled, unlike the page's margins.
QPushButton* watermarkButton(const QString& objectName, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setFixedSize(28, 28);
    button->setToolTip(toolTip);
    return button;
}

// Gives the first dialogue of the record's script, or null when the record, its script or its
// dialogue list is missing. Each text edit below goes through this, so a text record without a
// dialogue only has its own fields updated.
MDialogue* firstLine(MItemData* record)
{
    return record && record->assInfo && !record->assInfo->dialogues.isEmpty() ? record->assInfo->dialogues.first()
                                                                              : nullptr;
}

} // namespace

void MEditorPanel::buildWatermarkPage()
{
    watermarkPage = newPage();
    watermarkPage->setContentsMargins(uiScaled(30), uiScaled(10), uiScaled(30), uiScaled(10));
    watermarkPage->setMarginAndSpaceing(uiScaled(20), uiScaled(5));

    auto* buttonRow = new MPanel(Qt::Horizontal, watermarkPage);
    buttonRow->setMarginAndSpaceing(0, uiScaled(5));
    addTextWatermarkButton = watermarkButton(QStringLiteral("btnAddTextWM"), tr("Add text watermark"), buttonRow);
    addPictureWatermarkButton =
        watermarkButton(QStringLiteral("btnAddPicWM"), tr("Add picture and video watermark"), buttonRow);
    removeWatermarkButton = watermarkButton(QStringLiteral("btnRemove"), tr("Remove watermark"), buttonRow);
    buttonRow->addWidget(addTextWatermarkButton);
    buttonRow->addSpacing(uiScaled(10));
    buttonRow->addWidget(addPictureWatermarkButton);
    buttonRow->addSpacing(uiScaled(10));
    buttonRow->addWidget(removeWatermarkButton);
    buttonRow->addStretch(1);
    watermarkPage->addWidget(buttonRow);

    // Starts with no rows and one column. watermarkRowClicked finds a row's record by the id
    // string stored in column 0 under Qt::UserRole.
    watermarkModel = new QStandardItemModel(0, 1, this);
    watermarkList = addRecordList(watermarkPage, watermarkModel, uiScaled(100));

    watermarkOptionsBox = new QGroupBox(tr("Watermark Options"), watermarkPage);
    auto* boxLayout = new QVBoxLayout(watermarkOptionsBox);
    boxLayout->setContentsMargins(0, uiScaled(5), 0, uiScaled(5));
    boxLayout->setSpacing(0);
    auto* inner = new MPanel(Qt::Vertical, watermarkOptionsBox);
    inner->setMarginAndSpaceing(uiScaled(10), uiScaled(15));
    boxLayout->addWidget(inner);

    watermarkStartEdit = addTimeRow(inner, tr("Start:"));
    watermarkEndEdit = addTimeRow(inner, tr("End:"));

    auto* transparenceRow = new MPanel(Qt::Vertical, inner);
    transparenceRow->setFixedHeight(uiScaled(60));
    caption(transparenceRow, tr("Transparence:"));
    transparenceRow->addSpacing(uiScaled(5));
    // The slider covers 0 to 100 percent. Picture records store the value directly; text records
    // turn it into the dialogue's alpha in transparenceMoved.
    transparenceBar = new MValueSliderBar(transparenceRow, 1, QStringLiteral("%"), barSpacing);
    transparenceBar->slider()->setRange(0, 100);
    transparenceRow->addWidget(transparenceBar);
    inner->addWidget(transparenceRow);

    auto* stackPanel = new MPanel(Qt::Vertical, inner);
    // Page 0 is the size page and page 1 the font page, from the order of the addWidget calls
    // below; showWatermark picks the page by record type.
    watermarkStack = new QStackedLayout;
    stackPanel->addStackedLayout(watermarkStack);
    inner->addWidget(stackPanel);
    inner->addStretch(1);

    auto* sizePage = new MPanel(Qt::Vertical, stackPanel);
    sizePage->setMarginAndSpaceing(0, uiScaled(10));
    auto* sizeRow = new MPanel(Qt::Horizontal, sizePage);
    sizeRow->setMarginAndSpaceing(uiScaled(5), uiScaled(20));
    watermarkWidthSpin = new QSpinBox(sizeRow);
    watermarkHeightSpin = new QSpinBox(sizeRow);
    for (QSpinBox* spin : {watermarkWidthSpin.data(), watermarkHeightSpin.data()})
        spin->setFixedWidth(uiScaled(100));
    sizeRow->addStretch(1);
    sizeRow->addWidget(watermarkWidthSpin);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), sizeRow));
    sizeRow->addWidget(watermarkHeightSpin);
    sizeRow->addStretch(1);
    sizePage->addWidget(sizeRow);
    watermarkKeepAspect = new QCheckBox(tr("Keep Aspect Ratio"), sizePage);
    // Stays hidden; showWatermark still unchecks it for every picture record.
    watermarkKeepAspect->hide();
    sizePage->addWidget(watermarkKeepAspect);
    sizePage->addStretch(1);

    auto* fontPage = new MPanel(Qt::Vertical, stackPanel);
    fontPage->setMarginAndSpaceing(0, 10);
    auto addFontRow = [&](const QString& text, QWidget* control, int margin) {
        auto* row = new MPanel(Qt::Horizontal, fontPage);
        row->setMarginAndSpaceing(margin, uiScaled(15));
        caption(row, text);
        row->addStretch(1);
        control->setParent(row);
        row->addWidget(control);
        row->addSpacing(uiScaled(50));
        fontPage->addWidget(row);
    };
    // Made without a parent; addFontRow reparents it into its own row, as it does the size combo
    // and the colour button.
    watermarkFontCombo = new QFontComboBox;
    watermarkFontCombo->setEditable(false);
    // The style rows' boxes may narrow to 140 so each row fits the tool column beside its
    // scroll bar.
    watermarkFontCombo->setMinimumWidth(uiScaled(140));
    watermarkFontCombo->setMaximumWidth(uiScaled(200));
    // Set before the signals are connected at the end, so this does not run watermarkFontChanged.
    watermarkFontCombo->setCurrentText(watermarkFontName);
    watermarkSizeCombo = new QComboBox;
    watermarkSizeCombo->setView(new QListView(watermarkSizeCombo));
    watermarkSizeCombo->setMinimumWidth(uiScaled(140));
    watermarkSizeCombo->setMaximumWidth(uiScaled(200));
    // The sizes are stored as text from 9 to 99; the handlers read them back with toInt.
    for (int size = 9; size <= 99; ++size)
        watermarkSizeCombo->addItem(QString::number(size));
    watermarkSizeCombo->setCurrentText(QStringLiteral("30"));
    watermarkColorButton = new MColorButton;
    watermarkColorButton->setMinimumWidth(uiScaled(140));
    watermarkColorButton->setMaximumWidth(uiScaled(200));
    watermarkColorButton->setFixedHeight(uiScaled(30));
    addFontRow(tr("Font Style:"), watermarkFontCombo, uiScaled(5));
    addFontRow(tr("Font Size:"), watermarkSizeCombo, 5);
    addFontRow(tr("Font Color:"), watermarkColorButton, uiScaled(5));
    fontPage->addStretch(1);
    watermarkStack->addWidget(sizePage);
    watermarkStack->addWidget(fontPage);

    watermarkPage->addWidget(watermarkOptionsBox);
    watermarkPage->addStretch(1);

    connect(addTextWatermarkButton, &QPushButton::clicked, this, &MEditorPanel::addTextWatermark);
    connect(addPictureWatermarkButton, &QPushButton::clicked, this, &MEditorPanel::addPictureWatermark);
    connect(removeWatermarkButton, &QPushButton::clicked, this, &MEditorPanel::removeWatermark);
    connect(watermarkList, &QListView::clicked, this, &MEditorPanel::watermarkRowClicked);
    connect(watermarkFontCombo, &QComboBox::currentTextChanged, this, &MEditorPanel::watermarkFontChanged);
    connect(watermarkSizeCombo, &QComboBox::currentTextChanged, this, &MEditorPanel::watermarkSizeChanged);
    connect(watermarkColorButton, &MColorButton::currentColorChanged, this, &MEditorPanel::watermarkColorChanged);
    // sliderMoved fires only while the user drags, so the setValue in showWatermark does not write
    // the value back to a record.
    connect(transparenceBar->slider(), &QSlider::sliderMoved, this, &MEditorPanel::transparenceMoved);
    // timeChanged also fires when showWatermark calls setTime, so these handlers are passed the
    // shown record's own times.
    connect(watermarkStartEdit, &QTimeEdit::timeChanged, this, &MEditorPanel::watermarkStartChanged);
    connect(watermarkEndEdit, &QTimeEdit::timeChanged, this, &MEditorPanel::watermarkEndChanged);
}

MItemData* MEditorPanel::currentWatermark() const
{
    // The record of the list's current row, found through recordOfRow; this can be null, and each
    // handler checks for that.
    return recordOfRow(watermarkModel, watermarkList);
}

void MEditorPanel::addTextWatermark()
{
    // Without a video item there is no duration or frame size to seed the record, so nothing is
    // added.
    if (!videoItem)
        return;
    auto* record = new MItemData(this);
    record->title = QStringLiteral("Watermark text");
    record->itemtype = ItemTypeCaption;
    record->setEndTime(videoItem->getDuration());
    auto* script = new MAssInfo(record);
    record->assInfo = script;
    // The script's play resolution is the video's pixel size, so dialogue positions are in video
    // pixels.
    script->playResX = videoItem->getWidth();
    script->playResY = videoItem->getHeight();
    record->fontName = watermarkFontName;
    record->fontSize = watermarkSizeCombo->currentText().toInt();
    record->fontColor = watermarkColorButton->getColor();
    script->addDialogue(record->title, record->fontName, record->fontSize, record->fontColor,
                        int(videoItem->timelinePostion), int(videoItem->getTimelineEnd()), 10, 10);
    // The position is the text's top-left corner, where the box shows it: the script's default
    // bottom-centred anchor would put most of the text above the picture.
    script->dialogues.last()->alignment = 7;
    // Written out after the alignment change, so the stored script text includes it.
    record->assContent = script->toAssText();
    record->timelinePostion = 0;
    // The layer is the number of records before this one is inserted; with three records in
    // itemMap the new one gets layer 3.
    record->timelineLayer = itemMap.size();
    record->setTimelineEnd(videoItem->getDuration());
    itemMap.insert(record->id, record);

    rebuildPreview();
    refreshPreview(false);
    appendRecordRow(watermarkModel, watermarkList, record, record->title);
    // Emitting clicked for the current index goes through watermarkRowClicked, which loads the
    // size box and controls for whichever row is now current.
    emit watermarkPage->enterPanel();
    emit watermarkList->clicked(watermarkList->currentIndex());
}

void MEditorPanel::addPictureWatermark()
{
    // Cancelling the dialog gives an empty name and nothing is added; a missing video item also
    // stops here, after the dialog.
    const QString file = askOpenFileName(this, tr("Add Picture or Video"), QStringLiteral("."), FILTER_ALL_SUPPORTED);
    if (file.isEmpty() || !videoItem)
        return;
    auto* record = new MItemData(this);
    record->title = QFileInfo(file).baseName();
    record->itemtype = ItemTypeVideo;
    record->setFilePath(file, true);
    // A file that fails to load is still kept as a record; the only trace is the log line.
    if (!record->fileLoaded)
        qInfo() << "MEditorPanel: watermark file could not be loaded, kept as a record:" << file;
    // The record lasts as long as the video, not as long as the chosen file.
    record->setDuration(videoItem->getDuration());
    record->timelinePostion = 0;
    record->timelineLayer = itemMap.size();
    record->setTimelineEnd(videoItem->getDuration());
    itemMap.insert(record->id, record);

    appendRecordRow(watermarkModel, watermarkList, record, record->title);
    rebuildPreview();
    refreshPreview(false);
    emit watermarkPage->enterPanel();
    emit watermarkList->clicked(watermarkList->currentIndex());
}

void MEditorPanel::removeWatermark()
{
    // When no row was removed, the controls, the box and the preview are left as they were.
    if (!removeCurrentRow(watermarkModel, watermarkList))
        return;
    // After the last row is removed, the controls are reset and the shared size box is hidden, so
    // no stale box stays on the preview.
    if (watermarkModel->rowCount() == 0) {
        resetControls(2);
        if (watermarkBox)
            watermarkBox->hide();
    }
    rebuildPreview();
    refreshPreview(false);
}

void MEditorPanel::watermarkRowClicked(const QModelIndex& index)
{
    // An invalid index, such as a click below the last row, is ignored; an id that is not in
    // itemMap shows nothing.
    if (!index.isValid())
        return;
    if (MItemData* record =
            itemMap.value(watermarkModel->data(watermarkModel->index(index.row(), 0), Qt::UserRole).toString()))
        showWatermark(record);
}

void MEditorPanel::showWatermark(MItemData* record)
{
    // The box is taken once and kept for later calls; when takeBox has none to give, nothing is
    // shown.
    if (!watermarkBox) {
        watermarkBox = takeBox();
        if (!watermarkBox)
            return;
    }
    // All of the box's connections to this panel are dropped before one is made again. Without
    // this, each call would add another connection and the slot would run once for each.
    disconnect(watermarkBox, nullptr, this, nullptr);
    connect(watermarkBox, &MSizePanel::sizeAndPosChangedFinished, this, &MEditorPanel::sizeAndPosChangedSlot);
    syncDisplayRatios();
    watermarkBox->setXYRatio(displayXRatio, displayYRatio);
    watermarkStartEdit->setTime(timeOfMs(record->timelinePostion));
    watermarkEndEdit->setTime(timeOfMs(record->getTimelineEnd()));
    transparenceBar->setValue(int(record->transparence));
    watermarkBox->setTransparence(int(record->transparence));
    const bool text = record->itemtype == ItemTypeCaption;
    watermarkBox->setIsText(text);
    watermarkBox->setWHRatio(0.0);
    watermarkBox->show();
    watermarkOptionsBox->setEnabled(true);
    // Blocks the box's signals until this function returns, so the setSize and setPos calls below
    // do not report a finished move back into the record.
    const QSignalBlocker block(watermarkBox);
    if (!text) {
        watermarkStack->setCurrentIndex(0);
        watermarkWidthSpin->setValue(record->getWidth());
        watermarkHeightSpin->setValue(record->getHeight());
        watermarkKeepAspect->setChecked(false);
        watermarkBox->setImage(record->getThumbnailPath(0));
        // A stored overlay size in reference units is converted to the current video size; a
        // record with no stored size gets a 200 by 200 box.
        const QPoint size = record->overlayMaxW > 0 && record->overlayMaxH > 0
                                ? EditorCanvasUnits::overlayFromReference(record->overlayMaxW, record->overlayMaxH,
                                                                          videoSize())
                                : QPoint(kUnsizedPictureSide, kUnsizedPictureSide);
        // Negative stored positions are clamped to 0 before conversion.
        const QPoint position =
            EditorCanvasUnits::overlayFromReference(std::max(0, record->overlayPosX), std::max(0, record->overlayPosY),
                                                    videoSize());
        // A converted side of 0 also falls back to 200; for example, a conversion giving (0, 150)
        // becomes a 200 by 150 box.
        watermarkBox->setSize(size.x() > 0 ? size.x() : kUnsizedPictureSide,
                              size.y() > 0 ? size.y() : kUnsizedPictureSide);
        watermarkBox->setPos(position.x(), position.y());
        watermarkBox->setTransparence(int(record->transparence));
        return;
    }
    watermarkStack->setCurrentIndex(1);
    // A text record's box comes from captionBox, which watermarkBoxFinished fills with the box's
    // own coordinates.
    watermarkBox->setContentPos(record->captionBox.x, record->captionBox.y);
    watermarkBox->setSize(record->captionBox.width, record->captionBox.height);
    if (MDialogue* line = firstLine(record)) {
        {
            // The three controls are blocked while they are filled, so their change handlers do
            // not write the script back while a record is only being shown.
            const QSignalBlocker blockFont(watermarkFontCombo);
            const QSignalBlocker blockSize(watermarkSizeCombo);
            const QSignalBlocker blockColor(watermarkColorButton);
            watermarkFontCombo->setCurrentText(line->tagFontName);
            watermarkSizeCombo->setCurrentText(QString::number(line->tagFontSize));
            watermarkColorButton->setColor(line->tagColour);
        }
        watermarkBox->setFontInfoX(line->getFontInfo());
        // Turns the dialogue's 0 to 255 alpha into percent transparence: alpha 153 gives 100 - 60
        // = 40, the inverse of transparenceMoved.
        watermarkBox->setTransparence(int(100.0 - line->tagAlpha * 100.0 / 255.0));
    }
}

// Writes the script out again, announces the "ass" change, and redraws the preview's current
// frame. Callers pass only records whose firstLine was found, so assInfo is set.
void MEditorPanel::rewriteWatermarkScript(MItemData* record)
{
    record->assContent = record->assInfo->toAssText();
    emit record->valuedChanged(QStringLiteral("ass"));
    previewPlayer->updateCurrentFrame();
}

void MEditorPanel::watermarkFontChanged()
{
    // Only a text box takes font changes; while a picture is shown, the font page is hidden and
    // changes are ignored.
    if (!watermarkBox || !watermarkBox->isText)
        return;
    const QString family = watermarkFontCombo->currentText();
    // Remembered even when no record is current, so the next addTextWatermark uses this family.
    watermarkFontName = family;
    watermarkBox->setFontName(family);
    MItemData* record = currentWatermark();
    if (!record)
        return;
    record->fontName = family;
    // Without a dialogue only the record's field changes, and the script is not rewritten.
    if (MDialogue* line = firstLine(record)) {
        line->tagFontName = family;
        rewriteWatermarkScript(record);
    }
}

void MEditorPanel::watermarkSizeChanged()
{
    if (!watermarkBox || !watermarkBox->isText)
        return;
    const int size = watermarkSizeCombo->currentText().toInt();
    watermarkBox->setFontSize(size);
    MItemData* record = currentWatermark();
    if (!record)
        return;
    record->fontSize = size;
    if (MDialogue* line = firstLine(record)) {
        line->tagFontSize = size;
        rewriteWatermarkScript(record);
    }
}

void MEditorPanel::watermarkColorChanged()
{
    if (!watermarkBox || !watermarkBox->isText)
        return;
    const QColor color = watermarkColorButton->getColor();
    watermarkBox->setFontColor(color);
    MItemData* record = currentWatermark();
    if (!record)
        return;
    record->fontColor = color;
    if (MDialogue* line = firstLine(record)) {
        line->tagColour = color;
        rewriteWatermarkScript(record);
    }
}

void MEditorPanel::transparenceMoved(int value)
{
    MItemData* record = currentWatermark();
    if (!record)
        return;
    // Text records keep their transparence in the dialogue's alpha: 40 percent gives 255 - 102 =
    // 153. Picture records keep the percentage itself.
    if (record->itemtype == ItemTypeCaption) {
        if (MDialogue* line = firstLine(record)) {
            line->tagAlpha = 255 - int(value * 255.0 / 100.0);
            rewriteWatermarkScript(record);
        }
    } else {
        record->transparence = value;
        emit record->valuedChanged(QStringLiteral("transparence"));
        previewPlayer->updateCurrentFrame();
    }
    // The size box shows the new transparence for both record types.
    if (watermarkBox)
        watermarkBox->setTransparence(value);
}

void MEditorPanel::watermarkStartChanged(const QTime& time)
{
    setRecordStart(currentWatermark(), time);
}

void MEditorPanel::watermarkEndChanged(const QTime& time)
{
    setRecordEnd(currentWatermark(), time);
}

// Stores the box's final width, height and position in the current record. For text this moves the
// first dialogue; for a picture it updates the spin boxes and the overlay rectangle.
void MEditorPanel::watermarkBoxFinished(int width, int height, int x, int y)
{
    MItemData* record = currentWatermark();
    if (!record)
        return;
    if (record->itemtype == ItemTypeCaption) {
        if (MDialogue* line = firstLine(record)) {
            // setContentPos places the box this far before the text.
            const int margin = watermarkBox ? 4 * watermarkBox->handleSize : 0;
            // With a handleSize of 5 the margin is 20, so a box at x = 100 puts the text at x =
            // 120.
            line->positionX = x + margin;
            line->positionY = y + margin;
            // The script is written out and the change is announced, but unlike
            // rewriteWatermarkScript the preview frame is not redrawn here.
            record->assContent = record->assInfo->toAssText();
            emit record->valuedChanged(QStringLiteral("ass"));
        }
    } else {
        {
            const QSignalBlocker blockWidth(watermarkWidthSpin);
            const QSignalBlocker blockHeight(watermarkHeightSpin);
            watermarkWidthSpin->setValue(width);
            watermarkHeightSpin->setValue(height);
        }
        // With no known video size the overlay rectangle cannot be converted and is left
        // unchanged; only captionBox is updated.
        if (!videoSize().isEmpty()) {
            const QRect box = EditorCanvasUnits::overlayToReference(QRect(x, y, width, height), videoSize());
            record->setOverlayRect(box.width(), box.height(), box.x(), box.y(), true);
        }
    }
    // Kept in the size box's own coordinates for both record types; showWatermark reads these back
    // for text records.
    record->captionBox.width = width;
    record->captionBox.height = height;
    record->captionBox.x = x;
    record->captionBox.y = y;
}

void MEditorPanel::enterWatermarkPage()
{
    // Routes dragged range edges to watermarkRangeEdge while this page is active.
    followRangeEdges(&MEditorPanel::watermarkRangeEdge);
}

void MEditorPanel::watermarkRangeEdge(qint64 time, bool isRight)
{
    // Applies the edge time to the current record's start or end, whichever isRight selects,
    // together with the two time edits.
    applyRangeEdge(currentWatermark(), watermarkStartEdit, watermarkEndEdit, time, isRight);
}
