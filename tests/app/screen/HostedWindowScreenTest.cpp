// The windows that the program's start-up cannot open (the video editor, the easy-mode
// wizard), shown by the test host on a display of the test's own and judged on the screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "ScreenChecks.h"
#include "ScreenSession.h"

namespace {

using Desktop = ScreenSession::Desktop;

// The test host on a session's display, asked where its widgets are.
class Host
{
public:
    Host(ScreenSession& session, const QStringList& arguments, const QStringList& environment = {})
        : m_process(session.start(QStringLiteral(VORLIN_SCREEN_HOST), arguments, environment, true))
    {
        m_process->setReadChannel(QProcess::StandardOutput);
        m_ready = readLine(60000) == QLatin1String("ready");
    }

    bool isReady() const { return m_ready; }
    qint64 pid() const { return m_process->processId(); }

    // The widget's place on the screen; null when it is missing or hidden.
    QRect where(const QString& name)
    {
        m_process->write(QStringLiteral("where %1\n").arg(name).toUtf8());
        const QStringList words = readLine(10000).split(QLatin1Char(' '));
        if (words.size() < 6 || words.last() != QLatin1String("1"))
            return QRect();
        const int n = words.size();
        return QRect(words.at(n - 5).toInt(), words.at(n - 4).toInt(), words.at(n - 3).toInt(), words.at(n - 2).toInt());
    }

private:
    QString readLine(int timeoutMs)
    {
        while (!m_process->canReadLine()) {
            if (!m_process->waitForReadyRead(timeoutMs))
                return QString();
        }
        return QString::fromUtf8(m_process->readLine()).trimmed();
    }

    QProcess* m_process;
    bool m_ready = false;
};

class HostedWindowScreenTest : public ::testing::TestWithParam<Desktop>
{
protected:
    void SetUp() override
    {
        session = std::make_unique<ScreenSession>(GetParam());
        ASSERT_TRUE(session->isReady()) << session->error().toStdString();
    }

    std::unique_ptr<ScreenSession> session;
};

TEST_P(HostedWindowScreenTest, VideoEditorShowsItsFooterAndSwitchesToTheCropPage)
{
    Host host(*session, {QStringLiteral("videoeditor")});
    ASSERT_TRUE(host.isReady());
    QTest::qWait(1500);

    const QRect exportButton = host.where(QStringLiteral("btnExport"));
    ASSERT_FALSE(exportButton.isNull());
    const QImage first = session->grab();
    EXPECT_FALSE(ScreenChecks::isUniform(first, exportButton)) << "the footer's Export button is not painted";
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, host.pid()), QStringList());

    const QRect crop = host.where(QStringLiteral("nav:CROP & ROTATE"));
    ASSERT_FALSE(crop.isNull());
    session->click(crop.center());
    QTest::qWait(1000);
    const QRect rotate = host.where(QStringLiteral("BtnRotate90A"));
    ASSERT_FALSE(rotate.isNull()) << "the crop page is not shown";
    const QImage cropPage = session->grab();
    EXPECT_GT(ScreenChecks::changedPixels(first, cropPage, rotate), rotate.width() * rotate.height() / 10)
        << "the screen did not switch to the crop page";
    EXPECT_FALSE(ScreenChecks::isUniform(cropPage, rotate));
    EXPECT_EQ(ScreenChecks::unpaintedBars(*session, host.pid()), QStringList());

    // And on to the effect page: the crop controls go.
    const QRect effect = host.where(QStringLiteral("nav:EFFECT"));
    ASSERT_FALSE(effect.isNull());
    session->click(effect.center());
    QTest::qWait(1000);
    EXPECT_TRUE(host.where(QStringLiteral("BtnRotate90A")).isNull());
    EXPECT_GT(ScreenChecks::changedPixels(cropPage, session->grab(), rotate), rotate.width() * rotate.height() / 10)
        << "the screen did not switch to the effect page";
}

TEST_P(HostedWindowScreenTest, ALongImportShowsAPaintedProgressBox)
{
    // Enough large photos that the import runs for a few seconds.
    QTemporaryDir photos;
    QImage photo(1920, 1080, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    QStringList files;
    for (int n = 0; n < 60; ++n) {
        files << photos.filePath(QStringLiteral("photo%1.jpg").arg(n));
        ASSERT_TRUE(photo.save(files.last()));
    }
    Host host(*session, QStringList{QStringLiteral("wizard")} + files);
    ASSERT_TRUE(host.isReady());
    QTest::qWait(1500);

    const QRect start = host.where(QStringLiteral("startImg"));
    ASSERT_FALSE(start.isNull()) << "the import page is not shown";
    session->click(start.center());
    QRect box;
    EXPECT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^Import file\\.\\.\\.$"), host.pid(), 20000,
                                                   &box))
        << "the import progress box is not painted";
    ScreenChecks::keep(session->grab(), QStringLiteral("import-") + ScreenSession::desktopName(GetParam()));
}

TEST_P(HostedWindowScreenTest, WindowsFitTheScreenAtDpi150)
{
    for (const QString& which : {QStringLiteral("videoeditor"), QStringLiteral("wizard")}) {
        Host host(*session, {which}, {QStringLiteral("QT_FONT_DPI=150")});
        ASSERT_TRUE(host.isReady()) << which.toStdString();
        QTest::qWait(1000);
        EXPECT_EQ(ScreenChecks::windowsOutside(*session, host.pid(), QRect(0, 0, 1920, 1080)), QStringList())
            << which.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, HostedWindowScreenTest, ::testing::Values(Desktop::Plain, Desktop::Composited),
                         [](const ::testing::TestParamInfo<Desktop>& info) {
                             return ScreenSession::desktopName(info.param).toStdString();
                         });

} // namespace
