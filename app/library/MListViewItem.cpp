/*
 * A library tile bound to one record, built in one of two shapes. The clip layout builds real
 * child widgets: a picture label, a top bar, Start and End time editors and a hidden bottom panel.
 * Every other tile draws its top text, title, type icon and picture itself, at the rectangles
 * gridGeometry computes, and makes its buttons, progress bar and menu only when first asked for
 * them. Showing a tile emits onShow, which on a later turn runs createBackImage: it lays the tile
 * out, then sends a copy of the record to a five-thread pool for a picture. That picture comes
 * back to deliverThumbnail in the GUI thread and may start a one-thread job that writes the
 * record's full-size picture file. Selection, removal, apply, double-click and drops leave the
 * tile only as signals for the owning view to act on.
 */
#include "library/MListViewItem.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRunnable>
#include <QStyle>
#include <QThreadPool>
#include <QTimeEdit>
#include <QToolTip>

#include <memory>

#include "library/MFileInfo.h"
#include "library/TilePictureCache.h"
#include "project/MTimelineUtils.h"
#include "shell/MPanel.h"
#include "shell/SharedConstants.h"
#include "shell/SharedUtils.h"

namespace {

// The two frames a tile sets as its own style sheet when it does not share its parent's; they
// differ only in the border colour.
const QString kNormalStyle = QStringLiteral(" MListViewItem{ border: 2px solid rgb(38,42,55); border-radius: 5px; } ");
const QString kSelectedStyle = QStringLiteral(" MListViewItem{ border: 2px solid yellow; border-radius: 5px;}");
// The two default frames as one sheet for a parent of many tiles: a sheet of each tile's own
// would be parsed and matched again for every tile.
const char* const kSharedFramesProperty = "MListViewItemSharedFrames";
// Dynamic property that the shared sheet matches; applyStyle sets it to true on a tile that shows
// the selected frame.
const char* const kSelectedFrameProperty = "frameSelected";
// The normal rule followed by the selected rule, rewritten to match only tiles whose frameSelected
// property is "true"; the attribute selector makes that rule the more specific one, so it wins on
// selected tiles.
const QString kSharedFrames =
    kNormalStyle + QString(kSelectedStyle).replace(QStringLiteral("MListViewItem{"),
                                                   QStringLiteral("MListViewItem[frameSelected=\"true\"]{"));
const QString kHandCursor = QStringLiteral(":/Skin/hand.ico");
const QString kBadge = QStringLiteral(":/Skin/Main/rightdown.png");
// Upper bound of both time editors (9:59:59.099). setDuration never lets their maximum go past it.
const QTime kLatestEditorTime(9, 59, 59, 99);

// Made once: lists add tiles by the thousand. GUI thread only.
const QCursor& handCursor()
{
    // Built once, on the first call. If the resource cannot be loaded, the platform's pointing
    // hand is used instead; the custom cursor's hot spot is its top-left corner.
    static const QCursor cursor = [] {
        const QPixmap picture(kHandCursor);
        return picture.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(picture, 0, 0);
    }();
    return cursor;
}

// Loaded once; each tile keeps its own QImage handle to it (m_badge), which shares the pixels.
const QImage& usedBadge()
{
    static const QImage badge(kBadge);
    return badge;
}

// The built-in picture for a record whose own picture cannot be had. An audio file wins over a
// video file, so a record with both gets the audio picture.
QString defaultPicture(const MItemData& record)
{
    if (!record.audioFile.isEmpty())
        return QStringLiteral(":/images/Skin/Main/audio_default.png");
    if (!record.videoFile.isEmpty())
        return QStringLiteral(":/images/Skin/Main/video_default.png");
    return QStringLiteral(":/images/Skin/Main/image_default.png");
}

// A picture file fitted into width x height, upright; a format that decodes at a reduced size
// (JPEG) skips most of a large photo's pixels. Null when it cannot be read.
QImage fittedPicture(const QString& path, int width, int height)
{
    // With no usable box, MTimelineUtils::scaleImage does the loading; its false result becomes a
    // null image.
    if (width <= 0 || height <= 0) {
        QImage picture;
        return MTimelineUtils::scaleImage(picture, path, width, height, Qt::KeepAspectRatio) ? picture : QImage();
    }
    // Read already upright, and for formats that allow it decoded near the box size.
    QImage picture = readUprightImage(path, QSize(width, height));
    // A file that readUprightImage cannot read gets one more try through scaleImage; the picture
    // may still be null.
    if (picture.isNull()) {
        MTimelineUtils::scaleImage(picture, path, width, height, Qt::KeepAspectRatio);
        return picture;
    }
    // Only shrinks, never enlarges: a smaller picture keeps its size and paintPicture centres it.
    // Example: 400×300 into a 160×100 box becomes 133×100, because height is the tighter side
    // (100/300 < 160/400).
    if (picture.width() > width || picture.height() > height)
        picture = picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

// Tears the pools down before the application object goes, so no job posts its picture to
// an application that no longer exists.
QThreadPool* s_pool = nullptr;
QThreadPool* s_cachePool = nullptr;
void releaseThumbnailPools()
{
    // For each pool: clear drops the jobs that have not started, waitForDone waits for the running
    // ones, then the pool is deleted and its pointer nulled.
    for (QThreadPool** pool : {&s_pool, &s_cachePool}) {
        if (!*pool)
            continue;
        (*pool)->clear();
        (*pool)->waitForDone();
        delete *pool;
        *pool = nullptr;
    }
}

QThreadPool* makePool(int threads)
{
    // The post routine is registered by whichever pool is made first; when the second one is made,
    // the first already exists, so the routine is not added twice.
    if (!s_pool && !s_cachePool)
        qAddPostRoutine(releaseThumbnailPools);
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(threads);
    return pool;
}

} // namespace

// One pool for all tiles, made on first use. Its five threads produce the tiles' first pictures.
QThreadPool* MListViewItem::thumbnailPool()
{
    if (!s_pool)
        s_pool = makePool(5);
    return s_pool;
}

QThreadPool* MListViewItem::cachePool()
{
    // One thread: the files are for later use and must not slow the tiles' first pictures.
    if (!s_cachePool)
        s_cachePool = makePool(1);
    return s_cachePool;
}

MListViewItem::MListViewItem(ItemType type, QWidget* parent)
    : MBaseWidget(parent)
    , m_type(type)
    , m_imageMargins(int(2 * uiScale()), 0, int(2 * uiScale()), 0)
    , m_badge(usedBadge())
    , m_normalStyle(kNormalStyle)
    , m_selectedStyle(kSelectedStyle)
{
    // Sets the shared picture pool to five threads.
    thumbnailPool()->setMaxThreadCount(5);
    setObjectName(QStringLiteral("MListViewItem"));
    setTranslucent(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The parent is already set here, so a tile made inside a parent marked by shareFrameStyles
    // starts with the shared frame and no sheet of its own.
    applyStyle();

    // Clip tiles forward the user's edits of the two editors to the record (spinBoxValueChanged),
    // and repaint only their picture label, which eventFilter paints. Grid tiles repaint
    // themselves. Both are queued, so the repaint happens on a later turn of the event loop.
    if (isClipLayout()) {
        buildClipLayout();
        connect(m_startEdit, &QTimeEdit::userTimeChanged, this, &MListViewItem::spinBoxValueChanged);
        connect(m_endEdit, &QTimeEdit::userTimeChanged, this, &MListViewItem::spinBoxValueChanged);
        connect(this, &MListViewItem::repaintSignal, m_imageLabel, QOverload<>::of(&QWidget::repaint),
                Qt::QueuedConnection);
        m_imageLabel->installEventFilter(this);
    } else {
        connect(this, &MListViewItem::repaintSignal, this, QOverload<>::of(&QWidget::update), Qt::QueuedConnection);
    }
    connect(this, &QWidget::customContextMenuRequested, this, &MListViewItem::contextMenuPopup);
    // Queued, so the layout and the picture request run after the show has finished, not inside
    // the signal's emission.
    connect(this, &MBaseWidget::onShow, this, &MListViewItem::createBackImage, Qt::QueuedConnection);
}

MListViewItem::~MListViewItem()
{
    // The tile owns its record; the record is deleted on a later turn of the event loop, not at
    // once.
    if (itemData)
        itemData->deleteLater();
}

// Spacing, a hidden type icon, stretch, the centred top text, stretch, spacing. Grid tiles compute
// the same arrangement in gridGeometry, and closeButton later inserts itself before the last
// spacing.
MPanel* MListViewItem::buildTopBar()
{
    const double s = uiScale();
    const int m = int(2 * s);
    auto* bar = new MPanel(Qt::Horizontal, this);
    bar->setMarginAndSpaceing(m, m);
    bar->addSpacing(int(8 * s));
    m_typeIcon = new QLabel(bar);
    m_typeIcon->setFixedSize(int(16 * s), int(16 * s));
    m_typeIcon->hide();
    bar->addWidget(m_typeIcon);
    bar->addStretch(1);
    m_topLabel = new QLabel(bar);
    m_topLabel->setObjectName(QStringLiteral("MListViewItemTitle"));
    m_topLabel->setAlignment(Qt::AlignCenter);
    m_topLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_topLabel->setFixedHeight(int(16 * s));
    bar->addWidget(m_topLabel);
    bar->addStretch(1);
    bar->addSpacing(int(8 * s));
    return bar;
}

// A row of two columns: on the left a picture area fixed at 120 units wide, on the right the top
// bar and the Start and End rows. The bottom panel holding the title starts hidden.
void MListViewItem::buildClipLayout()
{
    const double s = uiScale();
    const int m = int(2 * s);
    QBoxLayout* row = getLayout(1);
    row->setContentsMargins(m, m, m, m);

    auto* left = new MPanel(Qt::Vertical, this);
    left->setMarginAndSpaceing(2 * m, 0);
    m_imageArea = new MPanel(Qt::Vertical, left);
    m_imageArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageArea->setContentsMargins(m, 0, m, 0);
    m_imageArea->getLayout()->setSpacing(m);
    m_imageArea->setFixedWidth(int(120 * s));
    m_imageLabel = new QLabel(m_imageArea);
    m_imageLabel->setObjectName(QStringLiteral("MImageItemImage"));
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_imageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_imageLabel->setAttribute(Qt::WA_TranslucentBackground, false);
    m_imageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageArea->addWidget(m_imageLabel);
    left->addWidget(m_imageArea);
    row->addWidget(left);

    auto* right = new MPanel(Qt::Vertical, this);
    right->setMarginAndSpaceing(2 * m, 0);
    m_topBar = buildTopBar();
    m_topBar->setParent(right);
    m_topLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    right->addWidget(m_topBar);

    const QString labelStyle = QStringLiteral("font-size:%1pt;margin-top:%2px").arg(8).arg(2);
    // Each row is a caption and a time editor covering 0 to kLatestEditorTime. Only tiles of kind
    // ItemTypeClip may edit; other clip-layout tiles show their times read-only.
    auto makeRow = [&](const QString& caption) {
        auto* timeRow = new MPanel(Qt::Horizontal, right);
        timeRow->setContentsMargins(20 * m, m, 20 * m, m);
        timeRow->getLayout()->setSpacing(m);
        timeRow->addSpacing(int(20 * s));
        auto* label = new QLabel(caption, timeRow);
        label->setObjectName(QStringLiteral("MListViewItemTitle"));
        timeRow->addWidget(label);
        timeRow->addSpacing(int(10 * s));
        auto* edit = new QTimeEdit(timeRow);
        edit->setFixedSize(int(150 * s), int(20 * s));
        edit->setDisplayFormat(TIME_FORMAT_MS);
        edit->setTimeRange(QTime(0, 0, 0, 0), kLatestEditorTime);
        edit->setStyleSheet(QStringLiteral("font-size:%1pt;").arg(8));
        edit->setEnabled(m_type == ItemTypeClip);
        timeRow->addWidget(edit);
        timeRow->addSpacing(int(20 * s));
        right->addWidget(timeRow);
        return edit;
    };
    m_startEdit = makeRow(tr("Start:"));
    m_startEdit->setObjectName(QStringLiteral("MListViewItemStart"));
    m_endEdit = makeRow(tr("End:"));
    m_endEdit->setObjectName(QStringLiteral("MListViewItemEnd"));
    row->addWidget(right, 1);

    m_bottomPanel = new MPanel(Qt::Vertical, this);
    m_titleLabel = new QLabel(m_bottomPanel);
    m_titleLabel->setObjectName(QStringLiteral("MListViewItemTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bottomPanel->addWidget(m_titleLabel);
    m_bottomPanel->hide();
    m_titleLabel->setStyleSheet(labelStyle);
    m_topLabel->setStyleSheet(labelStyle);
}

// Made on the first request. In clip tiles it goes into the bottom panel; in grid tiles it is a
// free child that placeControls sets to gridGeometry().progressBar. It starts at any value
// setProgressVal stored before it existed.
QProgressBar* MListViewItem::progressBar()
{
    if (m_progressBar)
        return m_progressBar;
    m_progressBar = new QProgressBar(isClipLayout() ? static_cast<QWidget*>(m_bottomPanel) : this);
    m_progressBar->setObjectName(QStringLiteral("ItemProgressBar"));
    m_progressBar->setAlignment(Qt::AlignCenter);
    m_progressBar->setTextVisible(false);
    // Thinner on larger screens on purpose: the bar replaces one line of small text.
    m_progressBar->setFixedHeight(int(16 - 2 * uiScale()));
    m_progressBar->setValue(m_progressValue);
    m_progressBar->hide();
    if (isClipLayout())
        m_bottomPanel->addWidget(m_progressBar);
    placeControls();
    return m_progressBar;
}

// Made on the first hover of a closable tile (enterEvent), 16 units square.
QPushButton* MListViewItem::closeButton()
{
    if (m_closeButton)
        return m_closeButton;
    const int side = int(16 * uiScale());
    m_closeButton = new QPushButton(isClipLayout() ? static_cast<QWidget*>(m_topBar) : this);
    m_closeButton->setObjectName(QStringLiteral("btnImgCloseOnItem"));
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(side, side);
    m_closeButton->hide();
    // In the clip tiles' top bar it takes its place between the top text and the last spacing.
    if (isClipLayout())
        m_topBar->getLayout()->insertWidget(m_topBar->getLayout()->count() - 1, m_closeButton);
    // false: only this tile is asked for. The menu's Remove entry asks with true instead
    // (menutItemClick).
    connect(m_closeButton, &QPushButton::clicked, this, [this] { emit removeItem(this, false); });
    placeControls();
    return m_closeButton;
}

// Centred over the whole tile and raised above the other children; a click reaches the owner as
// applyItemeEvent.
QPushButton* MListViewItem::applyButton()
{
    if (m_applyButton)
        return m_applyButton;
    const int side = int(25 * uiScale());
    m_applyButton = new QPushButton(this);
    m_applyButton->setObjectName(QStringLiteral("btnApplyOnItem"));
    m_applyButton->setFlat(true);
    m_applyButton->setFixedSize(side, side);
    m_applyButton->setCursor(handCursor());
    m_applyButton->hide();
    connect(m_applyButton, &QPushButton::clicked, this, &MListViewItem::applyItem);
    placeControls();
    return m_applyButton;
}

// A 64-unit button centred over the tile. It is transparent for mouse events, so presses on it
// reach the tile beneath.
QPushButton* MListViewItem::downloadButton()
{
    if (m_downloadButton)
        return m_downloadButton;
    const int side = int(64 * uiScale());
    m_downloadButton = new QPushButton(this);
    m_downloadButton->setObjectName(QStringLiteral("btnDownloadItem"));
    m_downloadButton->setFlat(true);
    m_downloadButton->setFixedSize(side, side);
    m_downloadButton->setCursor(handCursor());
    m_downloadButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_downloadButton->hide();
    connect(m_downloadButton, &QPushButton::clicked, this, [this] { emit popupMenuItem(this); });
    placeControls();
    return m_downloadButton;
}

// Creates the button only when showing it; hiding a button that was never made does nothing.
void MListViewItem::showDownloadButton(bool shown)
{
    if (shown)
        downloadButton()->show();
    else if (m_downloadButton)
        m_downloadButton->hide();
}

QMenu* MListViewItem::contextMenu()
{
    if (!m_menu)
        buildMenu();
    return m_menu;
}

// If the menu already exists, the step runs at once. Otherwise it is queued, in call order, for
// buildMenu, so tiles that are never right-clicked never build a menu.
void MListViewItem::editMenu(std::function<void(QMenu*)> step)
{
    if (m_menu)
        step(m_menu);
    else
        m_menuSteps.push_back(std::move(step));
}

void MListViewItem::buildMenu()
{
    // Builds the five actions, none of them added to the menu yet; the queued steps decide which
    // entries appear and in what order.
    m_menu = new QMenu(this);
    m_rotateLeftAction = new QAction(tr("Rotate Leftt"), m_menu);
    m_rotateRightAction = new QAction(tr("Rotate Right"), m_menu);
    m_findTargetAction = new QAction(tr("Find Target"), m_menu);
    m_propertiesAction = new QAction(tr("Properties"), m_menu);
    m_removeAction = new QAction(tr("Remove"), m_menu);
    for (QAction* action : {m_rotateLeftAction, m_rotateRightAction, m_findTargetAction, m_propertiesAction,
                            m_removeAction})
        connect(action, &QAction::triggered, this, &MListViewItem::menutItemClick);
    // Moved to a local and the member cleared, so the member is surely empty afterwards. By now
    // m_menu is set, so a step that calls editMenu again runs at once instead of being queued.
    const std::vector<std::function<void(QMenu*)>> steps = std::move(m_menuSteps);
    m_menuSteps.clear();
    for (const auto& step : steps)
        step(m_menu);
}

// Builds the menu first, so none of the five is null. Returns all five whether or not they were
// added to the menu.
QList<QAction*> MListViewItem::menuActions()
{
    contextMenu();
    return {m_rotateLeftAction, m_rotateRightAction, m_findTargetAction, m_propertiesAction, m_removeAction};
}

// --- Binding

void MListViewItem::setItemData(MItemData* record)
{
    // A null record is ignored and the current binding kept.
    if (!record)
        return;
    itemData = record;
    m_titleText = record->title;
    if (!record->topText.isEmpty()) {
        setTopTextVisible(true);
        m_topText = record->topText;
    }
    // -1 leaves the tile's closable setting as it is; 1 and 0 set it on or off.
    if (record->closable != -1)
        setClosable(record->closable == 1);

    // The record's whole length, the limit for start and end times below.
    const qint64 fullLength = record->getMaxDuration(false);
    if (isClipLayout()) {
        // A trim segment keeps the end it came with; only the editors' limit follows the
        // whole length of the video.
        const qint64 end = record->getEndTime();
        setDuration(fullLength);
        setStartTime(record->getStartTime());
        setEndTime(end);
        setTopTextVisible(true);
        m_topText = record->title;
        setTitleVisible(false);
    }
    // Hidden records give hidden tiles; this override also keeps m_hidden in step.
    setVisible(record->visible);
    setTipText(record->description);
    if (isClipLayout()) {
        const qint64 end = record->getEndTime();
        setDuration(fullLength);
        record->setEndTime(end);
    } else {
        setDuration(fullLength);
    }
    updateTypeIcon();

    // Only video and audio records queue Find Target and Properties. Any other kind leaves the
    // menu disabled, unless insertMenuAction or insertMenuSeparator enable it later.
    if (record->itemtype == ItemTypeVideo || record->itemtype == ItemTypeAudio) {
        editMenu([this](QMenu* menu) {
            menu->addAction(m_findTargetAction);
            menu->addAction(m_propertiesAction);
        });
        m_menuEnabled = true;
    } else {
        m_menuEnabled = false;
    }
    // Whether the tile is closable at this moment decides if Remove is added; setClosable called
    // after binding does not add it.
    if (m_closable) {
        editMenu([this](QMenu* menu) {
            menu->addSeparator();
            menu->addAction(m_removeAction);
        });
    }
    // A record not yet downloaded shows the download button and the arrow cursor; a downloaded one
    // gets the hand cursor.
    showDownloadButton(!record->downloaded);
    setCursor(record->downloaded ? handCursor() : QCursor(Qt::ArrowCursor));
}

void MListViewItem::setFilePath(QString path)
{
    // Without a record, the tile makes its own, fills it from the path and binds it as any other
    // record.
    if (!itemData)
        itemData = new MItemData;
    itemData->setFilePath(path, true);
    setItemData(itemData);
    if (m_closeButton)
        m_closeButton->hide();
}

void MListViewItem::setTitleText(QString text)
{
    m_titleText = text;
    update();
}

void MListViewItem::setTopText(QString text)
{
    m_topText = text;
    update();
}

void MListViewItem::setItemSize(int width, int height)
{
    setFixedSize(width, height);
}

void MListViewItem::setItemEnabled(bool enabled)
{
    setEnabled(enabled);
    m_enabled = enabled;
}

// Keeps m_hidden true exactly while the tile was last set hidden.
void MListViewItem::setVisible(bool visible)
{
    MBaseWidget::setVisible(visible);
    m_hidden = !visible;
}

// The close button hides now and shows again on the next hover (enterEvent). A closable tile also
// keeps its top text line.
void MListViewItem::setClosable(bool closable)
{
    m_closable = closable;
    if (m_closeButton)
        m_closeButton->hide();
    if (closable)
        setTopTextVisible(true);
}

void MListViewItem::setTitleVisible(bool visible)
{
    m_titleShown = visible;
    if (m_titleLabel)
        m_titleLabel->setVisible(visible);
    update();
}

void MListViewItem::setTopTextVisible(bool visible)
{
    m_topTextShown = visible;
    if (m_topLabel)
        m_topLabel->setVisible(visible);
    update();
}

void MListViewItem::setShowTypeIcon(bool on)
{
    bShowTypeIcon = on;
    if (m_typeIcon)
        m_typeIcon->setVisible(on);
    update();
}

// The bottom margin is always 1. Clip tiles apply the margins to their picture area; grid tiles
// subtract them in gridGeometry.
void MListViewItem::setImageMargins(int top, int side)
{
    m_imageMargins = QMargins(side, top, side, 1);
    if (m_imageArea)
        m_imageArea->setContentsMargins(side, top, side, 1);
    update();
}

// --- Times

void MListViewItem::showTime(QTimeEdit* edit, qint64 ms)
{
    // A no-op for grid tiles, which have no editors.
    if (!edit)
        return;
    // The time goes through msToTimeString and back through the fixed hh:mm:ss.zzz format. The
    // blocker keeps a change made from code from coming back as timeChanged.
    const QTime time = QTime::fromString(msToTimeString(ms, true), QStringLiteral("hh:mm:ss.zzz"));
    const QSignalBlocker blocker(edit);
    edit->setTime(time);
}

void MListViewItem::setStartTime(qint64 ms)
{
    if (!itemData)
        return;
    // Any start before 0 or past the whole length becomes 0. Example: whole length 5000, asked
    // 7000, gives 0.
    if (ms < 0 || ms > itemData->getMaxDuration(false))
        ms = 0;
    showTime(m_startEdit, ms);
    itemData->setStartTime(ms);
}

void MListViewItem::setEndTime(qint64 ms)
{
    if (!itemData)
        return;
    const qint64 fullLength = itemData->getMaxDuration(false);
    // Zero, negative or past the whole length becomes the whole length. Example: whole length
    // 5000, asked 0, gives 5000.
    if (ms <= 0 || ms > fullLength)
        ms = fullLength;
    showTime(m_endEdit, ms);
    itemData->setEndTime(ms);
}

void MListViewItem::setDuration(qint64 ms)
{
    if (!itemData)
        return;
    // The given length is also written as the record's end time.
    itemData->setEndTime(ms);
    if (m_startEdit) {
        QTime limit = QTime::fromString(msToTimeString(ms, true), QStringLiteral("hh:mm:ss.zzz"));
        // The editors never go past their own range, whatever the length of the video.
        if (!limit.isValid() || ms >= QTime(0, 0).msecsTo(kLatestEditorTime))
            limit = kLatestEditorTime;
        for (QTimeEdit* edit : {m_startEdit, m_endEdit}) {
            const QSignalBlocker blocker(edit);
            edit->setMaximumTime(limit);
        }
    }
}

void MListViewItem::setSpinBoxValue(qlonglong value, int flag)
{
    if (!itemData)
        return;
    // flag 0 is the start, any other value the end, the same convention as timeChanged. No range
    // check is made here. Example: 90500 shows as 00:01:30.500.
    const QTime time = QTime(0, 0, 0, 0).addMSecs(int(value));
    QTimeEdit* edit = flag != 0 ? m_endEdit : m_startEdit;
    if (edit) {
        const QSignalBlocker blocker(edit);
        edit->setTime(time);
    }
    if (flag != 0)
        itemData->setEndTime(value);
    else
        itemData->setStartTime(value);
}

void MListViewItem::spinBoxValueChanged(QTime value)
{
    if (!itemData)
        return;
    const qlonglong ms = QTime(0, 0, 0, 0).msecsTo(value);
    // Only user edits arrive here (userTimeChanged). The sending editor decides which time the
    // record receives and whether timeChanged carries 1 (end) or 0 (start).
    if (sender() == m_endEdit) {
        itemData->setEndTime(ms);
        emit timeChanged(ms, 1);
    } else {
        itemData->setStartTime(ms);
        emit timeChanged(ms, 0);
    }
}

// --- Looks

void MListViewItem::updateTypeIcon()
{
    if (!itemData)
        return;
    // Only these six kinds can get an icon; any other kind keeps none.
    switch (m_type) {
    case ItemTypeVideo:
    case ItemTypeAudio:
    case ItemTypeTransition:
    case ItemTypeFilter:
    case ItemTypeOverlay:
    case ItemTypeElement:
        break;
    default:
        return;
    }
    QString icon;
    // A file wins over the kind: a video file gives the video icon, then an audio file the music
    // icon. A video or audio kind without either file gets no icon.
    if (!itemData->videoFile.isEmpty())
        icon = QStringLiteral(":/Skin/Full/ico_video.png");
    else if (!itemData->audioFile.isEmpty())
        icon = QStringLiteral(":/Skin/Full/ico_music.png");
    else if (m_type == ItemTypeTransition)
        icon = QStringLiteral(":/Skin/Full/ico_trans.png");
    else if (m_type == ItemTypeFilter)
        icon = QStringLiteral(":/Skin/Full/ico_filter.png");
    else if (m_type == ItemTypeElement)
        icon = QStringLiteral(":/Skin/Full/ico_element.png");
    else if (m_type == ItemTypeOverlay)
        icon = QStringLiteral(":/Skin/Full/ico_overlay.png");
    else
        return;
    // Kept for paintGrid, and set as the clip tile icon label's border image.
    m_typeIconPath = icon;
    if (m_typeIcon)
        m_typeIcon->setStyleSheet(QStringLiteral(" border-image:url(%1)").arg(icon));
    update();
}

// A hidden label named like the titles, so the style sheet gives it their font and colour. Grid
// tiles read both from it instead of having labels of their own.
QLabel* MListViewItem::captionProbe() const
{
    // One per parent: a list's thousand tiles share the label of their content widget.
    static const char* const kProbeProperty = "MListViewItemCaptionProbe";
    // A tile without a parent hosts its own probe.
    QWidget* host = parentWidget() ? parentWidget() : const_cast<MListViewItem*>(this);
    auto* probe = qobject_cast<QLabel*>(host->property(kProbeProperty).value<QObject*>());
    if (!probe) {
        probe = new QLabel(host);
        probe->setObjectName(QStringLiteral("MListViewItemTitle"));
        probe->hide();
        host->setProperty(kProbeProperty, QVariant::fromValue<QObject*>(probe));
    }
    // Polished before it is read, so the style sheet's font and palette are already applied.
    probe->ensurePolished();
    return probe;
}

QFont MListViewItem::captionFont() const
{
    return isClipLayout() ? m_titleLabel->font() : captionProbe()->font();
}

QColor MListViewItem::captionColor() const
{
    const QLabel* label = isClipLayout() ? m_titleLabel : captionProbe();
    return label->palette().color(QPalette::Active, QPalette::WindowText);
}

QString MListViewItem::elided(const QString& text) const
{
    const QFontMetrics metrics(captionFont());
    // Elided to 70 % of the tile's width. Example: a 166-wide tile allows 116 pixels of text.
    return metrics.elidedText(text, Qt::ElideRight, int(0.7 * width()), Qt::TextShowMnemonic);
}

QString MListViewItem::shownTitle() const
{
    if (isClipLayout())
        return m_titleLabel->text();
    // Empty until layoutWidget has run once (m_laidOut), so the text is elided at the tile's final
    // width.
    return m_laidOut && !m_titleText.isEmpty() ? elided(m_titleText) : QString();
}

bool MListViewItem::isTitleShown() const
{
    // The progress bar takes the title's line while it is shown.
    return m_titleShown && !m_progressShown;
}

QString MListViewItem::shownTopText() const
{
    if (isClipLayout())
        return m_topLabel->text();
    return m_laidOut && !m_topText.isEmpty() ? elided(m_topText) : QString();
}

bool MListViewItem::isTopTextShown() const
{
    return m_topTextShown;
}

bool MListViewItem::isTypeIconShown() const
{
    return bShowTypeIcon;
}

// The places a vertical box (margins and spacing m) of a top bar, the picture area with
// stretch and a bottom panel would give: the bars keep their natural heights, the picture
// area takes the rest. Within the top bar the top text is centred between the type icon and
// the close button, each kept 8 units from the side.
MListViewItem::GridGeometry MListViewItem::gridGeometry() const
{
    const double s = uiScale();
    const int m = int(2 * s);
    const int iconSide = int(16 * s);
    const int w = width();
    const int h = height();
    const int lineHeight = QFontMetrics(captionFont()).height();

    const bool iconShown = bShowTypeIcon;
    const bool closeShown = m_closeButton && !m_closeButton->isHidden();
    // The top text row is one text line plus 2 units once laid out and not empty, a 16-unit
    // placeholder while it has no text, and nothing when hidden.
    int topHeight = m_topTextShown ? (m_laidOut && !m_topText.isEmpty() ? int(2 * s + lineHeight) : iconSide) : 0;
    int barInner = topHeight;
    if (iconShown || closeShown)
        barInner = qMax(barInner, iconSide);
    const int barHeight = 2 * m + barInner;

    int bottomInner = 0;
    // The progress bar's height replaces the title line; a title that is hidden, empty or not yet
    // laid out leaves only the margins.
    if (m_progressShown)
        bottomInner = int(16 - 2 * s);
    else if (m_titleShown && m_laidOut && !m_titleText.isEmpty())
        bottomInner = lineHeight;
    const int bottomHeight = 2 * m + bottomInner;

    GridGeometry g;
    const int barTop = m + m;
    const int left = m + m + int(8 * s);
    const int right = w - m - m - int(8 * s);
    g.typeIcon = QRect(left, barTop + (barInner - iconSide) / 2, iconSide, iconSide);
    g.closeButton = QRect(right - iconSide, barTop + (barInner - iconSide) / 2, iconSide, iconSide);
    const int textLeft = iconShown ? left + iconSide + m : left;
    const int textRight = closeShown ? right - iconSide - m : right;
    g.topText = QRect(textLeft, barTop + (barInner - topHeight) / 2, qMax(0, textRight - textLeft), topHeight);

    // Example at uiScale 1 with a line height of 14, top text, title and icon shown, on a 166×150
    // tile: bar 20, bottom 18, picture area top 24 and height 150−2−20−2−2−18−2 = 104. With
    // margins top 2 and sides 4 (bottom 1), the picture becomes (6, 26, 154×101).
    const int areaTop = m + barHeight + m;
    const int areaHeight = h - m - barHeight - m - m - bottomHeight - m;
    g.picture = QRect(m, areaTop, w - 2 * m, qMax(0, areaHeight)).marginsRemoved(m_imageMargins);
    const int bottomTop = h - m - bottomHeight;
    g.title = QRect(2 * m, bottomTop + m, w - 4 * m, lineHeight);
    g.progressBar = QRect(2 * m, bottomTop + m, w - 4 * m, int(16 - 2 * s));
    return g;
}

QRect MListViewItem::pictureRect() const
{
    // Clip tiles measure the real picture label in tile coordinates; grid tiles use the computed
    // rectangle.
    if (isClipLayout())
        return QRect(m_imageLabel->mapTo(this, QPoint(0, 0)), m_imageLabel->size());
    return gridGeometry().picture;
}

void MListViewItem::placeControls()
{
    const int w = width();
    const int h = height();
    if (m_applyButton) {
        // The apply and download buttons are centred over the whole tile, in both layouts.
        m_applyButton->move((w - m_applyButton->width()) / 2, (h - m_applyButton->height()) / 2);
        m_applyButton->raise();
    }
    if (m_downloadButton) {
        m_downloadButton->move((w - m_downloadButton->width()) / 2, (h - m_downloadButton->height()) / 2);
        m_downloadButton->raise();
    }
    // In clip tiles the layouts place the close button and the progress bar.
    if (isClipLayout())
        return;
    const GridGeometry g = gridGeometry();
    if (m_closeButton)
        m_closeButton->move(g.closeButton.topLeft());
    if (m_progressBar)
        m_progressBar->setGeometry(g.progressBar);
}

void MListViewItem::layoutWidget()
{
    const double s = uiScale();
    // From now on the grid's texts are elided and counted in the geometry.
    m_laidOut = true;
    placeControls();
    update();
    if (!isClipLayout())
        return;
    // Clip tiles elide their texts into the real labels, at 70 % of the width, and fit the labels'
    // heights to the font.
    if (!m_titleText.isEmpty()) {
        const QFontMetrics metrics(m_titleLabel->font());
        m_titleLabel->setText(metrics.elidedText(m_titleText, Qt::ElideRight, int(0.7 * width()),
                                                 Qt::TextShowMnemonic));
        m_titleLabel->setFixedHeight(metrics.height());
    }
    if (!m_topText.isEmpty()) {
        const QFontMetrics metrics(m_topLabel->font());
        m_topLabel->setText(metrics.elidedText(m_topText, Qt::ElideRight, int(0.7 * width()),
                                               Qt::TextShowMnemonic));
        m_topLabel->setFixedHeight(int(2 * s + metrics.height()));
    }
    m_imageArea->setFixedWidth(int(120 * s));
    // The top label takes the width left beside the 120-unit picture column, scaled.
    m_topLabel->setFixedWidth(qMax(0, int((width() - 120) * s)));
}

void MListViewItem::createBackImage()
{
    layoutWidget();
    // The title's new height changes the picture label's size: settle the layout first so
    // the picture is made for the label's final size.
    if (isClipLayout()) {
        for (MPanel* panel : {m_topBar, m_bottomPanel})
            panel->getLayout()->activate();
        if (layout())
            layout()->activate();
    }
    // Asks for a picture once per tile; a rotation clears the flag so the next show asks again. A
    // tile without a record asks for nothing.
    if (thumbnailRequested || !itemData)
        return;
    startThumbnailJob();
    thumbnailRequested = true;
}

void MListViewItem::startThumbnailJob()
{
    // The job works on its own copy of the record: finding a video's thumbnail caches the
    // picture in the record's list, which only the GUI thread may change (deliverThumbnail).
    auto snapshot = std::make_shared<MItemData>();
    snapshot->copyValuesFrom(*itemData);
    // The copy is detached from the GUI thread, so the pool thread that uses it, and may drop the
    // last reference, is not tied to another thread.
    snapshot->moveToThread(nullptr);
    // Measured here in the GUI thread; the job receives plain numbers only.
    const QSize area = pictureRect().size();
    const int width = area.width();
    const int height = area.height();
    const QPointer<MListViewItem> tile(this);
    thumbnailPool()->start(QRunnable::create([tile, snapshot, width, height] {
        QImage picture;
        QString madePicture;
        bool cacheLater = false;
        // Only for a video with no known picture file and a box of positive size.
        if (snapshot->knownThumbnailPath(0).isEmpty() && !snapshot->videoFile.isEmpty() && width > 0 && height > 0) {
            // Decoded straight at the tile's size: a full-size frame written and read back would
            // keep the tile empty for a second while an import goes on. The record's full-size
            // picture is made afterwards on the cache pool.
            picture = MTimelineUtils::getVideoPicture(snapshot->videoFile, snapshot->thumbnailFrame(), width, height);
            cacheLater = !picture.isNull();
        }
        if (picture.isNull()) {
            // getThumbnailPath may add a file to the copy's list. A longer list marks a newly made
            // picture, whose path deliverThumbnail then records in the real record.
            const int known = snapshot->imageFiles.size();
            const QString path = snapshot->getThumbnailPath(0);
            madePicture = snapshot->imageFiles.size() > known ? path : QString();
            // The cache looks up by path and size; the lambda runs only when it has no entry.
            picture = TilePictureCache::instance().picture(path, width, height,
                                                           [&] { return fittedPicture(path, width, height); });
        }
        // The last resort is the built-in picture, shrunk only when it is larger than the box.
        if (picture.isNull()) {
            picture = QImage(defaultPicture(*snapshot));
            if (!picture.isNull() && width > 0 && height > 0
                && (picture.width() > width || picture.height() > height))
                picture = picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        QCoreApplication* app = QCoreApplication::instance();
        // After the application object is gone, the picture is dropped.
        if (!app)
            return;
        // Posted to the application object, which outlives every tile; the guard is read
        // in the GUI thread, where tiles are deleted, so it cannot go stale in between.
        QMetaObject::invokeMethod(
            app,
            [tile, picture, madePicture, cacheLater] {
                if (!tile)
                    return;
                tile->deliverThumbnail(picture, madePicture);
                // The full-size file is written later, and only after a picture decoded straight
                // from the video.
                if (cacheLater)
                    tile->startCacheJob();
            },
            Qt::QueuedConnection);
    }));
}

void MListViewItem::startCacheJob()
{
    // Nothing to do without a record, or once a picture file is known for it.
    if (!itemData || !itemData->knownThumbnailPath(0).isEmpty())
        return;
    // The job receives copies of the values it needs, not the record.
    const QString source = itemData->getFilePath();
    const qint64 frame = itemData->thumbnailFrame();
    const bool hasAudioFile = !itemData->audioFile.isEmpty();
    const bool hasVideoFile = !itemData->videoFile.isEmpty();
    const QPointer<MListViewItem> tile(this);
    cachePool()->start(QRunnable::create([tile, source, frame, hasAudioFile, hasVideoFile] {
        const QString path = MItemData::makeThumbnail(source, frame, hasAudioFile, hasVideoFile);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [tile, path] {
                // Stored on the record in the GUI thread, and only while the tile and its record
                // still exist.
                if (tile && tile->itemData)
                    tile->itemData->rememberThumbnail(path);
            },
            Qt::QueuedConnection);
    }));
}

void MListViewItem::deliverThumbnail(const QImage& picture, const QString& newPicture)
{
    m_thumbnail = picture;
    // Added once: the contains check keeps a second delivery, for instance after a rotation, from
    // listing the file twice.
    if (itemData && !newPicture.isEmpty() && !itemData->imageFiles.contains(newPicture))
        itemData->imageFiles.append(newPicture);
    emit repaintSignal();
}

void MListViewItem::paintPicture(QPainter& painter, const QRect& area)
{
    // Drawn at its own size and centred in the area; the pictures are already fitted to it.
    if (!m_thumbnail.isNull()) {
        painter.setOpacity(1.0);
        painter.drawImage(area.x() + (area.width() - m_thumbnail.width()) / 2,
                          area.y() + (area.height() - m_thumbnail.height()) / 2, m_thumbnail);
    }
    // The used badge sits in the area's bottom-right corner. right() and bottom() are one pixel
    // inside the edge, hence the + 1.
    if (m_used && !m_badge.isNull())
        painter.drawImage(area.right() + 1 - m_badge.width(), area.bottom() + 1 - m_badge.height(), m_badge);
}

void MListViewItem::paintGrid(QPainter& painter)
{
    const GridGeometry g = gridGeometry();
    // Icons are looked up by path in the global pixmap cache, so many tiles share one loaded icon.
    if (bShowTypeIcon && !m_typeIconPath.isEmpty()) {
        // Stretched over its square as a border image would be.
        QPixmap icon;
        if (!QPixmapCache::find(m_typeIconPath, &icon)) {
            icon.load(m_typeIconPath);
            QPixmapCache::insert(m_typeIconPath, icon);
        }
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(g.typeIcon, icon);
        painter.restore();
    }
    // Font and colours come from the caption probe, the same way the title labels get theirs.
    painter.setFont(captionFont());
    const QPalette palette = captionProbe()->palette();
    if (m_topTextShown) {
        const QString text = shownTopText();
        if (!text.isEmpty())
            style()->drawItemText(&painter, g.topText, Qt::AlignCenter, palette, true, text, QPalette::WindowText);
    }
    if (isTitleShown()) {
        const QString text = shownTitle();
        if (!text.isEmpty())
            style()->drawItemText(&painter, g.title, Qt::AlignCenter, palette, true, text, QPalette::WindowText);
    }
    // The picture is drawn last.
    paintPicture(painter, g.picture);
}

void MListViewItem::paintEvent(QPaintEvent* e)
{
    // The base class draws the frame first; clip tiles' contents are their child widgets.
    MBaseWidget::paintEvent(e);
    if (isClipLayout())
        return;
    QPainter painter(this);
    paintGrid(painter);
}

void MListViewItem::resizeEvent(QResizeEvent* e)
{
    MBaseWidget::resizeEvent(e);
    placeControls();
}

void MListViewItem::shareFrameStyles(QWidget* parent)
{
    // Tiles read the mark whenever applyStyle runs, so a tile created earlier keeps its own sheet
    // until its style is applied again.
    parent->setStyleSheet(kSharedFrames);
    parent->setProperty(kSharedFramesProperty, true);
}

void MListViewItem::applyStyle()
{
    // A record not yet downloaded never shows the selected frame.
    const bool showSelected = m_selected && (!itemData || itemData->downloaded);
    const bool shared = m_normalStyle == kNormalStyle && m_selectedStyle == kSelectedStyle && parentWidget()
                        && parentWidget()->property(kSharedFramesProperty).toBool();
    // Custom styles, or a parent without the mark, give the tile its own sheet.
    if (!shared) {
        setStyleSheet(showSelected ? m_selectedStyle : m_normalStyle);
        return;
    }
    if (!styleSheet().isEmpty())
        setStyleSheet(QString());
    if (property(kSelectedFrameProperty).toBool() == showSelected)
        return;
    setProperty(kSelectedFrameProperty, showSelected);
    // A polished tile takes the other frame only when polished again.
    if (testAttribute(Qt::WA_WState_Polished)) {
        // Re-polishing is needed because Qt does not re-evaluate property selectors when a
        // property changes.
        style()->unpolish(this);
        style()->polish(this);
        update();
    }
}

void MListViewItem::setNormalStyle(const QString& style)
{
    m_normalStyle = style;
    applyStyle();
}

void MListViewItem::setSelectedStyle(const QString& style)
{
    m_selectedStyle = style;
    applyStyle();
}

// --- State

void MListViewItem::setSelected(bool selected, bool notify)
{
    // Disabled tiles ignore the call, and so does a call that changes nothing.
    if (!m_enabled || !isEnabled() || selected == m_selected)
        return;
    m_selected = selected;
    // A tile with no record, or a downloaded one, emits selectItem on select only with notify, and
    // always emits unSelectItem on unselect. A tile not yet downloaded emits nothing on unselect.
    if (!itemData || itemData->downloaded) {
        applyStyle();
        if (selected) {
            if (notify)
                emit selectItem(this);
        } else {
            emit unSelectItem(this);
        }
    } else {
        applyStyle();
        if (notify)
            emit selectItem(this);
    }
}

void MListViewItem::showProgressBar(bool isShow)
{
    // Clip tiles have no progress line, so the call does nothing there.
    if (isClipLayout())
        return;
    m_progressShown = isShow;
    // Shown or not, the title comes back when the bar goes.
    m_titleShown = !isShow;
    if (isShow) {
        // Every showing starts the bar again from 0.
        setProgressVal(0);
        progressBar()->show();
    } else if (m_progressBar) {
        m_progressBar->hide();
    }
    placeControls();
    update();
}

// Stored even while no bar exists; progressBar picks the value up when it creates one.
void MListViewItem::setProgressVal(int val)
{
    m_progressValue = val;
    if (!m_progressBar)
        return;
    m_progressBar->setValue(val);
    // Repainted at once rather than scheduled.
    m_progressBar->repaint();
}

void MListViewItem::setDownloaded(bool downloaded)
{
    // Download button, record flag and cursor follow the downloaded state together.
    showDownloadButton(!downloaded);
    if (itemData)
        itemData->downloaded = downloaded;
    setCursor(downloaded ? handCursor() : QCursor(Qt::ArrowCursor));
}

void MListViewItem::setUsed(bool used)
{
    const bool changed = used != m_used;
    m_used = used;
    // Repaints only when the used state actually changes.
    if (changed)
        update();
}

void MListViewItem::setTipText(QString text)
{
    m_tipText = text;
    setToolTip(text);
}

void MListViewItem::showTipText(QString text)
{
    QToolTip::showText(mapToGlobal(QPoint(2, 2)), text, this);
}

void MListViewItem::insertMenuAction(QAction* action)
{
    // The guard skips the step if the action is deleted before the menu is built.
    const QPointer<QAction> entry(action);
    editMenu([entry](QMenu* menu) {
        if (!entry)
            return;
        // Inserted above the current first entry, so the last inserted ends on top. Example:
        // inserting A and then B gives B, A, then the rest.
        const QList<QAction*> entries = menu->actions();
        if (entries.isEmpty())
            menu->addAction(entry);
        else
            menu->insertAction(entries.first(), entry);
    });
    // Any inserted entry turns the context menu on, whatever the record's kind.
    m_menuEnabled = true;
}

void MListViewItem::insertSubMenu(QMenu* subMenu)
{
    // A menu takes its place in another through its own action, which goes with it.
    insertMenuAction(subMenu->menuAction());
}

void MListViewItem::insertMenuSeparator()
{
    editMenu([](QMenu* menu) {
        const QList<QAction*> entries = menu->actions();
        if (entries.isEmpty())
            menu->addSeparator();
        else
            menu->insertSeparator(entries.first());
    });
    m_menuEnabled = true;
}

void MListViewItem::appendImage(QString imageFile)
{
    if (itemData)
        itemData->imageFiles.append(imageFile);
    // Goes through createBackImage, which lays the tile out again but starts a new picture job
    // only if none was requested yet.
    emit onShow(width(), height());
}

void MListViewItem::remove(bool bIncludeSelected)
{
    emit removeItem(this, bIncludeSelected);
}

void MListViewItem::applyItem()
{
    emit applyItemeEvent(this);
}

// --- Context menu

void MListViewItem::contextMenuPopup(QPoint pos)
{
    if (!m_enabled)
        return;
    contextMenu();
    // Find Target and Properties work only on downloaded records.
    const bool downloaded = itemData && itemData->downloaded;
    m_findTargetAction->setEnabled(downloaded);
    m_propertiesAction->setEnabled(downloaded);
    // Emitted before the check below, so the owner learns which tile was asked even when no menu
    // shows.
    emit popupMenuItem(this);
    if (!m_menuEnabled)
        return;
    // The tile is selected, with notification, before the menu runs; exec returns only when the
    // menu closes.
    setSelected(true, true);
    m_menu->exec(mapToGlobal(pos));
}

void MListViewItem::menutItemClick()
{
    QObject* action = sender();
    if (action == m_rotateLeftAction || action == m_rotateRightAction) {
        // Each rotation turns the record by 90 degrees. Clearing the flag lets the onShow below
        // start a new picture job.
        if (itemData)
            itemData->rotateAngle += action == m_rotateLeftAction ? -90 : 90;
        thumbnailRequested = false;
        emit onShow(width(), height());
    } else if (action == m_propertiesAction) {
        if (itemData && (itemData->itemtype == ItemTypeVideo || itemData->itemtype == ItemTypeAudio))
            (new MFileInfo(itemData, nullptr))->exec();
    } else if (action == m_findTargetAction) {
        if (itemData && (itemData->itemtype == ItemTypeVideo || itemData->itemtype == ItemTypeAudio))
            revealInExplorer(itemData->getFilePath());
    } else if (action == m_removeAction) {
        // true: the menu's Remove asks for the selected tiles as well (compare the close button's
        // false).
        emit removeItem(this, true);
    }
}

// --- Events

void MListViewItem::mousePressEvent(QMouseEvent* e)
{
    // A disabled tile accepts the press, so it stops here and does not reach the parent view.
    if (!m_enabled) {
        e->accept();
        return;
    }
    // A left press selects the tile, with notification, before the base handling.
    if (e->button() == Qt::LeftButton)
        setSelected(true, true);
    MBaseWidget::mousePressEvent(e);
}

void MListViewItem::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!m_enabled)
        return;
    if (e->button() == Qt::LeftButton)
        emit doubleClickItem(this);
    QWidget::mouseDoubleClickEvent(e);
}

void MListViewItem::mouseMoveEvent(QMouseEvent* e)
{
    MBaseWidget::mouseMoveEvent(e);
}

void MListViewItem::enterEvent(QEvent* e)
{
    // The close button is made on the first hover: most tiles are never pointed at.
    if (m_closable) {
        closeButton()->show();
        update();
    }
    // Hides the apply button on enter when hover-apply is on and the record is downloaded.
    if (bApplyOnHover && itemData && itemData->downloaded && m_applyButton)
        m_applyButton->hide();
    MBaseWidget::enterEvent(e);
}

void MListViewItem::leaveEvent(QEvent* e)
{
    if (m_closable && m_closeButton) {
        m_closeButton->hide();
        update();
    }
    if (bApplyOnHover && m_applyButton)
        m_applyButton->hide();
    MBaseWidget::leaveEvent(e);
}

bool MListViewItem::eventFilter(QObject* watched, QEvent* event)
{
    // Draws the thumbnail and badge into the clip tile's picture label during its paint event,
    // then lets the event go on.
    if (watched == m_imageLabel && m_imageLabel && event->type() == QEvent::Paint) {
        QPainter painter(m_imageLabel);
        paintPicture(painter, m_imageLabel->rect());
    }
    return MBaseWidget::eventFilter(watched, event);
}

bool MListViewItem::isItemImageDrag(const QMimeData* mime)
{
    // A drag counts when its HTML is the picture list's drag key, ItemImage.
    return mime && isSameText(mime->html(), QStringLiteral("ItemImage"));
}

void MListViewItem::dragEnterEvent(QDragEnterEvent* e)
{
    if (isItemImageDrag(e->mimeData()))
        e->accept();
    else
        e->ignore();
}

void MListViewItem::dragMoveEvent(QDragMoveEvent* e)
{
    if (isItemImageDrag(e->mimeData())) {
        // Move is the only action offered; any other drag is refused with no action.
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
    }
}

void MListViewItem::dropEvent(QDropEvent* e)
{
    const QString text = e->mimeData() ? e->mimeData()->text() : QString();
    // The text lists indexes, each followed by ",". Empty parts are skipped, so "3,5," gives "3"
    // and "5"; an empty text leaves the drop unaccepted.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    e->setDropAction(Qt::MoveAction);
    e->accept();
    // The owner receives this tile as the target together with the unsorted index strings.
    emit dropInsertSignal(this, parts);
}
