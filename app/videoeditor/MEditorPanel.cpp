/*
 * Runs the single-video editor: a preview player beside a column of tool pages, with either an add
 * prompt or a trim strip beneath. setVideoFile loads one record into videoItem, and videoLoaded
 * fits the controls to its size and length, registers it in itemMap and rebuilds the preview from
 * itemMap's records. setMode switches the tool page, emitting leavePanel on the old page and
 * enterPanel on the new one. The shared slots then go by the shown page or by the sender to decide
 * what a change means. The trim box, the preview position and the record's start and end follow
 * one another through trimRangeChanged, playerDurationChanged and showTrim.
 */
#include "videoeditor/MEditorPanel.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTimeEdit>

#include "model/Timeline.h"
#include "preview/MPlayerWidget.h"
#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MColorButton.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"
#include "shell/MValueSliderBar.h"
#include "videoeditor/EditorCanvasUnits.h"
#include "videoeditor/EditorPreview.h"
#include "videoeditor/EditorTimes.h"
#include "videoeditor/MClipControl.h"
#include "videoeditor/MClipSlider.h"

using EditorTimes::msOfTime;
using EditorTimes::timeOfMs;

namespace {

// Height of the bottom area and its add prompt. The trim page fits the same height: a 25-pixel
// mode row over the 98-pixel slider makes 123.
constexpr int kEmptyPageHeight = 123;
constexpr int kTrimSliderHeight = 98;

} // namespace

MEditorPanel::MEditorPanel(int mode, QWidget* parent)
    : MBaseWidget(parent)
    , currentMode(mode)
{
    // Registered so that PlayState values can travel through queued connections.
    qRegisterMetaType<PlayState>("PlayState");
    getLayout(Qt::Vertical)->setContentsMargins(1, 1, 1, 1);
    // Every page is built before setMode chooses one, and the pages stay disabled until a video
    // loads.
    buildFrame();
    setMode(mode);
    setPagesEnabled(false);
}

MEditorPanel::~MEditorPanel()
{
    // Only a player that has an engine is stopped.
    if (previewPlayer && previewPlayer->player())
        previewPlayer->stop(false);
}

void MEditorPanel::showEvent(QShowEvent* event)
{
    MBaseWidget::showEvent(event);
}

// --- Building

