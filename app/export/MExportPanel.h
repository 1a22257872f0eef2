#pragma once

#include <QGLFormat>
#include <QString>

#include <memory>

#include "model/Fraction.h"
#include "shell/MBaseDialog.h"

class ExportPreviewPanel;
class Exporter;
class FFmpegWriter;
class GLHiddenWidget;
class MExportData;
class MPlayerWidget;
class PartialOutput;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TaskQuestion;
class Timeline;

// The dialog of the export process that runs one export: it owns the engine objects (the
// hidden GL widget with the shared context, the display widget, the Exporter, the Timeline and
// the FFmpegWriter), builds the timeline from the record's first item list, shows progress and a
// live picture, offers Pause/Resume, Cancel and the "When finished:" choice, and reports the end
// once with signalExportFinished. Its title "Exporting..." is what the editor process looks for
// to tell that an export renders.
//
// Its cancel questions belong to the export: one still open when the export ends closes, and
// its answer changes nothing.
//
// An export ends as finished (0) when the position reaches a duration above 0, as cancelled
// (-120) on a confirmed Cancel or close, and as failed (-1) when the writer records a failure or
// the timeline has nothing to render. The file is written under a hidden temporary name and
// renamed to the output path only once whole: a cancelled or failed export leaves no output file
// behind, and one that was there before stays as it was.
class MExportPanel : public MBaseDialog
{
    Q_OBJECT
public:
    enum Status {
        Finished = 0,
        Failed = -1,
        Cancelled = -120,
    };
    enum State {
        Constructed = 1,
        Running = 3,
        Paused = 4,
    };

    explicit MExportPanel(QWidget* parent = nullptr);
    ~MExportPanel() override;

    /// The record this panel will render; the window hands it over at creation so that a
    /// Cancel before runExport still reports it. Not owned.
    void setExportData(MExportData* data);
    /// Builds the timeline and the writer from `data` and starts rendering.
    void runExport(MExportData* data);
    /// Ends the export once: stops the exporter, closes the writer, frees the timeline,
    /// removes the output of a cancelled or failed export and reports. `failure` is the reason
    /// of a failed export.
    void finishExport(int status, const QString& failure = QString());

    /// The frame rate handed to the encoder: the rates the profiles give as 23.97, 29.97 and
    /// 59.94 become their exact NTSC forms, which every encoder accepts (MPEG-1/2 refuse the
    /// decimal ones); other rates pass unchanged.
    static Fraction encoderFrameRate(const Fraction& rate);

    /// Why the export failed, as an ExportExitCode; 0 unless it ended as failed.
    int failureCode() const { return m_failureCode; }

    MExportData* exportData = nullptr; // not owned
    // The renderer (both GL widgets and the exporter) is made after the box is first painted,
    // or when an export starts before that; null until then.
    MPlayerWidget* displayWidget = nullptr;
    GLHiddenWidget* hiddenWidget = nullptr;
    ExportPreviewPanel* previewPanel = nullptr;
    Exporter* exporter = nullptr; // owned, no parent
    Timeline* timeline = nullptr; // owned; null outside an export
    FFmpegWriter* writer = nullptr; // owned; null outside an export
    QPushButton* btnCancel = nullptr;
    QPushButton* btnPause = nullptr;
    QComboBox* finishAction = nullptr;
    QProgressBar* overallBar = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* titleLabel = nullptr;
    qint64 duration = 0; // frames
    qint64 lastPosition = 0;
    int state = Constructed;
    bool shown = false;
    bool finished = false;
    QGLFormat glFormat;

signals:
    void signalShow();
    void signalExportFinished(int status, int actionType, QString msg, MExportData* result);

public slots:
    void exportPositionChanged(qint64 position);
    void exportDurationChanged(qint64 duration);
    void slotPaused(bool flag);
    void slotCancel(bool flag);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    void prepareRenderer();
    // The first failure the exporter or the writer recorded, as the user reads it; empty if none.
    QString recordedFailure() const;
    /// The exit code of a failure, by what recorded it (a reader, the writer, or neither).
    int classifyFailure() const;

    std::unique_ptr<PartialOutput> m_output; // while the writer writes
    TaskQuestion* m_cancelQuestion = nullptr; // child; taken back when the export ends
    int m_failureCode = 0;
    bool m_rendererQueued = false;
};
