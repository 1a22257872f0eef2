/*
 * Checks two library widgets: the MFileInfo properties dialog and the MMusicContorl player
 * control. The dialog tests build an MItemData with a path, a size and a length, then compare the
 * caption and value labels, picked out by their colour, with the expected text. One test reruns
 * the binary with QT_FONT_DPI set to 150 to check the scaled size. The control tests drive buttons
 * and slots, some by name through the meta-object system. They read back which buttons are shown
 * or enabled, the slider position and where the volume popup opens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "library/MFileInfo.h"
#include "library/MMusicContorl.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"
#include "shell/MSlider.h"
#include "shell/SharedUtils.h"

namespace {

// Keeps only labels whose style starts with one of the two caption and value colours, in
// findChildren order.
QStringList labelTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->styleSheet().startsWith(QStringLiteral("color:#121212"))
            || label->styleSheet().startsWith(QStringLiteral("color:#2e2e2e")))
            texts << label->text();
    }
    return texts;
}

} // namespace

TEST(FileInfo, ShowsNameFolderSizeAndLength)
{
    struct Case
    {
        QString path;
        double sizeKB;
        qint64 lengthMs;
        QStringList values;
    };
    // Sizes step by 1024, so 3*1024*1024 KB shows as 3.00 GB, and 75000 ms shows as 00:01:15.000.
    // The name is cut at the first dot, so holiday.2019.mp4 shows holiday.
    const Case cases[] = {
        {QStringLiteral("/media/trips/holiday.2019.mp4"), 1.5, 75000,
         {"holiday", "/media/trips", "1.50 KB", "00:01:15.000"}},
        {QStringLiteral("/media/empty.mp3"), 0, 0, {"empty", "/media", "0.00 B", "00:00:00.000"}},
        {QStringLiteral("/media/big.mov"), 3.0 * 1024 * 1024, 3600000,
         {"big", "/media", "3.00 GB", "01:00:00.000"}},
    };
    for (const Case& c : cases) {
        MItemData record;
        record.videoFile = c.path;
        record.fileSizeKB = c.sizeKB;
        record.max_duration = c.lengthMs;
        auto* dialog = new MFileInfo(&record, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Properties"));
        // Captions and values alternate.
        const QStringList expected = {"File Name", c.values[0], "File Location", c.values[1],
                                      "File Size", c.values[2], "Duration",      c.values[3]};
        EXPECT_EQ(labelTexts(*dialog), expected) << c.path.toStdString();
        EXPECT_EQ(dialog->size(), QSize(560, 350));
        // At least one value label must carry the 20 px indent.
        bool indented = false;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            indented = indented || label->styleSheet() == QStringLiteral("color:#2e2e2e;font-size:9pt;padding-left:20px");
        EXPECT_TRUE(indented);
        delete dialog;
    }
}

TEST(FileInfo, ItemWithoutAFileShowsAnEmptyName)
{
    MItemData record;
    MFileInfo dialog(&record, nullptr);
    // Index 1 is the name value, which is empty when no file is set.
    EXPECT_EQ(labelTexts(dialog).at(1), QString());
}

// 840 x 525 on a screen with a scale of 1.5; the value indent stays 20 px. Runs itself
// again at 150 dpi.
TEST(FileInfo, SizeOnALargerScreen)
{
    // The parent run starts this same binary, filtered to this test, with QT_FONT_DPI=150 and
    // passes only if that child exits 0. The child does the real checks.
    if (qgetenv("QT_FONT_DPI") != "150") {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("150"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FileInfo.SizeOnALargerScreen")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        return;
    }
    MItemData record;
    record.videoFile = QStringLiteral("/media/a.mp4");
    MFileInfo dialog(&record, nullptr);
    // This is 560 x 350 scaled by 1.5.
    EXPECT_EQ(dialog.size(), QSize(840, 525));
    int indents = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        indents += label->styleSheet().endsWith(QStringLiteral("padding-left:20px")) ? 1 : 0;
    // All four value labels keep the unscaled 20 px padding.
    EXPECT_EQ(indents, 4);
}

// --- Music play control

TEST(MusicControl, StartsIdle)
{
    // The volume slider starts at g_config.volNumer, set here before the control is built.
    g_config.volNumer = 60;
    MMusicContorl control;
    EXPECT_TRUE(control.playButton()->isEnabled());
    EXPECT_TRUE(control.stopButton()->isEnabled());
    EXPECT_FALSE(control.positionSlider()->isEnabled());
    EXPECT_TRUE(control.pauseButton()->isHidden());
    EXPECT_EQ(control.playButton()->size(), QSize(25, 18));
    QWidget* popup = control.volumePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_TRUE(popup->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(popup->windowFlags() & Qt::FramelessWindowHint);
    auto* panel = popup->findChild<QWidget*>(QStringLiteral("volPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->styleSheet().isEmpty());
    auto* volume = panel->findChild<QSlider*>(QStringLiteral("volBar"));
    ASSERT_NE(volume, nullptr);
    // The maximum scales with uiScale; the value does not.
    EXPECT_EQ(volume->maximum(), int(100 * uiScale()));
    EXPECT_EQ(volume->value(), 60);
    EXPECT_EQ(volume->geometry(), QRect(10, 5, 10, 90));

    // getVideoWidget returns the same widget until it is deleted, then makes a new one.
    QWidget* surface = control.getVideoWidget();
    EXPECT_EQ(control.getVideoWidget(), surface);
    delete surface;
    EXPECT_NE(control.getVideoWidget(), nullptr);
    delete control.getVideoWidget();
}

TEST(MusicControl, PlayAnnouncesAMissingFileOnly)
{
    QTemporaryDir folder;
    const QString song = folder.filePath(QStringLiteral("song.mp3"));
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three bytes are enough, since only the file's existence matters here.
    file.write("ID3");
    file.close();

    MMusicContorl control;
    QSignalSpy empty(&control, &MMusicContorl::inputFileIsEmpty);
    // Play with no file announces the empty input once.
    control.playButton()->click();
    EXPECT_EQ(empty.count(), 1);

    control.setMediaFile(song, false);
    EXPECT_TRUE(control.positionSlider()->isEnabled());
    control.playButton()->click();
    control.play(true);
    // With an existing file, neither the click nor play(true) announces anything.
    EXPECT_EQ(empty.count(), 1);

    // Deleting the file makes the next play announce again.
    QFile::remove(song);
    control.play();
    EXPECT_EQ(empty.count(), 2);

    control.cleanFile();
    control.stop();
    control.setMediaFile(QString(), true);
    // An empty path with true also announces, and leaves the slider enabled.
    EXPECT_EQ(empty.count(), 3);
    EXPECT_TRUE(control.positionSlider()->isEnabled());
}

TEST(MusicControl, ButtonsFollowThePlayerState)
{
    MMusicContorl control;
    control.show();
    auto state = [&](MusicPlayState s) {
        // Called by name on the control's own thread, so the slot runs before invokeMethod
        // returns.
        QMetaObject::invokeMethod(&control, "playStatusChanged", Q_ARG(MusicPlayState, s));
    };
    // Four letters: play shown, pause shown, stop enabled, slider enabled, with a dash for each
    // that is not.
    auto shown = [&] {
        return QStringLiteral("%1%2%3%4")
            .arg(control.playButton()->isVisible() ? "P" : "-")
            .arg(control.pauseButton()->isVisible() ? "H" : "-")
            .arg(control.stopButton()->isEnabled() ? "S" : "-")
            .arg(control.positionSlider()->isEnabled() ? "L" : "-");
    };
    qRegisterMetaType<MusicPlayState>("MusicPlayState");
    state(MusicPlayPlaying);
    EXPECT_EQ(shown(), QStringLiteral("-HSL"));
    state(MusicPlayPaused);
    EXPECT_EQ(shown(), QStringLiteral("P-SL"));
    state(MusicPlayOpened);
    EXPECT_EQ(shown(), QStringLiteral("P--L"));
    control.positionSlider()->setRange(0, 100);
    control.positionSlider()->setValue(40);
    // Ending also rewinds the slider from 40 to 0.
    state(MusicPlayEnded);
    EXPECT_EQ(shown(), QStringLiteral("P---"));
    EXPECT_EQ(control.positionSlider()->value(), 0);
    state(MusicPlayPlaying);
    state(MusicPlayStopped);
    EXPECT_EQ(shown(), QStringLiteral("P---"));
    // An unlisted value, 7, leaves play shown and the slider enabled, the same as Opened.
    state(MusicPlayState(7));
    EXPECT_EQ(shown(), QStringLiteral("P--L"));

    QMetaObject::invokeMethod(&control, "videoDurationChanged", Q_ARG(qlonglong, 5000));
    QMetaObject::invokeMethod(&control, "updateSlidPostion", Q_ARG(qlonglong, 1200));
    EXPECT_EQ(control.positionSlider()->maximum(), 5000);
    EXPECT_EQ(control.positionSlider()->value(), 1200);
}

TEST(MusicControl, VolumePopupPlacementAndHiding)
{
    auto* host = new QWidget;
    auto* control = new MMusicContorl(host);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QPointer<QWidget> popup = control->volumePopup();
    // At y 400 the popup fits above the button; at y 0 it does not, so it opens at the button's
    // own top.
    for (int top : {400, 0}) {
        host->move(200, top);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
        control->volumeButton()->click();
        ASSERT_TRUE(popup->isVisible());
        const QPoint button = control->volumeButton()->mapToGlobal(QPoint(0, 0));
        // The expected spot is 5 px above the button, or the button's top when that would be off
        // screen.
        const int above = button.y() - popup->height() - 5;
        EXPECT_EQ(popup->geometry().topLeft(), QPoint(button.x(), above < 0 ? button.y() : above)) << top;
        EXPECT_TRUE(screen.contains(popup->geometry().topLeft()));
        control->volumeButton()->click();
        EXPECT_FALSE(popup->isVisible());
    }
    control->volumeButton()->click();
    // A focus-out sent to the panel hides the popup.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(popup->findChild<QWidget*>(QStringLiteral("volPanel")), &focusOut);
    EXPECT_FALSE(popup->isVisible());

    // The control takes its parentless popup along when it goes.
    delete host;
    EXPECT_TRUE(popup.isNull());
}