void MEditorPanel::buildFrame()
{
    // Lays out the player, the tool column and the bottom stack, then wires the signals. Every
    // page must be built before the loops that add and connect them.
    centerRow = new MPanel(Qt::Horizontal, this);
    centerRow->setObjectName(QStringLiteral("centerPanel"));
    previewPlayer = new MVideoPlayerEx(0, centerRow);
    previewPlayer->setShowSnapshot(false);
    previewPlayer->setShowDuration(true);
    previewPlayer->setShowVol(false);
    previewPlayer->setShowSetStartEnd(false);
    previewPlayer->setShowClipPanel(true);

    toolColumn = new MPanel(Qt::Vertical, centerRow);
    toolColumn->setFixedWidth(uiScaled(400));
    clipToolBar = new MPanel(Qt::Horizontal, toolColumn);
    clipToolBar->setObjectName(QStringLiteral("ClipToolPanel"));
    clipToolBar->setFixedHeight(uiScaled(40));
    importButton = new QPushButton(tr("Import video"), clipToolBar);
    importButton->setObjectName(QStringLiteral("clipPane_btnAddFile"));
    importButton->setFixedSize(uiScaled(150), uiScaled(25));
    removeButton = new QPushButton(clipToolBar);
    removeButton->setObjectName(QStringLiteral("clipPane_btnRemove"));
    removeButton->setFixedSize(uiScaled(25), uiScaled(25));
    removeButton->setToolTip(tr("Remove video"));
    resetButton = new QPushButton(clipToolBar);
    resetButton->setObjectName(QStringLiteral("btnReset"));
    resetButton->setFixedSize(uiScaled(25), uiScaled(25));
    resetButton->setToolTip(tr("Reset"));
    clipToolBar->addSpacing(uiScaled(10));
    clipToolBar->addWidget(importButton);
    clipToolBar->addSpacing(uiScaled(10));
    clipToolBar->addWidget(removeButton);
    clipToolBar->addStretch(1);
    clipToolBar->addWidget(resetButton);
    clipToolBar->addSpacing(uiScaled(10));
    toolStack = new QStackedLayout;

    buildCropPage();
    buildEffectPage();
    buildWatermarkPage();
    buildSubtitlePage();
    buildMusicPage();
    // The stack order is crop, effect, watermark, subtitle, music, which matches the kinds 0 to 4
    // that resetSlot derives.
    for (MPanel* page : {cropPage.data(), effectPage.data(), watermarkPage.data(), subtitlePage.data(),
                         musicPage.data()})
        toolStack->addWidget(page);
    toolColumn->addWidget(clipToolBar);
    toolColumn->addStackedLayout(toolStack);
    centerRow->addWidget(toolColumn);
    centerRow->addWidget(previewPlayer);

    bottomArea = new MPanel(Qt::Vertical, this);
    bottomArea->setFixedHeight(kEmptyPageHeight);
    bottomStack = new QStackedLayout;
    bottomStack->setContentsMargins(5, 10, 5, 5);
    bottomStack->setSpacing(0);
    emptyPage = new MPanel(Qt::Horizontal, bottomArea);
    emptyPage->setObjectName(QStringLiteral("emptyPanel"));
    emptyPage->setFixedHeight(kEmptyPageHeight);
    addVideoFlag = new MImageButton(0, emptyPage);
    const QString flag = QStringLiteral(":/Skin/Clip/lb_drag_flag.png");
    addVideoFlag->setImages(flag, flag, tr("Click to add video to edit"), flag);
    emptyPage->addStretch(1);
    emptyPage->addWidget(addVideoFlag);
    emptyPage->addStretch(1);

    trimPage = new MPanel(Qt::Vertical, bottomArea);
    trimModeRow = new MPanel(Qt::Horizontal, trimPage);
    trimModeRow->setObjectName(QStringLiteral("controlPanel"));
    trimModeRow->setFixedHeight(25);
    deleteRadio = new QRadioButton(tr("Delete the selected area"), trimModeRow);
    deleteRadio->setFixedHeight(22);
    // Delete is the initial choice; videoLoaded later sets the pair from the record.
    deleteRadio->setChecked(true);
    preserveRadio = new QRadioButton(tr("Preserve the selected area"), trimModeRow);
    preserveRadio->setFixedHeight(22);
    // In an exclusive group, checking one radio unchecks the other.
    auto* radios = new QButtonGroup(trimModeRow);
    radios->setExclusive(true);
    radios->addButton(deleteRadio);
    radios->addButton(preserveRadio);
    trimModeRow->addStretch(1);
    trimModeRow->addWidget(preserveRadio);
    trimModeRow->addSpacing(uiScaled(20));
    trimModeRow->addWidget(deleteRadio);
    trimModeRow->addStretch(1);
    trimSlider = new MClipSlider(0, kTrimSliderHeight, trimPage);
    trimSlider->setFixedHeight(kTrimSliderHeight);
    trimPage->addWidget(trimModeRow);
    trimPage->addWidget(trimSlider);
    bottomStack->addWidget(emptyPage);
    bottomStack->addWidget(trimPage);
    bottomArea->addStackedLayout(bottomStack);

    getLayout(Qt::Vertical)->addWidget(centerRow);
    getLayout(Qt::Vertical)->addWidget(bottomArea);

    connect(addVideoFlag, &MImageButton::clicked, this, &MEditorPanel::addVideoClick);
    connect(importButton, &QPushButton::clicked, this, &MEditorPanel::addVideoClick);
    connect(removeButton, &QPushButton::clicked, this, &MEditorPanel::clearVideoClick);
    connect(resetButton, &QPushButton::clicked, this, &MEditorPanel::resetSlot);
    connect(cropKeepAspect, &QCheckBox::stateChanged, this, &MEditorPanel::ckbStateChangedSlot);
    connect(watermarkKeepAspect, &QCheckBox::stateChanged, this, &MEditorPanel::ckbStateChangedSlot);
    for (MPanel* page : {cropPage.data(), effectPage.data(), watermarkPage.data(), subtitlePage.data(),
                         musicPage.data()}) {
        connect(page, SIGNAL(leavePanel()), this, SLOT(leavePanelSlot()));
        connect(page, SIGNAL(enterPanel()), this, SLOT(enterPanelSlot()));
    }
    // A switch toggles both radios, so trimKindToggled runs twice. Each run derives the same flag
    // from its own radio.
    connect(preserveRadio, &QRadioButton::toggled, this, &MEditorPanel::trimKindToggled);
    connect(deleteRadio, &QRadioButton::toggled, this, &MEditorPanel::trimKindToggled);
    // The range box's new start or end goes to the record.
    if (trimSlider->getClipControl())
        connect(trimSlider->getClipControl(), &MClipControl::clipTimeChanged, this, &MEditorPanel::trimRangeChanged);
    if (trimSlider->getSlider())
        connect(trimSlider->getSlider(), &QSlider::sliderMoved, this, [this](int value) {
            if (previewPlayer)
                previewPlayer->seek(value);
        });
    connect(previewPlayer, &MVideoPlayerEx::onPostionChanged, this,
            [this](qint64 position) { playerPositionChanged(position); });
    connect(previewPlayer, &MVideoPlayerEx::onGetVideoDuration, this,
            [this](qint64 duration) { playerDurationChanged(duration); });
    connect(previewPlayer, &MVideoPlayerEx::sigPlayStateChanged, this, &MEditorPanel::playerStateChanged);
    connect(previewPlayer, &MVideoPlayerEx::onVideoRatioChanged, this, &MEditorPanel::playerRatioChanged);
}

