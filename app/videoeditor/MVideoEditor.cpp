/*
 * Builds the video editor window and routes its tool bar, pages and footer. The constructor lays
 * out the nav bar, a page stack of three trim pages and one tool panel, and the footer. It
 * connects each page's canExport to setExportSlot and opens the Trim page by firing that page's
 * button. btnClickSlot switches pages and sets Export from the page it shows. exportSlot turns the
 * shown trim page's records into m_outputs, either one output per record or, with the merge box
 * checked, one output holding them end to end. keptCopy makes the copies m_outputs holds, and the
 * next Export deletes them.
 */
#include "videoeditor/MVideoEditor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>

#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/MStartWnd.h"
#include "shell/MTitleBar.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"
#include "videoeditor/MEditorPanel.h"
#include "videoeditor/MTrimPanel.h"

namespace {

// Thirty seconds after the window is built, the single-shot usage timer sends its one usage event.
const int kUsageEventDelayMs = 30000;

// Builds a tool picture path from the tool name and a state suffix: "crop" with "_on" gives
// ":/Skin/VideoEditor/ve_tool_crop_on.png", and an empty suffix gives the normal picture.
QString toolImage(const QString& name, const QString& state)
{
    return QStringLiteral(":/Skin/VideoEditor/ve_tool_%1%2.png").arg(name, state);
}

} // namespace

MVideoEditor::MVideoEditor(QWidget* parent)
    : MBaseFrame(true, parent)
{
    setWindowTitle(tr("Video Eidtor - ") + g_config.appName);
    setMinimumSize(uiScaled(1300), uiScaled(800));
    resize(uiScaled(1300), uiScaled(800));
    loadStyleSheet(this, QStringLiteral(":/qss/main.qss"));
    setObjectName(QStringLiteral("MainWindow"));

    m_titleBar = createTitleBar(QStringLiteral("VideoEditor_ICON"), true, true, true);
    m_centerPanel = getContentPanel(Qt::Vertical);
    m_centerPanel->setObjectName(QStringLiteral("centerPanel"));

    // createNavPanel stores the panel in m_navPanel itself before it makes any button, because
    // createToolButton parents each button to m_navPanel.
    m_navPanel = createNavPanel();

    // The stack holds trim, batch trim, merge and then the tool panel; btnClickSlot picks pages by
    // widget, not by index.
    m_pageStack = new QStackedLayout;
    m_editorPanel = new MEditorPanel(0, m_centerPanel);
    m_trimPanel = new MTrimPanel(0, m_centerPanel);
    m_batchTrimPanel = new MTrimPanel(1, m_centerPanel);
    m_mergePanel = new MTrimPanel(2, m_centerPanel);
    m_pageStack->addWidget(m_trimPanel);
    m_pageStack->addWidget(m_batchTrimPanel);
    m_pageStack->addWidget(m_mergePanel);
    m_pageStack->addWidget(m_editorPanel);

    m_footerPanel = new MPanel(Qt::Horizontal, m_centerPanel);
    m_footerPanel->setObjectName(QStringLiteral("footerPanel_clip"));
    m_footerPanel->setFixedHeight(uiScaled(60));
    m_exportButton = new QPushButton(tr("Export"), m_footerPanel);
    m_exportButton->setObjectName(QStringLiteral("btnExport"));
    m_exportButton->setFixedSize(uiScaled(200), uiScaled(40));
    // Export starts off; the btnClickSlot call at the end of the constructor sets it from the Trim
    // page's hasItems.
    m_exportButton->setEnabled(false);
    m_mergeCheckBox = new QCheckBox(tr("Merge segments"), m_footerPanel);
    m_mergeCheckBox->setFixedWidth(uiScaled(200));
    m_mergeCheckBox->hide();
    m_footerPanel->addSpacing(uiScaled(30));
    m_footerPanel->addWidget(m_mergeCheckBox);
    m_footerPanel->addStretch(1);
    m_footerPanel->addWidget(m_exportButton);
    m_footerPanel->addSpacing(uiScaled(30));

    m_centerPanel->addWidget(m_navPanel);
    m_centerPanel->addStackedLayout(m_pageStack);
    m_centerPanel->addWidget(m_footerPanel);

    // Each page's canExport reaches setExportSlot, which uses only the count.
    for (QObject* page : {static_cast<QObject*>(m_trimPanel), static_cast<QObject*>(m_batchTrimPanel),
                          static_cast<QObject*>(m_mergePanel), static_cast<QObject*>(m_editorPanel)})
        connect(page, SIGNAL(canExport(int,qint64)), this, SLOT(setExportSlot(int,qint64)));
    connect(m_exportButton, SIGNAL(clicked(bool)), this, SLOT(exportSlot()));

    m_usageTimer = new QTimer(this);
    m_usageTimer->setObjectName(QStringLiteral("usageTimer"));
    m_usageTimer->setSingleShot(true);
    m_usageTimer->setTimerType(Qt::CoarseTimer);
    connect(m_usageTimer, &QTimer::timeout, this, [this] { traceAction(QStringLiteral("VideoEdior")); });
    m_usageTimer->start(kUsageEventDelayMs);

    // This must come last, because btnClickSlot reads the nav panel, the page stack and the Export
    // button, all built above. Emitting the button's clicked signal makes it the sender, so the
    // window opens on the Trim page with TRIM VIDEO checked.
    emit m_trimVideoButton->clicked();
}

