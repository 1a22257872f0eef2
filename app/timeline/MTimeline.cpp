/*
 * Builds the timeline editor panel: a toolbar of undo, redo, edit and zoom buttons, a stacked
 * layout holding a storyboard view and a timeline view that share one undo stack, and a status bar
 * with an add-track button, a status label and a hidden progress bar. Buttons are found by object
 * name, and all but undo and redo feed one click dispatcher that reads the sender's name. Signals
 * from the timeline view keep the selected item, the total frame count and the buttons' enabled
 * states in step here. Insert, batch and list calls go to whichever view the stack currently
 * shows, and the zoom slider's value indexes the time scale's zoom table.
 */
#include "timeline/MTimeline.h"

#include <QAction>
#include <QDebug>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include "library/MListView.h"
#include "online/UpdateDownload.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"
#include "timeline/HistoryKeys.h"
#include "timeline/MSetDurationDlg.h"
#include "timeline/MStoryBoardItem.h"
#include "timeline/MStoryBoardView.h"
#include "timeline/MTimelineItem.h"
#include "timeline/MTimelinePointer.h"
#include "timeline/MTimelineTrace.h"
#include "timeline/MTimelineView.h"

// Order matters here: buildWidgets must run first, because every button(...) lookup below
// dereferences its result, and connectView must run before the view's onSelectItem(nullptr) is
// emitted further down.
MTimeline::MTimeline(QWidget* parent) : MBaseWidget(parent)
{
    // One stack is handed to both views, so undo and redo step through edits made in either view,
    // up to 500 commands.
    m_undoStack = new QUndoStack(this);
    m_undoStack->setUndoLimit(500);
    buildWidgets();

    connect(button(QStringLiteral("btnUndo")), &QPushButton::clicked, this, [this] { stepHistory(false); });
    connect(button(QStringLiteral("btnRedo")), &QPushButton::clicked, this, [this] { stepHistory(true); });
    addHistoryKeys(QKeySequence::Undo, button(QStringLiteral("btnUndo")));
    addHistoryKeys(QKeySequence::Redo, button(QStringLiteral("btnRedo")));
    // Undo and redo are wired to stepHistory above. Every other button goes to toolBtnClick, which
    // tells them apart by objectName.
    for (QPushButton* b : qAsConst(m_buttons)) {
        if (b->objectName() != QLatin1String("btnUndo") && b->objectName() != QLatin1String("btnRedo"))
            connect(b, &QPushButton::clicked, this, &MTimeline::toolBtnClick);
    }

    m_storyboardView = new MStoryBoardView(m_undoStack);
    m_timelineView = new MTimelineView(m_undoStack);
    // The storyboard is added to the stacked layout first, so it is the current widget until
    // btnTimeLine is clicked. insertItem, getItemDataList and the batch calls go to it until then.
    m_stack->addWidget(m_storyboardView);
    connect(m_storyboardView, &MStoryBoardView::itemSelected, this,
            [this](QPointer<MStoryBoardItem> cell) { m_storyCell = cell; });
    connect(m_storyboardView, &MStoryBoardView::onSelectItemData, this, &MTimeline::selectItemSlot);
    m_stack->addWidget(m_timelineView);

    // The slider and the ruler work as a pair. Dragging the ruler nudges the slider, and each
    // slider value asks the view for that zoom level. When the ruler's table changes, the slider's
    // range is rebuilt.
    MTimelineScale* ruler = m_timelineView->scale();
    connect(ruler, &MTimelineScale::dragTimeScale, this, &MTimeline::dragTimeScale);
    connect(m_slider, &QSlider::valueChanged, this, &MTimeline::setTimescaleIndex);
    connect(m_slider, &QSlider::sliderMoved, this, &MTimeline::setTimescaleIndex);
    connect(ruler, &MTimelineScale::onTimeArrayChanged, this, &MTimeline::slotTimeScaleTimeArrayChanged);
    connectView();

    // Emitting the hidden button's clicked signal reaches toolBtnClick with that button as sender.
    // Each time the panel is shown, the timeline view becomes current and the zoom controls become
    // visible.
    connect(this, &MBaseWidget::onShow, this, [this] { emit button(QStringLiteral("btnTimeLine"))->clicked(true); });
    connect(m_addTrackButton, &QPushButton::clicked, m_timelineView, &MTimelineView::slotAddTrace);

    // Clearing after both views exist means history starts empty, whatever the setup pushed.
    m_undoStack->clear();
    connect(m_undoStack, &QUndoStack::canRedoChanged, button(QStringLiteral("btnRedo")), &QWidget::setEnabled);
    connect(m_undoStack, &QUndoStack::canUndoChanged, button(QStringLiteral("btnUndo")), &QWidget::setEnabled);
    // canUndoChanged and canRedoChanged fire only on a change, and an empty stack never changes,
    // so the starting disabled state has to be set by hand.
    button(QStringLiteral("btnUndo"))->setEnabled(false);
    button(QStringLiteral("btnRedo"))->setEnabled(false);

    // Goes through the onSelectItem handler in connectView. It clears m_selectedItem, disables the
    // item buttons and passes the null selection on to this widget's own listeners.
    emit m_timelineView->onSelectItem(nullptr);
    setAcceptDrops(true);
    button(QStringLiteral("btnStory"))->hide();
    button(QStringLiteral("btnTimeLine"))->hide();
    qInfo() << "Timeline is created.";
}