MPanel* MEditorPanel::newPage()
{
    auto* page = new MPanel(Qt::Vertical, this);
    page->setObjectName(QStringLiteral("EidtoLeftPanel"));
    return page;
}

// All captions share labelColor and a size of 9.
QLabel* MEditorPanel::caption(MPanel* panel, const QString& text)
{
    return panel->addText(text, labelColor, 9);
}

// --- Modes and pages

MPanel* MEditorPanel::shownPage() const
{
    // Null before the stack exists, or when its current widget is not an MPanel.
    return toolStack ? qobject_cast<MPanel*>(toolStack->currentWidget()) : nullptr;
}

// Mode 0 is the effect page, 1 and 2 the crop page, 3 subtitles, 4 watermark and 5 music. Any
// other mode keeps the shown page and only re-enters it. The old page gets leavePanel before the
// stack switches and the new page gets enterPanel after, even when both are the same page.
void MEditorPanel::setMode(int mode)
{
    currentMode = mode;
    MPanel* target = nullptr;
    switch (mode) {
    case 0:
        target = effectPage;
        break;
    case 1:
    case 2:
        target = cropPage;
        break;
    case 3:
        target = subtitlePage;
        break;
    case 4:
        target = watermarkPage;
        break;
    case 5:
        target = musicPage;
        break;
    default:
        break;
    }
    MPanel* shown = shownPage();
    if (!target) {
        if (shown)
            emit shown->enterPanel();
        return;
    }
    if (shown)
        emit shown->leavePanel();
    toolStack->setCurrentWidget(target);
    emit target->enterPanel();
}

// Null pages are skipped.
void MEditorPanel::setPagesEnabled(bool enabled)
{
    for (MPanel* page : {cropPage.data(), effectPage.data(), watermarkPage.data(), subtitlePage.data(),
                         musicPage.data()}) {
        if (page)
            page->setEnabled(enabled);
    }
}

void MEditorPanel::leavePanelSlot()
{
    if (!videoItem)
        return;
    // Only the crop, subtitle and watermark pages have a box to hide; leaving any other page hides
    // nothing.
    QObject* page = sender();
    if (page == cropPage && cropBox)
        cropBox->hide();
    else if (page == subtitlePage && subtitleBox)
        subtitleBox->hide();
    else if (page == watermarkPage && watermarkBox)
        watermarkBox->hide();
}

void MEditorPanel::enterPanelSlot()
{
    // The clip panel is hidden on every page entry, even without a video; followRangeEdges shows
    // it again.
    if (previewPlayer)
        previewPlayer->setShowClipPanel(false);
    if (!videoItem)
        return;
    QObject* page = sender();
    // The effect page has no entry step beyond hiding the clip panel.
    if (page == cropPage)
        enterCropPage();
    else if (page == subtitlePage)
        enterSubtitlePage();
    else if (page == watermarkPage)
        enterWatermarkPage();
    else if (page == musicPage)
        enterMusicPage();
}

MSizePanel* MEditorPanel::takeBox()
{
    // Without an engine there is no box to hand out.
    if (!previewPlayer || !previewPlayer->player())
        return nullptr;
    MSizePanel* box = previewPlayer->showSizePanel();
    // The ratios are refreshed first, so the box maps display pixels to video pixels at the
    // current fit.
    syncDisplayRatios();
    box->setXYRatio(displayXRatio, displayYRatio);
    // Taking the box pauses the preview, and a picture still being composed then is dropped:
    // on a busy machine the first one after a load, and the paused preview stayed black until
    // Play. The paused preview is asked for its frame, which it shows once decoded.
    previewPlayer->seekByFrame(qMax<qint64>(1, previewPlayer->currentFrame()));
    return box;
}

void MEditorPanel::syncDisplayRatios()
{
    // The player reports its ratios when its display is refitted; a canvas size set since may
    // not have reached the panel yet.
    Timeline* timeline = previewPlayer ? previewPlayer->getTimeline() : nullptr;
    QWidget* display = previewPlayer ? previewPlayer->displayWidget() : nullptr;
    // Any zero or negative size leaves the stored ratios as they are. For example, a 640 by 360
    // display over a 1920 by 1080 canvas gives 1/3 for both ratios.
    if (!timeline || !display || timeline->info.width <= 0 || timeline->info.height <= 0 || display->width() <= 0
        || display->height() <= 0)
        return;
    playerRatioChanged(double(display->width()) / timeline->info.width,
                       double(display->height()) / timeline->info.height);
}

