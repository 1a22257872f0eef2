#pragma once

#include "shell/MBaseDialog.h"

class QLabel;
class QProgressBar;
class MPanel;

/// The progress dialog of imports, uploads and downloads: a title line, a progress bar, an
/// optional count ("3/12") or percentage ("25%") line, and a Cancel button that asks for
/// confirmation. exec() only shows it and returns 0 at once, so a worker's start signal can
/// open it while the GUI thread keeps working; accept() (worker finished, or cancel
/// confirmed) hides it and deletes it later.
///
/// Cancel order: on a confirmed cancel the dialog emits cancelSignal() first, then accepts
/// (other callers' notes mention a "cancelled" mark before the signal; there is none).
class MProgressDlg : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MProgressDlg(QWidget* parent = nullptr);
    MProgressDlg(const QString& title, QWidget* parent = nullptr);

    /// Shows the count line in percent form, or hides it.
    void setPercentVisible(bool on);
    /// Hiding also makes the dialog 20 pixels lower (each time); showing does not restore it.
    void setCancelVisible(bool on);

    int total() const { return m_total; }
    int finished() const { return m_finished; }
    int percentage() const { return m_percentage; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QLabel* countLabel() const { return m_countLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* cancelTaskButton() const { return m_cancelButton; }

signals:
    /// The user confirmed the cancel question.
    void cancelSignal();

public slots:
    void setProgressMax(int maxVal);
    /// Ignored while the total is 0.
    void setProgress(int progress);
    void progress(int total, int finshed, int present, QString title = QString());
    void cancelImport();
    /// Shows the dialog without a modal loop and returns 0 at once.
    int exec() override;

private:
    void build();
    void refresh();

    MPanel* m_outerPanel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int m_total = 100;
    int m_finished = 0;
    int m_percentage = 0;
    bool m_percentForm = false;
    bool m_asking = false;
};