MTimeline::~MTimeline() = default;

MTimelineItem* MTimeline::selectedItem() const
{
    return m_selectedItem;
}

// Each button is recorded in m_buttons so that button() can find it later. Any name used with
// button() must have been made here, because callers use the result without a null check.
QPushButton* MTimeline::makeToolButton(const QString& objectName, const QString& toolTip)
{
    const double s = uiScale();
    auto* b = new QPushButton;
    b->setObjectName(objectName);
    b->setToolTip(toolTip);
    b->setFlat(true);
    b->setMinimumSize(int(25 * s), int(25 * s));
    m_buttons.append(b);
    return b;
}

// Linear search by objectName. Returns the first match, or nullptr when no button has that name.
QPushButton* MTimeline::button(const QString& objectName) const
{
    for (QPushButton* b : m_buttons) {
        if (b->objectName() == objectName)
            return b;
    }
    return nullptr;
}

// The tool bar holds undo, redo, setting, split, remove and duration, then the duration label,
// then a stretching zoom panel. The stack takes all spare height between the tool bar and the
// status bar. All sizes scale with uiScale.
void MTimeline::buildWidgets()
{
    const double s = uiScale();
    m_toolBar = new QWidget;
    m_toolBar->setObjectName(QStringLiteral("topToolPanel"));
    m_toolBar->setMinimumHeight(int(40 * s));
    auto* toolLayout = new QHBoxLayout(m_toolBar);
    toolLayout->setContentsMargins(int(10 * s), int(5 * s), int(10 * s), int(5 * s));
    toolLayout->setSpacing(int(30 * s));

    QPushButton* undo = makeToolButton(QStringLiteral("btnUndo"), tr("Undo"));
    QPushButton* redo = makeToolButton(QStringLiteral("btnRedo"), tr("Redo"));
    toolLayout->addWidget(undo);
    toolLayout->addWidget(redo);
    toolLayout->addWidget(makeToolButton(QStringLiteral("btnSettingTimeLine"), tr("Setting")));
    toolLayout->addWidget(makeToolButton(QStringLiteral("btnSplit"), tr("Split video")));
    toolLayout->addWidget(makeToolButton(QStringLiteral("btnRemove"), tr("Remove")));
    toolLayout->addWidget(makeToolButton(QStringLiteral("btnDuration"), tr("Set duration")));

    m_durationLabel = new QLabel(QStringLiteral("00:00:00:00"));
    m_durationLabel->setObjectName(QStringLiteral("TLDuration"));
    m_durationLabel->setFixedWidth(int(300 * s));
    toolLayout->addWidget(m_durationLabel);

    m_zoomPanel = new MPanel(Qt::Horizontal);
    m_zoomPanel->setMarginAndSpaceing(int(2 * s), int(5 * s));
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("playSliderBar"));
    m_slider->setToolTip(tr("Timeline Zoom"));
    m_slider->setMinimumWidth(int(200 * s));
    m_slider->setSingleStep(1);
    // This starting range is replaced by slotTimeScaleTimeArrayChanged, which sets it to the
    // indices of the ruler's table.
    m_slider->setRange(1, 100);
    m_zoomPanel->addStretch(1);
    m_zoomPanel->addWidget(makeToolButton(QStringLiteral("btnZoom"), tr("Zoom to fit timeline")));
    m_zoomPanel->addSpacing(-1);
    m_zoomPanel->addWidget(makeToolButton(QStringLiteral("btnZoomOut"), tr("Zoom out")));
    m_zoomPanel->addSpacing(-1);
    m_zoomPanel->addWidget(m_slider);
    m_zoomPanel->addSpacing(-1);
    m_zoomPanel->addWidget(makeToolButton(QStringLiteral("btnZoomIn"), tr("Zoom in")));
    m_zoomPanel->addWidget(makeToolButton(QStringLiteral("btnStory"), tr("Storyboard View")));
    m_zoomPanel->addSpacing(-1);
    m_zoomPanel->addWidget(makeToolButton(QStringLiteral("btnTimeLine"), tr("Timeline View")));
    m_zoomPanel->addSpacing(int(20 * s));
    toolLayout->addWidget(m_zoomPanel, 1);

    m_stack = new QStackedLayout;

    m_statusBar = new MPanel(Qt::Horizontal);
    m_statusBar->setObjectName(QStringLiteral("topToolPanel"));
    m_statusBar->setFixedHeight(int(25 * s));
    m_addTrackButton = new QPushButton(tr("Add Track"));
    m_addTrackButton->setObjectName(QStringLiteral("btnAddTrack"));
    m_addTrackButton->setToolTip(tr("Add New Track"));
    m_addTrackButton->setFixedWidth(int(90 * s));
    m_statusLabel = new QLabel;
    m_statusLabel->setObjectName(QStringLiteral("StatusPanel"));
    m_statusLabel->setFixedWidth(int(300 * s));
    m_statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progressPanel = new MPanel(Qt::Vertical);
    m_progressPanel->setFixedWidth(int(100 * s));
    m_progressBar = new QProgressBar;
    m_progressBar->setFixedHeight(int(15 * s));
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(true);
    m_progressPanel->addStretch(1);
    m_progressPanel->addWidget(m_progressBar);
    m_progressPanel->addStretch(1);
    m_progressPanel->hide();
    m_statusBar->addSpacing(int(20 * s));
    m_statusBar->addWidget(m_addTrackButton);
    m_statusBar->addStretch(1);
    m_statusBar->addWidget(m_statusLabel);
    m_statusBar->addSpacing(int(10 * s));
    m_statusBar->addWidget(m_progressPanel);
    m_statusBar->addSpacing(1);

    QBoxLayout* mainLayout = getLayout(Qt::Vertical);
    mainLayout->addWidget(m_toolBar);
    mainLayout->addLayout(m_stack, 1);
    mainLayout->addWidget(m_statusBar);

    // Single-shot timer used by showStatusText. When it fires, the label gets back the text saved
    // before a temporary message was shown.
    m_statusRestore = new QTimer(this);
    m_statusRestore->setSingleShot(true);
    connect(m_statusRestore, &QTimer::timeout, this, [this] { m_statusLabel->setText(m_restoreText); });
}

