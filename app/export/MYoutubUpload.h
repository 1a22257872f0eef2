#pragma once

#include <QStringList>

#include "shell/MBaseWidget.h"

class MFormatInfo;
class MPanel;
class MYouTubeAPI;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/// The page behind the YouTube tab and, built with the Vimeo flag, the Vimeo tab: the video's
/// title, description, tags, quality and category or privacy (Vimeo: who may view it), a
/// line with duration and estimated size, and after the export the upload of the file with
/// the stored token while it is valid, otherwise after a web sign-in.
class MYoutubUpload : public MBaseWidget
{
    Q_OBJECT
public:
    MYoutubUpload(int width, int height, int isVimeo, qint64 duration, QWidget* parent = nullptr,
                  bool pageFlag = false);
    ~MYoutubUpload() override;

    void setDuration(qint64 duration);
    MFormatInfo* getFormatInfo() const { return profile; }
    /// 0 480P, 1 720P, 2 1080P.
    int getQualityIndex() const;
    void updateTargetInfo();

    MYouTubeAPI* uploadApi() const { return api; }
    bool isUploadRequested() const { return uploadRequested; }
    QLabel* targetInfoLabel() const { return infoLabel; }
    QLineEdit* titleLine() const { return titleEdit; }
    QLineEdit* tagsLine() const { return tagsEdit; }
    QPlainTextEdit* descriptionText() const { return descriptionEdit; }
    QComboBox* qualityBox() const { return qualityCombo; }
    QComboBox* categoryBox() const { return categoryCombo; }
    QComboBox* privacyBox() const { return privacyCombo; }
    QComboBox* viewableBox() const { return viewableCombo; }
    QPushButton* signInButton() const { return signButton; }

    /// Whether the upload that follows an export can run (see MYouTubeAPI::readyFor); if not,
    /// the user is told why at once, before anything renders.
    bool prepareUpload();

signals:
    void exportSign();
    void signalFinished(bool status);

public slots:
    /// Uploads the rendered `fileName`; the render is removed once its upload has ended in
    /// any way (uploaded, failed, cancelled, sign-in abandoned).
    void uploadSlot(QString fileName);

private slots:
    void getAccessToken(int apiType, QString token);
    void signIn();
    void uploadFailed(QString text);
    void uploadSucceeded(QString address);
    void applyWidthRule();

private:
    int uploadKind() const { return isVimeo ? 2 : 0; }
    void build();
    void releaseRender();

    int isVimeo;
    qint64 duration;
    bool pageFlag;
    MFormatInfo* profile = nullptr;
    MYouTubeAPI* api = nullptr;
    bool uploadRequested = false;
    QString fileName;
    QStringList categories;

    MPanel* leftPanel = nullptr;
    QLabel* logoLabel = nullptr;
    QPushButton* signButton = nullptr;
    MPanel* rightPanel = nullptr;
    QLabel* infoLabel = nullptr;
    QLineEdit* titleEdit = nullptr;
    QPlainTextEdit* descriptionEdit = nullptr;
    QLineEdit* tagsEdit = nullptr;
    QComboBox* qualityCombo = nullptr;
    QComboBox* categoryCombo = nullptr;
    QComboBox* privacyCombo = nullptr;
    QComboBox* viewableCombo = nullptr;
};