QSize MEditorPanel::videoSize() const
{
    // An empty size when no video is loaded.
    return videoItem ? QSize(videoItem->videowidth, videoItem->videoHeight) : QSize();
}

// --- Loading and clearing

void MEditorPanel::addVideoClick()
{
    // The dialog starts in the home folder; a cancelled dialog changes nothing.
    const QString file =
        askOpenFileName(this, tr("Import Video Files"), QDir::home().absolutePath(), FILTER_VIDEOS);
    if (!file.isEmpty())
        setVideoFile(file);
}

void MEditorPanel::setVideoFile(QString videoFile)
{
    // The old record is released before the new file is tried, so a file that fails to load leaves
    // no video loaded.
    if (videoItem) {
        releaseRecord(videoItem);
        videoItem = nullptr;
    }
    auto* record = new MItemData(this);
    record->itemtype = ItemTypeVideo;
    record->setFilePath(videoFile, true);
    // A sound file or a file without a length has no picture to edit.
    if (!record->fileLoaded || record->videoFile.isEmpty() || record->getMaxDuration(false) <= 0
        || record->videowidth <= 0 || record->videoHeight <= 0) {
        // The rejected record is deleted and videoItem stays null.
        qInfo() << "MEditorPanel::setVideoFile can not load:" << videoFile;
        record->deleteLater();
        return;
    }
    // The video starts at the start of the timeline and ends at its own length.
    record->timelinePostion = 0;
    record->setTimelineEnd(record->getDuration());
    videoItem = record;
    videoLoaded();
}

void MEditorPanel::videoLoaded()
{
    if (!videoItem)
        return;
    // The pages are enabled and the crop controls reset before the maxima below are set; kind -1
    // falls under kind <= 0.
    setPagesEnabled(true);
    resetControls(-1);
    if (resolutionLabel)
        resolutionLabel->setText(QStringLiteral("%1 X %2").arg(videoItem->videowidth).arg(videoItem->videoHeight));
    bottomStack->setCurrentWidget(trimPage);
    if (trimSlider)
        trimSlider->loadVideoStrip(videoItem->getFilePath(), videoItem->getMaxDuration(false));

    // The source's full length bounds every time edit.
    const QTime maxTime = QTime(0, 0).addMSecs(int(videoItem->getMaxDuration(false)));
    cropWidthSpin->setMaximum(videoItem->videowidth);
    cropHeightSpin->setMaximum(videoItem->videoHeight);
    cropLeftSpin->setMaximum(videoItem->videowidth);
    cropTopSpin->setMaximum(videoItem->videoHeight);
    watermarkWidthSpin->setMaximum(videoItem->videowidth);
    watermarkHeightSpin->setMaximum(videoItem->videoHeight);
    for (QTimeEdit* edit : {watermarkStartEdit.data(), watermarkEndEdit.data(), musicStartEdit.data(),
                            musicEndEdit.data()})
        edit->setMaximumTime(maxTime);
    if (verticalPosBar && verticalPosBar->slider())
        verticalPosBar->slider()->setRange(0, int(videoItem->videoHeight - 20 * uiScale()));

    {
        // The blockers stop the loading of the record's flag from writing it back through
        // trimKindToggled and refreshing the preview.
        const QSignalBlocker blockPreserve(preserveRadio);
        const QSignalBlocker blockDelete(deleteRadio);
        preserveRadio->setChecked(videoItem->bPreservTrim);
        deleteRadio->setChecked(!videoItem->bPreservTrim);
    }
    // Keyed by the record's id. rebuildPreview treats every entry other than videoItem as
    // something laid over it.
    itemMap.insert(videoItem->id, videoItem);
    {
        const QSignalBlocker block(watermarkEndEdit);
        // Blocked so that setting the default end does not run the edit's own handlers.
        watermarkEndEdit->setTime(QTime(0, 0).addMSecs(int(videoItem->getDuration())));
    }
    if (Timeline* timeline = previewPlayer->getTimeline()) {
        // The timeline takes the video's pixel size before the ratios are read and the preview is
        // rebuilt.
        timeline->setSize(videoItem->videowidth, videoItem->videoHeight);
        timeline->updateOpenGlSize(true);
        syncDisplayRatios();
    }
    rebuildPreview();
    refreshPreview(true);
    // Re-entering the shown page makes its entry step run against the new video.
    if (MPanel* page = shownPage())
        emit page->enterPanel();
    // 1 with the length signals a loaded video; clearVideoClick sends 0 and 0.
    emit canExport(1, videoItem->getDuration());
}

