#pragma once

#include <QStringList>

#include "export/UploadPage.h"

/// The page behind the YouTube tab and, built with the Vimeo flag, the Vimeo tab: besides
/// the common form, tags and category and privacy (Vimeo: who may view it). Without its
/// site's profile the page has no bridge and cannot upload.
class MYoutubUpload : public UploadPage
{
    Q_OBJECT
public:
    MYoutubUpload(int width, int height, int isVimeo, qint64 duration, QWidget* parent = nullptr,
                  bool pageFlag = false);
    ~MYoutubUpload() override;

    QLineEdit* tagsLine() const { return tagsEdit; }
    QComboBox* categoryBox() const { return categoryCombo; }
    QComboBox* privacyBox() const { return privacyCombo; }
    QComboBox* viewableBox() const { return viewableCombo; }

signals:
    void exportSign();
    void signalFinished(bool status);

protected:
    void sendRender(const QString& token) override;

private slots:
    void applyWidthRule();

private:
    void build();

    int isVimeo;
    bool pageFlag;
    QStringList categories;

    QLineEdit* tagsEdit = nullptr;
    QComboBox* categoryCombo = nullptr;
    QComboBox* privacyCombo = nullptr;
    QComboBox* viewableCombo = nullptr;
};
