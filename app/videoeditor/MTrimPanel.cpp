/*
 * Lays out the trim, batch-trim and merge tool: a left column with the clip list and a hidden
 * total-duration label, and a segment panel beside it. The constructor wires the two together. The
 * list's selection, removal and action states go to the segment panel, and the segment panel's
 * requests to add a video, add a segment, apply to all or change the trim type go back to the
 * list. A trim type of 1 is batch trim, 2 is merge and any other value is trim; it decides which
 * list hasItems reads and the name getTrimeTypeName gives.
 */
#include "videoeditor/MTrimPanel.h"

#include <QBoxLayout>
#include <QLabel>

#include "library/MListView.h"
#include "library/MListViewItem.h"
#include "preview/MVideoPlayerMPV.h"
#include "shell/MPanel.h"
#include "shell/ScreenFit.h"
#include "shell/SharedUtils.h"
#include "videoeditor/MClipLeftPanel.h"
#include "videoeditor/MClipRightPanel.h"

MTrimPanel::MTrimPanel(int trimType, QWidget* parent)
    : MBaseWidget(parent)
    , m_trimType(trimType)
{
    QBoxLayout* layout = getLayout(Qt::Horizontal);

    m_centerPanel = new MPanel(Qt::Horizontal, this);
    m_centerPanel->setObjectName(QStringLiteral("centerPanel"));
    // Within two thirds of the screen's height, so the tool bar above and the footer with
    // Export below stay on a short screen or at a large font DPI.
    m_centerPanel->setMinimumHeight(qMin(uiScaled(600), ScreenFit::availableArea(nullptr).height() * 2 / 3));
    m_centerPanel->setMarginAndSpaceing(0, 1);

    const int columnWidth = uiScaled(400);
    auto* leftColumn = new MPanel(Qt::Vertical, m_centerPanel);
    leftColumn->setFixedWidth(columnWidth);
    m_clipList = new MClipLeftPanel(columnWidth, 0, trimType, leftColumn);
    m_totalLabel = new QLabel(leftColumn);
    m_totalLabel->setObjectName(QStringLiteral("lbTotalDur"));
    m_totalLabel->setFixedHeight(uiScaled(30));
    m_totalLabel->hide();
    leftColumn->addWidget(m_clipList);
    leftColumn->addWidget(m_totalLabel);

    m_segmentPanel = new MClipRightPanel(0, 0, trimType, m_centerPanel);
    m_centerPanel->addWidget(leftColumn);
    m_centerPanel->addWidget(m_segmentPanel);
    layout->addWidget(m_centerPanel);

    MClipLeftPanel* list = m_clipList;
    MClipRightPanel* segment = m_segmentPanel;
    connect(list, SIGNAL(actionChanged(bool,bool)), segment, SLOT(actionChanged(bool,bool)));
    connect(list, SIGNAL(videoSelected(MListViewItem*)), segment, SLOT(setVideoItem(MListViewItem*)));
    connect(list, SIGNAL(videoRemove(MListViewItem*)), segment, SLOT(removeVideoItem(MListViewItem*)));
    connect(list, SIGNAL(showTotalDuration(bool)), m_totalLabel, SLOT(setVisible(bool)));
    // Each added duration is summed into the total shown on the label.
    connect(list, SIGNAL(addDuration(qint64)), this, SLOT(addDuration(qint64)));
    // A newly added video stops the segment panel's player.
    connect(list, &MClipLeftPanel::videoAdded, this, [this] {
        if (m_segmentPanel)
            m_segmentPanel->player()->stop(true);
    });
    connect(list, &MClipLeftPanel::itemCountChangedSignal, this,
            [this](int itemCount, bool) { emit canExport(itemCount, 0); });
    connect(segment, SIGNAL(addVideoAction()), list, SLOT(addVideoClick()));
    // New segments go straight into the trim list rather than through the left panel.
    connect(segment, SIGNAL(addVideoSegment(QString,qint64,qint64,qint64,QString,QString)), list->trimList(),
            SLOT(addVideoItemEx(QString,qint64,qint64,qint64,QString,QString)));
    connect(segment, SIGNAL(applyToAll(qint64,qint64,bool)), list, SLOT(applyToAll(qint64,qint64,bool)));
    connect(segment, SIGNAL(trimTypeChanged(bool)), list, SLOT(trimTypeChanged(bool)));
}

bool MTrimPanel::hasItems() const
{
    // A missing list or a trim type outside 0 to 2 counts as empty; type 2 reads the merge list,
    // and 0 and 1 read the trim list.
    if (!m_clipList || m_trimType < 0 || m_trimType > 2)
        return false;
    MListView* list = m_trimType == 2 ? m_clipList->mergeList() : m_clipList->trimList();
    return list && !list->getItems(false)->isEmpty();
}

QList<MItemData*> MTrimPanel::getItemDataList(bool fromTrimList) const
{
    QList<MItemData*> records;
    if (!m_clipList)
        return records;
    // The caller chooses the list; tiles without a record are skipped, so the result can be
    // shorter than the list.
    MListView* list = fromTrimList ? m_clipList->trimList() : m_clipList->mergeList();
    if (!list)
        return records;
    for (MListViewItem* tile : *list->getItems(false)) {
        if (tile->itemData)
            records << tile->itemData;
    }
    return records;
}

void MTrimPanel::resetSegmentPlayer()
{
    if (m_segmentPanel)
        m_segmentPanel->resetPlayerConnections();
}

QString MTrimPanel::getTrimeTypeName()
{
    // 1 and 2 have their own names; every other value, including out-of-range ones, is "Trim".
    switch (m_trimType) {
    case 1:
        return QStringLiteral("BatchTrim");
    case 2:
        return QStringLiteral("Merge");
    default:
        return QStringLiteral("Trim");
    }
}

void MTrimPanel::addDuration(qlonglong duration)
{
    // The total accumulates across calls and nothing here resets it: adding 1500 and then 2500
    // shows 4000 ms as a time string. A negative duration lowers it.
    m_totalDuration += duration;
    if (m_totalLabel)
        m_totalLabel->setText(tr("Total Duration:%1").arg(msToTimeString(m_totalDuration, true)));
}

QLabel* MTrimPanel::totalDurationLabel() const
{
    return m_totalLabel;
}

MClipLeftPanel* MTrimPanel::clipListPanel() const
{
    return m_clipList;
}

MClipRightPanel* MTrimPanel::segmentPanel() const
{
    return m_segmentPanel;
}