void MEditorPanel::clearVideoClick()
{
    // An empty path with a zero length clears the strip.
    if (trimSlider)
        trimSlider->loadVideoStrip(QString(), 0);
    if (previewPlayer->player()) {
        previewPlayer->stop(false);
        previewPlayer->clearData();
    }
    // itemMap is emptied first, so from here on trimRangeChanged ignores the range box.
    itemMap.clear();
    // Without a video there is no record whose size could be cleared.
    if (videoItem) {
        // With the size zeroed, resetControls below sets the crop spins to 0 instead of to the old
        // frame.
        videoItem->videowidth = 0;
        videoItem->videoHeight = 0;
    }
    // Does nothing when no video is loaded.
    resetControls(-1);
    bottomStack->setCurrentWidget(emptyPage);
    if (trimSlider && trimSlider->getSlider())
        trimSlider->getSlider()->setBackgroundImage(QString());
    setPagesEnabled(false);
    if (resolutionLabel)
        resolutionLabel->setText(QStringLiteral("0 x 0"));
    if (videoItem) {
        // The record is deleted only after resetControls, which reads it.
        videoItem->deleteLater();
        videoItem = nullptr;
    }
    if (previewPlayer->sizePanel())
        previewPlayer->hideSizePanel();
    // Both pointers are dropped once the size panel is hidden.
    cropBox = nullptr;
    subtitleBox = nullptr;
    // The watermark and music records stay children of the panel; their rows go.
    watermarkModel->removeRows(0, watermarkModel->rowCount());
    musicModel->removeRows(0, musicModel->rowCount());
    emit canExport(0, 0);
}

void MEditorPanel::releaseRecord(MItemData* record)
{
    if (!record)
        return;
    // Once out of itemMap, the record is left out of the next rebuild.
    itemMap.remove(record->id);
    // Receivers of valuedChanged are dropped before the deferred deletion.
    QObject::disconnect(record, &MItemData::valuedChanged, nullptr, nullptr);
    record->deleteLater();
}

void MEditorPanel::rebuildPreview()
{
    Timeline* timeline = previewPlayer ? previewPlayer->getTimeline() : nullptr;
    if (!timeline || !videoItem)
        return;
    // The preview is paused for the build, and muteSignals is raised only while
    // EditorPreview::build runs.
    previewPlayer->pause(true);
    previewPlayer->muteSignals = true;
    QList<MItemData*> others;
    // Every record in itemMap other than the video, in the map's order.
    for (MItemData* record : qAsConst(itemMap)) {
        if (record != videoItem)
            others.append(record);
    }
    EditorPreview::build(timeline, videoItem, others);
    previewPlayer->muteSignals = false;
    // The build lays the video out whole and reports that length before it puts the trim
    // back into the record.
    showTrim();
}

void MEditorPanel::refreshPreview(bool play)
{
    if (!previewPlayer || !previewPlayer->player())
        return;
    // True starts playback; false leaves the preview paused through openPause.
    if (play)
        previewPlayer->play();
    else
        previewPlayer->openPause();
}

// --- Reset

void MEditorPanel::resetSlot()
{
    // -100 marks a shown page outside the five. Nothing is then reset, but the current frame is
    // still redrawn.
    MPanel* page = shownPage();
    int kind = -100;
    if (page == cropPage)
        kind = 0;
    else if (page == effectPage)
        kind = 1;
    else if (page == watermarkPage)
        kind = 2;
    else if (page == subtitlePage)
        kind = 3;
    else if (page == musicPage)
        kind = 4;
    if (kind != -100)
        resetControls(kind);
    if (previewPlayer->player())
        previewPlayer->updateCurrentFrame();
}

// --- Trim range and player links

void MEditorPanel::setDuration(qlonglong duration)
{
    // The slider works in milliseconds, cast to int.
    if (trimSlider && trimSlider->getSlider())
        trimSlider->getSlider()->setRange(0, int(duration));
}

void MEditorPanel::trimRangeChanged(qint64 time, int flag)
{
    // itemMap is empty once the video is cleared, so a late range report changes no record.
    if (!videoItem || itemMap.isEmpty())
        return;
    // Flag 0 is the start; any other flag is the end.
    if (flag == 0)
        videoItem->setStartTime(time);
    else
        videoItem->setEndTime(time);
    // The preview is refreshed paused, not played.
    refreshPreview(false);
}

void MEditorPanel::trimKindToggled()
{
    if (!videoItem)
        return;
    // Each radio's run reads only its own state: preserve checked means keep, and delete checked
    // means do not keep.
    if (sender() == preserveRadio)
        videoItem->bPreservTrim = preserveRadio->isChecked();
    else
        videoItem->bPreservTrim = !deleteRadio->isChecked();
    refreshPreview(false);
}

