/*
 * Builds one storyboard cell widget: a picture label inside a bordered frame panel, a length title
 * below it, and a context menu over the process-wide clipboard lists. setMediaItem either pushes
 * an undo command or binds a record directly, then createBackImage starts a pooled job that loads
 * a picture from a copy of the record. The job posts its result back to the GUI thread, where
 * deliverPicture keeps it only if the cell's generation counter still matches. The event filter
 * paints that picture and turns left presses and double clicks into selection and signals, while
 * menu actions and drops become signals for the view.
 */
#include "timeline/MStoryBoardItem.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QRunnable>
#include <QThreadPool>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>

#include "project/MItemData.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"
#include "timeline/MStoryBoardUndoCmd.h"

// Copy appends the record and empties the cut list; cut replaces the cut list with the one cell. A
// paste reads only the first entry of the non-empty list and then clears both lists.
QList<QPointer<MItemData>> copiedItems;
QList<QPointer<MStoryBoardItem>> cutItems;
// The transition half of the clipboard, used the same way by MStoryBoardTrans.
QList<QPointer<MItemData>> copiedTrans;
QList<QPointer<MStoryBoardTrans>> cutTrans;

namespace {

QThreadPool* makePicturePool()
{
    // Never deleted: a job still running at exit must not find its pool gone.
    auto* pool = new QThreadPool;
    // Jobs beyond five wait in the pool's queue until a thread is free.
    pool->setMaxThreadCount(5);
    return pool;
}

// Passed to setFixedSize in the constructor, so layouts never stretch or shrink an item cell.
constexpr int kCellWidth = 130;
constexpr int kCellHeight = 120;

} // namespace

// Created during static initialization, before any cell exists; the pointer itself can never be
// reassigned.
QThreadPool* const storyBoardThreadPool = makePicturePool();

// setSelected picks one of these for the frame panel: empty when the cell has no record, normal
// when unselected, selected otherwise.
const QString MStoryBoardItem::emptyBorderStyle = QStringLiteral("border:2px solid rgb(35,44,50); ");
const QString MStoryBoardItem::normalBorderStyle = QStringLiteral(" border:2px solid rgb(35,44,50);  ");
const QString MStoryBoardItem::selectedBorderStyle = QStringLiteral(" border:2px solid rgb(215,79,61);  ");

