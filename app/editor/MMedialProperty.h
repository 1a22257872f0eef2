#pragma once

#include <QPointer>

#include "editor/MBaseProperty.h"

class QAction;
class QCheckBox;
class QLabel;
class QMovie;
class QPushButton;
class QStackedLayout;
class MDuartionEdit;
class MListView;
class MListViewItem;
class MPanel;
class MValueSliderBar;

/// The page of pictures, videos, overlays and elements. "Setting" holds rotation and
/// flipping, the picture adjustments and a picture's duration; "Motion" the pan-and-zoom
/// presets of the motion catalogue. Each change is written into the item at once and
/// announced, so the preview follows while the user edits.
class MMedialProperty : public MBaseProperty
{
    Q_OBJECT
public:
    explicit MMedialProperty(QWidget* parent);

    /// The longest duration a picture may be given, in ms.
    static constexpr qint64 kPictureMaxDuration = 50000;

    QStackedLayout* tabStack;
    QPushButton* settingTab;
    QPushButton* motionTab;
    MPanel* tabBar;
    MPanel* settingPage;
    MPanel* motionPage;
    MPanel* settingWrapper;
    MPanel* volumeRow;
    QLabel* rotateLabel;
    QLabel* adjustLabel;
    QLabel* contrastLabel;
    QLabel* saturationLabel;
    QLabel* brightnessLabel;
    QLabel* temperatureLabel;
    QLabel* durationCaption;
    QLabel* transparencyLabel;
    QPushButton* resetButton;
    QPushButton* okButton;
    QPushButton* applyAllButton;
    QPushButton* cancelButton;
    QPushButton* rotate90AButton;
    QPushButton* rotate90BButton;
    QPushButton* flipHButton;
    QPushButton* flipVButton;
    MValueSliderBar* volumeBar;
    MValueSliderBar* transparencyBar;
    MValueSliderBar* contrastBar;
    MValueSliderBar* brightnessBar;
    MValueSliderBar* temperatureBar;
    MValueSliderBar* saturationBar;
    MValueSliderBar* speedBar;
    MPanel* speedRow;
    MPanel* durationRow;
    MPanel* reverseRow;
    MPanel* transparencyRow;
    QCheckBox* reverseCheck;
    MDuartionEdit* durationEdit;
    MListView* motionList;

signals:
    void applyAllDur(qlonglong duration, bool isTrans);
    void onRotateSignal(int cmd);

public slots:
    void tabChange();
    /// Shows an item; `flag` 1 opens the Motion tab. The page does not follow later changes
    /// of the item: the base's two-argument form is not used by the editor window.
    void setImageData(MItemData* imageData, TraceType traceType, int flag = 0);
    void btnClicked() override;
    /// Shows a duration without reporting it.
    void durationChanged(qlonglong duration);
    void getValue() override;
    void setValue() override;
    void timeChanged(QTime time) override;

private:
    void buildSettingPage();
    void buildMotionPage();
    void fillMotionList();
    void motionAdded(MListViewItem* tile);
    void motionSelected(MListViewItem* tile);
    void applyMotion(const QString& motionId);
    qint64 editedMs() const;
    qint64 maximumMs() const;

    QPointer<QAction> applyAction;
    QMovie* preview;
};
