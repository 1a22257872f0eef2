#pragma once

#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QTime>

#include "playback/PlayState.h"
#include "shell/MBaseWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include "library/MMusicContorl.h"
#include "preview/MSizePanel.h"
#include "preview/MVideoPlayerEx.h"
#include "shell/MColorButton.h"
#include "shell/MFolderTextEdit.h"
#include "shell/MImageButton.h"
#include "shell/MPanel.h"
#include "shell/MValueSliderBar.h"
#include "videoeditor/MClipSlider.h"

class MItemData;
class QStackedLayout;
class QStandardItemModel;

/// The tool page of the video editor window: one video loaded into its own preview, a trim
/// strip under it, and five tool pages (crop and rotate, effect, subtitle, watermark, music)
/// that write the video's record and the records of its watermarks and music tracks. Every
/// edit is announced through the record's valuedChanged and then re-rendered; adding or
/// removing records rebuilds the preview's timeline from them (EditorPreview).
///
/// Records keep crop and overlay boxes in the 640 x 360 reference canvas; the on-preview box
/// and the spin boxes work in the video's own pixels, and the panel converts where it reads or
/// writes a record's box. GUI thread only.
class MEditorPanel : public MBaseWidget
{
    Q_OBJECT
public:
    MEditorPanel(int mode, QWidget* parent = nullptr);
    ~MEditorPanel() override;

    void setMode(int mode);
    int mode() const { return currentMode; }
    bool hasVideo() const { return videoItem != nullptr; }
    void setPagesEnabled(bool enabled);
    /// One page's start values: 0 or less crop, 1 effect, 2 watermark, 3 subtitle, 4 music.
    void resetControls(int kind);
    void refreshPreview(bool play);
    QList<MItemData*> getItemList() const { return itemMap.values(); }

