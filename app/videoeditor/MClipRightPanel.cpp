/*
 * Builds the right side of a trim page around an engine-less player and keeps the player's clip
 * range in step with the chosen tile's record. setVideoItem is the hub: it loads the tile's file
 * and, on trim pages, links the tile's timeChanged to the player's clip edges and the player's
 * onClipTimeChanged back to the tile. It then pushes the record's times and preserve flag into the
 * player. btnClick turns the current range into a new segment or into a range for all videos,
 * depending on the sender. removeVideoItem and a null tile both empty the player.
 */
#include "videoeditor/MClipRightPanel.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "library/MListViewItem.h"
#include "preview/MVideoPlayerMPV.h"
#include "shell/SharedUtils.h"
#include "videoeditor/DesktopDpi.h"

MClipRightPanel::MClipRightPanel(int width, int height, int trimType, QWidget* parent)
    : MBaseWidget(width, height, parent)
    , m_trimType(trimType)
    , m_isClip(trimType != 2)
{
    QBoxLayout* layout = getLayout(Qt::Vertical);

    m_player = new MVideoPlayerMPV(this);
    m_player->setShowClipPanel(true);
    m_player->setShowVol(false);
    m_player->setShowSnapshot(false);
    m_player->setShowSetStartEnd(false);

    m_addSegmentButton = new QPushButton(tr("  Add Segment"), this);
    m_addSegmentButton->setToolTip(tr("Add video segement"));
    m_applyToAllButton = new QPushButton(tr("  Apply to All"), this);
    m_applyToAllButton->setToolTip(tr("Apply current setting to all videos"));
    // Above 120 dpi the larger size: the clip list's import button follows the opposite rule.
    const QString fontStyle = QStringLiteral("font-size:%1pt;").arg(DesktopDpi::logicalDpiX() > 120 ? 9 : 8);
    for (QPushButton* button : {m_addSegmentButton.data(), m_applyToAllButton.data()}) {
        // Both share one name, and so one style.
        button->setObjectName(QStringLiteral("btnAddSegment"));
        button->setFixedSize(uiScaled(120), uiScaled(25));
        button->setFlat(false);
        button->setStyleSheet(fontStyle);
    }

    layout->addWidget(m_player);
    m_player->addCmdBottom(m_addSegmentButton);
    m_player->addCmdBottom(m_applyToAllButton);
    // The Merge page shows neither button.
    m_addSegmentButton->setVisible(trimType == 0);
    m_applyToAllButton->setVisible(trimType == 1);

    connect(m_addSegmentButton, SIGNAL(clicked(bool)), this, SLOT(btnClick()));
    connect(m_applyToAllButton, SIGNAL(clicked(bool)), this, SLOT(btnClick()));

    resetPlayerConnections();
}

void MClipRightPanel::resetPlayerConnections()
{
    // Removes every receiver of these player signals, this panel's and any other's, so only the
    // preserve link below remains. The range link is made again on the next setVideoItem with a
    // different tile.
    disconnect(m_player, SIGNAL(trimTypeChanged(bool)), nullptr, nullptr);
    disconnect(m_player, SIGNAL(onGetVideoDuration(qint64,qint64,bool)), nullptr, nullptr);
    disconnect(m_player, SIGNAL(onPostionChanged(qint64,qint64,bool)), nullptr, nullptr);
    disconnect(m_player, SIGNAL(sigPlayStateChanged(mpv::PlayState)), nullptr, nullptr);
    disconnect(m_player, SIGNAL(onClipTimeChanged(qint64,qint64)), nullptr, nullptr);
    // The lambda reads m_currentItem at each toggle, so the flag lands on whichever tile is chosen
    // at that moment, or on none.
    connect(m_player, &MVideoPlayerMPV::trimTypeChanged, this, [this](bool checked) {
        if (m_currentItem && m_currentItem->itemData)
            m_currentItem->itemData->bPreservTrim = checked;
    });
    m_player->stop(false);
}

