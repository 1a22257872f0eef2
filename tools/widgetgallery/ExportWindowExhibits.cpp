/*
 * Builds the export exhibits: the export window opened on a small generated project file, and the
 * export panel shown part-way through a render with a drawn preview frame and a progress bar at a
 * third. The output format profiles are loaded into shared global tables before the window needs
 * them.
 */
#include "GalleryExhibits.h"

#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QSaveFile>
#include <QStandardPaths>

#include "export/ExportPreviewPanel.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MExportPanel.h"
#include "export/MExportWnd.h"

namespace {

void loadFormatProfiles()
{
    // The profiles are global and kept for the whole run, so they are loaded only while the list
    // is still empty.
    if (!formatProfiles.isEmpty())
        return;
    initFourCCTable();
    loadFormatList(0);
}

// A small export data file of two pictures and a music track, as the editor writes it.
QString sampleDataFile()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                         QStringLiteral("/vorlin-gallery-export.data");
    // QSaveFile writes to a temporary file and only replaces the target on commit, so a partly
    // written file is never left at the path. The path is returned even if opening fails.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<Project count='3' aspect='169' totalframe='200' name='Summer Trip' >"
                   "<ItemData id='a' itemtype='0'/><ItemData id='b' itemtype='0'/><ItemData id='c' itemtype='1'/>"
                   "</Project>");
        file.commit();
    }
    return path;
}

// A frame of a sunny beach standing in for a rendered picture.
QImage previewFrame()
{
    // 208 x 117 is about 16:9 (208 / 117 ≈ 1.78). The rows split into sky (0 to 70), sea (70 to
    // 90) and sand (90 to 117).
    QImage image(208, 117, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 70);
    sky.setColorAt(0, QColor(70, 140, 220));
    sky.setColorAt(1, QColor(170, 210, 240));
    p.fillRect(QRect(0, 0, 208, 70), sky);
    p.fillRect(QRect(0, 70, 208, 20), QColor(40, 110, 170));
    p.fillRect(QRect(0, 90, 208, 27), QColor(230, 205, 150));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 150));
    p.drawEllipse(QPointF(160, 25), 12, 12);
    return image;
}

} // namespace

QVector<GalleryExhibit> exportWindowExhibits()
{
    return {
        {QStringLiteral("export-window"), QStringLiteral("The export window on a small data file"),
         [] {
             loadFormatProfiles();
             auto* window = new MExportWnd(sampleDataFile(), 0);
             window->show();
             // The chooser and the data otherwise follow the first paint.
             window->loadExportData();
             return static_cast<QWidget*>(window);
         }},
        {QStringLiteral("export-panel"), QStringLiteral("The export panel while it renders, a third done"),
         [] {
             auto* panel = new MExportPanel;
             // The caller owns the panel, so closing it must not delete it as well.
             panel->setAttribute(Qt::WA_DeleteOnClose, false);
             panel->show();
             panel->previewPanel->slotGetOneFrame(previewFrame());
             // 100 of 300 shows the bar a third done.
             panel->progressBar->setRange(0, 300);
             panel->progressBar->setValue(100);
             return static_cast<QWidget*>(panel);
         }},
    };
}
