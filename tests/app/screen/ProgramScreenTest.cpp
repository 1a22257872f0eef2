// The program as a user sees it on a real X screen: a display of the test's own, plain and
// with a window manager and a compositor; driven with synthesized X input, judged by the root
// window's pixels.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "MediaFixtures.h"
#include "export/MExportPanel.h"
#include "export/MExportWnd.h"
#include "ProgramOnScreen.h"
#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace {

using Desktop = ScreenSession::Desktop;

// The command line of process `pid` (program, "--export", output type, data file).
QStringList exportCommand(const QString& pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    for (const QByteArray& word : file.readAll().split('\0')) {
        if (!word.isEmpty())
            words << QString::fromLocal8Bit(word);
    }
    return words;
}

class ProgramScreenTest : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(media.isValid());
        session = std::make_unique<ScreenSession>(GetParam());
        ASSERT_TRUE(session->isReady()) << session->error().toStdString();
    }

    QString path(const QString& name) const { return QDir(media.path()).filePath(name); }

    QTemporaryDir media;
    std::unique_ptr<ScreenSession> session;
};

TEST_P(ProgramScreenTest, EditorBarsAndBoxesArePaintedAndPlayWorks)
{
    MediaFixtures::VideoSpec clipShape;
    clipShape.frames = 80;
    clipShape.fps = 20;
    clipShape.size = QSize(320, 180);
    ASSERT_TRUE(MediaFixtures::makeVideo(path(QStringLiteral("clip.mp4")), clipShape));
    // Enough pictures that the import's progress box stays up for a while.
    QStringList names{QStringLiteral("clip.mp4")};
    for (int i = 0; i < 40; ++i) {
        names << QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(MediaFixtures::makePicture(path(names.last()), QSize(64, 36), QColor::fromHsv(i * 9, 200, 200)));
    }

    ProgramOnScreen vorlin(*session, QStringLiteral(VORLIN_PROGRAM));
    ASSERT_FALSE(vorlin.waitForEditor(60000).isEmpty()) << "no editor window";
    QTest::qWait(1500);
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, vorlin.pid()), QStringList());

    ASSERT_TRUE(vorlin.importMedia(media.path(), names)) << "no open dialog";
    QRect box;
    EXPECT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("Import file"), vorlin.pid(), 20000, &box))
        << "the import's progress box is one colour at " << box.x() << "," << box.y();

    // The preview's control bar shows its Play button, and a click on it plays: the position
    // slider and the times right of the buttons move.
    const QRect play = vorlin.findPlayButton(20000);
    ASSERT_FALSE(play.isNull()) << "no Play button on the screen";
    // The import's last steps (tiles, timeline) end before the reference shot.
    QTest::qWait(2000);
    session->xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("0"), QStringLiteral("0")});
    QTest::qWait(300);
    const QImage before = session->grab();
    const QRect times(play.right() + 100, play.top() - 10, 600, play.height() + 20);
    session->click(play.center());
    QTest::qWait(1500);
    EXPECT_GT(ScreenChecks::changedPixels(before, session->grab(), times), 20) << "the shown time did not move";
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, vorlin.pid()), QStringList());
    session->click(play.center());

    // EXPORT > Create Video...: the export process's window, its "Exporting..." box and the
    // cancel question are painted. Where their buttons lie comes from the same classes here.
    session->xdotool({QStringLiteral("key"), QStringLiteral("alt+e"), QStringLiteral("c")});
    const QString exportWindow = session->findWindow(QStringLiteral("^Export $"), 0, 30000);
    ASSERT_FALSE(exportWindow.isEmpty()) << "no export window";
    const QStringList command = exportCommand(session->xdotool({QStringLiteral("getwindowpid"), exportWindow}));
    ASSERT_EQ(command.size(), 4) << command.join(QLatin1Char(' ')).toStdString();
    QPoint exportButton;
    QPoint cancelButton;
    {
        MExportWnd layoutWindow(command.at(3), command.at(2).toInt());
        layoutWindow.show();
        exportButton = layoutWindow.btnExport->mapTo(&layoutWindow, layoutWindow.btnExport->rect().center());
        MExportPanel layoutPanel;
        layoutPanel.show();
        cancelButton = layoutPanel.btnCancel->mapTo(&layoutPanel, layoutPanel.btnCancel->rect().center());
    }
    QTest::qWait(1500);
    session->click(session->windowRect(exportWindow).topLeft() + exportButton);
    QRect exporting;
    ASSERT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^Exporting\\.\\.\\.$"), 0, 20000, &exporting))
        << "the export's progress box is one colour";
    session->click(exporting.topLeft() + cancelButton);
    QRect question;
    EXPECT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^Cancel Export$"), 0, 10000, &question))
        << "the cancel question is one colour";
}

TEST_P(ProgramScreenTest, EditorFitsTheScreenAtDpi150)
{
    ProgramOnScreen vorlin(*session, QStringLiteral(VORLIN_PROGRAM), {}, {QStringLiteral("QT_FONT_DPI=150")});
    ASSERT_FALSE(vorlin.waitForEditor(60000).isEmpty()) << "no editor window";
    QTest::qWait(1000);
    EXPECT_EQ(ScreenChecks::windowsOutside(*session, vorlin.pid(), QRect(0, 0, 1920, 1080)), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Desktops, ProgramScreenTest, ::testing::Values(Desktop::Plain, Desktop::Composited),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return ScreenSession::desktopName(info.param).toStdString();
                         });

} // namespace