void MTimeline::addHistoryKeys(QKeySequence::StandardKey keys, QPushButton* target)
{
    // An action rather than the button's own shortcut: a button takes one key sequence, and
    // Redo answers two (Ctrl+Y and Ctrl+Shift+Z).
    auto* action = new QAction(this);
    // Qt::WindowShortcut makes the keys work while any widget in this window has focus, not only
    // this panel.
    action->setShortcuts(historyKeys(keys));
    action->setShortcutContext(Qt::WindowShortcut);
    // The keys click the button only while it is enabled. Pressing undo on an empty stack does
    // nothing, and a real press takes the same clicked path to stepHistory.
    connect(action, &QAction::triggered, target, [target] {
        if (target->isEnabled())
            target->click();
    });
    addAction(action);
}

void MTimeline::stepHistory(bool forward)
{
    // forward true steps redo and false steps undo. After either step, the player is asked to
    // refresh the timeline.
    m_timelineView->applyHistoryStep(forward);
    emit setPlayTimeline(true);
}

void MTimeline::connectView()
{
    // m_totalFrames is stored for applyFitZoom and btnZoom, which do nothing while it is zero or
    // less.
    connect(m_timelineView, &MTimelineView::onTLDurationChangedSignal, this, [this](qlonglong frames) {
        m_totalFrames = frames;
        m_durationLabel->setText(framesToTimeString(frames, 20));
    });
    connect(m_timelineView, &MTimelineView::onSelectItem, this, [this](MTimelineItem* item) {
        m_selectedItem = item;
        selectItemSlot(item ? item->itemData : nullptr);
        emit onSelectItem(item);
    });
    connect(m_timelineView, &MTimelineView::onSplitItem, this, [this](MTimelineItem* item) {
        if (item)
            splitItemSlot(item);
    });
    // Same state update as onSelectItem, but the selection is not passed on, so a restored
    // selection stays internal to this panel.
    connect(m_timelineView, &MTimelineView::selectionRestored, this, [this](MTimelineItem* item) {
        m_selectedItem = item;
        selectItemSlot(item ? item->itemData : nullptr);
    });
    connect(m_timelineView, &MTimelineView::onEditItem, this, &MTimeline::onEditItem);
    connect(m_timelineView, &MTimelineView::dropFinished, this, &MTimeline::dropFinished);
    connect(m_timelineView, &MTimelineView::onBeforeDrop, this, &MTimeline::onBeforeDrop);
    connect(m_timelineView, &MTimelineView::onSetPlayTimeline, this, &MTimeline::setPlayTimeline);
    // The item passed in is the one being kept. If it is the current selection, that selection
    // survives.
    connect(m_timelineView, &MTimelineView::onUnSelectedAll, this, [this](MTimelineItem* ignorItem) {
        if (m_selectedItem == ignorItem)
            return;
        m_selectedItem = nullptr;
        selectItemSlot(nullptr);
    });
}