    MVideoPlayerEx* player() const { return previewPlayer; }
    /// The page shown in the tool stack.
    MPanel* shownPage() const;

signals:
    void canExport(int itemCount, qlonglong duration);

private slots:
    void setDuration(qlonglong duration);
    void setVideoFile(QString videoFile);
    void addVideoClick();
    void clearVideoClick();
    void videoLoaded();
    void valueChanged(int value);
    void leavePanelSlot();
    void enterPanelSlot();
    void resetSlot();
    void rotateSlot();
    void spinBoxValueChangedSlot(int newVal);
    void sizeAndPosChangedSlot(int width, int height, int x, int y);
    void ckbStateChangedSlot(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class MEditorPanelTest;

    // Building (one function per page).
    void buildFrame();
    void buildCropPage();
    void buildEffectPage();
    void buildWatermarkPage();
    void buildSubtitlePage();
    void buildMusicPage();
    MPanel* newPage();
    QLabel* caption(MPanel* panel, const QString& text);

    // Frame.
    void trimRangeChanged(qint64 time, int flag);
    void trimKindToggled();
    void playerPositionChanged(qint64 position);
    void playerDurationChanged(qint64 duration);
    /// Lays the trim range box out over the record's trim, within the length last reported.
    void showTrim();
    void playerStateChanged(PlayState state);
    void playerRatioChanged(double xratio, double yratio);
    /// The preview's timeline built anew from the records, the player paused.
    void rebuildPreview();
    /// The player's box taken for a page: obtained once, given the display ratios.
    MSizePanel* takeBox();
    void syncDisplayRatios();
    QSize videoSize() const;

    // Crop page.
    void enterCropPage();

    // Effect page.
    void effectChosen();

    // Subtitle page.
    void subtitleFileChosen(const QString& file);
    void enterSubtitlePage();
    void subtitleFontChanged();
    void applySubtitleFont(const QString& family);
    void subtitleSizeChanged();
    void subtitleColorChanged();
    void subtitlePositionMoved();
    void subtitleBoxMoved(int y, int height);
    /// Rewrites the video's script text from its model and announces it.
    void rewriteVideoScript();

    // Watermark page.
    void addTextWatermark();
    void addPictureWatermark();
    void removeWatermark();
    void watermarkRowClicked(const QModelIndex& index);
    void showWatermark(MItemData* record);
    MItemData* currentWatermark() const;
    void watermarkFontChanged();
    void watermarkSizeChanged();
    void watermarkColorChanged();
    void transparenceMoved(int value);
    void watermarkStartChanged(const QTime& time);
    void watermarkEndChanged(const QTime& time);
    void watermarkBoxFinished(int width, int height, int x, int y);
    void enterWatermarkPage();
    void watermarkRangeEdge(qint64 time, bool isRight);
    /// Rewrites a text watermark's script text from its model and announces it.
    void rewriteWatermarkScript(MItemData* record);
    void appendRecordRow(QStandardItemModel* model, QListView* list, MItemData* record, const QString& text);
    /// The list of a page's records over `model`, `height` high, added to `page`.
    QListView* addRecordList(MPanel* page, QStandardItemModel* model, int height);
    /// A captioned time box of a record's start or end, added to `panel`.
    QTimeEdit* addTimeRow(MPanel* panel, const QString& text);

    // Music page.
    void addMusic();
    void removeMusic();
    void musicRowClicked(const QModelIndex& index);
    void showMusic(MItemData* record);
    MItemData* currentMusic() const;
    void musicStartChanged(const QTime& time);
    void musicEndChanged(const QTime& time);
    void musicControlWantsFile();
    void enterMusicPage();
    void musicRangeEdge(qint64 time, bool isRight);

    // Steps the watermark and music pages share, on the record of their list's current row.
    /// Moves the record's start or end on the timeline and shows the change.
    void setRecordStart(MItemData* record, const QTime& time);
    void setRecordEnd(MItemData* record, const QTime& time);
    /// A range end dragged on the clip panel: into the page's time box and the record.
    void applyRangeEdge(MItemData* record, QTimeEdit* startEdit, QTimeEdit* endEdit, qint64 time, bool isRight);
    /// Shows the clip panel and sends its range ends to `edge` only.
    void followRangeEdges(void (MEditorPanel::*edge)(qint64, bool));
    /// Removes the current row and releases its record, then makes the first row current;
    /// false when no row was current.
    bool removeCurrentRow(QStandardItemModel* model, QListView* list);
    /// Drops a record from the map and releases it.
    void releaseRecord(MItemData* record);
    /// The record a list row names, or null.
    MItemData* recordOfRow(QStandardItemModel* model, QListView* list) const;

    int currentMode = 0;
    QPointer<MPanel> centerRow;
    QPointer<MPanel> toolColumn;
    QPointer<MPanel> clipToolBar;
    QPointer<QPushButton> importButton;
    QPointer<QPushButton> removeButton;
    QPointer<QPushButton> resetButton;
    QStackedLayout* toolStack = nullptr;
    QPointer<MPanel> cropPage;
    QPointer<MPanel> effectPage;
    QPointer<MPanel> subtitlePage;
    QPointer<MPanel> watermarkPage;
    QPointer<MPanel> musicPage;
    QPointer<MVideoPlayerEx> previewPlayer;
    QPointer<MPanel> bottomArea;
    QStackedLayout* bottomStack = nullptr;
    QPointer<MPanel> emptyPage;
    QPointer<MImageButton> addVideoFlag;
    QPointer<MPanel> trimPage;
    QPointer<MPanel> trimModeRow;
    QPointer<QRadioButton> deleteRadio;
    QPointer<QRadioButton> preserveRadio;
    QPointer<MClipSlider> trimSlider;
    const QString labelColor = QStringLiteral("#54b1b8");
    const QString lineColor = QStringLiteral("#10d6e5");
    const int barSpacing = 20;
    MItemData* videoItem = nullptr;
    QMap<QString, MItemData*> itemMap;
    double displayXRatio = 1.0;
    double displayYRatio = 1.0;
    QPointer<MSizePanel> cropBox;
    QPointer<MSizePanel> subtitleBox;
    QPointer<MSizePanel> watermarkBox;

    // Crop and rotate.
    QPointer<QPushButton> rotateLeftButton;
    QPointer<QPushButton> rotateRightButton;
    QPointer<QPushButton> flipHButton;
    QPointer<QPushButton> flipVButton;
    QPointer<QLabel> resolutionLabel;
    QPointer<QSpinBox> cropWidthSpin;
    QPointer<QSpinBox> cropHeightSpin;
    QPointer<QSpinBox> cropLeftSpin;
    QPointer<QSpinBox> cropTopSpin;
    QPointer<QCheckBox> cropKeepAspect;
    QPointer<MColorButton> cropBorderColorButton;

    // Effect.
    QPointer<MValueSliderBar> brightnessBar;
    QPointer<MValueSliderBar> contrastBar;
    QPointer<MValueSliderBar> saturationBar;
    QPointer<MValueSliderBar> temperatureBar;
    QPointer<MValueSliderBar> speedBar;
    QPointer<MValueSliderBar> stabilizationBar;
    QPointer<QComboBox> effectCombo;

    // Subtitle.
    QPointer<MFolderTextEdit> subtitleFileEdit;
    QPointer<QGroupBox> srtOptionsBox;
    QPointer<MValueSliderBar> verticalPosBar;
    QPointer<QFontComboBox> subtitleFontCombo;
    QPointer<QComboBox> subtitleSizeCombo;
    QPointer<MColorButton> subtitleColorButton;
    /// The sample box's height in canvas pixels, as last placed or reported.
    int subtitleBoxHeight = 30;

    // Watermark.
    QPointer<QPushButton> addTextWatermarkButton;
    QPointer<QPushButton> addPictureWatermarkButton;
    QPointer<QPushButton> removeWatermarkButton;
    QPointer<QListView> watermarkList;
    QStandardItemModel* watermarkModel = nullptr;
    QPointer<QGroupBox> watermarkOptionsBox;
    QPointer<QTimeEdit> watermarkStartEdit;
    QPointer<QTimeEdit> watermarkEndEdit;
    QPointer<MValueSliderBar> transparenceBar;
    QStackedLayout* watermarkStack = nullptr;
    QPointer<QSpinBox> watermarkWidthSpin;
    QPointer<QSpinBox> watermarkHeightSpin;
    QPointer<QCheckBox> watermarkKeepAspect;
    QPointer<QFontComboBox> watermarkFontCombo;
    QPointer<QComboBox> watermarkSizeCombo;
    QPointer<MColorButton> watermarkColorButton;
    /// The font of new text watermarks: the combo's choice, or the literal default family,
    /// which the combo cannot show where that font is not installed.
    QString watermarkFontName = QStringLiteral("Microsoft YaHei");

    // Music.
    QPointer<QPushButton> addMusicButton;
    QPointer<QPushButton> removeMusicButton;
    QPointer<QListView> musicList;
    QStandardItemModel* musicModel = nullptr;
    QPointer<MValueSliderBar> musicVolumeBar;
    QPointer<QTimeEdit> musicStartEdit;
    QPointer<QTimeEdit> musicEndEdit;
    QPointer<QCheckBox> musicRepeatCheck;
    QPointer<QCheckBox> fadeInCheck;
    QPointer<QCheckBox> fadeOutCheck;
    QPointer<QCheckBox> removeOriginalCheck;
    QPointer<MMusicContorl> musicControl;
};
