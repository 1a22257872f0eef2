// The export process as a user sees it on a real X screen, plain and with a window manager and
// a compositor: its progress box and its cancel question are painted, not black rectangles,
// and the answer to the question ends the export.
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#include "ExportFixture.h"
#include "ScreenChecks.h"
#include "ScreenSession.h"
#include "export/MExportPanel.h"
#include "export/MExportWnd.h"
#include "main/Startup.h"
#include "project/MItemData.h"
#include "shell/MConfig.h"

namespace {

using Desktop = ScreenSession::Desktop;

class ExportScreen : public ExportFixture, public ::testing::WithParamInterface<Desktop>
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(prepareProcessSettings());
        session = std::make_unique<ScreenSession>(GetParam());
        ASSERT_TRUE(session->isReady()) << session->error().toStdString();
    }

    // Starts the export process on `data` and clicks its Export button as a user would; the
    // process, or null when its window never came.
    QProcess* startAndExport(const QString& data)
    {
        QPoint exportButton;
        {
            MExportWnd layout(data, -1);
            layout.show();
            exportButton = centreIn(layout.btnExport, &layout);
        }
        QProcess* program = session->start(QStringLiteral(VORLIN_PROGRAM),
                                           {QStringLiteral("--export"), QStringLiteral("-1"), data});
        const QString window = session->findWindow(QStringLiteral("^Export $"), program->processId(), 30000);
        if (window.isEmpty())
            return nullptr;
        session->click(session->windowRect(window).topLeft() + exportButton);
        return program;
    }

    // Answers the box named `title` with Return.
    void pressReturnIn(const QString& title, qint64 pid)
    {
        const QString box = session->findWindow(title, pid, 30000);
        session->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        session->xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    std::unique_ptr<ScreenSession> session;
};

TEST_P(ExportScreen, ProgressBoxAndCancelQuestionArePaintedAndCancelEndsTheExport)
{
    QObject owner;
    // Long enough that the export still runs when the question is answered.
    const QString data = writeDataFile(
        QStringLiteral("exp_screen.data"),
        exportXml({pictureItem(&owner, 0, 600000)}, 12000, QStringLiteral("Trip")).toUtf8());
    // Where Cancel lies, from the same class in this process.
    QPoint cancelButton;
    {
        MExportPanel layout;
        layout.show();
        cancelButton = centreIn(layout.btnCancel, &layout);
    }
    QProcess* program = startAndExport(data);
    ASSERT_NE(program, nullptr);

    QRect progress;
    ASSERT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^Exporting\\.\\.\\.$"),
                                                   program->processId(), 20000, &progress))
        << "the progress box is not painted";
    ScreenChecks::keep(session->grab(), QStringLiteral("export-progress-") + ScreenSession::desktopName(GetParam()));
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, program->processId()), QStringList());

    session->click(progress.topLeft() + cancelButton);
    QRect question;
    ASSERT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^Cancel Export$"), program->processId(),
                                                   20000, &question))
        << "the cancel question is not painted";
    ScreenChecks::keep(session->grab(), QStringLiteral("export-cancel-") + ScreenSession::desktopName(GetParam()));

    // Yes is the question's default button: the export ends as cancelled, says so, and leaves
    // nothing.
    pressReturnIn(QStringLiteral("^Cancel Export$"), program->processId());
    ASSERT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^Export cancelled$"),
                                                   program->processId(), 30000, &question))
        << "the cancelled export does not say so";
    pressReturnIn(QStringLiteral("^Export cancelled$"), program->processId());
    ASSERT_TRUE(program->waitForFinished(60000));
    EXPECT_EQ(program->exitCode(), int(ExportCancelled));
    EXPECT_EQ(QDir(g_config.outputDir).entryList(QDir::Files), QStringList());
}

TEST_P(ExportScreen, TheFinishedBoxIsPaintedAndItsOkEndsTheProcess)
{
    QObject owner;
    const QString data = writeDataFile(QStringLiteral("exp_done.data"),
                                       exportXml({pictureItem(&owner, 0, 1000)}, 20, QStringLiteral("Trip")).toUtf8());
    QProcess* program = startAndExport(data);
    ASSERT_NE(program, nullptr);
    QRect box;
    ASSERT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^Export successfully$"), program->processId(),
                                                   60000, &box));
    ScreenChecks::keep(session->grab(), QStringLiteral("export-done-") + ScreenSession::desktopName(GetParam()));
    pressReturnIn(QStringLiteral("^Export successfully$"), program->processId());
    ASSERT_TRUE(program->waitForFinished(30000));
    EXPECT_EQ(program->exitCode(), int(ExportSucceeded));
}

INSTANTIATE_TEST_SUITE_P(Desktops, ExportScreen, ::testing::Values(Desktop::Plain, Desktop::Composited),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return ScreenSession::desktopName(info.param).toStdString();
                         });

} // namespace
