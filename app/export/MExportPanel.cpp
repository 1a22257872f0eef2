/*
 * Runs one export in a dialog and reports it once through signalExportFinished. The GL widgets and
 * the Exporter come from prepareRenderer, queued from the first paint or called by runExport,
 * whichever is first. runExport checks the data, builds the timeline, opens a PartialOutput and an
 * FFmpegWriter and lets the exporter run; its position and duration signals move the progress bar
 * and end the export on completion or failure. finishExport is the one exit, for cancel and close
 * too.
 */
#include "export/MExportPanel.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "export/ExportExitCode.h"
#include "export/ExportPreviewPanel.h"
#include "export/Exporter.h"
#include "export/FFmpegWriter.h"
#include "export/MExportData.h"
#include "export/PartialOutput.h"
#include "model/ChannelLayout.h"
#include "model/Timeline.h"
#include "preview/MPlayerWidget.h"
#include "project/LoadReport.h"
#include "project/MTimelineUtils.h"
#include "render/GLHiddenWidget.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"

namespace {

// A preview picture for every this many rendered frames.
const int kPreviewEveryNth = 5;

} // namespace

MExportPanel::MExportPanel(QWidget* parent)
    : MBaseDialog(parent)
{
    setMinVisible(false);
    setTitle(tr("Exporting..."));
    const double s = uiScale();
    setFixedSize(int(660 * s), int(320 * s));
    setWindowFlags(windowFlags() | Qt::Tool);

    buildLayout();

    // The engine makes a compatibility context whatever is asked for (and logs the
    // override): the effect programs use the GLSL dialect from before core profiles.
    glFormat.setProfile(QGLFormat::CoreProfile);
    glFormat.setSampleBuffers(true);
    glFormat.setSamples(4);
    glFormat.setStencil(true);
    // One question object for the panel's life, so finishExport can end a question still open
    // through taskEnded.
    m_cancelQuestion = new TaskQuestion(this);
    connect(btnCancel, &QPushButton::clicked, this, &MExportPanel::slotCancel);
    connect(btnPause, &QPushButton::clicked, this, &MExportPanel::slotPaused);

    // showEvent forwards and emits signalShow only while this is false, so only the first show
    // counts.
    shown = false;
    // runExport shows it only when there is more than one item list.
    overallBar->hide();
}

MExportPanel::~MExportPanel()
{
    if (!finished) {
        // Gone in the middle of an export (the process is ending): nothing is reported, but
        // the unfinished file goes like a cancelled one.
        finished = true;
        // The exporter is stopped before the writer it was handed is closed and deleted.
        if (exporter)
            exporter->stop();
        if (writer) {
            writer->Close();
            delete writer;
            writer = nullptr;
        }
        m_output.reset();
    }
    if (exporter)
        exporter->stopThread();
    if (timeline) {
        timeline->Begin();
        timeline->End();
        delete timeline;
        timeline = nullptr;
    }
    delete exporter;
}

