#pragma once

#include <QPointer>

#include "shell/MBaseWidget.h"

class MImageButton;
class MListView;
class MListViewItem;
class MPanel;
class QPushButton;
class QStackedLayout;

/// The left column of a trim page: a small tool bar (import, remove) over either a large add
/// button, while the page's list is empty, or the page's list of video tiles — the trim list
/// of the Trim and BatchTrim pages or the merge list of the Merge page. It imports videos,
/// removes the selected tile, gives one trim range to every video, and tells the page what
/// was selected, removed and added and how many tiles there are.
///
/// trimType: 0 Trim (one video cut into segments), 1 BatchTrim, 2 Merge.
class MClipLeftPanel : public MBaseWidget
{
    Q_OBJECT
public:
    /// Width and height are fixed when positive.
    MClipLeftPanel(int width, int height, int trimType, QWidget* parent = nullptr);

    int trimType() const { return m_trimType; }
    MListView* trimList() const;
    MListView* mergeList() const;
    /// The list this page works on: the merge list on the Merge page, else the trim list.
    MListView* pageList() const;
    MImageButton* addButton() const;
    QPushButton* importButton() const;
    QPushButton* removeButton() const;
    MPanel* addPanel() const;
    /// Index 0 the add panel, 1 the trim list, 2 the merge list.
    QStackedLayout* pageStack() const;

signals:
    // Declared for the page's connection table; nothing emits it.
    void videoAdded(bool isClip);
    void videoRemove(MListViewItem* item);
    /// The chosen tile, or null when there is none (or it has no record).
    void videoSelected(MListViewItem* item);
    /// isClip: the panel works on the trim list; isEmpty: that list holds no tile.
    void actionChanged(bool isClip, bool isEmpty);
    void showTotalDuration(bool show);
    /// A signed change of the page's total duration, in ms.
    void addDuration(qlonglong duration);
    void itemCountChangedSignal(int itemCount, bool isMerge);

public slots:
    void addVideoClick();
    void listViewCheck();
    void removeItem();
    void videoAddEvent(bool isClip);
    void itemRemoved(MListViewItem* item);
    void itemSelected(MListViewItem* item);
    void itemAdded(MListViewItem* item);
    /// Every video of the trim list starts at startTime and ends at endTime at the latest.
    void applyToAll(qlonglong startTime, qlonglong endTime, bool bPreserve = true);
    void trimTypeChanged(bool bPreserve);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void configureList(MListView* list);
    static bool isEmptyList(MListView* list);

    const int m_trimType;
    QPointer<MPanel> m_toolPanel;
    QPointer<MPanel> m_contentPanel;
    QPointer<MPanel> m_addPanel;
    QPointer<QPushButton> m_importButton;
    QPointer<QPushButton> m_removeButton;
    QPointer<MListView> m_trimList;
    QPointer<MListView> m_mergeList;
    QPointer<MImageButton> m_addButton;
    QPointer<QStackedLayout> m_pageStack;
};
