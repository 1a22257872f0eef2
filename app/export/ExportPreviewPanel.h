#pragma once

#include <QImage>
#include <QWidget>

// The export panel's live picture: the last preview the exporter sent, fitted into the
// widget over black. The exporter's preview thread reaches slotGetOneFrame through a queued
// connection, so the picture is only ever touched on the GUI thread.
class ExportPreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ExportPreviewPanel(QWidget* parent = nullptr);

    QImage image;

public slots:
    void slotGetOneFrame(QImage img);

protected:
    void paintEvent(QPaintEvent* event) override;
};
