#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "export/ExportExitCode.h"
#include "export/ExportTargetSource.h"
#include "shell/MBaseFrame.h"

class MExportData;
class MExportPanel;
class MItemData;
class MPanel;
class QPushButton;
class TaskQuestion;

// The one window of the export process: it reads the export data file into item records,
// hosts the output chooser, and on Export hands one record of settings, target and items to a
// new export panel; when the panel reports, it uploads, reveals, powers off or just closes, as
// the user chose. Closing it ends the process.
//
// The window is on the screen before its chooser and its data: after its first paint it makes
// the chooser on one turn of the event loop and reads the data file on the next (each blocks
// the loop for a while, and the input that comes meanwhile is served between them), or at once
// when something needs them (Export, chooser()). Export is offered from the first paint: a
// press while the chooser's page still fills waits for the page's target and then exports, so
// a user's first click is never lost.
//
// One export at a time: Export and the chooser are disabled from the press until the panel's
// report, and Export while the chooser offers no target; an upload goes to the page the
// export was started from. Closing the window while an export renders asks the panel's
// cancel question first, and while an upload runs asks too and ends the upload before the
// window goes. Renders for uploads that no running process holds any more (a process that
// ended on the way) are removed when the window is made.
class MExportWnd : public MBaseFrame
{
    Q_OBJECT
public:
    MExportWnd(QString dataFile, int outputType, QWidget* parent = nullptr);
    ~MExportWnd() override;

    /// How every later window makes its chooser; an empty factory brings back the default.
    static void setTargetFactory(ExportTargetFactory factory);

    /// Reads the data file into item records. Values out of range are corrected or their
    /// items skipped, and items whose media files are missing stay: one box lists all of it.
    void loadExportData();
    /// Exports with the chooser's current target; while the chooser's page still fills, once
    /// it gives one.
    void startExport();
    /// The chooser, made now if the window has not made it yet.
    ExportTargetSource* chooser();
    /// The process's exit code (ExportExitCode) for what happened so far: 0 only after an
    /// export finished and, on an upload page, its render was uploaded (9 until then); the
    /// reason of the last failure, or that none ran.
    int exitCode() const { return m_exitCode; }
    /// The finish message when "Open output folder" found no file manager: the video's path,
    /// which is also put on the clipboard.
    static QString finishedWithoutFolderText(const QString& path);

    int outputType;
    ExportTargetSource* savePanel = nullptr; // the chooser once made (chooser()); its widget is a child of the window
    QPushButton* btnExport = nullptr;
    QPushButton* btnClose = nullptr;
    MPanel* footPanel = nullptr;
    MExportData* exportData = nullptr; // the record of the export last started
    QString dataFile;
    QString projectName;
    QList<QList<MItemData*>*> itemLists; // the inner lists are owned, not the records
    qint64 duration = 0; // ms
    QPointer<MExportPanel> exportPanel;
    bool dataLoaded = false;
    /// The "fullmake" usage trace of the last finished export: filled, never sent.
    QString fullMakeTrace;

signals:
    // Declared for the window's users; the window does not emit it.
    void signalShow();

public slots:
    void exportFinishedSlot(int status, int actionType, QString msg, MExportData* result);

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    /// A press where the chooser is still to come makes it and goes to what lies there.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Makes the next missing part (the chooser, then the data); false when all are there.
    bool makeNextPart();
    void makePartsInTurns();
    void targetChangedInChooser();
    /// Whether an export panel is rendering (shown and not finished).
    bool isExporting() const;
    void updateExportButton();
    void sendExportEvent();
    /// An upload page told how the upload of `render` ended.
    void uploadEnded(const QString& render, bool uploaded);

    bool m_loadFailed = false; // since the last load that failed
    bool m_loadTried = false;
    bool m_partsQueued = false;
    bool m_exportWaiting = false; // Export was pressed while the chooser's page was filling
    MPanel* m_chooserHost = nullptr;
    QPointer<QWidget> m_pressTarget; // the widget a press on the empty place went to
    int m_exitCode = ExportNotRun; // until a load fails or an export ends
    QString m_uploadingRender; // the render of the last export while its upload has not ended
    QPointer<TaskQuestion> m_uploadQuestion; // while closing asks about a running upload
    bool m_closeWanted = false; // an export's end closes the window
};
