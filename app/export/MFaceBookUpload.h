#pragma once

#include "export/UploadPage.h"

/// The page behind the Facebook tab: the common form only; uploads are public, without tags
/// or category. Its bridge is made whether or not the "facebook" profile exists and lasts
/// until the process ends.
class MFaceBookUpload : public UploadPage
{
    Q_OBJECT
public:
    MFaceBookUpload(int width, int height, qint64 duration, QWidget* parent = nullptr, bool pageFlag = false);

protected:
    void sendRender(const QString& token) override;

private slots:
    void applyWidthRule(int width, int height);

private:
    void build();

    bool pageFlag;
};
