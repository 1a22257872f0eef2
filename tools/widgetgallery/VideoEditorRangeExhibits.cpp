/*
 * Builds two exhibits around an eight-second gradient clip: the trim range selector on a dark
 * host, and the trim dialog opened on an item with a range. The clip is rendered once into the
 * temp folder and reused by both exhibits. The selector builder sets the slider and the clip
 * range, loads the strip, and then waits for the strip's repaint signals, so the shot shows filled
 * frames rather than an empty strip.
 */
#include "GalleryExhibits.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"
#include "videoeditor/MClipSlider.h"
#include "videoeditor/MTrimDlg.h"

namespace {

// The clip length in milliseconds, which matches d=8 in rangeClip; the slider range and the
// control's duration both use it.
constexpr qint64 kClipMs = 8000;

// An eight-second 640 x 360 clip of slowly turning colour gradients, made once.
QString rangeClip()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                         QStringLiteral("/vorlin-gallery-range-clip.mp4");
    if (QFileInfo::exists(path))
        return path;
    QProcess::execute(QStringLiteral(VORLIN_FFMPEG_PROGRAM),
                      {"-y", "-v", "error", "-f", "lavfi", "-i",
                       "gradients=s=640x360:d=8:r=25:speed=0.03:c0=0x1d6f86:c1=0xf0b35a:c2=0x7a3ea8:nb_colors=3",
                       "-c:v", "libx264", "-pix_fmt", "yuv420p", path});
    return path;
}

QWidget* rangeSelector()
{
    // Set before loadVideoStrip further down, which uses the tools program for the strip's frames.
    g_config.toolsPath = QStringLiteral(VORLIN_SANDREL_PROGRAM);
    // The tool panel's dark ground, given by an id rule: a rule without a selector would
    // reach the slider too and paint over its strip.
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("rangeSelectorHost"));
    loadStyleSheet(host, kSheet);
    host->setStyleSheet(host->styleSheet() + QStringLiteral("\n#rangeSelectorHost{background:rgb(30,44,50);}"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 12, 0, 12);
    auto* selector = new MClipSlider(720, 98, host);
    selector->setFixedHeight(98);
    layout->addWidget(selector);
    host->show();
    // If the host never gets exposed, it is returned without a strip, and the gallery's own wait
    // then reports it.
    if (!QTest::qWaitForWindowExposed(host))
        return host;

    // A shared pointer, because the queued lambda may still run after this function returns; the
    // copy it captures keeps the counter alive.
    auto cells = std::make_shared<int>(0);
    // Queued, so repaints are counted only while the wait loop below processes events.
    QObject::connect(selector, &MMergeSlider::sigRepaint, selector, [cells] { ++*cells; }, Qt::QueuedConnection);
    selector->getSlider()->setRange(0, int(kClipMs));
    selector->getSlider()->setValue(3100);
    MClipControl* box = selector->getClipControl();
    box->setDuration(kClipMs);
    // The range is 1.8 to 6.2 s of the 8-second clip, and the slider value of 3.1 s lies inside
    // it.
    box->setEndTime(6200);
    box->setStartTime(1800);
    box->adjustClipButton(0, false);
    selector->loadVideoStrip(rangeClip(), kClipMs);
    QElapsedTimer clock;
    clock.start();
    // The loop ends after 8 repaints or after 30 seconds, whichever comes first; each pass
    // processes events for 50 ms, so there are at most about 600 passes.
    while (*cells < 8 && clock.elapsed() < 30000)
        QTest::qWait(50);
    return host;
}

QWidget* trimDialog()
{
    auto* dialog = new MTrimDlg;
    // The record is parented to the dialog, so it is freed with it.
    auto* record = new MItemData(dialog);
    record->setFilePath(rangeClip(), true);
    // The range is 1.5 to 6.0 s of the 8-second clip.
    record->setStartTime(1500);
    record->setEndTime(6000);
    dialog->setItemData(record);
    dialog->resize(820, 560);
    dialog->show();
    return dialog;
}

} // namespace

QVector<GalleryExhibit> videoEditorRangeExhibits()
{
    return {
        {QStringLiteral("trim-range-selector"), QStringLiteral("Video editor: trim range selector"), rangeSelector},
        {QStringLiteral("trim-dialog"), QStringLiteral("Video editor: trim dialog"), trimDialog},
    };
}
