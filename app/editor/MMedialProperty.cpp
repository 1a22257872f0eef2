/*
 * Builds and drives the property page for a picture, video, overlay or element item. Its Setting
 * tab holds rotate and flip buttons, adjustment sliders, a duration row and speed and reverse
 * rows; its Motion tab lists the motion catalogue. setImageData stores the item and picks which
 * rows and tabs show for its kind and trace type, then getValue copies the item's fields into the
 * controls under a loading flag. Slider and button changes flow back through btnClicked and
 * setValue into the item, each followed by a valuedChanged or valuedChangedUI notice. Selecting a
 * motion stages it as pendingMotion; applyMotion commits it on double-click, the Apply menu entry
 * or Ok.
 */
#include "editor/MMedialProperty.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QStackedLayout>

#include "editor/MValueRow.h"
#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "project/CatalogueLists.h"
#include "project/MItemData.h"
#include "project/MMotion.h"
#include "shell/MDuartionEdit.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"
#include "shell/QBalloonTip.h"
#include "shell/SharedUtils.h"

using BalloonTip = vorlin::QBalloonTip;

namespace {

// Item type given both to the motion list view and to each record it shows, so the two agree on
// the list's kind.
constexpr int kMotionListKind = 8;
constexpr qint64 kLongestTime = 86399999; // a QTime holds less than a day

const QString kTabSelected = QStringLiteral(" font:bold; color:white;");
const QString kTabNormal = QStringLiteral(" font:normal; color:rgb(195,195,195);");

// Moving the slider emits valueChanged just as a user drag would; a bar without a slider is left
// untouched.
void setPosition(MValueSliderBar* bar, int position)
{
    if (MSlider* slider = bar->slider())
        slider->setValue(position);
}

// Clamps before converting so the int cast cannot overflow: -5 gives 00:00:00.000 and 90,000,000
// gives 23:59:59.999.
QTime timeOf(qint64 ms)
{
    return QTime(0, 0).addMSecs(int(qBound<qint64>(0, ms, kLongestTime)));
}

// An item counts as media when either its video or its audio file is set; maximumMs gives items
// with neither the picture cap.
bool hasMedia(const MItemData* item)
{
    return !item->videoFile.isEmpty() || !item->audioFile.isEmpty();
}

// Recovers the catalogue motion a tile was built from. Returns null for a null tile, a tile
// without data, or data whose tag is not an MMotion.
MMotion* motionOf(MListViewItem* tile)
{
    return tile && tile->itemData ? qobject_cast<MMotion*>(tile->itemData->tag) : nullptr;
}

} // namespace