// Setting and remove need only some selection. Split needs the pointer strictly more than one
// frame inside the clip. With a clip from 100 to 200, split is enabled for pointer frames 102 to
// 198, and never for captions or transitions. Duration is for video or transition items that have
// neither a video nor an audio file.
void MTimeline::selectItemSlot(MItemData* data)
{
    button(QStringLiteral("btnSettingTimeLine"))->setEnabled(data);
    button(QStringLiteral("btnRemove"))->setEnabled(data);
    bool split = false;
    bool duration = false;
    if (data) {
        const qint64 p = m_timelineView->pointer()->currentFrame;
        split = data->itemtype != ItemTypeCaption && data->itemtype != ItemTypeTransition &&
                data->getTimelinePositionFrame() + 1 < p && p < data->getTimelineEndFrame() - 1;
        duration = (data->itemtype == ItemTypeVideo || data->itemtype == ItemTypeTransition) &&
                   data->videoFile.isEmpty() && data->audioFile.isEmpty();
    }
    button(QStringLiteral("btnSplit"))->setEnabled(split);
    button(QStringLiteral("btnDuration"))->setEnabled(duration);
}

void MTimeline::onPlayerPostionChanged(qlonglong postion, qlonglong frameNumber, bool isMain)
{
    // The view gets the new position before the pointer's currentFrame is read below.
    m_timelineView->onPlayerPostionChanged(postion, frameNumber, isMain);
    QPushButton* split = button(QStringLiteral("btnSplit"));
    // Only the main player may enable split. Any other player turns it off.
    if (!isMain) {
        split->setEnabled(false);
        return;
    }
    bool enabled = false;
    if (m_selectedItem) {
        const MItemData* data = m_selectedItem->itemData;
        const qint64 p = m_timelineView->pointer()->currentFrame;
        // This rule differs from selectItemSlot's: only video and audio items qualify, with the
        // pointer strictly inside the clip. A clip from 100 to 200 allows frames 101 to 199.
        enabled = (data->itemtype == ItemTypeVideo || data->itemtype == ItemTypeAudio) &&
                  data->getTimelinePositionFrame() < p && p < data->getTimelineEndFrame();
    }
    split->setEnabled(enabled);
    m_timelineView->pointer()->refreshSplitButton(enabled);
}

