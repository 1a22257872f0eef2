#pragma once

#include <QList>
#include <QSize>

#include "shell/MBaseFrame.h"

class MEditorPanel;
class MImageButton;
class MItemData;
class MPanel;
class MTitleBar;
class MTrimPanel;
class QCheckBox;
class QPushButton;
class QStackedLayout;
class QTimer;

/// The video editor window: a tool bar of eight tools over a page stack — TRIM VIDEO, BATCH
/// TRIM and MERGE each on its own trim page, CROP & ROTATE, EFFECT, SUBTITLE, WATERMARK and
/// MUSIC on one tool panel switched to the tool's mode — and a footer with Export and the
/// "Merge segments" box. Closing asks first; a confirmed close emits quit, and the window's
/// creator takes it down.
class MVideoEditor : public MBaseFrame
{
    Q_OBJECT
public:
    /// One output of an Export: copies of its records in order (owned by the window until the
    /// next Export), already placed, and its canvas.
    struct Output
    {
        QList<MItemData*> records;
        QSize canvas;
    };

    explicit MVideoEditor(QWidget* parent = nullptr);

    /// Makes this window the start window's video mode.
    static void registerStartMode();

    /// The tool buttons in the order the tool bar shows them.
    QList<MImageButton*> navButtons() const;
    QPushButton* exportButton() const { return m_exportButton; }
    QCheckBox* mergeCheckBox() const { return m_mergeCheckBox; }
    QStackedLayout* pageStack() const { return m_pageStack; }
    MEditorPanel* editorPanel() const { return m_editorPanel; }
    MTrimPanel* trimPanel() const { return m_trimPanel; }
    MTrimPanel* batchTrimPanel() const { return m_batchTrimPanel; }
    MTrimPanel* mergePanel() const { return m_mergePanel; }
    MPanel* footerPanel() const { return m_footerPanel; }
    MPanel* navPanel() const { return m_navPanel; }
    /// The single-shot timer of the usage event.
    QTimer* usageTimer() const { return m_usageTimer; }
    /// The layout the last Export computed: what a renderer would make, one entry per output.
    QList<Output> exportOutputs() const { return m_outputs; }

protected:
    void closeEvent(QCloseEvent* e) override;

private slots:
    void btnClickSlot();
    void exportSlot();
    void setExportSlot(int itemCount, qlonglong duration);

private:
    MPanel* createNavPanel();
    MImageButton* createToolButton(const QString& image, const QString& text, int width);
    /// A copy of a laid-out record for m_outputs, a child of this window.
    MItemData* keptCopy(MItemData* record);

    MTitleBar* m_titleBar = nullptr;
    MPanel* m_centerPanel = nullptr;
    MPanel* m_footerPanel = nullptr;
    MPanel* m_navPanel = nullptr;
    MImageButton* m_trimVideoButton = nullptr;
    MImageButton* m_batchTrimButton = nullptr;
    MImageButton* m_mergeButton = nullptr;
    MImageButton* m_cropButton = nullptr;
    MImageButton* m_effectButton = nullptr;
    MImageButton* m_subtitleButton = nullptr;
    MImageButton* m_watermarkButton = nullptr;
    MImageButton* m_musicButton = nullptr;
    QCheckBox* m_mergeCheckBox = nullptr;
    QPushButton* m_exportButton = nullptr;
    QStackedLayout* m_pageStack = nullptr;
    MEditorPanel* m_editorPanel = nullptr;
    MTrimPanel* m_trimPanel = nullptr;
    MTrimPanel* m_batchTrimPanel = nullptr;
    MTrimPanel* m_mergePanel = nullptr;
    // Nothing sets it: the "Merge segments" box stays hidden.
    bool m_mergeOptionEnabled = false;
    QTimer* m_usageTimer = nullptr;
    QList<Output> m_outputs;
};
