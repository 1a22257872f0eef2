#pragma once

#include <QTime>

#include "shell/MBaseWidget.h"
#include "timeline/TraceType.h"

class MItemData;
class MPanel;
class QPushButton;

/// Common base of the property pages of timeline items. A page edits the item it is given
/// in place and announces each change through the item's own signals, so the preview and
/// the timeline follow while the user edits. `loading` keeps the controls from writing the
/// item back while they are being filled from it.
class MBaseProperty : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MBaseProperty(QWidget* parent);

    MItemData* imageData = nullptr; // borrowed from the timeline; never owned or deleted here
    int traceType = 0; // the TraceType of the item's track (0 is the main media track)
    bool loading = false;

signals:
    void closeSignal();
    void propertyChangedSignal(MItemData* imageData);

public slots:
    /// Copies the item into the controls.
    virtual void getValue();
    /// Writes the controls into the item and announces the change.
    virtual void setValue();
    /// Push buttons of a page, told apart by sender().
    virtual void btnClicked();
    /// Connects the stored item's valuedChanged to getValue exactly once. It reads the
    /// stored item: a page stores both arguments before calling it.
    virtual void setImageData(MItemData* imageData, int traceType);
    virtual void timeChanged(QTime time);
    /// Stores the controls and reports the change, also while loading (then nothing is written).
    virtual void valueChanged(int value);
    virtual void toggleChanged(bool value);

    void durationChanged(qlonglong duration);
    MItemData* getData();

protected:
    /// The Reset, Cancel and Ok buttons of a page in a row of their own, each scaled with the
    /// interface and wired to btnClicked: Reset after a 100-unit indent, Cancel and Ok at the
    /// right 10 units apart, `trailing` units after Ok.
    MPanel* makeResetCancelOkRow(QWidget* parent, int trailing, QPushButton** reset, QPushButton** cancel,
                                 QPushButton** ok);
    /// What a page does with the item it is given: stores it and its track's kind, fills the
    /// controls from it and connects its changes; no item leaves the controls as they are.
    void showItem(MItemData* item, int type);
};
