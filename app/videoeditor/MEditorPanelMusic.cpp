/*
 * Builds and runs the music page: add and remove buttons, a list of tracks, and an options box
 * with volume, start and end times, repeat, fade and original-audio checks and a player control.
 * Each added track is an audio MItemData held in itemMap under its id and shown as a list row
 * carrying that id. Clicking a row fills the controls from its record and loads its file into the
 * player control; the time edits write back to the record of the current row. Adding or removing a
 * track rebuilds and refreshes the preview.
 */
#include "videoeditor/MEditorPanel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDebug>
#include <QFileInfo>
#include <QGroupBox>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimeEdit>

#include "library/MMusicContorl.h"
#include "preview/MVideoPlayerEx.h"
#include "project/MItemData.h"
#include "shell/FileDialogShortcuts.h"
#include "shell/MPanel.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"
#include "videoeditor/EditorTimes.h"

using EditorTimes::msOfTime;
using EditorTimes::timeOfMs;

namespace {

// Flat 22 by 22 scaled button with its object name and tooltip, used for both add and remove.
QPushButton* musicButton(const QString& objectName, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setFixedSize(uiScaled(22), uiScaled(22));
    button->setToolTip(toolTip);
    return button;
}

} // namespace

void MEditorPanel::buildMusicPage()
{
    musicPage = newPage();
    musicPage->setContentsMargins(uiScaled(30), uiScaled(10), uiScaled(30), uiScaled(10));
    musicPage->setMarginAndSpaceing(uiScaled(20), uiScaled(5));

    auto* buttonRow = new MPanel(Qt::Horizontal, musicPage);
    addMusicButton = musicButton(QStringLiteral("btnAddMusic"), tr("Add music"), buttonRow);
    removeMusicButton = musicButton(QStringLiteral("btnRemove"), tr("Remove music"), buttonRow);
    buttonRow->addWidget(addMusicButton);
    buttonRow->addSpacing(uiScaled(10));
    buttonRow->addWidget(removeMusicButton);
    buttonRow->addStretch(1);
    musicPage->addWidget(buttonRow);

    // One column and no rows at first; the panel owns the model and the list shows it.
    musicModel = new QStandardItemModel(0, 1, this);
    musicList = addRecordList(musicPage, musicModel, uiScaled(50));

    auto* options = new QGroupBox(tr("Music Options"), musicPage);
    auto* boxLayout = new QVBoxLayout(options);
    boxLayout->setContentsMargins(0, uiScaled(5), 0, uiScaled(5));
    boxLayout->setSpacing(0);
    auto* inner = new MPanel(Qt::Vertical, options);
    // Tighter than the watermark options: nine rows share the height the window leaves the
    // page, and wider gaps would squeeze the rows over each other.
    inner->setMarginAndSpaceing(uiScaled(10), uiScaled(6));
    boxLayout->addWidget(inner);

    // As high as its caption and bar need: a fixed height laid the bar over the next caption.
    auto* volumeRow = new MPanel(Qt::Vertical, inner);
    caption(volumeRow, tr("Music Volume:"));
    volumeRow->addSpacing(uiScaled(5));
    musicVolumeBar = new MValueSliderBar(volumeRow, 1, QStringLiteral("%"), barSpacing);
    // Volume runs from 0 to 300 percent and starts at 100.
    musicVolumeBar->slider()->setRange(0, 300);
    musicVolumeBar->setValue(100);
    volumeRow->addWidget(musicVolumeBar);
    inner->addWidget(volumeRow);
    caption(inner, tr("Music Position:"));

    musicStartEdit = addTimeRow(inner, tr("Start:"));
    musicEndEdit = addTimeRow(inner, tr("End:"));

    // As wide as their texts: two of a fixed 200 did not fit the tool column side by side.
    auto check = [&](const QString& text) { return new QCheckBox(text, inner); };
    musicRepeatCheck = check(tr("Repeat Music"));
    musicRepeatCheck->setChecked(true);
    fadeInCheck = check(tr("Fade in"));
    fadeOutCheck = check(tr("Fade out"));
    removeOriginalCheck = check(tr("Remove Original Audio"));
    auto* repeatRow = new MPanel(Qt::Horizontal, inner);
    musicRepeatCheck->setParent(repeatRow);
    repeatRow->addWidget(musicRepeatCheck);
    repeatRow->addStretch(1);
    inner->addWidget(repeatRow);
    inner->addLine(1, lineColor, 0, Qt::Horizontal);
    auto* fadeRow = new MPanel(Qt::Horizontal, inner);
    fadeRow->addSpacing(uiScaled(10));
    fadeInCheck->setParent(fadeRow);
    fadeOutCheck->setParent(fadeRow);
    fadeRow->addWidget(fadeInCheck);
    fadeRow->addSpacing(uiScaled(20));
    fadeRow->addWidget(fadeOutCheck);
    fadeRow->addStretch(1);
    inner->addWidget(fadeRow);
    auto* removeRow = new MPanel(Qt::Horizontal, inner);
    removeRow->addSpacing(uiScaled(10));
    removeOriginalCheck->setParent(removeRow);
    removeRow->addWidget(removeOriginalCheck);
    removeRow->addStretch(1);
    inner->addWidget(removeRow);
    inner->addSpacing(5);
    auto* controlRow = new MPanel(Qt::Horizontal, inner);
    musicControl = new MMusicContorl(controlRow);
    musicControl->setFixedHeight(uiScaled(40));
    controlRow->addWidget(musicControl);
    inner->addWidget(controlRow);
    inner->addStretch(0);

    musicPage->addWidget(options);
    musicPage->addStretch(0);

    // Connections come after all starting values are set, so building the page calls no slot.
    connect(addMusicButton, &QPushButton::clicked, this, &MEditorPanel::addMusic);
    connect(removeMusicButton, &QPushButton::clicked, this, &MEditorPanel::removeMusic);
    connect(musicList, &QListView::clicked, this, &MEditorPanel::musicRowClicked);
    connect(musicStartEdit, &QTimeEdit::timeChanged, this, &MEditorPanel::musicStartChanged);
    connect(musicEndEdit, &QTimeEdit::timeChanged, this, &MEditorPanel::musicEndChanged);
    connect(musicControl, &MMusicContorl::inputFileIsEmpty, this, &MEditorPanel::musicControlWantsFile);
    connect(musicVolumeBar->slider(), &QSlider::valueChanged, this, &MEditorPanel::valueChanged);
    for (QCheckBox* box : {musicRepeatCheck.data(), fadeInCheck.data(), fadeOutCheck.data(),
                           removeOriginalCheck.data()})
        connect(box, &QCheckBox::stateChanged, this, &MEditorPanel::ckbStateChangedSlot);
}