// Lays out the tab bar, the two stacked pages and the reset, cancel and ok row, then hides the
// rows no item shows by default; setImageData decides later which of them come back.
MMedialProperty::MMedialProperty(QWidget* parent)
    : MBaseProperty(parent)
    , preview(new QMovie(this))
{
    const double s = uiScale();

    tabBar = new MPanel(Qt::Horizontal, this);
    tabBar->setFixedHeight(int(50 * s));
    settingTab = new QPushButton(tr("Setting"), tabBar);
    motionTab = new QPushButton(tr("Motion"), tabBar);
    for (QPushButton* tab : {settingTab, motionTab}) {
        tab->setFlat(false);
        tab->setObjectName(QStringLiteral("BtnProperty"));
        tab->setFixedSize(int(60 * s), int(35 * s));
    }
    auto* separator = new QLabel(QStringLiteral(" | "), tabBar);
    tabBar->addStretch(1);
    tabBar->addWidget(settingTab);
    tabBar->addSpacing(int(10 * s));
    tabBar->addWidget(separator);
    tabBar->addSpacing(int(10 * s));
    tabBar->addWidget(motionTab);
    tabBar->addSpacing(int(20 * s));

    // Both build calls must run before the stack is filled, because they create settingWrapper and
    // motionPage.
    buildSettingPage();
    buildMotionPage();
    tabStack = new QStackedLayout;
    tabStack->addWidget(settingWrapper);
    tabStack->addWidget(motionPage);

    MPanel* buttonRow = makeResetCancelOkRow(this, 10, &resetButton, &cancelButton, &okButton);

    QBoxLayout* layout = getLayout(Qt::Vertical);
    layout->addSpacing(int(5 * s));
    layout->addWidget(tabBar);
    layout->addSpacing(int(5 * s));
    layout->addLayout(tabStack);
    layout->addSpacing(int(5 * s));
    layout->addWidget(buttonRow);
    layout->addSpacing(int(10 * s));

    // Nothing in this file shows the speed and reverse rows again; the volume row returns only for
    // items with a video or audio file.
    speedRow->hide();
    reverseRow->hide();
    volumeRow->hide();
    cancelButton->hide();

    // Both tabs share one slot, which tells them apart by sender.
    connect(settingTab, SIGNAL(clicked(bool)), this, SLOT(tabChange()));
    connect(motionTab, SIGNAL(clicked(bool)), this, SLOT(tabChange()));
    for (QPushButton* button : {applyAllButton, rotate90AButton, rotate90BButton, flipHButton, flipVButton})
        connect(button, SIGNAL(clicked(bool)), this, SLOT(btnClicked()));
    // While getValue fills these bars, loading is set, so setValue does not write the moving
    // values back into the item.
    for (MValueSliderBar* bar :
         {volumeBar, transparencyBar, contrastBar, brightnessBar, temperatureBar, saturationBar, speedBar})
        connect(bar->slider(), SIGNAL(valueChanged(int)), this, SLOT(valueChanged(int)));
    connect(durationEdit, SIGNAL(timeChanged(QTime)), this, SLOT(timeChanged(QTime)));

    // Called only here, so the list shows the catalogue as it stands when the page is built.
    fillMotionList();
}

