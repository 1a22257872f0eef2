#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "shell/MBaseDialog.h"

class MEncodeResult;
class MFormatInfo;
class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
struct AudioEncParam;
struct VideoEncParam;

/// The encoding settings of the profile chosen on a format or device page: a quality choice
/// and eight drop-down lists (video encoder, frame size, frame rate, bit rate; audio encoder,
/// channels, sample rate, bit rate) filled from the profile's entries. Choosing an encoder, a
/// frame size or a channel count refills the dependent lists from the matching entry. Ok builds
/// a new MEncodeResult from the profile and the lists.
///
/// Made for one use by the output page and kept after closing (not deleted on close), so the
/// page can read encodeResult() after exec().
class MOutSettingDlg : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MOutSettingDlg(QWidget* parent = nullptr);
    ~MOutSettingDlg() override;

    /// Fills the lists from the profile (not owned); called once, on a new dialog.
    void setFormatInfo(MFormatInfo* formatInfo);
    /// Shows stored parameters in the lists; a value that is no item leaves its list as it is.
    /// Null does nothing. Called after setFormatInfo.
    void setEncodeResult(const MEncodeResult* result);
    /// The result built by Ok; null before. The caller owns it.
    MEncodeResult* encodeResult() const { return okResult; }
    /// Selects the profile's default encoders, frame size and channel count.
    void resetToDefaults();

    QRadioButton* bestRadio() const;
    QRadioButton* betterRadio() const;
    QRadioButton* goodRadio() const;
    QComboBox* videoEncoderList() const;
    QComboBox* resolutionList() const;
    QComboBox* frameRateList() const;
    QComboBox* videoBitrateList() const;
    QComboBox* audioEncoderList() const;
    QComboBox* channelList() const;
    QComboBox* sampleRateList() const;
    QComboBox* audioBitrateList() const;
    QPushButton* defaultBtn() const;
    QDialogButtonBox* buttons() const;

public slots:
    void currentTextChanged(QString text);
    void radioButtonClicked(bool checked = false);
    void btnAccept();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QComboBox* makeList();
    QGroupBox* makeSideGroup(const QString& title, const QString& keyA, QComboBox* listA, const QString& keyB,
                             QComboBox* listB, const QString& depA, QComboBox* listC, const QString& depB,
                             QComboBox* listD);
    int qualityIndex() const;

    QPointer<QGroupBox> qualityGroup;
    std::unique_ptr<QButtonGroup> qualityButtons; // exclusive; no Qt parent
    QPointer<QRadioButton> bestButton;
    QPointer<QRadioButton> betterButton;
    QPointer<QRadioButton> goodButton;
    QPointer<QGroupBox> videoGroup;
    QPointer<QGroupBox> audioGroup;
    QPointer<QComboBox> videoEncoderBox;
    QPointer<QComboBox> resolutionBox;
    QPointer<QComboBox> frameRateBox;
    QPointer<QComboBox> videoBitrateBox;
    QPointer<QComboBox> audioEncoderBox;
    QPointer<QComboBox> channelBox;
    QPointer<QComboBox> sampleRateBox;
    QPointer<QComboBox> audioBitrateBox;
    QPointer<QPushButton> defaultButton;
    QPointer<QDialogButtonBox> buttonBox;

    MFormatInfo* profile = nullptr; // not owned
    VideoEncParam* currentVideo = nullptr; // the entry of the chosen encoder and frame size
    AudioEncParam* currentAudio = nullptr; // the entry of the chosen encoder and channel count
    MEncodeResult* okResult = nullptr; // built by Ok, handed to the caller (QDialog has result())
};