void MVideoEditor::registerStartMode()
{
    // The factory builds a new parentless window each time it is called.
    MStartWnd::setModeWindowFactory(MStartWnd::VideoMode, [] { return new MVideoEditor(nullptr); });
}

MImageButton* MVideoEditor::createToolButton(const QString& image, const QString& text, int width)
{
    // The parent is m_navPanel, so createNavPanel must set that member before it calls here.
    auto* button = new MImageButton(0, m_navPanel);
    button->normalTextColor = QStringLiteral("#dddddd");
    button->checkedTextColor = QStringLiteral("#00aeef");
    button->setImages(toolImage(image, QString()), toolImage(image, QStringLiteral("_on")), text,
                      toolImage(image, QStringLiteral("_disable")));
    button->setFixedSize(width, uiScaled(50));
    return button;
}

MPanel* MVideoEditor::createNavPanel()
{
    m_navPanel = new MPanel(Qt::Horizontal, m_centerPanel);
    m_navPanel->setMarginAndSpaceing(0, uiScaled(10));
    const int width = uiScaled(160);
    // Members in declaration order; the bar shows WATERMARK fourth.
    m_trimVideoButton = createToolButton(QStringLiteral("trimvideo"), tr("TRIM VIDEO"), width);
    m_batchTrimButton = createToolButton(QStringLiteral("batchtrim"), tr("BATCH TRIM"), width);
    m_mergeButton = createToolButton(QStringLiteral("merge"), tr("MERGE"), width);
    // Only CROP & ROTATE gets a wider button, 10 scaled pixels more than the others.
    m_cropButton = createToolButton(QStringLiteral("crop"), tr("CROP & ROTATE"), width + uiScaled(10));
    m_effectButton = createToolButton(QStringLiteral("effect"), tr("EFFECT"), width);
    m_subtitleButton = createToolButton(QStringLiteral("subtitle"), tr("SUBTITLE"), width);
    m_watermarkButton = createToolButton(QStringLiteral("watermark"), tr("WATERMARK"), width);
    m_musicButton = createToolButton(QStringLiteral("music"), tr("MUSIC"), width);

    m_navPanel->addSpacing(uiScaled(10));
    for (MImageButton* button : {m_trimVideoButton, m_batchTrimButton, m_mergeButton, m_watermarkButton,
                                 m_cropButton, m_effectButton, m_subtitleButton, m_musicButton})
        m_navPanel->addWidget(button);
    m_navPanel->addSpacing(uiScaled(10));
    // Every widget the panel lists gets its clicked connected to btnClickSlot, which tells the
    // tools apart by sender().
    for (QWidget* widget : *m_navPanel->getSubWidgetList())
        connect(widget, SIGNAL(clicked()), this, SLOT(btnClickSlot()));

    m_navPanel->setFixedHeight(uiScaled(70));
    m_navPanel->setObjectName(QStringLiteral("VideoEditor_NavPanel"));
    m_navPanel->setAttribute(Qt::WA_TranslucentBackground, false);
    return m_navPanel;
}

QList<MImageButton*> MVideoEditor::navButtons() const
{
    // Same order as the add loop in createNavPanel, so it matches the bar.
    return {m_trimVideoButton, m_batchTrimButton, m_mergeButton, m_watermarkButton,
            m_cropButton,      m_effectButton,    m_subtitleButton, m_musicButton};
}