// settingPage sits centred between stretches inside settingWrapper, and settingWrapper is the
// widget that goes on the stack.
void MMedialProperty::buildSettingPage()
{
    const double s = uiScale();
    settingWrapper = new MPanel(Qt::Horizontal, this);
    settingPage = new MPanel(Qt::Vertical, settingWrapper);
    settingPage->setMarginAndSpaceing(0, int(10 * s));
    settingWrapper->addStretch(1);
    settingWrapper->addWidget(settingPage);
    settingWrapper->addStretch(1);

    auto* rotateRow = new MPanel(Qt::Horizontal, settingPage);
    rotateRow->setFixedHeight(int(25 * s));
    rotateRow->setMarginAndSpaceing(0, int(20 * s));
    rotateLabel = new QLabel(tr("Rotate"), rotateRow);
    rotateLabel->setFixedWidth(int(100 * s));
    auto makeRotation = [rotateRow, s](const char* name) {
        auto* button = new QPushButton(rotateRow);
        button->setObjectName(QLatin1String(name));
        button->setFlat(true);
        button->setFixedSize(int(32 * s), int(32 * s));
        return button;
    };
    rotate90AButton = makeRotation("BtnRotate90A");
    rotate90BButton = makeRotation("BtnRotate90B");
    flipHButton = makeRotation("BtnFlipH");
    flipVButton = makeRotation("BtnFlipV");
    rotateRow->addWidget(rotateLabel);
    rotateRow->addStretch(0);
    rotateRow->addWidget(rotate90AButton);
    rotateRow->addWidget(rotate90BButton);
    rotateRow->addStretch(0);
    rotateRow->addWidget(flipHButton);
    rotateRow->addWidget(flipVButton);
    rotateRow->addStretch(0);

    auto* adjustRow = new MPanel(Qt::Horizontal, settingPage);
    adjustRow->setFixedHeight(int(25 * s));
    adjustLabel = new QLabel(tr("Adjust"), adjustRow);
    adjustLabel->setFixedWidth(int(100 * s));
    adjustRow->addWidget(adjustLabel);
    adjustRow->addStretch(1);

    // The four adjustments run from -100 to 100 and reset to 0; volume and transparency run from 0
    // to 100 and reset to 100; speed runs from 1 to 100 and resets to 10.
    volumeBar = MValueRow::makeBar(settingPage, 0, 100, 1, QString());
    transparencyBar = MValueRow::makeBar(settingPage, 0, 100, 1, QString());
    contrastBar = MValueRow::makeBar(settingPage, -100, 100, 1, QString());
    saturationBar = MValueRow::makeBar(settingPage, -100, 100, 1, QString());
    brightnessBar = MValueRow::makeBar(settingPage, -100, 100, 1, QString());
    temperatureBar = MValueRow::makeBar(settingPage, -100, 100, 1, QString());
    speedBar = MValueRow::makeBar(settingPage, 1, 100, 10, QStringLiteral("x"));

    // Only the caption labels are kept for most rows; the volume, transparency and duration rows
    // are kept whole because setImageData shows or hides them.
    auto* volume = new MValueRow(tr("Volume:"), volumeBar, settingPage);
    volumeRow = volume;
    auto* transparency = new MValueRow(tr("Transparency:"), transparencyBar, settingPage);
    transparencyRow = transparency;
    transparencyLabel = transparency->caption;
    auto* contrast = new MValueRow(tr("Contrast:"), contrastBar, settingPage);
    contrastLabel = contrast->caption;
    auto* saturation = new MValueRow(tr("Saturation:"), saturationBar, settingPage);
    saturationLabel = saturation->caption;
    auto* brightness = new MValueRow(tr("Brightness:"), brightnessBar, settingPage);
    brightnessLabel = brightness->caption;
    auto* temperature = new MValueRow(tr("Temperature:"), temperatureBar, settingPage);
    temperatureLabel = temperature->caption;

    auto* durationBox = new MPanel(Qt::Horizontal, settingPage);
    durationEdit = new MDuartionEdit(durationBox);
    durationEdit->setMinimumWidth(int(200 * s));
    durationEdit->setFixedHeight(int(25 * s));
    applyAllButton = new QPushButton(tr("Apply to all"), durationBox);
    applyAllButton->setObjectName(QStringLiteral("BtnNormal"));
    applyAllButton->setFixedSize(int(120 * s), int(25 * s));
    durationBox->addWidget(durationEdit);
    durationBox->addSpacing(int(10 * s));
    durationBox->addWidget(applyAllButton);
    auto* duration = new MValueRow(tr("Duration:"), durationBox, settingPage);
    durationRow = duration;
    durationCaption = duration->caption;

    speedRow = new MValueRow(tr("Speed:"), speedBar, settingPage);
    reverseCheck = new QCheckBox(tr("Play video clip in reverse"), settingPage);
    reverseCheck->setObjectName(QStringLiteral("CkbNormal"));
    reverseCheck->setFixedHeight(int(25 * s));
    reverseRow = new MValueRow(QString(), reverseCheck, settingPage);

    // Rows added before the stretch stay at the top, and the duration, speed and reverse rows sit
    // at the bottom.
    settingPage->addSpacing(int(10 * s));
    for (QWidget* row : std::initializer_list<QWidget*>{rotateRow, adjustRow, volumeRow, transparencyRow, contrast,
                                                         saturation, brightness, temperature})
        settingPage->addWidget(row);
    settingPage->addStretch(1);
    for (QWidget* row : std::initializer_list<QWidget*>{durationRow, speedRow, reverseRow})
        settingPage->addWidget(row);
    settingPage->addSpacing(int(10 * s));
}