MItemData* MEditorPanel::currentMusic() const
{
    return recordOfRow(musicModel, musicList);
}

void MEditorPanel::addMusic()
{
    // An empty name adds nothing.
    const QString file = askOpenFileName(this, tr("Add music"), QStringLiteral("."), FILTER_AUDIO);
    if (file.isEmpty())
        return;
    // The record is owned by the panel and is kept as a track even when its file did not load;
    // only a log line marks that.
    auto* record = new MItemData(this);
    record->setFilePath(QFileInfo(file).absoluteFilePath(), true);
    if (!record->fileLoaded)
        qInfo() << "MEditorPanel: music file could not be loaded, kept as a track:" << file;
    record->itemtype = ItemTypeAudio;
    // The layer is the number of records before this one joins: with three records in itemMap the
    // new track gets layer 3.
    record->timelineLayer = itemMap.size();
    itemMap.insert(record->id, record);

    appendRecordRow(musicModel, musicList, record, QFileInfo(file).baseName());
    rebuildPreview();
    // Entering the page and clicking the current row again fill the controls and the player
    // control from the new track before the preview is refreshed.
    emit musicPage->enterPanel();
    emit musicList->clicked(musicList->currentIndex());
    refreshPreview(false);
}

void MEditorPanel::removeMusic()
{
    // Nothing changes when no row could be removed.
    if (!removeCurrentRow(musicModel, musicList))
        return;
    // Controls are reset only once the last track is gone; the player control is emptied in every
    // case.
    if (musicModel->rowCount() == 0)
        resetControls(4);
    musicControl->setMediaFile(QString(), false);
    rebuildPreview();
    refreshPreview(false);
}

void MEditorPanel::musicRowClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The row's id sits in Qt::UserRole of column 0 and is looked up in itemMap; an unknown id
    // leaves the controls as they are.
    MItemData* record = itemMap.value(musicModel->data(musicModel->index(index.row(), 0), Qt::UserRole).toString());
    if (!record)
        return;
    showMusic(record);
    musicControl->setMediaFile(record->getFilePath(), false);
}

void MEditorPanel::showMusic(MItemData* record)
{
    // Only the record's signals are blocked while its values go into the controls; the controls'
    // own change signals still fire.
    const QSignalBlocker block(record);
    // Start shows timelinePostion and end shows getTimelineEnd, both milliseconds turned into
    // times.
    musicStartEdit->setTime(timeOfMs(record->timelinePostion));
    musicEndEdit->setTime(timeOfMs(record->getTimelineEnd()));
    fadeInCheck->setChecked(record->bFadein);
    fadeOutCheck->setChecked(record->bFadeout);
    musicRepeatCheck->setChecked(record->bRepeat);
    removeOriginalCheck->setChecked(record->bRemoveOrignal);
    musicVolumeBar->setValue(record->volume);
}

void MEditorPanel::musicStartChanged(const QTime& time)
{
    // Both time slots write to whichever record is current, not one passed with the signal.
    setRecordStart(currentMusic(), time);
}

void MEditorPanel::musicEndChanged(const QTime& time)
{
    setRecordEnd(currentMusic(), time);
}

void MEditorPanel::musicControlWantsFile()
{
    MItemData* track = currentMusic();
    // A track whose file went away would make the control ask again at once, without end.
    if (!track || !QFileInfo::exists(track->getFilePath()))
        return;
    // This path passes true when loading the file, where the row click passes false.
    musicControl->setMediaFile(track->getFilePath(), true);
}

void MEditorPanel::enterMusicPage()
{
    // While this page is shown, range edges dragged elsewhere arrive at musicRangeEdge.
    followRangeEdges(&MEditorPanel::musicRangeEdge);
}

void MEditorPanel::musicRangeEdge(qint64 time, bool isRight)
{
    // The edge time and side go on unchanged, applied to the current track and its two time edits.
    applyRangeEdge(currentMusic(), musicStartEdit, musicEndEdit, time, isRight);
}
