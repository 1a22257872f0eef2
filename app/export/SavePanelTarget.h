#pragma once

#include <QObject>

#include "export/ExportTargetSource.h"

class MSavePanel;

// The output chooser in the export window's role: the chooser's current page gives the target
// and takes the finished file. A child of the chooser, so it goes with it.
class SavePanelTarget : public QObject, public ExportTargetSource
{
    Q_OBJECT
public:
    /// A chooser for the command line's output type, child of `parent`, with its adapter.
    static SavePanelTarget* create(int outputType, QWidget* parent);

    QWidget* widget() override;
    void setName(const QString& name) override;
    void setDuration(qint64 durationMs) override;
    MEncodeResult* getEncodeResult() override;
    bool canBuildTarget() const override;
    bool isFilling() const override;
    void uploadExported(int outputType, const QString& file) override;

private:
    explicit SavePanelTarget(MSavePanel* panel);

    MSavePanel* m_panel;
};
