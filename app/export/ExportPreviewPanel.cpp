#include "export/ExportPreviewPanel.h"

#include <QPainter>

ExportPreviewPanel::ExportPreviewPanel(QWidget* parent)
    : QWidget(parent)
{
}

void ExportPreviewPanel::slotGetOneFrame(QImage img)
{
    image = img;
    update();
}

void ExportPreviewPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(Qt::black));
    if (image.width() <= 0)
        return;
    // The exporter already scaled the picture to about this size; smoothing again costs more
    // than it shows in a picture this small.
    const QImage fitted = image.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    painter.drawImage((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted);
}
