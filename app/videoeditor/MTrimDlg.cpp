#include "videoeditor/MTrimDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "preview/MVideoPlayerMPV.h"
#include "project/MItemData.h"

MTrimDlg::MTrimDlg(QWidget* parent)
    : MBaseDialog(parent)
{
    setTitle(tr("Trim video"));
    auto* layout = new QHBoxLayout;
    player = new MVideoPlayerMPV(this);
    for (const char* name : {"btnSetEnd", "btnSetStart", "btnSnapshotTool"}) {
        if (auto* button = player->findChild<QPushButton*>(QLatin1String(name)))
            button->hide();
    }
    // The volume button and its slider: nothing is played here.
    player->setShowVol(false);
    // The position slider keeps its room, so the start and length labels above it stay apart.
    MSlider* position = player->playSlider();
    QSizePolicy keepRoom = position->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    position->setSizePolicy(keepRoom);
    position->hide();
    player->setShowClipPanel(true);
    player->setShowTrimOptionPanel(true);
    layout->addWidget(player);
    setCenterLayout(layout);
    setButtonType(3, -1, -1, -1);
}

void MTrimDlg::setItemData(MItemData* item)
{
    itemData = item;
    if (!item) {
        player->clearData();
        return;
    }
    player->setVideoFile(item->getFilePath());
    applyItemRange();
}

void MTrimDlg::applyItemRange()
{
    if (!itemData)
        return;
    player->setClipStartTime(itemData->getStartTime());
    player->setClipEndTime(itemData->getEndTime());
}

void MTrimDlg::showEvent(QShowEvent* e)
{
    MBaseDialog::showEvent(e);
    // The player places a range only on a shown clip panel; the record usually arrives
    // before the dialog is shown.
    applyItemRange();
}

void MTrimDlg::getClipTime(qint64& startTime, qint64& endTime)
{
    startTime = player->clipStartMs();
    endTime = player->clipEndMs();
}
