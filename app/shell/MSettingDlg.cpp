/*
 * Builds the preferences dialog as one vertical layout of captioned sections, each indented by a
 * shared helper, then fills every control from g_config and wires the buttons. Ok runs
 * storeChoices(), which writes the five choices back into g_config, saves the settings and closes.
 * Cancel rejects without touching g_config. Default only resets the two combo boxes in the dialog
 * and leaves writing to Ok.
 */
#include "shell/MSettingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/MConfig.h"
#include "shell/MFolderTextEdit.h"
#include "shell/SharedUtils.h"

MSettingDlg::MSettingDlg(QWidget* parent)
    : MBaseDialog(parent)
{
    setMinVisible(false);
    setMaxVisible(false);
    setIconVisible(false);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::Tool);
    setTitle(tr("Setting"));
    setFixedWidth(uiScaled(600));

    mainLayout = new QVBoxLayout();
    mainLayout->setContentsMargins(uiScaled(20), uiScaled(20), uiScaled(20), uiScaled(20));
    mainLayout->setSpacing(uiScaled(20));

    // Each call appends a new row to mainLayout behind a fixed 20-pixel (scaled) indent, so
    // sections appear in the order their rows are created.
    auto indentedRow = [this] {
        auto* row = new QHBoxLayout();
        row->addSpacing(uiScaled(20));
        mainLayout->addLayout(row);
        return row;
    };
    // Assigns the new edit and button through the references, so the QPointer members are set
    // before the connections below dereference them.
    auto folderRow = [&](const QString& caption, QPointer<MFolderTextEdit>& edit, QPointer<QPushButton>& button) {
        mainLayout->addWidget(new QLabel(caption, this));
        QHBoxLayout* row = indentedRow();
        edit = new MFolderTextEdit(this, 0, 0);
        button = new QPushButton(tr("Find Target"), this);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setFixedSize(uiScaled(120), uiScaled(25));
        row->addWidget(edit);
        row->addWidget(button);
    };
    folderRow(tr("Youtube temporary folder"), editYoutubeFolder, btnYoutubeFolder);
    folderRow(tr("Captured files folder"), editCapturedFolder, btnCapturedFolder);

    mainLayout->addWidget(new QLabel(tr("Language"), this));
    QHBoxLayout* languageRow = indentedRow();
    cmbLanguage = new QComboBox(this);
    cmbLanguage->setView(new QListView(cmbLanguage));
    cmbLanguage->addItem(tr("English (USA)"));
    languageRow->addWidget(new QLabel(tr("Language:"), this));
    languageRow->addWidget(cmbLanguage);

    mainLayout->addWidget(new QLabel(tr("Auto update"), this));
    QHBoxLayout* periodRow = indentedRow();
    cmbCheckPeriod = new QComboBox(this);
    cmbCheckPeriod->setView(new QListView(cmbCheckPeriod));
    // The item order is the stored value: updatePeriod is saved and restored as this index, so 0
    // is every day and 3 is never.
    cmbCheckPeriod->addItems({tr("Every day"), tr("Every month"), tr("Every year"), tr("Never")});
    periodRow->addWidget(new QLabel(tr("Check period:"), this));
    periodRow->addWidget(cmbCheckPeriod);

    mainLayout->addWidget(new QLabel(tr("GPU:"), this));
    ckbEnableGPU = new QCheckBox(tr("Enable GPU Acceleration"), this);
    mainLayout->addWidget(ckbEnableGPU);

    mainLayout->addStretch(1);
    auto* buttonRow = new QHBoxLayout();
    btnDefault = new QPushButton(tr("Default"), this);
    btnDefault->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* button : buttonBox->buttons()) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setFixedSize(uiScaled(100), uiScaled(25));
    }
    buttonBox->setFixedSize(uiScaled(300), uiScaled(25));
    // The style sheet gets the unrounded product, e.g. scale 1.5 gives "min-height:37.5px" on both
    // bounds.
    buttonBox->setStyleSheet(QStringLiteral("QDialogButtonBox QPushButton{min-height:%1px;max-height:%1px;}")
                                 .arg(25 * uiScale()));
    buttonRow->addWidget(btnDefault);
    buttonRow->addStretch();
    buttonRow->addWidget(buttonBox);
    mainLayout->addLayout(buttonRow);

    setCenterLayout(mainLayout);

    // Folder paths, period and GPU come from g_config each time the dialog is built; the language
    // always starts at its only item, index 0.
    editCapturedFolder->setPath(g_config.videoTempDir);
    editYoutubeFolder->setPath(g_config.youtubeTempDir);
    cmbCheckPeriod->setCurrentIndex(g_config.updatePeriod);
    ckbEnableGPU->setChecked(g_config.enableGPU);
    cmbLanguage->setCurrentIndex(0);

    // Each button opens the path currently typed in its edit field, not the saved one.
    connect(btnYoutubeFolder, &QPushButton::clicked, this, [this] { revealInExplorer(editYoutubeFolder->getPath()); });
    connect(btnCapturedFolder, &QPushButton::clicked, this, [this] { revealInExplorer(editCapturedFolder->getPath()); });
    connect(btnDefault, &QPushButton::clicked, this, &MSettingDlg::resetChoices);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &MSettingDlg::storeChoices);
}

MSettingDlg::~MSettingDlg()
{
    // mainLayout is a QPointer, so if the layout is already gone the pointer is null and delete
    // does nothing.
    delete mainLayout;
}

void MSettingDlg::resetChoices()
{
    // Only the language and check period are reset; the folder paths and the GPU box keep their
    // current values.
    cmbLanguage->setCurrentIndex(0);
    cmbCheckPeriod->setCurrentIndex(0);
}

void MSettingDlg::storeChoices()
{
    g_config.videoTempDir = editCapturedFolder->getPath();
    g_config.youtubeTempDir = editYoutubeFolder->getPath();
    g_config.updatePeriod = cmbCheckPeriod->currentIndex();
    g_config.enableGPU = ckbEnableGPU->isChecked();
    // The language is stored as its combo index, 0 for the single English item.
    g_config.lang = cmbLanguage->currentIndex();
    // Saved before close(), so the file holds the new values once the dialog is gone.
    saveConfig(QString(), true);
    close();
}