void MTimeline::toolBtnClick(bool)
{
    // Called without a sender, the name is empty and no branch runs.
    const QString name = sender() ? sender()->objectName() : QString();
    if (name == QLatin1String("btnStory")) {
        // Both view buttons stay hidden and the timeline view is the one shown: the
        // storyboard's place only hides the zoom controls that mean nothing there.
        m_slider->hide();
        button(QStringLiteral("btnZoom"))->hide();
        button(QStringLiteral("btnZoomOut"))->hide();
        button(QStringLiteral("btnZoomIn"))->hide();
    } else if (name == QLatin1String("btnTimeLine")) {
        m_stack->setCurrentWidget(m_timelineView);
        m_slider->show();
        button(QStringLiteral("btnZoom"))->show();
        button(QStringLiteral("btnZoomOut"))->show();
        button(QStringLiteral("btnZoomIn"))->show();
    } else if (name == QLatin1String("btnDuration")) {
        openDurationDialog();
    } else if (name == QLatin1String("btnZoomOut")) {
        // Zoom out lowers the slider one step and zoom in raises it one step. QSlider also clamps
        // setValue to its range.
        m_slider->setValue(qMax(0, m_slider->value() - 1));
    } else if (name == QLatin1String("btnZoomIn")) {
        m_slider->setValue(qMin(m_slider->maximum(), m_slider->value() + 1));
    } else if (name == QLatin1String("btnZoom")) {
        if (m_totalFrames > 0)
            applyFitZoom();
    } else if (name == QLatin1String("btnRemove")) {
        // In the storyboard, the item removed is the last cell reported by itemSelected. That
        // pointer becomes null once the cell is deleted. In the timeline view, the trace removes
        // all of its selected items, not only m_selectedItem.
        if (m_stack->currentWidget() == m_storyboardView) {
            if (m_storyCell)
                m_storyCell->removeMe();
        } else if (m_selectedItem && m_selectedItem->trace)
            m_selectedItem->trace->removeItemCmd(m_selectedItem->trace->selectedItems);
    } else if (name == QLatin1String("btnSettingTimeLine")) {
        // Emitted on the view's signal, which connectView relays as this panel's onEditItem.
        if (m_selectedItem)
            emit m_timelineView->onEditItem(m_selectedItem, 0);
    } else if (name == QLatin1String("btnSplit")) {
        splitItemSlot(m_selectedItem);
    }
}

void MTimeline::openDurationDialog()
{
    if (!m_selectedItem)
        return;
    // exec runs a nested event loop, during which the item can be deleted. The guarded pointer is
    // checked after the dialog closes.
    QPointer<MTimelineItem> item = m_selectedItem;
    auto* dialog = new MSetDurationDlg;
    dialog->setDuration(item->itemData->getClipDuration());
    const int result = dialog->exec();
    const qint64 d = dialog->getDuration();
    dialog->deleteLater();
    if (!item)
        return;
    MItemData* record = item->itemData;
    // A result of 5 applies the chosen duration to every item of the current view, with the
    // transition flag taken from the selected record. Any other positive result changes only this
    // record. Zero, the rejected code, changes nothing.
    if (result == 5) {
        if (m_stack->currentWidget() == m_timelineView)
            m_timelineView->applyToAllSlot(d, record->itemtype == ItemTypeTransition);
        else if (m_stack->currentWidget() == m_storyboardView)
            m_storyboardView->applyToAll(d, record->itemtype == ItemTypeTransition);
    } else if (result > 0) {
        // The old and new durations are both stored on the record before the signal is emitted, so
        // that its listeners can see both values.
        record->oldDuration = record->getDuration();
        record->newDuration = d;
        emit record->valuedChangedUI(QStringLiteral("duration_changed"));
    }
}

void MTimeline::splitItemSlot(MTimelineItem* item)
{
    if (!item)
        return;
    const MItemData* data = item->itemData;
    // Converts the pointer into a frame within the clip's source. Example: a clip placed at
    // timeline frame 100 that starts at source frame 30, with the pointer at 150, gives 150 - 100
    // + 30 = 80.
    const qint64 sourceFrame =
        m_timelineView->pointer()->currentFrame - data->getTimelinePositionFrame() + data->getStartFrame();
    // A cut below source frame 2 is refused and only logged.
    if (sourceFrame < 2) {
        qInfo() << "Split Incrorrect!" << sourceFrame;
        return;
    }
    // The trace is read from the item before the split and refreshed after it, so its duration is
    // recalculated from the new pieces.
    MTimelineTrace* trace = item->trace;
    m_timelineView->splitItem(item, sourceFrame, nullptr);
    if (trace)
        trace->refreshAndCalDur();
    emit setPlayTimeline(true);
}