void MEditorPanel::playerPositionChanged(qint64 position)
{
    // The position is in milliseconds, cast to int.
    if (trimSlider && trimSlider->getSlider())
        trimSlider->getSlider()->setValue(int(position));
}

void MEditorPanel::playerDurationChanged(qint64 duration)
{
    if (!trimSlider)
        return;
    // The slider and the range box both take the length before showTrim restores the record's
    // trim, because showTrim bounds by the box's duration.
    if (trimSlider->getSlider())
        trimSlider->getSlider()->setRange(0, int(duration));
    if (MClipControl* range = trimSlider->getClipControl())
        range->setDuration(duration);
    showTrim();
}

void MEditorPanel::showTrim()
{
    MClipControl* range = trimSlider ? trimSlider->getClipControl() : nullptr;
    if (!range)
        return;
    // Every rebuild of the preview (a watermark, a track, a subtitle file, a preset) reports
    // the whole length again; the trim is the record's, so the box shows that, not the whole
    // video, and a later drag of one handle leaves the other edge where the record has it.
    const qint64 duration = range->getDuration();
    // With a duration of 60000 and a record from 5000 to 70000, the box shows 5000 to 60000. A
    // record whose end is not past its start, such as 0 and 0, shows the whole range from 0 to
    // 60000.
    qint64 start = 0;
    qint64 end = duration;
    if (videoItem && videoItem->endtime > videoItem->starttime) {
        start = qBound<qint64>(0, videoItem->starttime, duration);
        end = qBound<qint64>(start, videoItem->endtime, duration);
    }
    // Each setter clamps against the other edge: open the box first, then narrow it.
    range->setStartTime(0, false);
    range->setEndTime(end, false);
    range->setStartTime(start, false);
    // Lays out both edges without emitting, so no clipTimeChanged comes back into
    // trimRangeChanged.
    range->adjustClipButton(0, false);
}

void MEditorPanel::playerStateChanged(PlayState state)
{
    // Only the start of playback hides the boxes; pausing does not show them again.
    if (state != StatePlaying)
        return;
    if (watermarkBox && watermarkBox->isVisible())
        watermarkBox->hide();
    if (subtitleBox && subtitleBox->isVisible())
        subtitleBox->hide();
}

void MEditorPanel::playerRatioChanged(double xratio, double yratio)
{
    // Kept so that a box handed out later by takeBox gets the current ratios.
    displayXRatio = xratio;
    displayYRatio = yratio;
    if (watermarkBox)
        watermarkBox->setXYRatio(xratio, yratio);
    if (cropBox)
        cropBox->setXYRatio(xratio, yratio);
}

// --- Shared slots, dispatched by the page shown

void MEditorPanel::valueChanged(int value)
{
    // Dispatch is by sender: first the vertical position bar, then the music volume bar, then the
    // effect bars, which count only while the effect page is shown.
    Q_UNUSED(value);
    QObject* bar = sender();
    if (verticalPosBar && bar == verticalPosBar->slider()) {
        subtitlePositionMoved();
        return;
    }
    if (musicVolumeBar && bar == musicVolumeBar->slider()) {
        MItemData* track = currentMusic();
        if (!track || !videoItem)
            return;
        track->volume = int(musicVolumeBar->value());
        emit track->valuedChanged(QStringLiteral("volume"));
        return;
    }
    if (shownPage() != effectPage || !videoItem)
        return;
    // All six effect values are copied on any change, and one signal named brightness covers them
    // all.
    videoItem->brightness = int(brightnessBar->value());
    videoItem->contrast = int(contrastBar->value());
    videoItem->staturation = int(saturationBar->value());
    videoItem->speed = int(speedBar->value());
    videoItem->temperature = int(temperatureBar->value());
    videoItem->stabilization = int(stabilizationBar->value());
    emit videoItem->valuedChanged(QStringLiteral("brightness"));
    previewPlayer->updateCurrentFrame();
}

void MEditorPanel::sizeAndPosChangedSlot(int width, int height, int x, int y)
{
    MPanel* page = shownPage();
    if (page == cropPage) {
        if (!videoItem)
            return;
        // Each spin is blocked only while it takes its value, so the spins do not report the box
        // back.
        for (auto [spin, value] : {std::pair{cropWidthSpin.data(), width}, {cropHeightSpin.data(), height},
                                   {cropLeftSpin.data(), x}, {cropTopSpin.data(), y}}) {
            const QSignalBlocker block(spin);
            spin->setValue(value);
        }
        // The box arrives in display units and is converted with the video's size before it is
        // stored.
        const QRect box = EditorCanvasUnits::cropToReference(QRect(x, y, width, height), videoSize());
        videoItem->setCropRect(box.width(), box.height(), box.x(), box.y(), true);
        previewPlayer->updateCurrentFrame();
    } else if (page == subtitlePage) {
        // Subtitles use only the vertical position and the height.
        subtitleBoxMoved(y, height);
    } else if (page == watermarkPage) {
        watermarkBoxFinished(width, height, x, y);
    }
}