void MVideoEditor::btnClickSlot()
{
    // Works only through a clicked signal; a call with no MImageButton sender does nothing.
    auto* clicked = qobject_cast<MImageButton*>(sender());
    if (!clicked)
        return;
    // Keeps exactly one tool checked by unchecking every other image button in the bar first.
    for (QWidget* widget : *m_navPanel->getSubWidgetList()) {
        auto* button = qobject_cast<MImageButton*>(widget);
        if (button && button != clicked)
            button->setChecked(false);
    }
    clicked->setChecked(true);

    // The three list tools each own a trim page; any other button falls through to the shared tool
    // panel.
    MTrimPanel* trimPage = clicked == m_trimVideoButton  ? m_trimPanel
                           : clicked == m_batchTrimButton ? m_batchTrimPanel
                           : clicked == m_mergeButton     ? m_mergePanel
                                                          : nullptr;
    if (trimPage) {
        m_pageStack->setCurrentWidget(trimPage);
        // The player is set up again on every switch. Export follows whether the page's list holds
        // a tile, because canExport fires only when a count changes.
        trimPage->resetSegmentPlayer();
        m_exportButton->setEnabled(trimPage->hasItems());
        return;
    }
    m_pageStack->setCurrentWidget(m_editorPanel);
    // Maps the button to the tool panel's mode, so SUBTITLE gives 3. A button outside these five
    // yields -1, which leaves the mode as it was.
    const int mode = clicked == m_watermarkButton ? 4
                     : clicked == m_cropButton    ? 1
                     : clicked == m_effectButton  ? 0
                     : clicked == m_subtitleButton ? 3
                     : clicked == m_musicButton   ? 5
                                                  : -1;
    if (mode >= 0)
        m_editorPanel->setMode(mode);
    // On the tool panel, Export depends on whether a video is loaded, not on a tile count.
    m_exportButton->setEnabled(m_editorPanel->hasVideo());
}

void MVideoEditor::setExportSlot(int itemCount, qlonglong)
{
    // Export needs at least one tile; the merge box needs two tiles and m_mergeOptionEnabled. The
    // duration argument is ignored.
    m_exportButton->setEnabled(itemCount > 0);
    m_mergeCheckBox->setVisible(itemCount >= 2 && m_mergeOptionEnabled);
}

MItemData* MVideoEditor::keptCopy(MItemData* record)
{
    // The user may remove a tile, and with it its record, while the layout is still held.
    MItemData* copy = record->clone(false);
    // With the window as parent, the copy outlives its tile, and the window deletes it if no later
    // Export does.
    copy->setParent(this);
    return copy;
}

void MVideoEditor::exportSlot()
{
    // On the tool panel the cast fails and nothing changes, so the previous layout stays in
    // m_outputs.
    auto* page = qobject_cast<MTrimPanel*>(m_pageStack->currentWidget());
    if (!page)
        return;
    // The Merge page (type 2) exports its merge list; Trim and Batch Trim export their trim list.
    const QList<MItemData*> records = page->getItemDataList(page->trimType() != 2);
    // The previous Export's copies are deleted only here, after the page check has passed.
    for (const Output& old : qAsConst(m_outputs))
        qDeleteAll(old.records);
    m_outputs.clear();
    if (m_mergeCheckBox->isChecked()) {
        // One output: the records end to end on a canvas that holds the largest of them.
        Output output{{}, QSize(0, 0)};
        qint64 position = 0;
        for (MItemData* record : records) {
            // Positions add up along the list: durations 3000, 5000 and 2000 give positions 0,
            // 3000 and 8000. They are written into the tile's own record before it is copied, so
            // the copy carries them too.
            record->timelineLayer = 0;
            record->timelinePostion = position;
            position += record->getDuration();
            // Width and height are maxima taken separately, so 1280×720 and 720×1280 give a
            // 1280×1280 canvas.
            output.canvas.setWidth(qMax(output.canvas.width(), record->getWidth()));
            output.canvas.setHeight(qMax(output.canvas.height(), record->getHeight()));
            output.records << keptCopy(record);
        }
        // An empty list adds no output and leaves m_outputs empty.
        if (!records.isEmpty())
            m_outputs << output;
        return;
    }
    for (MItemData* record : records) {
        record->timelineLayer = 0;
        record->timelinePostion = 0;
        // Without merging, each record is its own output at position 0, with its own size as the
        // canvas.
        m_outputs << Output{{keptCopy(record)}, QSize(record->getWidth(), record->getHeight())};
    }
}

void MVideoEditor::closeEvent(QCloseEvent* e)
{
    // The base frame's close handling is not run: this window sends no exit hit.
    if (showQuestionBox(tr("Close"), tr("Are you sure want to quit video editor?")) == 1) {
        // Only an answer of 1 from the question box closes the window; any other answer ignores
        // the event and keeps it open.
        e->accept();
        emit quit();
    } else {
        e->ignore();
    }
}
