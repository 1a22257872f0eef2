#pragma once

#include "project/MTransition.h"
#include "timeline/MStoryBoardItem.h"


/// The smaller storyboard cell (68 × 40 pixels) of one transition record, standing left of
/// the item cell of its slot. It keeps the record's catalogue transition when the record's
/// catalogue object is one; only then does a press select it for the view and a double click
/// reach the view. Its menu works on the transition half of the clipboard.
class MStoryBoardTrans : public MStoryBoardItem
{
    Q_OBJECT
public:
    explicit MStoryBoardTrans(QWidget* parent = nullptr);
    ~MStoryBoardTrans() override;

    /// The cell's fixed width, which the storyboard's grid leaves between two items.
    static constexpr int kWidth = 68;

    /// Moves the cell to (x, y) at its fixed size.
    void placeAt(int x, int y);

signals:
    void removeItem(QPointer<MStoryBoardTrans> item);
    void selectItem(QPointer<MStoryBoardTrans> item);
    void doubleClickItem(QPointer<MStoryBoardTrans> item);
    void editItem(QPointer<MStoryBoardTrans> item);
    void rightClick(QPointer<MStoryBoardTrans> item);
    void onAcceptDropTrans(QString dropTag, QStringList idList, MStoryBoardTrans* item);
    void pasteData(QPointer<MStoryBoardTrans> item, QPointer<MItemData> copyData, QPointer<MStoryBoardTrans> newItem);

public slots:
    void setTrans(QPointer<MItemData> data, bool canUndo);
    QPointer<MTransition> getTrans() const { return m_transition; }
    void setSelected(bool isSelected, bool emitEvent = true);

protected slots:
    void menueItemClick() override;
    void contextMenuPopup(QPoint pos) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QStringList dropWords() const override;
    void emitDrop(const QString& dropTag, const QStringList& parts) override;

private:
    QPointer<MTransition> m_transition;
};
