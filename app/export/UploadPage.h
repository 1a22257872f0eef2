#pragma once

#include <QString>

#include <initializer_list>

#include "shell/MBaseWidget.h"

class MFormatInfo;
class MPanel;
class MYouTubeAPI;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/// What every upload page of the output chooser has: a left panel with the site's logo and
/// its Sign in button; on the right panel a form with the video's title, description and
/// quality and a line with duration and estimated size; and after the export the upload of
/// the file with the stored token while it is valid, otherwise after a web sign-in. An upload
/// that ends without the video on the site (failed, cancelled, sign-in closed, failed or given
/// up) leaves "Not uploaded" with the reason in the page; every end is told to UploadOutcomes. A page
/// lays the form out in formGrid() with its own fields, fixes its widths, and says in
/// sendRender what it sends besides the title and description.
class UploadPage : public MBaseWidget
{
    Q_OBJECT
public:
    ~UploadPage() override;

    void setDuration(qint64 duration);
    /// The web profile of the page's site; null when the list has none.
    MFormatInfo* getFormatInfo() const { return profile; }
    /// 0 480P, 1 720P, 2 1080P.
    int getQualityIndex() const;
    void updateTargetInfo();

    /// The bridge to the site's upload module; null on a page that has none.
    MYouTubeAPI* uploadApi() const { return api; }
    bool isUploadRequested() const { return uploadRequested; }
    QLabel* targetInfoLabel() const { return infoLabel; }
    QLineEdit* titleLine() const { return titleEdit; }
    QPlainTextEdit* descriptionText() const { return descriptionEdit; }
    QComboBox* qualityBox() const { return qualityCombo; }
    QPushButton* signInButton() const { return signButton; }
    /// "Not uploaded: " and the reason after an upload that did not reach the site; empty
    /// otherwise.
    QLabel* uploadStatusLabel() const { return statusLabel; }

    /// Whether the upload that follows an export can run (see MYouTubeAPI::readyFor); if not,
    /// the user is told why at once, before anything renders.
    bool prepareUpload();

public slots:
    /// Uploads the rendered `fileName`; the render is removed once its upload has ended in
    /// any way (uploaded, failed, cancelled, sign-in abandoned).
    void uploadSlot(QString fileName);

protected:
    /// \param kind      upload kind: 0 YouTube, 1 Facebook, 2 Vimeo; its site name is the id
    ///                  of the page's web profile
    /// \param logoName  object name of the logo, which the style sheet fills
    /// \param signName  object name of the Sign in button
    UploadPage(int width, int height, int kind, qint64 duration, QWidget* parent, const QString& logoName,
               const QString& signName);

    /// Ties the page to `bridge`: the Sign in button, the token (reported through
    /// `tokenConnection`), the end of the upload and its boxes.
    void attachApi(MYouTubeAPI* bridge, Qt::ConnectionType tokenConnection);
    /// Hands the kept render and `token` to startUpload with what the page sends.
    virtual void sendRender(const QString& token) = 0;
    /// Starts the upload of the kept render with the title and description under a progress
    /// box titled "Upload to " followed by `site`.
    void startUpload(const QString& token, const QString& site, const QString& tags, const QString& privacy,
                     const QString& category);
    /// Gives the description the fixed size `width` × 75 and the title, the quality and
    /// `others` `width` × 25 (heights scaled).
    void setFieldWidth(int width, std::initializer_list<QWidget*> others);

    QGridLayout* formGrid() const { return grid; }
    MPanel* formPanel() const { return rightPanel; }

private slots:
    void getAccessToken(int apiType, QString token);
    void signIn();
    void uploadFailed(QString text);
    void uploadSucceeded(QString address);
    void uploadCancelled();
    void signInAbandoned();
    void releaseRender();

private:
    void build(const QString& logoName, const QString& signName);
    /// Tells how the upload of the pending render ended, once.
    void endUpload(bool uploaded, const QString& reason);

    const int kind;
    qint64 duration;
    MFormatInfo* profile = nullptr;
    MYouTubeAPI* api = nullptr;
    bool uploadRequested = false;
    QString fileName;
    QString pendingRender; // the render whose upload has not told its end yet

    MPanel* leftPanel = nullptr;
    QLabel* logoLabel = nullptr;
    QPushButton* signButton = nullptr;
    MPanel* rightPanel = nullptr;
    QGridLayout* grid = nullptr;
    QLabel* infoLabel = nullptr;
    QLineEdit* titleEdit = nullptr;
    QPlainTextEdit* descriptionEdit = nullptr;
    QComboBox* qualityCombo = nullptr;
    QLabel* statusLabel = nullptr;
};