// Builds the Motion tab: a list of motion tiles that cannot be closed or dropped onto, with an
// Apply menu entry and handlers for add, select, unselect and double-click.
void MMedialProperty::buildMotionPage()
{
    const double s = uiScale();
    motionPage = new MPanel(Qt::Horizontal, this);
    motionList = new MListView(ItemType(kMotionListKind), motionPage);
    motionList->setObjectName(QStringLiteral("ImageListView_Motion"));
    motionList->imageMarginSide = 2;
    motionList->imageMarginTop = 5;
    motionList->itemWidth = int(116 * s);
    motionList->itemHeight = int(95 * s);
    motionList->bItemClosable = false;
    motionList->setDropEnabled(false);
    motionPage->addWidget(motionList);

    // One action serves every tile's menu. On trigger it acts on the tile whose menu was opened
    // (popupItem) by emitting that tile's doubleClickItem, rather than calling applyMotion itself.
    applyAction = new QAction(tr("Apply"), this);
    connect(applyAction, &QAction::triggered, this, [this] {
        if (MListViewItem* tile = motionList->popupItem)
            emit tile->doubleClickItem(tile);
    });
    connect(motionList, &MListView::itemAdded, this, &MMedialProperty::motionAdded);
    connect(motionList, &MListView::itemSelected, this, &MMedialProperty::motionSelected);
    // Leaving a tile hides any GIF preview that motionSelected left open.
    connect(motionList, &MListView::itemUnSelected, this, [] { BalloonTip::hideTip(); });
    // A double-click applies the motion at once, whereas a plain selection only stages it.
    connect(motionList, &MListView::itemDbClick, this, [this](MListViewItem* tile) {
        if (MMotion* motion = motionOf(tile))
            applyMotion(motion->motionId);
    });
}

// Wraps each catalogue motion in a record of the motion list's kind, skipping entries that are
// null or whose thumbnail file is missing. The motion itself goes into tag so that motionOf can
// find it again.
void MMedialProperty::fillMotionList()
{
    auto* records = new QList<MItemData*>;
    for (MMotion* motion : qAsConst(::motionList)) {
        if (!motion || !QFileInfo::exists(motion->thumbnailPath))
            continue;
        auto* record = new MItemData(motion->thumbnailPath, motion->name, QString());
        record->itemtype = kMotionListKind;
        record->setObjectName(QStringLiteral("ThemeItem"));
        record->setDuration(0);
        record->tag = motion;
        records->append(record);
    }
    motionList->addItemsAsync(records);
    delete records;
}

// Runs for each tile the list adds, giving it the shared Apply entry and the double-click hint.
void MMedialProperty::motionAdded(MListViewItem* tile)
{
    tile->insertMenuAction(applyAction.data());
    tile->setTipText(tr("Double click to apply"));
}

// Previews the tile's GIF in a balloon near the tile's bottom-right corner when the file exists,
// and stages the motion as pendingMotion. Nothing is applied until Ok, Apply or a double-click.
// With no item shown, nothing happens.
void MMedialProperty::motionSelected(MListViewItem* tile)
{
    if (!imageData)
        return;
    MMotion* motion = motionOf(tile);
    if (!motion)
        return;
    if (QFileInfo::exists(motion->gifPath)) {
        // Stopping first lets the movie restart on the new file as the user moves from tile to
        // tile.
        preview->stop();
        preview->setFileName(motion->gifPath);
        const QPoint point(tile->width() - int(10 * tile->devicePixelRatioF()), tile->height() - int(10 * uiScale()));
        BalloonTip::showMovieTip(preview, 160, 90, tile->mapToGlobal(point), 10000, true);
    } else {
        BalloonTip::hideTip();
    }
    imageData->pendingMotion = motion->motionId;
}

// Stores the motion id and drops any staged one, then tells the editor, the item's listeners and
// its UI listeners, in that order.
void MMedialProperty::applyMotion(const QString& motionId)
{
    if (!imageData)
        return;
    imageData->montionId = motionId;
    imageData->pendingMotion.clear();
    emit propertyChangedSignal(imageData);
    emit imageData->valuedChanged(QStringLiteral("motion"));
    emit imageData->valuedChangedUI(QStringLiteral("motion"));
}