void MTimeline::setTimescaleIndex(int scaleIndex)
{
    m_timelineView->changeTimeScale(scaleIndex);
}

// Only offsets that are non-zero multiples of 8 move the zoom. Example: 16 gives +1, -8 gives -1,
// 12 gives 0. The result is kept within 0 and the slider's maximum.
void MTimeline::dragTimeScale(int offset)
{
    int step = 0;
    if (offset > 0 && offset % 8 == 0)
        step = 1;
    else if (offset < 0 && offset % 8 == 0)
        step = -1;
    m_slider->setValue(qBound(0, m_slider->value() + step, m_slider->maximum()));
}

void MTimeline::slotTimeScaleTimeArrayChanged(QList<ScalePoint> timeArray)
{
    if (timeArray.isEmpty())
        return;
    // A slider value beyond the new table takes its last level.
    const int index = qBound(0, m_slider->value(), timeArray.size() - 1);
    const int frames = timeArray.at(index).frameCount;
    // The range becomes the table's indices. The value is then set by setTimeSacelFrameCount,
    // which reads the scale's zoomTable rather than the list passed in.
    m_slider->setRange(0, timeArray.size() - 1);
    setTimeSacelFrameCount(frames);
}

// Picks a slider value for a wanted frame count. Scanning down from the second-to-last level to
// level 1, it takes the first level whose frameCount is at most the wanted count, and uses last
// minus that index. Example: frame counts 10, 50, 200, 800 with a wanted count of 300 stop at
// index 2 and give value 1. The value is 0 if the table has fewer than two levels, if the last
// level is not above the wanted count, or if no level matches.
void MTimeline::setTimeSacelFrameCount(int frameCount)
{
    const QList<ScalePoint>& levels = m_timelineView->scale()->zoomTable();
    const int last = levels.size() - 1;
    int value = 0;
    if (levels.size() > 1 && levels.at(last).frameCount > frameCount) {
        for (int j = last - 1; j >= 1; --j) {
            if (levels.at(j).frameCount <= frameCount) {
                value = last - j;
                break;
            }
        }
    }
    m_slider->setValue(value);
}

void MTimeline::applyFitZoom()
{
    if (m_totalFrames <= 0)
        return;
    // A narrow container still gets a usable width of one pixel; nothing divides by zero.
    const int w = qMax(1, int(width() - 400 * uiScale()));
    // Example: a width of 1400 at scale 1 leaves w = 1000, and 2000 total frames ask for 900
    // frames. The cap at the int maximum keeps the conversion below in range.
    const double frames = qMin(450.0 * m_totalFrames / w, double(std::numeric_limits<int>::max()));
    setTimeSacelFrameCount(int(frames));
    // After zooming, the tracks are scrolled back to their start so that the whole fitted timeline
    // is in view.
    m_timelineView->scrollTracksTo(0);
}

void MTimeline::zoomTimelineFit()
{
    if (m_totalFrames > 0)
        applyFitZoom();
}

void MTimeline::refreshCurrentTrace()
{
    if (MTimelineTrace* trace = m_timelineView->currentTrace())
        trace->refreshAndCalDur();
}

void MTimeline::beginBatchInsert()
{
    if (m_stack->currentWidget() == m_timelineView)
        m_timelineView->beginBatchInsert();
    else if (m_stack->currentWidget() == m_storyboardView)
        m_storyboardView->beginBatchInsert();
}

void MTimeline::endBatchInsert(ItemType kind)
{
    if (m_stack->currentWidget() == m_timelineView)
        m_timelineView->endBatchInsert(kind);
    else if (m_stack->currentWidget() == m_storyboardView)
        m_storyboardView->endBatchInsert();
}

