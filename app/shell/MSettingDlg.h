#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>

#include "shell/MBaseDialog.h"
#include "shell/MFolderTextEdit.h"

class QVBoxLayout;

/// The preferences: the upload and capture working folders, the interface language, the
/// period of the automatic update check and GPU acceleration. Ok copies the choices into
/// g_config and saves the settings file; Cancel leaves both untouched.
class MSettingDlg : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MSettingDlg(QWidget* parent = nullptr);
    ~MSettingDlg() override;

    QDialogButtonBox* dialogButtons() const { return buttonBox; }
    QPushButton* defaultButton() const { return btnDefault; }
    QPushButton* youtubeFolderButton() const { return btnYoutubeFolder; }
    QPushButton* capturedFolderButton() const { return btnCapturedFolder; }
    QComboBox* languageBox() const { return cmbLanguage; }
    QComboBox* checkPeriodBox() const { return cmbCheckPeriod; }
    QCheckBox* gpuBox() const { return ckbEnableGPU; }
    MFolderTextEdit* capturedFolderEdit() const { return editCapturedFolder; }
    MFolderTextEdit* youtubeFolderEdit() const { return editYoutubeFolder; }

private:
    void resetChoices();
    void storeChoices();

    QPointer<QVBoxLayout> mainLayout;
    QPointer<QDialogButtonBox> buttonBox;
    QPointer<QPushButton> btnDefault;
    QPointer<QPushButton> btnYoutubeFolder;
    QPointer<QPushButton> btnCapturedFolder;
    QPointer<QComboBox> cmbLanguage;
    QPointer<QComboBox> cmbCheckPeriod;
    QPointer<QCheckBox> ckbEnableGPU;
    QPointer<MFolderTextEdit> editCapturedFolder;
    QPointer<MFolderTextEdit> editYoutubeFolder;
};