// Stores the item and trace type, fits the page to the item's kind, then loads the values. A null
// item is stored and nothing else changes, so later getValue and setValue calls do nothing. Kinds
// other than video, overlay and element keep whatever row visibility the previous item left.
void MMedialProperty::setImageData(MItemData* item, int type, int flag)
{
    imageData = item;
    traceType = type;
    if (!imageData)
        return;
    const int kind = imageData->itemtype;
    if (kind == ItemTypeVideo || kind == ItemTypeOverlay || kind == ItemTypeElement) {
        if (traceType == 0) {
            speedRow->hide();
            reverseRow->hide();
            // With trace type 0, the duration row shows only for items without a video file.
            durationRow->setVisible(imageData->videoFile.isEmpty());
        }
        volumeRow->setVisible(hasMedia(imageData));
        // The rotation buttons show only for trace type 0; the flip buttons stay visible.
        rotate90AButton->setVisible(traceType == 0);
        rotate90BButton->setVisible(traceType == 0);
        // click() emits clicked, so tabChange runs with settingTab as sender and resets the page
        // to Setting.
        settingTab->click();
        // Overlays lose the tab bar, so for them only flag 1 can bring up the Motion tab.
        tabBar->setVisible(kind != ItemTypeOverlay);
        transparencyRow->setVisible(kind == ItemTypeVideo);
    }
    // This runs after the Setting click above, so flag 1 wins and the Motion tab is shown.
    if (flag == 1)
        motionTab->click();
    getValue();
}

// Copies the item into the controls. The loading flag keeps setValue from writing the bars back as
// they move, and blocking the duration edit keeps timeChanged from reporting the load as a user
// edit.
void MMedialProperty::getValue()
{
    if (!imageData)
        return;
    loading = true;
    blockSignals(true);
    durationEdit->blockSignals(true);

    const QString applied = imageData->montionId;
    // Clears every tile, then reselects the one whose motion id matches the applied id; with no
    // motion applied, every tile stays cleared.
    for (MListViewItem* tile : *motionList->getItems(false)) {
        tile->setSelected(false, true);
        MMotion* motion = motionOf(tile);
        if (!applied.isEmpty() && motion && motion->motionId == applied)
            tile->setSelected(true, false);
    }

    setPosition(volumeBar, imageData->volume);
    setPosition(transparencyBar, int(imageData->transparence));
    setPosition(contrastBar, imageData->contrast);
    setPosition(saturationBar, imageData->staturation);
    setPosition(brightnessBar, imageData->brightness);
    setPosition(temperatureBar, imageData->temperature);
    // The maximum first: the previous item's maximum would clip this item's duration.
    durationEdit->setMaximumTime(timeOf(maximumMs()));
    durationEdit->setTime(timeOf(imageData->getDuration()));
    // The box is set even while its row is hidden, so setValue writes the stored value back
    // unchanged.
    reverseCheck->setChecked(imageData->bReversPlayer);

    durationEdit->blockSignals(false);
    blockSignals(false);
    loading = false;
}

// Writes every slider and the reverse box into the item and announces it as imageProperty.
// Duration and rotation are not written here. Any balloon is closed first, even when the write is
// skipped.
void MMedialProperty::setValue()
{
    BalloonTip::hideTip();
    if (loading || !imageData)
        return;
    imageData->volume = int(volumeBar->value());
    imageData->contrast = int(contrastBar->value());
    imageData->staturation = int(saturationBar->value());
    imageData->brightness = int(brightnessBar->value());
    imageData->temperature = int(temperatureBar->value());
    imageData->transparence = double(transparencyBar->value());
    imageData->bReversPlayer = reverseCheck->isChecked();
    emit imageData->valuedChanged(QStringLiteral("imageProperty"));
}