// In the storyboard, the record is cloned and the clone is parented to the storyboard view. If the
// view does not place the clone, it is deleted here. Only whether index is non-zero reaches the
// storyboard. If neither view is current, the result is false.
bool MTimeline::insertItem(MItemData* data, int index, bool refresh)
{
    if (m_stack->currentWidget() == m_storyboardView) {
        // Callers delete their record right after, as the timeline view clones it too.
        MItemData* copy = data ? data->clone(true) : nullptr;
        if (copy)
            copy->setParent(m_storyboardView);
        const bool placed = m_storyboardView->insertItem(copy, index != 0);
        if (!placed)
            delete copy;
        return placed;
    }
    return m_stack->currentWidget() == m_timelineView && m_timelineView->insertItem(data, index, refresh);
}

QList<MItemData*>* MTimeline::getItemDataList()
{
    if (m_stack->currentWidget() == m_storyboardView)
        return m_storyboardView->getItemDataList();
    // The list returned belongs to the current view. It is nullptr only if neither view is
    // current.
    return m_stack->currentWidget() == m_timelineView ? m_timelineView->getItemDataList() : nullptr;
}

qint64 MTimeline::getTraceDuration(int index)
{
    return m_timelineView->getTraceDuration(index);
}

// A positive duration saves the current label text and restarts the timer, which restores that
// text later. Zero or negative makes the text stay until it is replaced.
void MTimeline::showStatusText(QString text, float seconds)
{
    if (seconds > 0) {
        m_restoreText = m_statusLabel->text();
        m_statusRestore->start(int(seconds * 1000));
    }
    m_statusLabel->setText(text);
}

void MTimeline::setResourceViews(MListView* media, MListView* music, MListView* transitions, MListView* captions,
                                 MListView* filters, MListView* overlays, MListView* elements)
{
    // The timeline view receives all seven lists. The storyboard receives only the first five.
    const QList<MListView*> views = {media, music, transitions, captions, filters, overlays, elements};
    m_resourceViews.clear();
    for (MListView* view : views)
        m_resourceViews.append(view);
    m_timelineView->setResourceViews(views);
    m_storyboardView->setResourceViews(media, music, transitions, captions, filters);
}

void MTimeline::clear(bool all)
{
    // Resets the zoom to the level chosen for 840 frames before the traces are cleared.
    setTimeSacelFrameCount(840);
    m_timelineView->clearTraces(all);
}

void MTimeline::downloadNewVersion(const QString& url, const QString& version)
{
    ::downloadNewVersion(this, m_progressPanel, url, version);
}

void MTimeline::showEvent(QShowEvent* event)
{
    MBaseWidget::showEvent(event);
}

void MTimeline::focusInEvent(QFocusEvent* event)
{
    MBaseWidget::focusInEvent(event);
}

void MTimeline::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // The HTML payload carries only an item kind marker. Unknown markers start the drag with
    // ItemTypeDefault, and any text payload goes along with it.
    if (mime && mime->hasHtml()) {
        const QString html = mime->html();
        ItemType kind = ItemTypeDefault;
        if (html == QLatin1String("ItemImage"))
            kind = ItemTypeVideo;
        else if (html == QLatin1String("ItemCaption"))
            kind = ItemTypeCaption;
        else if (html == QLatin1String("ItemAudio"))
            kind = ItemTypeAudio;
        else if (html == QLatin1String("ItemFilter"))
            kind = ItemTypeFilter;
        else if (html == QLatin1String("ItemOverlay"))
            kind = ItemTypeOverlay;
        else if (html == QLatin1String("ItemElement"))
            kind = ItemTypeElement;
        m_timelineView->beginDragMedia(kind, mime->hasText() ? mime->text() : QString());
    }
    QWidget::dragEnterEvent(event);
}

void MTimeline::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Both leaving and dropping end the media drag with the default kind, so the view's drag state
    // is cleared either way.
    m_timelineView->endDragMedia(ItemTypeDefault);
    QWidget::dragLeaveEvent(event);
}

void MTimeline::dropEvent(QDropEvent* event)
{
    // The drop itself is handled by the timeline view's own drop path. Here only the drag started
    // in dragEnterEvent is ended.
    m_timelineView->endDragMedia(ItemTypeDefault);
    QWidget::dropEvent(event);
}
