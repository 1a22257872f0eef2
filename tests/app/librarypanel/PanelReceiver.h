#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

class MItemData;
class MListView;
class MListViewItem;
class MResourcePanel;

// Stands in for the editor window: connects to the panel's signals by their text, as the
// editor does, records what arrives and deletes the lists and records it is handed.
class PanelReceiver : public QObject
{
    Q_OBJECT
public:
    struct Clone
    {
        QString id;
        QString key;
        QString title;
    };

    explicit PanelReceiver(MResourcePanel* panel);

    QList<QList<Clone>> applied; // one entry per applyToTimeLineSignal
    QList<QPair<QString, int>> batch; // (record file or "", flag) per addToTimelineSignal
    QList<MListViewItem*> selected;
    QList<MListViewItem*> doubleClicked;
    QList<MListViewItem*> appliedToAll;
    QList<MListView*> randomApplied;

public slots:
    void applyToTimeLine(QList<MItemData*>* list);
    void addToTimelineSlot(MItemData* item, int flag);
    void itemsSelectedSlot(MListViewItem* item);
    void itemsDbClickSlot(MListViewItem* item);
    void applyToAllSlot(MListViewItem* item);
    void randonApplyItemSlot(MListView* list);
};
