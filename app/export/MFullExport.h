#pragma once

#include "shell/MBaseDialog.h"

class MExportData;
class MPanel;
class MSavePanel;
class QPushButton;

/// "Export settings": the output chooser in a dialog with Close and Export, for a host that
/// runs the export itself. The host learns the pressed button through signalExport, takes the
/// target from getExportData and after the export hands the file to the upload page through
/// uploadExported. Pressing a button hides the dialog; it is not closed, so it stays usable.
class MFullExport : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MFullExport(int outputType, QWidget* parent = nullptr);

    /// Stores the type and opens the chooser's tab for it.
    void setOutputType(int outputType);
    void setDuration(qint64 duration);
    /// A new record (no parent, owned by the caller) filled from the current page's target,
    /// with no items and duration 0; null when the chooser has no current page or the page
    /// can build no target.
    MExportData* getExportData();
    /// Hands a finished export to the current page, as an upload unless the type is 0.
    void uploadExported(QString file);

    int outputType;
    MSavePanel* savePanel = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnClose = nullptr;
    MPanel* footPanel = nullptr;

signals:
    /// false for Export, true for Close.
    void signalExport(bool isClose);
};
