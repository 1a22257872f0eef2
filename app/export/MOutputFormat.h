#pragma once

#include <QPointer>
#include <QString>

#include "shell/MBaseWidget.h"

class MEncodeResult;
class MFaceBookUpload;
class MFolderTextEdit;
class MFormatInfo;
class MListView;
class MListViewItem;
class MOutSettingDlg;
class MYoutubUpload;
class QLabel;
class QLineEdit;
class QPushButton;

/// One page of the output chooser. The format page (kind 0) and the device page (kind 1) show
/// their profiles as tiles beside the video's name, the target folder, the resolution, an
/// estimated size and the duration, with a button to the encoding settings; the YouTube (2),
/// Facebook (3) and Vimeo (4) pages host their site's upload page. For its host the page turns
/// the choice into an export target (getEncodeResult) and hands a finished file to the upload
/// page (uploadExported).
///
/// The format and device pages share the one stored profile id "/save/lastFormatId": a user's
/// selection stores it, and so does the reselection of the stored id after loading; the first
/// tile a page picks on its own when its list lacks the id does not, so neither page wipes the
/// other's choice at start.
class MOutputFormat : public MBaseWidget
{
    Q_OBJECT
public:
    MOutputFormat(int pageKind, qint64 duration, QWidget* parent = nullptr, bool pageFlag = true);
    ~MOutputFormat() override;

    /// A non-empty name replaces the video's name; an empty one is ignored.
    void setName(const QString& name);
    void setDuration(qint64 duration);
    /// A new export target (path and page kind filled), owned by the caller; null when none can
    /// be built: no tile selected yet, a missing web profile (the user is told), another kind.
    MEncodeResult* getEncodeResult();
    /// After an export: the upload pages upload the file; a failed export is only logged.
    void uploadExported(bool exportSucceeded, const QString& file);
    /// Whether getEncodeResult can build a target now (hosts enable their Export button by it).
    bool canBuildTarget() const;
    /// Whether the profile list is still filling; its tile, and so the target, comes after.
    bool isFilling() const { return filling; }

    int kind() const { return pageKind; }
    qint64 currentDuration() const { return duration; }
    /// The page's current encode parameters (still owned by the page); null before a selection.
    const MEncodeResult* currentEncodeResult() const { return currentResult; }
    MListView* profileList() const;
    MListViewItem* selectedTile() const;
    QLineEdit* nameLine() const;
    MFolderTextEdit* folderLine() const;
    QLabel* resolutionLabel() const;
    QLabel* sizeLabel() const;
    QLabel* durationLabel() const;
    QPushButton* settingsBtn() const;
    QPushButton* openTargetBtn() const;
    MOutSettingDlg* lastSettingsDialog() const;
    MYoutubUpload* youtubePage() const;
    MFaceBookUpload* facebookPage() const;
    MYoutubUpload* vimeoPage() const;

signals:
    /// The page's target changed: a tile was selected or the settings were accepted.
    void targetChanged();

private slots:
    void itemSelected(MListViewItem* item);
    void btnSettingClick();

private:
    void buildSettingPanel();
    void fillProfileList();
    void reselectAfterLoading();
    void folderChosen(const QString& folder);
    void openTarget();
    void applyWidthRule(int width);
    /// The estimated size of currentResult for the duration.
    void showSize();
    MFormatInfo* selectedProfile() const;
    MEncodeResult* fileTarget() const;
    MEncodeResult* webTarget();

    const int pageKind;
    qint64 duration;
    const bool pageFlag;
    QPointer<MYoutubUpload> youtubeUpload;
    QPointer<MFaceBookUpload> facebookUpload;
    QPointer<MYoutubUpload> vimeoUpload;
    QPointer<QWidget> settingPanel;
    QPointer<MListView> formatList;
    QPointer<QLabel> titleLabel;
    QPointer<QLabel> nameCaption;
    QPointer<QLabel> folderCaption;
    QPointer<QLabel> resolutionCaption;
    QPointer<QLabel> sizeCaption;
    QPointer<QLabel> durationCaption;
    QPointer<QLabel> resolutionValue;
    QPointer<QLabel> sizeValue;
    QPointer<QLabel> durationValue;
    QPointer<QLineEdit> nameEdit;
    QPointer<MFolderTextEdit> folderEdit;
    QPointer<QPushButton> settingsButton;
    QPointer<QPushButton> openTargetButton;
    QPointer<MListViewItem> selectedItem;
    QPointer<MOutSettingDlg> settingsDialog;
    MEncodeResult* currentResult = nullptr; // owned
    /// Off while the page picks a first tile on its own: that choice is not stored.
    bool storeSelection = true;
    bool filling = false; // from filling the profile list until its tile is picked
};