MStoryBoardItem::MStoryBoardItem(QWidget* parent) : MBaseWidget(parent)
{
    setFixedSize(kCellWidth, kCellHeight);

    m_framePanel = new MPanel(Qt::Vertical, this);
    m_framePanel->setContentsMargins(2, 2, 2, 2);
    m_pictureLabel = new QLabel(m_framePanel);
    m_framePanel->addWidget(m_pictureLabel);

    m_titleLabel = new QLabel(this);
    // With the layout's 2-pixel margins, the frame panel gets what is left of the 120-pixel height
    // after this 25-pixel title.
    m_titleLabel->setFixedHeight(25);
    m_titleLabel->setObjectName(QStringLiteral("titleLableStoryBoardItemTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);

    // Every press, click and drop belongs to the cell itself, wherever it lands inside it.
    m_framePanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pictureLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    QBoxLayout* layout = getLayout(Qt::Vertical);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_framePanel);
    layout->addWidget(m_titleLabel);

    m_menu = new QMenu(this);
    m_copyAction = m_menu->addAction(tr("Copy"));
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_cutAction = m_menu->addAction(tr("Cut"));
    m_cutAction->setShortcut(QKeySequence::Cut);
    m_pasteAction = m_menu->addAction(tr("Paste"));
    m_pasteAction->setShortcut(QKeySequence::Paste);
    m_menu->addSeparator();
    m_editAction = m_menu->addAction(tr("Edit"));
    m_splitAction = m_menu->addAction(tr("Split"));
    m_menu->addSeparator();
    m_deleteAction = m_menu->addAction(tr("Delete"));

    // Right clicks reach contextMenuPopup through customContextMenuRequested instead of the
    // default context menu event.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MStoryBoardItem::contextMenuPopup);
    bindMenuItem();

    // deliverPicture emits this once a new picture arrives; the synchronous repaint sends a paint
    // event to the label, which eventFilter answers by drawing backImage.
    connect(this, &MStoryBoardItem::repaintSignal, m_pictureLabel.data(), qOverload<>(&QWidget::repaint));

    // Starts as an empty slot with the empty-slot image and no title; canUndo is false, so no
    // command is needed before an undo stack exists.
    setMediaItem(nullptr, false);
    setAcceptDrops(true);
    // The filter on the cell catches mouse presses; the one on the picture label lets eventFilter
    // paint over the label.
    installEventFilter(this);
    m_pictureLabel->installEventFilter(this);
}

MStoryBoardItem::~MStoryBoardItem() = default;

// Compares each action's shown text with the translation of the given text and returns the first
// match; undo and redo are searched only once setUndoStack has made them.
QAction* MStoryBoardItem::menuAction(const QString& text) const
{
    const QList<QPointer<QAction>> actions = {m_copyAction, m_cutAction,  m_pasteAction, m_editAction,
                                              m_splitAction, m_deleteAction, m_undoAction,  m_redoAction};
    for (const QPointer<QAction>& action : actions) {
        if (action && action->text() == tr(qPrintable(text)))
            return action;
    }
    return nullptr;
}

// Keeps the current size; only the position changes.
void MStoryBoardItem::placeAt(int x, int y)
{
    placedX = x;
    placedY = y;
    setGeometry(x, y, width(), height());
}

void MStoryBoardItem::setUndoStack(QPointer<QUndoStack> undoStack)
{
    m_undoStack = undoStack;
    // A null stack is still stored, but the undo and redo actions already in the menu are left in
    // place.
    if (!m_undoStack || !m_menu)
        return;
    // Deleting the previous pair first keeps at most one Undo and one Redo action alive when the
    // stack is replaced.
    delete m_undoAction;
    delete m_redoAction;
    m_undoAction = m_undoStack->createUndoAction(this, tr("&Undo"));
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction = m_undoStack->createRedoAction(this, tr("&Redo"));
    m_redoAction->setShortcuts(QKeySequence::Redo);
    // Each insert lands just before the new separator, so the menu reads Redo, Undo, separator,
    // Copy.
    QAction* separator = m_menu->insertSeparator(m_copyAction);
    m_menu->insertAction(separator, m_redoAction);
    m_menu->insertAction(separator, m_undoAction);
    bindMenuItem();
}

// Disconnecting before connecting leaves exactly one connection per action, however often this
// runs (constructor, setUndoStack, subclass constructor).
void MStoryBoardItem::bindMenuItem()
{
    QList<QPointer<QAction>> actions = {m_copyAction, m_cutAction,  m_pasteAction,
                                        m_editAction, m_splitAction, m_deleteAction};
    if (m_undoAction && m_redoAction)
        actions << m_undoAction << m_redoAction;
    for (const QPointer<QAction>& action : qAsConst(actions)) {
        if (!action)
            continue;
        disconnect(action, &QAction::triggered, this, &MStoryBoardItem::menueItemClick);
        connect(action, &QAction::triggered, this, &MStoryBoardItem::menueItemClick);
    }
}

void MStoryBoardItem::setMediaItem(MItemData* data, bool canUndo)
{
    // The undo path only wraps the change in a kind-4 command; its redo calls back here with
    // canUndo false. Without a stack nothing changes at all.
    if (canUndo) {
        if (!m_undoStack)
            return;
        auto* command = new MStoryBoardUndoCmd(4, this, nullptr, nullptr, nullptr, nullptr);
        command->oldData = m_data;
        command->newData = data;
        m_undoStack->push(command);
        return;
    }
    // Drops the old record's valuedChanged link so watchRecord below connects the new record.
    disconnect(m_recordLink);
    // A picture job still running for the previous record now carries an old generation, so
    // deliverPicture drops its result.
    ++m_pictureGeneration;
    if (data) {
        m_data = data;
        m_pictureLabel->setStyleSheet(QString());
        applyDuration(data->getClipDuration());
        // Clearing m_jobStarted lets createBackImage start a fresh job for the new record.
        m_ready = false;
        m_jobStarted = false;
        createBackImage();
        watchRecord();
    } else {
        m_data = nullptr;
        // Runs after m_data is cleared, so a selected cell falls back to the empty border; an
        // unselected one returns early and keeps its style.
        setSelected(false, true);
        backImage = QImage(QStringLiteral(":/Skin/Full/btn_status_321.png"));
        m_titleLabel->setText(QString());
        m_pictureLabel->update();
    }
}

void MStoryBoardItem::watchRecord()
{
    // m_recordLink tests true while connected; setMediaItem disconnects it first, so each newly
    // bound record is linked again.
    if (!m_data || m_recordLink)
        return;
    // Ends with the cell (the cell is the context object).
    m_recordLink = connect(m_data, &MItemData::valuedChanged, this, &MStoryBoardItem::onRecordChanged);
}

void MStoryBoardItem::onRecordChanged(const QString& propertyName)
{
    // Any property whose name contains "duration", in any letter case, re-reads the clip length;
    // other changes are ignored.
    if (m_data && propertyName.contains(QLatin1String("duration"), Qt::CaseInsensitive))
        applyDuration(m_data->getClipDuration());
}

void MStoryBoardItem::applyDuration(qint64 ms)
{
    if (!m_data)
        return;
    // The record is given the length before the title shows it, so listeners of durationChanged
    // read the same value from the record.
    m_data->setDuration(ms);
    m_titleLabel->setText(msToTimeString(ms, true));
    emit durationChanged(ms);
}

void MStoryBoardItem::createBackImage()
{
    // m_jobStarted allows one job per bound record; the label's size is read now, on the GUI
    // thread, and handed to the job by value.
    if (!m_pictureLabel || m_jobStarted || !m_data)
        return;
    const int width = m_pictureLabel->width();
    const int height = m_pictureLabel->height();
    m_jobStarted = true;

    // The job works on its own copy: finding a video's thumbnail caches the picture in the
    // record's list, which only the GUI thread may change (deliverPicture).
    auto snapshot = std::make_shared<MItemData>();
    snapshot->copyValuesFrom(*m_data);
    // Leaves the copy without thread affinity, so the pool thread may use it even though it was
    // created on the GUI thread.
    snapshot->moveToThread(nullptr);
    const quint64 generation = m_pictureGeneration;
    const QPointer<MStoryBoardItem> cell(this);
    storyBoardThreadPool->start(QRunnable::create([cell, snapshot, width, height, generation] {
        // A path counts as newly made only if getThumbnailPath grew the copy's list: with 2 files
        // before and 3 after, the path travels back for deliverPicture to add to the real record.
        const int known = snapshot->imageFiles.size();
        const QString path = snapshot->getThumbnailPath(0);
        const QString madePicture = snapshot->imageFiles.size() > known ? path : QString();
        QImage picture;
        // On a failed load the default image depends on whether the record has a video file, and
        // it is only shrunk, never enlarged: a 200×100 image in a 120×80 label scales by 0.6 to
        // 120×60.
        if (!loadImageFit(picture, path, width, height, 0)) {
            picture = QImage(snapshot->videoFile.isEmpty() ? QStringLiteral(":/images/Skin/Main/image_default.png")
                                                           : QStringLiteral(":/images/Skin/Main/video_default.png"));
            if (!picture.isNull() && width > 0 && height > 0 && (picture.width() > width || picture.height() > height))
                picture = picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        QCoreApplication* app = QCoreApplication::instance();
        // Without an application instance nothing can receive the result, so the picture is
        // discarded.
        if (!app)
            return;
        // Posted to the application object, which outlives every cell; the guard is read in
        // the GUI thread, where cells are deleted, so it cannot go stale in between.
        QMetaObject::invokeMethod(
            app,
            [cell, picture, madePicture, generation] {
                if (cell)
                    cell->deliverPicture(picture, madePicture, generation);
            },
            Qt::QueuedConnection);
    }));
}

void MStoryBoardItem::deliverPicture(const QImage& picture, const QString& madePicture, quint64 generation)
{
    // A result for an older record, or for a cell emptied meanwhile, is ignored.
    if (generation != m_pictureGeneration || !m_data)
        return;
    backImage = picture;
    // The contains test keeps one entry even when two jobs produced the same path.
    if (!madePicture.isEmpty() && !m_data->imageFiles.contains(madePicture))
        m_data->imageFiles.append(madePicture);
    emit repaintSignal();
}

void MStoryBoardItem::setSelected(bool isSelected, bool emitEvent)
{
    // Returning on an unchanged state means selectItem is emitted only when the cell becomes
    // selected, holds a record and emitEvent is true.
    if (m_selected == isSelected)
        return;
    m_selected = isSelected;
    if (!m_data)
        m_framePanel->setStyleSheet(emptyBorderStyle);
    else if (!isSelected)
        m_framePanel->setStyleSheet(normalBorderStyle);
    else {
        m_framePanel->setStyleSheet(selectedBorderStyle);
        if (emitEvent)
            emit selectItem(this);
    }
}

void MStoryBoardItem::setIsReadyItem(bool isReadyItem)
{
    // Only an empty slot can show the ready marker; a cell with a record always reports false.
    if (m_data) {
        m_ready = false;
        return;
    }
    m_ready = isReadyItem;
    const QString picture = isReadyItem ? QStringLiteral("323") : QStringLiteral("321");
    const QString sheet = QStringLiteral("background-position:center center;background-repeat:no-repeat;"
                                         "background-image:url(:/Skin/Full/btn_status_%1.png);")
                              .arg(picture);
    // Every layout pass marks every cell again: only a real change may re-polish the label.
    if (m_pictureLabel->styleSheet() != sheet)
        m_pictureLabel->setStyleSheet(sheet);
    // An empty slot shows no length, so any leftover title is cleared.
    if (!m_titleLabel->text().isEmpty())
        m_titleLabel->setText(QString());
}

void MStoryBoardItem::enableMenu(bool pasteReady, bool splitEnabled)
{
    // Everything starts disabled, then each action is re-enabled from the current state, with undo
    // and redo following the stack's canUndo and canRedo.
    for (QAction* action : m_menu->actions())
        action->setEnabled(false);
    m_pasteAction->setEnabled(pasteReady);
    if (m_undoAction && m_redoAction && m_undoStack) {
        m_redoAction->setEnabled(m_undoStack->canRedo());
        m_undoAction->setEnabled(m_undoStack->canUndo());
    }
    if (m_data) {
        m_copyAction->setEnabled(true);
        m_cutAction->setEnabled(true);
        m_editAction->setEnabled(true);
        m_deleteAction->setEnabled(true);
        m_splitAction->setEnabled(splitEnabled);
    }
}

void MStoryBoardItem::runMenu()
{
    // exec blocks until the menu closes; a chosen action runs menueItemClick before this returns.
    m_menu->exec(QCursor::pos());
}

void MStoryBoardItem::contextMenuPopup(QPoint)
{
    // A right click selects the cell first (emitting selectItem) and offers Split only for a
    // record with a video file.
    setSelected(true, true);
    enableMenu(!copiedItems.isEmpty() || !cutItems.isEmpty(), m_data && !m_data->videoFile.isEmpty());
    runMenu();
}

void MStoryBoardItem::menueItemClick()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    if (action == m_copyAction) {
        cutItems.clear();
        copiedItems.append(m_data);
    } else if (action == m_cutAction) {
        cutItems.clear();
        cutItems.append(this);
    } else if (action == m_pasteAction) {
        if (copiedItems.isEmpty() && cutItems.isEmpty())
            return;
        // A pending cut wins over copies: the paste counts as a copy only when no cut cell is
        // waiting.
        const bool isCopy = cutItems.isEmpty();
        // A source deleted or taken out meanwhile leaves nothing to paste, and no empty step.
        const bool gone = isCopy ? !copiedItems.first()
                                 : !cutItems.first() || cutItems.first()->isDetached() || !cutItems.first()->getData();
        if (gone) {
            copiedItems.clear();
            cutItems.clear();
            return;
        }
        // The macro gathers whatever commands are pushed while pasteData is emitted into one undo
        // step named after the operation.
        if (m_undoStack)
            m_undoStack->beginMacro(isCopy ? QStringLiteral("Copy") : QStringLiteral("Cut"));
        if (isCopy)
            emit pasteData(nullptr, copiedItems.first());
        else
            emit pasteData(cutItems.first(), nullptr);
        // Clearing both lists makes each copy or cut good for one paste.
        copiedItems.clear();
        cutItems.clear();
        if (m_undoStack)
            m_undoStack->endMacro();
    } else if (action == m_editAction) {
        emit editItem(this);
    } else if (action == m_splitAction) {
        emit splitItem(this);
    } else if (action == m_deleteAction) {
        removeMe();
    }
}

void MStoryBoardItem::removeMe()
{
    // An empty cell never asks to be removed.
    if (m_data)
        emit removeItem(this);
}

bool MStoryBoardItem::eventFilter(QObject* watched, QEvent* event)
{
    // Draws the picture centred on the label: a 120×60 picture in a 122×91 label starts at (1,
    // 15).
    if (watched == m_pictureLabel && event->type() == QEvent::Paint && !backImage.isNull()) {
        QPainter painter(m_pictureLabel);
        painter.setOpacity(1);
        painter.drawImage((m_pictureLabel->width() - backImage.width()) / 2,
                          (m_pictureLabel->height() - backImage.height()) / 2, backImage);
    } else if (watched == this && m_data) {
        // button() is read only after the event type test passes; clicks on an empty cell are
        // ignored.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            MStoryBoardItem::setSelected(true, true);
        else if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
            emit MStoryBoardItem::doubleClickItem(this);
    }
    return MBaseWidget::eventFilter(watched, event);
}

// Subclasses replace these words to accept other drag kinds.
QStringList MStoryBoardItem::dropWords() const
{
    return {QStringLiteral("ItemImage"), QStringLiteral("ItemCaption"), QStringLiteral("Media")};
}

void MStoryBoardItem::emitDrop(const QString& dropTag, const QStringList& parts)
{
    emit onAcceptDropItem(dropTag, parts, this);
}

// The whole html text must equal one word, ignoring case: "media" matches, while "<b>Media</b>"
// does not.
bool MStoryBoardItem::takesDrop(const QString& html) const
{
    for (const QString& word : dropWords()) {
        if (html.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void MStoryBoardItem::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasHtml() && takesDrop(event->mimeData()->html()))
        event->accept();
    else
        event->ignore();
}

void MStoryBoardItem::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasHtml() && takesDrop(event->mimeData()->html())) {
        // Accepting with MoveAction during the move is what lets the cursor show that a drop is
        // allowed here.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void MStoryBoardItem::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // The text is a comma-separated id list with empty pieces dropped: "a,,b," gives [a, b]. With
    // no ids the drop is neither accepted nor ignored here.
    const QStringList parts = mime->text().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    const QString html = mime->html();
    if (takesDrop(html)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        emitDrop(html, parts);
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}