void MEditorPanel::ckbStateChangedSlot(int state)
{
    QObject* box = sender();
    const bool checked = state == Qt::Checked;
    if (box == cropKeepAspect) {
        // Checked locks the box to the video's aspect ratio; 0.0 frees it.
        if (cropBox && videoItem)
            cropBox->setWHRatio(checked ? videoItem->getAspectRatio() : 0.0);
        return;
    }
    if (box == watermarkKeepAspect) {
        if (!watermarkBox || !videoItem)
            return;
        MItemData* mark = currentWatermark();
        // When checked, a caption watermark, or one without a width, keeps whatever ratio the box
        // already has.
        if (!checked)
            watermarkBox->setWHRatio(0.0);
        else if (mark && mark->itemtype != ItemTypeCaption && mark->getWidth() > 0)
            watermarkBox->setWHRatio(mark->getAspectRatio());
        return;
    }
    MItemData* track = currentMusic();
    if (!track || !videoItem)
        return;
    // The sender decides which track flag changes. An unknown sender returns without a signal or a
    // redraw.
    if (box == fadeInCheck)
        track->bFadein = checked;
    else if (box == fadeOutCheck)
        track->bFadeout = checked;
    else if (box == removeOriginalCheck)
        track->bRemoveOrignal = checked;
    else if (box == musicRepeatCheck)
        track->bRepeat = checked;
    else
        return;
    emit track->valuedChanged(QStringLiteral("music"));
    previewPlayer->updateCurrentFrame();
}

void MEditorPanel::resetControls(int kind)
{
    // Does nothing when no video is loaded. Kind -1 or 0 resets the crop page, 1 the effect page,
    // 2 the watermark page, 3 the subtitle page and 4 the music page.
    if (!videoItem)
        return;
    if (kind <= 0) {
        cropWidthSpin->setValue(videoItem->videowidth);
        cropHeightSpin->setValue(videoItem->videoHeight);
        cropLeftSpin->setValue(0);
        cropTopSpin->setValue(0);
        cropKeepAspect->setChecked(true);
    } else if (kind == 1) {
        for (MValueSliderBar* bar : {brightnessBar.data(), contrastBar.data(), saturationBar.data(),
                                     temperatureBar.data(), stabilizationBar.data()})
            bar->setValue(0);
        // Speed rests at 1 and the other effect bars at 0.
        speedBar->setValue(1);
        effectCombo->setCurrentIndex(0);
    } else if (kind == 2) {
        // The watermark rows leave the list, but their records stay in itemMap.
        watermarkModel->removeRows(0, watermarkModel->rowCount());
        watermarkStartEdit->setTime(QTime(0, 0));
        watermarkEndEdit->setTime(QTime(0, 0));
        transparenceBar->setValue(0);
        watermarkWidthSpin->setValue(0);
        watermarkHeightSpin->setValue(0);
        watermarkKeepAspect->setChecked(true);
        watermarkFontCombo->setCurrentText(QStringLiteral("Microsoft YaHei"));
        watermarkFontName = QStringLiteral("Microsoft YaHei");
    } else if (kind == 3) {
        const QString defaultFamily = QStringLiteral("Microsoft YaHei");
        subtitleFontCombo->setCurrentText(defaultFamily);
        // Where the family is not installed the combo cannot show it; the record and the
        // script still name it, and fontconfig substitutes.
        if (subtitleFontCombo->currentText() != defaultFamily)
            applySubtitleFont(defaultFamily);
        subtitleSizeCombo->setCurrentText(QStringLiteral("12"));
        const QColor white(255, 255, 255, 255);
        // The color slot runs only when the color actually changes.
        if (subtitleColorButton->getColor() != white) {
            subtitleColorButton->setColor(white);
            subtitleColorChanged();
        }
    } else if (kind == 4) {
        musicStartEdit->setTime(QTime(0, 0));
        musicEndEdit->setTime(QTime(0, 0));
        musicRepeatCheck->setChecked(true);
        fadeInCheck->setChecked(false);
        fadeOutCheck->setChecked(false);
        removeOriginalCheck->setChecked(false);
        musicVolumeBar->setValue(100);
    }
}