// Builds the fixed layout: the preview box beside the title and the two progress bars, the finish
// choice, and the Pause and Cancel buttons, all sizes scaled by uiScale.
void MExportPanel::buildLayout()
{
    const double s = uiScale();
    auto* outer = new MPanel(Qt::Vertical, this);
    auto* inner = new MPanel(Qt::Vertical, outer);
    inner->setObjectName(QStringLiteral("ExportPanel_R"));
    inner->setMarginAndSpaceing(int(10 * s), int(10 * s));
    outer->addWidget(inner);

    auto* pictureRow = new MPanel(Qt::Horizontal, inner);
    previewPanel = new ExportPreviewPanel(pictureRow);
    previewPanel->setFixedSize(int(208 * s), int(120 * s));
    previewPanel->setStyleSheet(QStringLiteral("background-color:#000000;"));
    pictureRow->addWidget(previewPanel);
    pictureRow->addSpacing(int(20 * s));
    auto* textColumn = new MPanel(Qt::Vertical, pictureRow);
    textColumn->setMarginAndSpaceing(int(5 * s), int(20 * s));
    titleLabel = new QLabel(tr("Exporting video..."), textColumn);
    titleLabel->setObjectName(QStringLiteral("ExportDlgTitle"));
    overallBar = new QProgressBar(textColumn);
    progressBar = new QProgressBar(textColumn);
    for (QProgressBar* bar : {overallBar, progressBar}) {
        bar->setTextVisible(true);
        bar->setFixedHeight(int(15 * s));
    }
    textColumn->addWidget(titleLabel);
    textColumn->addStretch(0);
    textColumn->addWidget(overallBar);
    textColumn->addSpacing(int(10 * s));
    textColumn->addWidget(progressBar);
    textColumn->addStretch(0);
    pictureRow->addWidget(textColumn);

    auto* finishRow = new MPanel(Qt::Horizontal, inner);
    finishRow->addText(tr("When finished:"), QStringLiteral("#000000"), 9);
    finishRow->addSpacing(int(15 * s));
    finishAction = new QComboBox(finishRow);
    finishAction->setFixedWidth(int(300 * s));
    finishAction->setView(new QListView(finishAction));
    finishAction->setEditable(false);
    for (const QString& choice : {tr("Do Nothing"), tr("Open output folder"), tr("Shutdown")})
        finishAction->addItem(QIcon(), choice);
    // The index is what signalExportFinished reports: 0 Do Nothing, 1 Open output folder (the
    // default), 2 Shutdown.
    finishAction->setCurrentIndex(1);
    finishRow->addWidget(finishAction);
    finishRow->addStretch(1);

    auto* buttonRow = new MPanel(Qt::Horizontal, inner);
    btnPause = new QPushButton(tr("Pause"), buttonRow);
    btnCancel = new QPushButton(tr("Cancel"), buttonRow);
    for (QPushButton* button : {btnPause, btnCancel}) {
        button->setFixedSize(int(150 * s), int(25 * s));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    buttonRow->addStretch(0);
    buttonRow->addWidget(btnPause);
    buttonRow->addSpacing(int(20 * s));
    buttonRow->addWidget(btnCancel);
    buttonRow->addSpacing(int(10 * s));

    inner->addWidget(pictureRow);
    inner->addSpacing(int(15 * s));
    inner->addWidget(finishRow);
    inner->addSpacing(int(10 * s));
    inner->addWidget(buttonRow);
    inner->addSpacing(int(10 * s));
    addCenterWidget(outer);
}

void MExportPanel::setExportData(MExportData* data)
{
    exportData = data;
}

void MExportPanel::runExport(MExportData* data)
{
    // finished is true here once finishExport has run, as after a cancel before the export
    // started.
    if (finished || !data) {
        // Cancelled before it began (or nothing handed over): nothing may start any more.
        qInfo() << "Export:not started, the export panel has already finished";
        return;
    }
    // Makes the renderer now if the call queued from paintEvent has not run yet; it returns at
    // once otherwise.
    prepareRenderer();
    exportData = data;
    overallBar->setVisible(data->itemLists.size() > 1);
    duration = 0;
    lastPosition = 0;

    // The rate in hundredths, truncated: 25 fps gives 2500/100, 23.976 gives 2397/100, which
    // encoderFrameRate turns into 24000/1001.
    const Fraction rate(int(100 * data->frameRate), 100);
    if (data->width <= 0 || data->height <= 0 || rate.num <= 0 || data->itemLists.isEmpty()) {
        finishExport(Failed, tr("Your export task failed,error:") + tr("the output settings are incomplete."));
        return;
    }
    QString reason;
    // Only the first item list is checked, as only it is built and rendered.
    const QString unusable = LoadReport::firstUnusableFile(*data->itemLists.first(), &reason);
    if (!unusable.isEmpty()) {
        // Rendering would reach the clip only after writing the ones before it.
        m_failureCode = ExportMediaUnreadable;
        finishExport(Failed, tr("Your export task failed,error:") + tr("cannot read %1: %2").arg(unusable, reason));
        return;
    }
    // The timeline is always stereo at two channels, whatever channel count the profile gave.
    timeline = new Timeline(displayWidget, data->width, data->height, rate, data->sampleRate, 2,
                            CHANNEL_LAYOUT_STEREO);
    // Held paused from here until the writer is attached and restart is called below.
    exporter->pause();
    exporter->open(timeline);
    MTimelineUtils::buildTimeline(*data->itemLists.first(), timeline, true, data->duration);
    // duration is written only by exportDurationChanged; if no non-zero value has arrived by this
    // point, the export ends here.
    if (duration <= 0) {
        // Nothing to render: such an export would wait for a finish that never comes.
        finishExport(Failed, tr("There is nothing to export."));
        return;
    }

    qInfo() << "Export Parametes:" << data->outputPath << "Video->" << data->videoCodec << "fps:" << rate.ToFloat()
            << "W:H" << data->width << data->height << "bits:" << data->videoBitrate * 1000 << "Audio->"
            << data->audioCodec << data->sampleRate << data->audioBitrate * 1000;

    // The writer writes into the partial output's own path and gets the final path as well;
    // finishExport commits the file or drops it.
    m_output = std::make_unique<PartialOutput>(data->outputPath);
    writer = new FFmpegWriter(m_output->path().toUtf8().toStdString(), displayWidget,
                              data->outputPath.toUtf8().toStdString());
    writer->SetVideoOptions(true, data->videoCodec.toStdString(), encoderFrameRate(rate), data->width, data->height,
                            Fraction(1, 1), false, false, data->videoBitrate * 1000);
    writer->SetAudioOptions(true, data->audioCodec.toStdString(), data->sampleRate, 2, CHANNEL_LAYOUT_STEREO,
                            data->audioBitrate * 1000);
    writer->Open();
    // Open's errors are not returned here; they are read back from the reader and writer failure
    // lists.
    const QString openFailure = recordedFailure();
    if (!openFailure.isEmpty()) {
        finishExport(Failed, tr("Your export task failed,error:") + openFailure);
        return;
    }

    exporter->setWriter(writer);
    exporter->restart();
    finished = false;
    state = Running;
}

// Every end of an export goes through here, and only the first call acts; a later one, such as a
// cancel answered after completion, returns at once.
void MExportPanel::finishExport(int status, const QString& failure)
{
    if (finished)
        return;
    finished = true;
    // A cancel question still open is about an export that is over now.
    m_cancelQuestion->taskEnded();
    QString message = failure;

    // The exporter is stopped first, as it holds this writer through setWriter.
    if (exporter)
        exporter->stop();
    if (writer) {
        writer->Close();
        if (status == Finished && !recordedFailure().isEmpty()) {
            // The trailer or the last packets could not be written: the file is not whole.
            status = Failed;
            message = tr("Your export task failed,error:") + recordedFailure();
        }
        // Classified while the writer still exists, since classifyFailure reads its failures;
        // after the delete it could only name unreadable media or bad data.
        if (status == Failed && m_failureCode == 0)
            m_failureCode = classifyFailure();
        delete writer;
        writer = nullptr;
    }
    if (m_output) {
        QString renameFailure;
        // Only a finished export is committed; a failed rename turns it into a write failure.
        if (status == Finished && !m_output->commit(&renameFailure)) {
            status = Failed;
            message = tr("Your export task failed,error:") + renameFailure;
            m_failureCode = ExportWriteFailed;
        }
        // Whatever was not committed goes: the hidden file of a cancelled or failed export.
        m_output.reset();
    }
    // Covers failures before any writer existed, such as incomplete settings, which classify as
    // ExportBadData unless a reader failed.
    if (status == Failed && m_failureCode == 0)
        m_failureCode = classifyFailure();
    if (timeline) {
        timeline->Begin();
        timeline->End();
        delete timeline;
        timeline = nullptr;
    }

    if (status == Cancelled) {
        message = tr("You have canceled export task,you can run it again.");
    } else if (status == Finished) {
        const QString folder = QString(g_config.outputDir).remove(QStringLiteral("//"));
        message = tr("Your export task is finished,you can go to <a href='file://%1'>Output folder</a> to get it.")
                      .arg(folder);
    }
    qInfo() << "Export:finished with status" << status;
    // exportData is the last pointer set, by setExportData or runExport, and may be null.
    emit signalExportFinished(status, finishAction->currentIndex(), message, exportData);
}

Fraction MExportPanel::encoderFrameRate(const Fraction& rate)
{
    // 2397, 2997 and 5994 hundredths become the exact NTSC rates, a whole rate such as 2500/100
    // becomes 25/1, and others such as 1250/100 fall out of the switch and are returned unchanged.
    if (rate.den == 100) {
        switch (rate.num) {
        case 2397:
            return Fraction(24000, 1001);
        case 2997:
            return Fraction(30000, 1001);
        case 5994:
            return Fraction(60000, 1001);
        default:
            if (rate.num % 100 == 0)
                return Fraction(rate.num / 100, 1);
        }
    }
    return rate;
}

// Reader failures come before writer failures, and only the first of either list is reported; an
// empty text means none.
QString MExportPanel::recordedFailure() const
{
    // A clip whose media cannot be read would leave a hole in the video: the export fails
    // and names the file, as it does when the writer cannot write.
    if (exporter) {
        const QVector<ReaderFailure> unreadable = exporter->ReaderFailures();
        if (!unreadable.isEmpty())
            return tr("cannot read %1: %2").arg(unreadable.first().file, unreadable.first().message);
    }
    if (!writer)
        return QString();
    const QVector<WriterFailure> failures = writer->Failures();
    return failures.isEmpty() ? QString() : failures.first().message;
}

int MExportPanel::classifyFailure() const
{
    if (exporter && !exporter->ReaderFailures().isEmpty())
        return ExportMediaUnreadable;
    if (writer && !writer->Failures().isEmpty())
        return ExportWriteFailed;
    // Nothing was written yet: the settings or the timeline did not allow an export.
    return ExportBadData;
}

void MExportPanel::exportDurationChanged(qint64 newDuration)
{
    // A duration of 0 is ignored, so the range and the end test keep the last real length.
    if (newDuration == 0)
        return;
    duration = newDuration;
    progressBar->setRange(0, int(qMin<qint64>(newDuration, INT_MAX)));
}

void MExportPanel::exportPositionChanged(qint64 position)
{
    // A repeated position changes nothing; each new one first checks for failures, so an export
    // stops at the first report after one is recorded.
    if (finished || position == lastPosition)
        return;
    const QString failure = recordedFailure();
    if (!failure.isEmpty()) {
        finishExport(Failed, tr("Your export task failed,error:") + failure);
        return;
    }
    // Reaching the duration finishes the export; the commit happens in finishExport.
    if (duration > 0 && position >= duration) {
        finishExport(Finished);
        return;
    }
    lastPosition = position;
    progressBar->setValue(int(qMin<qint64>(position, INT_MAX)));
}

// Toggles between Running and Paused and relabels the button; in any other state a click does
// nothing.
void MExportPanel::slotPaused(bool)
{
    if (state == Running) {
        exporter->pause();
        state = Paused;
        btnPause->setText(tr("Resume"));
    } else if (state == Paused) {
        exporter->start();
        state = Running;
        btnPause->setText(tr("Pause"));
    }
}

void MExportPanel::slotCancel(bool)
{
    if (finished)
        return;
    // Only an answer of 1 cancels; if the export ended while the question was open, finishExport
    // returns at once.
    if (m_cancelQuestion->ask(tr("Cancel Export"), tr("Do you want to cancel current export task?")) == 1)
        finishExport(Cancelled);
}

void MExportPanel::showEvent(QShowEvent* event)
{
    // A later show returns before the base class sees the event, so signalShow is emitted once.
    if (shown)
        return;
    shown = true;
    MBaseDialog::showEvent(event);
    emit signalShow();
}

void MExportPanel::paintEvent(QPaintEvent* event)
{
    MBaseDialog::paintEvent(event);
    // Making the GL contexts takes a few hundred milliseconds with a software renderer: the
    // box is on the screen first, and the renderer follows in the next turn of the loop.
    if (!exporter && !m_rendererQueued) {
        m_rendererQueued = true;
        QTimer::singleShot(0, this, &MExportPanel::prepareRenderer);
    }
}

void MExportPanel::prepareRenderer()
{
    // Returns when the exporter exists, so the queued call and runExport make only one renderer.
    if (exporter)
        return;
    hiddenWidget = new GLHiddenWidget(glFormat, this);
    hiddenWidget->move(-100, -100);
    displayWidget = new MPlayerWidget(glFormat, hiddenWidget, this, true);
    displayWidget->resize(100, 100);

    exporter = new Exporter();
    connect(exporter, &Exporter::sigPositionChanged, this, &MExportPanel::exportPositionChanged);
    connect(exporter, &Exporter::sigDurationChanged, this, &MExportPanel::exportDurationChanged);
    exporter->setGLWidget(displayWidget);
    // Sends a preview picture at the preview box's size for every fifth rendered frame.
    exporter->setDisplayWidget(previewPanel, previewPanel->width(), previewPanel->height(), kPreviewEveryNth);
    exporter->start();
    // Out of sight but shown: the export renders through this widget's context.
    displayWidget->move(6000, 500);
    displayWidget->show();
}

void MExportPanel::closeEvent(QCloseEvent* event)
{
    if (!finished) {
        // An export that ended while this was asked has reported; the window decides what follows.
        if (m_cancelQuestion->ask(tr("Exit"), tr("Do you want to cancel current export task?")) != 1) {
            event->ignore();
            return;
        }
        finishExport(Cancelled);
    }
    MBaseDialog::closeEvent(event);
}

void MExportPanel::resizeEvent(QResizeEvent* event)
{
    MBaseDialog::resizeEvent(event);
}
