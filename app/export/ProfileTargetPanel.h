#pragma once

#include <QWidget>

#include "export/ExportTargetSource.h"

class QComboBox;
class QLabel;

// The export window's chooser until the output chooser is wired in: the format profiles in a
// list (the last one used selected) and the output file, named after the project, in the
// configured output folder. Enough to run an export from the command line.
class ProfileTargetPanel : public QWidget, public ExportTargetSource
{
    Q_OBJECT
public:
    explicit ProfileTargetPanel(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void setName(const QString& name) override;
    void setDuration(qint64 durationMs) override;
    MEncodeResult* getEncodeResult() override;
    void uploadExported(bool exportSucceeded, const QString& file) override;

private:
    void showTarget();

    QComboBox* m_profiles;
    QLabel* m_target;
    QString m_name = QStringLiteral("My Movie");
};
