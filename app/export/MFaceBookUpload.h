#pragma once

#include "shell/MBaseWidget.h"

class MFormatInfo;
class MPanel;
class MYouTubeAPI;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/// The page behind the Facebook tab: the twin of the YouTube page with title, quality and
/// description only; uploads are public, without tags or category. Its bridge is made
/// whether or not the "facebook" profile exists and lasts until the process ends.
class MFaceBookUpload : public MBaseWidget
{
    Q_OBJECT
public:
    MFaceBookUpload(int width, int height, qint64 duration, QWidget* parent = nullptr, bool pageFlag = false);
    ~MFaceBookUpload() override;

    void setDuration(qint64 duration);
    /// The profile of the last updateTargetInfo (null when the list has none).
    MFormatInfo* getFormatInfo() const { return profile; }
    int getQualityIndex() const;
    void updateTargetInfo();

    MYouTubeAPI* uploadApi() const { return api; }
    bool isUploadRequested() const { return uploadRequested; }
    QLabel* targetInfoLabel() const { return infoLabel; }
    QLineEdit* titleLine() const { return titleEdit; }
    QPlainTextEdit* descriptionText() const { return descriptionEdit; }
    QComboBox* qualityBox() const { return qualityCombo; }
    QPushButton* signInButton() const { return signButton; }

    /// Whether the upload that follows an export can run (see MYouTubeAPI::readyFor); if not,
    /// the user is told why at once, before anything renders.
    bool prepareUpload();

public slots:
    /// Uploads the rendered `fileName`; the render is removed once its upload has ended in
    /// any way (uploaded, failed, cancelled, sign-in abandoned).
    void uploadSlot(QString fileName);

private slots:
    void getAccessToken(int apiType, QString token);
    void signIn();
    void uploadFailed(QString text);
    void uploadSucceeded(QString address);
    void applyWidthRule(int width, int height);

private:
    void build();
    void releaseRender();

    qint64 duration;
    bool pageFlag;
    MFormatInfo* profile = nullptr;
    MYouTubeAPI* api = nullptr;
    bool uploadRequested = false;
    QString fileName;

    MPanel* leftPanel = nullptr;
    QLabel* logoLabel = nullptr;
    QPushButton* signButton = nullptr;
    MPanel* rightPanel = nullptr;
    QLabel* infoLabel = nullptr;
    QLineEdit* titleEdit = nullptr;
    QPlainTextEdit* descriptionEdit = nullptr;
    QComboBox* qualityCombo = nullptr;
};