void MClipRightPanel::setVideoItem(MListViewItem* item)
{
    // Choosing the tile already shown leaves the player as it is.
    if (item == m_currentItem)
        return;
    // The player is stopped before m_currentItem changes.
    m_player->stop(true);
    m_currentItem = item;
    m_player->setShowTrimOptionPanel(m_isClip);
    if (!item || !item->itemData) {
        // Called directly, and its isEmpty argument is ignored.
        actionChanged(m_isClip, true);
        m_videoFile.clear();
        m_player->clearData();
        return;
    }
    actionChanged(m_isClip, false);
    MItemData* record = item->itemData;
    m_videoFile = record->videoFile;
    m_player->setVideoFile(m_videoFile);
    // On the Merge page the file plays with no range links.
    if (!m_isClip)
        return;

    // Dropping the tile's earlier receivers first means a tile chosen again does not drive the
    // player twice.
    disconnect(item, SIGNAL(timeChanged(qlonglong,int)), nullptr, nullptr);
    MVideoPlayerMPV* player = m_player;
    connect(item, &MListViewItem::timeChanged, player, [player](qlonglong value, int flag) {
        if (flag == 0)
            player->setClipStartTime(value);
        else
            player->setClipEndTime(value);
    });
    disconnect(m_player, SIGNAL(onClipTimeChanged(qint64,qint64)), nullptr, nullptr);
    // The tile is the context object, so this connection ends when the tile is destroyed.
    connect(m_player, &MVideoPlayerMPV::onClipTimeChanged, item, [item](qint64 startTime, qint64 endTime) {
        item->setStartTime(startTime);
        item->setEndTime(endTime);
    });
    // The radio is set before the clip edges are loaded from the record, start first and then end.
    showPreserveChoice(record->bPreservTrim);
    m_player->setClipStartTime(record->getStartTime());
    m_player->setClipEndTime(record->getEndTime());
}

void MClipRightPanel::showPreserveChoice(bool preserve)
{
    // Checking the other radio of the exclusive pair: unchecking the checked one alone would
    // change nothing and leave the choice showing what the record does not hold.
    if (preserve)
        m_player->preserveRadio()->setChecked(true);
    else
        m_player->deleteRadio()->setChecked(true);
}

void MClipRightPanel::removeVideoItem(MListViewItem* item)
{
    // Acts only on the chosen tile; removing any other tile leaves the player alone.
    if (!item || !item->itemData || item != m_currentItem)
        return;
    m_videoFile.clear();
    m_player->stop(true);
    m_player->clearData();
    m_player->setClipStartTime(0);
    m_player->setClipEndTime(0);
    m_currentItem = nullptr;
}

void MClipRightPanel::actionChanged(bool isClip, bool)
{
    m_isClip = isClip;
    m_addSegmentButton->setVisible(m_trimType == 0);
    m_applyToAllButton->setVisible(m_trimType == 1);
    m_player->setShowTrimOptionPanel(isClip);
}

void MClipRightPanel::btnClick()
{
    // Needs a chosen tile that has a record and a loaded file.
    if (!m_currentItem || !m_currentItem->itemData || m_videoFile.isEmpty())
        return;
    MItemData* record = m_currentItem->itemData;
    // When the slot is called other than from a button, sender() matches neither button and
    // nothing is emitted.
    if (sender() == m_addSegmentButton) {
        emit addVideoSegment(m_videoFile, m_player->clipStartMs(), m_player->clipEndMs(), m_player->durationMs(),
                             record->getThumbnailPath(0), record->backgroundImage);
    } else if (sender() == m_applyToAllButton) {
        emit applyToAll(m_player->clipStartMs(), m_player->clipEndMs(), m_player->preserveRadio()->isChecked());
    }
}

bool MClipRightPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Any left press on a watched object is consumed here and asks for the import dialog; every
    // other event goes on to the base class.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit addVideoAction();
        return true;
    }
    return MBaseWidget::eventFilter(watched, event);
}

QPushButton* MClipRightPanel::addSegmentButton() const
{
    return m_addSegmentButton;
}

QPushButton* MClipRightPanel::applyToAllButton() const
{
    return m_applyToAllButton;
}

MListViewItem* MClipRightPanel::currentItem() const
{
    return m_currentItem;
}
