#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "shell/MBaseWidget.h"

class MClipLeftPanel;
class MClipRightPanel;
class MItemData;
class MPanel;
class QLabel;

/// One page of the video editor window for the list tools — trimType 0 Trim (one video cut
/// into segments), 1 BatchTrim (one range for several videos), 2 Merge (several videos
/// joined): the clip list with a total-duration label on the left, the segment panel with
/// its player on the right, wired to each other. It keeps the running total of the listed
/// durations and tells the window how many tiles are listed.
class MTrimPanel : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MTrimPanel(int trimType, QWidget* parent = nullptr);

    int trimType() const { return m_trimType; }
    /// Whether the page's list (the merge list on the Merge page, else the trim list) holds
    /// a tile, hidden ones included.
    bool hasItems() const;
    /// The records of every tile of the trim list (true) or the merge list (false), in tile
    /// order. The tiles keep the records.
    QList<MItemData*> getItemDataList(bool fromTrimList) const;
    /// Runs the segment panel's player set-up again; the window calls it when it shows the page.
    void resetSegmentPlayer();

    qint64 totalDuration() const { return m_totalDuration; }
    QLabel* totalDurationLabel() const;
    MClipLeftPanel* clipListPanel() const;
    MClipRightPanel* segmentPanel() const;

signals:
    /// Every change of either list's tile count, with that count; the duration is always 0.
    void canExport(int itemCount, qlonglong totoalDuration);

private slots:
    QString getTrimeTypeName();
    void addDuration(qlonglong duration);

private:
    const int m_trimType;
    QPointer<QLabel> m_totalLabel;
    QPointer<MClipLeftPanel> m_clipList;
    QPointer<MClipRightPanel> m_segmentPanel;
    MPanel* m_centerPanel = nullptr;
    qint64 m_totalDuration = 0;
};