// Reports a duration edit without storing it: the current duration goes to oldDuration and the
// edited one to newDuration (00:00:05.000 gives 5000). Only UI listeners are told.
void MMedialProperty::timeChanged(QTime time)
{
    if (!imageData)
        return;
    imageData->oldDuration = imageData->getDuration();
    imageData->newDuration = QTime(0, 0).msecsTo(time);
    emit imageData->valuedChangedUI(QStringLiteral("duration"));
}

// Blocking keeps timeChanged from firing, so a duration pushed in from outside is not echoed back
// as a user edit.
void MMedialProperty::durationChanged(qlonglong duration)
{
    durationEdit->blockSignals(true);
    durationEdit->setTime(timeOf(duration));
    durationEdit->blockSignals(false);
}

// A sender that is neither tab changes nothing except hiding the balloon.
void MMedialProperty::tabChange()
{
    BalloonTip::hideTip();
    QObject* tab = sender();
    if (tab == settingTab) {
        tabStack->setCurrentWidget(settingWrapper);
        settingTab->setStyleSheet(QStringLiteral(" ") + kTabSelected);
        motionTab->setStyleSheet(kTabNormal);
    } else if (tab == motionTab) {
        tabStack->setCurrentWidget(motionPage);
        motionTab->setStyleSheet(kTabSelected);
        settingTab->setStyleSheet(kTabNormal);
    }
}

void MMedialProperty::btnClicked()
{
    BalloonTip::hideTip();
    QObject* button = sender();
    if (button == applyAllButton) {
        // false marks the duration as coming from this page; the transition page sends true.
        emit applyAllDur(editedMs(), false);
    } else if (button == cancelButton) {
        // Cancel closes without applying a staged motion and detaches the item.
        emit closeSignal();
        imageData = nullptr;
    } else if (button == okButton) {
        // A motion that was selected but not double-clicked is committed before closing.
        if (imageData && !imageData->pendingMotion.isEmpty())
            applyMotion(imageData->pendingMotion);
        emit closeSignal();
        imageData = nullptr;
    } else if (button == resetButton) {
        // The duration edit is not blocked here, so the reset duration (the item's maximum) is
        // reported through timeChanged. After that, rotation and the applied motion are cleared,
        // onRotateSignal(0) is sent, and setValue stores the sliders.
        setPosition(volumeBar, 100);
        setPosition(transparencyBar, 100);
        setPosition(contrastBar, 0);
        setPosition(saturationBar, 0);
        setPosition(brightnessBar, 0);
        setPosition(temperatureBar, 0);
        setPosition(speedBar, 10);
        if (imageData) {
            durationEdit->setTime(timeOf(imageData->getMaxDuration(false)));
            imageData->rotate.clear();
            imageData->montionId.clear();
        }
        emit onRotateSignal(0);
        setValue();
    } else if (button == rotate90AButton || button == rotate90BButton || button == flipHButton ||
               button == flipVButton) {
        // Rotate A gives -90, rotate B 90, flip H -10 and flip V -20. The value is added to the
        // item when one is shown, and onRotateSignal is sent either way.
        const int value = button == rotate90AButton ? -90 : button == rotate90BButton ? 90
                          : button == flipHButton   ? -10
                                                    : -20;
        if (imageData) {
            imageData->addRotate(value);
            emit imageData->valuedChanged(QStringLiteral("rotate"));
        }
        emit onRotateSignal(value);
    } else {
        setValue();
    }
}

// Edited duration in ms: 00:01:30.250 gives 90250.
qint64 MMedialProperty::editedMs() const
{
    return QTime(0, 0).msecsTo(durationEdit->time());
}

// Cap for the duration edit: the item's own maximum for media items, kPictureMaxDuration (50000
// ms) for all others.
qint64 MMedialProperty::maximumMs() const
{
    return hasMedia(imageData) ? imageData->getMaxDuration(false) : kPictureMaxDuration;
}