MItemData* MEditorPanel::recordOfRow(QStandardItemModel* model, QListView* list) const
{
    if (!model || !list)
        return nullptr;
    const QModelIndex index = list->currentIndex();
    if (!index.isValid())
        return nullptr;
    // The record's id sits under Qt::UserRole in column 0 of the row; an id not in itemMap gives
    // null.
    return itemMap.value(model->data(model->index(index.row(), 0), Qt::UserRole).toString(), nullptr);
}

void MEditorPanel::setRecordStart(MItemData* record, const QTime& time)
{
    if (!record || !videoItem)
        return;
    // The start goes both to the record and to the player's clip start; then listeners are told
    // and the frame is redrawn.
    record->timelinePostion = msOfTime(time);
    previewPlayer->setClipStartTime(record->timelinePostion);
    emit record->valuedChanged(QStringLiteral("time"));
    previewPlayer->updateCurrentFrame();
}

void MEditorPanel::setRecordEnd(MItemData* record, const QTime& time)
{
    if (!record || !videoItem)
        return;
    // The end goes through setTimelineEnd, while setRecordStart assigns the start directly.
    record->setTimelineEnd(msOfTime(time));
    previewPlayer->setClipEndTime(msOfTime(time));
    emit record->valuedChanged(QStringLiteral("time"));
    previewPlayer->updateCurrentFrame();
}

void MEditorPanel::applyRangeEdge(MItemData* record, QTimeEdit* startEdit, QTimeEdit* endEdit, qint64 time,
                                  bool isRight)
{
    if (!record)
        return;
    if (isRight) {
        // The edit is blocked while it takes the new time, so its own change handlers do not run
        // again; the record takes the time directly.
        const QSignalBlocker block(endEdit);
        endEdit->setTime(timeOfMs(time));
        record->setTimelineEnd(time);
    } else {
        const QSignalBlocker block(startEdit);
        startEdit->setTime(timeOfMs(time));
        record->timelinePostion = time;
    }
    emit record->valuedChanged(QStringLiteral("time"));
    previewPlayer->updateCurrentFrame();
}

void MEditorPanel::followRangeEdges(void (MEditorPanel::*edge)(qint64, bool))
{
    // One receiver at a time: every earlier receiver of onClipTimeChnagedEx is dropped, so the
    // range edges drive only the page that called last.
    previewPlayer->setShowClipPanel(true);
    disconnect(previewPlayer, &MVideoPlayerEx::onClipTimeChnagedEx, nullptr, nullptr);
    connect(previewPlayer, &MVideoPlayerEx::onClipTimeChnagedEx, this, edge);
}

bool MEditorPanel::removeCurrentRow(QStandardItemModel* model, QListView* list)
{
    const QModelIndex index = list->currentIndex();
    // With no current row nothing is removed and false is returned.
    if (!index.isValid())
        return false;
    // The id is read before the row goes, and the record is released after.
    const QString id = model->data(model->index(index.row(), 0), Qt::UserRole).toString();
    model->removeRow(index.row());
    releaseRecord(itemMap.value(id, nullptr));
    // When rows remain, the first one is selected and clicked is emitted for it, so the page's
    // click handler loads that record.
    if (model->rowCount() > 0) {
        list->setCurrentIndex(model->index(0, 0));
        emit list->clicked(list->currentIndex());
    }
    return true;
}

QListView* MEditorPanel::addRecordList(MPanel* page, QStandardItemModel* model, int height)
{
    auto* list = new QListView(page);
    list->setObjectName(QStringLiteral("ListView"));
    list->setViewMode(QListView::ListMode);
    // One row at a time, selected whole.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setFixedHeight(height);
    list->setModel(model);
    page->addWidget(list);
    page->addSpacing(uiScaled(10));
    return list;
}

QTimeEdit* MEditorPanel::addTimeRow(MPanel* panel, const QString& text)
{
    auto* row = new MPanel(Qt::Horizontal, panel);
    caption(row, text);
    row->addSpacing(uiScaled(5));
    auto* edit = new QTimeEdit(row);
    // Shows hours down to milliseconds.
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss.zzz"));
    edit->setFixedWidth(uiScaled(200));
    row->addWidget(edit);
    panel->addWidget(row);
    return edit;
}

void MEditorPanel::appendRecordRow(QStandardItemModel* model, QListView* list, MItemData* record, const QString& text)
{
    auto* row = new QStandardItem(text);
    row->setCheckable(true);
    row->setCheckState(Qt::Checked);
    row->setEditable(false);
    // This stored id is what recordOfRow and removeCurrentRow read back.
    row->setData(record->id, Qt::UserRole);
    model->appendRow(row);
    // The new row becomes the current one.
    list->setCurrentIndex(model->indexFromItem(row));
}
