#include "GalleryExhibits.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "model/Timeline.h"
#include "preview/MPlayerWidget.h"
#include "preview/MPlayerWidgetX.h"
#include "preview/MTestPlayer.h"
#include "preview/MVideoPlayerEx.h"
#include "preview/MVideoPlayerMPV.h"
#include "project/MTimelineUtils.h"
#include "shell/MConfig.h"
#include "shell/SharedUtils.h"

namespace {

// A 1280 x 720 frame of a generated clip: a lake under hills at noon.
QString clipFrame()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                         QStringLiteral("/vorlin-gallery-preview-frame.png");
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 720);
    sky.setColorAt(0, QColor(70, 132, 200));
    sky.setColorAt(0.6, QColor(180, 214, 236));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    QPainterPath hills;
    hills.moveTo(0, 430);
    hills.cubicTo(300, 300, 520, 460, 800, 380);
    hills.cubicTo(1000, 320, 1150, 400, 1280, 390);
    hills.lineTo(1280, 720);
    hills.lineTo(0, 720);
    p.setBrush(QColor(70, 122, 84));
    p.drawPath(hills);
    p.setBrush(QColor(52, 104, 150));
    p.drawRect(0, 520, 1280, 200);
    p.setBrush(QColor(255, 244, 200));
    p.drawEllipse(QPointF(980, 150), 56, 56);
    p.end();
    image.save(path);
    return path;
}

// The gallery's screenshot renders widgets, which leaves an OpenGL display empty: the
// display's picture is read from the screen and laid over it as a plain label.
void freezeDisplay(GLDisplayWidget* display)
{
    const QPixmap shown = QGuiApplication::primaryScreen()->grabWindow(display->winId());
    auto* still = new QLabel(display->parentWidget());
    still->setPixmap(shown);
    still->setGeometry(display->geometry());
    still->show();
    still->raise();
}

// Shows the preview, puts the clip on its timeline and rests on its first frame.
void loadClip(MVideoPlayerEx* preview)
{
    preview->show();
    QTest::qWaitForWindowExposed(preview);
    preview->pause(true);
    MTimelineUtils::createClip(clipFrame(), preview->getTimeline(), true);
    preview->seekByFrame(1);
    QTest::qWait(500);
    freezeDisplay(preview->displayWidget());
}

QWidget* editorPreview()
{
    loadConfig();
    auto* preview = new MVideoPlayerEx(2);
    loadStyleSheet(preview, kSheet);
    // As the editor window shows it: no time label, volume, snapshot or range buttons.
    for (const char* name : {"lbDurationTool", "btnVolTool", "btnSnapshotTool", "btnSetEnd", "btnSetStart"})
        preview->findChild<QPushButton*>(QLatin1String(name))->hide();
    preview->volumeSlider()->hide();
    preview->resize(820, 520);
    loadClip(preview);
    return preview;
}

QWidget* toolsPreview()
{
    loadConfig();
    auto* preview = new MVideoPlayerEx(0);
    loadStyleSheet(preview, kSheet);
    // As the video editor's tool panel shows it, with the trim options of its trim page.
    preview->setShowSnapshot(false);
    preview->setShowDuration(true);
    preview->setShowVol(false);
    preview->setShowSetStartEnd(false);
    preview->setShowClipPanel(true);
    preview->setShowTrimOptionPanel(true);
    preview->resize(860, 560);
    loadClip(preview);
    preview->setClipStartTime(1200);
    preview->setClipEndTime(3600);
    return preview;
}

QWidget* engineLessPlayer()
{
    loadConfig();
    auto* player = new MVideoPlayerMPV;
    loadStyleSheet(player, kSheet);
    player->setShowClipPanel(true);
    player->setShowTrimOptionPanel(true);
    player->setPreserveTrim(true);
    // As the trim pages show it: no snapshot or volume.
    player->setShowSnapshot(false);
    player->setShowVol(false);
    player->resize(760, 480);
    player->show();
    QTest::qWaitForWindowExposed(player);
    // A 12 s video's length, as setVideoFile learns it from the file.
    QMetaObject::invokeMethod(player, "videoDurationChanged", Q_ARG(qint64, 12000));
    player->setClipStartTime(2500);
    player->setClipEndTime(8000);
    return player;
}

QWidget* testPlayer()
{
    if (qEnvironmentVariableIsEmpty("VORLIN_TEST_VIDEO"))
        qputenv("VORLIN_TEST_VIDEO", clipFrame().toUtf8());
    auto* window = new MTestPlayer;
    window->show();
    QTest::qWaitForWindowExposed(window);
    QTest::qWait(500);
    freezeDisplay(window->display());
    return window;
}

} // namespace

QVector<GalleryExhibit> previewExhibits()
{
    return {
        {QStringLiteral("preview-editor"), QStringLiteral("Preview: the editor window's player"), editorPreview},
        {QStringLiteral("preview-tools"), QStringLiteral("Preview: the video editor's player with its range"),
         toolsPreview},
        {QStringLiteral("preview-engineless"), QStringLiteral("Preview: the engine-less player of the trim pages"),
         engineLessPlayer},
        {QStringLiteral("test-player"), QStringLiteral("Preview: the engine's test window"), testPlayer},
    };
}
