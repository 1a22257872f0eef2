// The video editor's tool panel (crop, effect, subtitle, watermark, music) shown by the test
// host on a display of the test's own and judged on the screen: what it shows before a video,
// and the picture of a loaded video on a machine whose cores are busy. (The host runs no tools
// program, so the trim strip's still frames are not judged here.)
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>

#include <cstdlib>
#include <memory>

#include "MediaFixtures.h"
#include "ScreenChecks.h"
#include "ScreenHost.h"
#include "ScreenSession.h"

namespace {

// How many pixels of `rect` in `shot` satisfy `wanted`.
template <typename Wanted>
int countWhere(const QImage& shot, const QRect& rect, Wanted wanted)
{
    const QRect inside = rect.intersected(shot.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += wanted(shot.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// The share of `rect` in `shot` that satisfies `wanted`, from 0 to 1.
template <typename Wanted>
double shareWhere(const QImage& shot, const QRect& rect, Wanted wanted)
{
    const QRect inside = rect.intersected(shot.rect());
    return inside.isEmpty() ? 0.0 : double(countWhere(shot, inside, wanted)) / (inside.width() * inside.height());
}

bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A picture of the test clip: no pixel near black (its frames are mid-tone colours).
bool lit(const QColor& c)
{
    return c.red() + c.green() + c.blue() > 120;
}

// The first two processors this process may run on, as taskset takes them ("3,5").
QString twoCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    QStringList cores;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE && cores.size() < 2; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                cores << QString::number(cpu);
        }
    }
    return cores.isEmpty() ? QStringLiteral("0") : cores.join(QLatin1Char(','));
}

class VideoEditorToolScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = std::make_unique<ScreenSession>(ScreenSession::Desktop::Composited);
        ASSERT_TRUE(session->isReady()) << session->error().toStdString();
    }

    // The host's video editor with its tool panel on the crop page; `pinned` names the cores
    // the host runs on (empty: any).
    std::unique_ptr<ScreenHost> openCropPage(const QStringList& files, const QString& pinned = QString())
    {
        QStringList arguments = QStringList{QStringLiteral("videoeditor")} + files;
        QString program = QStringLiteral(VORLIN_SCREEN_HOST);
        if (!pinned.isEmpty()) {
            arguments = QStringList{QStringLiteral("-c"), pinned, program} + arguments;
            program = QStringLiteral("taskset");
        }
        auto host = std::make_unique<ScreenHost>(*session, program, arguments);
        if (!host->isReady())
            return host;
        const QRect crop = waitFor(*host, QStringLiteral("nav:CROP & ROTATE"));
        if (crop.isNull())
            return host;
        session->click(crop.center());
        waitFor(*host, QStringLiteral("BtnRotate90A"));
        return host;
    }

    // The widget's place once the host shows it, waiting up to 60 s; null if it never does.
    QRect waitFor(ScreenHost& host, const QString& name)
    {
        const QRect where = host.settledWhere(name, 60000);
        EXPECT_FALSE(where.isNull()) << "not shown: " << name.toStdString();
        return where;
    }

    std::unique_ptr<ScreenSession> session;
};

TEST_F(VideoEditorToolScreen, BeforeAVideoTheTrimStripShowsTheAddVideoPicture)
{
    std::unique_ptr<ScreenHost> host = openCropPage({});
    ASSERT_TRUE(host->isReady());
    const QRect empty = waitFor(*host, QStringLiteral("emptyPanel"));
    ASSERT_FALSE(empty.isNull());
    // The picture's frame and plus sign are drawn in the skin's teal, which nothing else there
    // uses: the caption is white on the dark panel.
    const QColor teal(0x54, 0xb1, 0xb8);
    int drawn = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (drawn = countWhere(session->grab(), empty, [&](const QColor& c) { return near(c, teal); })) > 40; },
        30000))
        << "the add-video picture is not shown (" << drawn << " pixels of its teal)";
    ScreenChecks::keep(session->grab(), QStringLiteral("videoeditor-add-video"));
}

TEST_F(VideoEditorToolScreen, TheCropPageShowsThePictureOnceDecodedOnTwoBusyCores)
{
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    MediaFixtures::VideoSpec shape;
    shape.frames = 60;
    shape.fps = 20;
    shape.size = QSize(640, 360);
    QString error;
    ASSERT_TRUE(MediaFixtures::makeVideo(clip, shape, &error)) << error.toStdString();

    // Two busy loops on the two cores the host is pinned to: the preview's threads get what
    // a loaded machine leaves them.
    const QString cores = twoCores();
    for (int n = 0; n < 2; ++n)
        session->start(QStringLiteral("taskset"),
                       {QStringLiteral("-c"), cores, QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("while :; do :; done")});
    std::unique_ptr<ScreenHost> host = openCropPage({clip}, cores);
    ASSERT_TRUE(host->isReady());
    const QRect import = waitFor(*host, QStringLiteral("clipPane_btnAddFile"));
    ASSERT_FALSE(import.isNull());
    session->click(import.center());

    // Nothing is played: the paused preview shows the picture as soon as it is decoded, under
    // the crop box.
    const QRect screen = waitFor(*host, QStringLiteral("previewScreen"));
    ASSERT_FALSE(screen.isNull());
    double shown = 0.0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (shown = shareWhere(session->grab(), screen, lit)) > 0.5; }, 90000))
        << "the preview stays dark: " << shown << " of it lit";
    EXPECT_FALSE(host->where(QStringLiteral("sizePanelContent")).isNull()) << "the crop box is not shown";
    ScreenChecks::keep(session->grab(), QStringLiteral("videoeditor-crop-busy"));
}

} // namespace
