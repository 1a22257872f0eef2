// Texts and links are readable: each stands at least 4.5:1 against what lies behind it, as
// measured in the frame buffer of a display of the test's own.
#include <gtest/gtest.h>

#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

#include "MediaFixtures.h"
#include "ScreenChecks.h"
#include "ScreenHost.h"
#include "ScreenSession.h"

namespace {

constexpr double kReadable = 4.5;

double luminance(const QColor& c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text as the screen shows it: the most common colour of its box is its background, and
// the pixel that stands out most from that is its ink (a glyph's stem or a link's underline
// is drawn in the text's own colour; only edges are blended).
struct Measured {
    QColor background;
    QColor ink;
    double ratio = 0.0;
};

Measured measure(const QImage& shot, const QRect& box)
{
    const QRect r = box & shot.rect();
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000];
    }
    Measured m;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            m.background = QColor(it.key());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(QColor(it.key()), m.background);
        if (ratio > m.ratio) {
            m.ratio = ratio;
            m.ink = QColor(it.key());
        }
    }
    return m;
}

// The boxes of the text lines and words in `area`: runs of rows that differ from `background`,
// split where a gap of more than `gap` columns differs from it nowhere.
QList<QRect> textBoxes(const QImage& shot, const QRect& area, const QColor& background, int gap = 10)
{
    const auto ink = [&](int x, int y) { return contrast(shot.pixelColor(x, y), background) > 1.2; };
    QList<QRect> boxes;
    int top = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        bool any = false;
        for (int x = area.left(); y <= area.bottom() && x <= area.right() && !any; ++x)
            any = ink(x, y);
        if (any && top < 0)
            top = y;
        if (any || top < 0)
            continue;
        int left = -1;
        int lastInk = -1;
        for (int x = area.left(); x <= area.right() + gap + 1; ++x) {
            bool column = false;
            for (int row = top; x <= area.right() && row < y && !column; ++row)
                column = ink(x, row);
            if (column) {
                if (left < 0)
                    left = x;
                lastInk = x;
            } else if (left >= 0 && x - lastInk > gap) {
                boxes << QRect(QPoint(left, top), QPoint(lastInk, y - 1)).adjusted(-2, -2, 2, 2);
                left = -1;
            }
        }
        top = -1;
    }
    return boxes;
}

class ReadableText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = std::make_unique<ScreenSession>(ScreenSession::Desktop::Composited);
        ASSERT_TRUE(session->isReady()) << session->error().toStdString();
    }

    QRect waitFor(ScreenHost& host, const QString& name)
    {
        const QRect where = host.settledWhere(name, 60000);
        EXPECT_FALSE(where.isNull()) << "not shown: " << name.toStdString();
        return where;
    }

    std::unique_ptr<ScreenSession> session;
};

TEST_F(ReadableText, TheSelectedClipsStartAndEndTimes)
{
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    MediaFixtures::VideoSpec shape;
    shape.frames = 40;
    shape.fps = 20;
    QString error;
    ASSERT_TRUE(MediaFixtures::makeVideo(clip, shape, &error)) << error.toStdString();
    ScreenHost host(*session, QStringLiteral(VORLIN_SCREEN_HOST), {QStringLiteral("videoeditor"), clip});
    ASSERT_TRUE(host.isReady());
    const QRect trim = waitFor(host, QStringLiteral("nav:TRIM VIDEO"));
    ASSERT_FALSE(trim.isNull());
    session->click(trim.center());
    const QRect import = waitFor(host, QStringLiteral("clipPane_btnAddFile"));
    ASSERT_FALSE(import.isNull());
    session->click(import.center());

    // The new clip's tile is selected; its time boxes show their text left of the arrows.
    for (const QString& name : {QStringLiteral("MListViewItemStart"), QStringLiteral("MListViewItemEnd")}) {
        const QRect box = waitFor(host, name);
        ASSERT_FALSE(box.isNull()) << name.toStdString();
        const QRect text = box.adjusted(2, 2, -14, -2);
        Measured m;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (m = measure(session->grab(), text)).ratio >= kReadable; }, 10000))
            << name.toStdString() << ": " << m.ink.name().toStdString() << " on " << m.background.name().toStdString()
            << " is " << m.ratio << ":1";
    }
    ScreenChecks::keep(session->grab(), QStringLiteral("readable-clip-times"));
}

TEST_F(ReadableText, EveryTextAndLinkOfTheAboutBox)
{
    ScreenHost host(*session, QStringLiteral(VORLIN_SCREEN_HOST), {QStringLiteral("wizard")});
    ASSERT_TRUE(host.isReady());
    const QRect help = waitFor(host, QStringLiteral("toolbtnSetting"));
    ASSERT_FALSE(help.isNull());
    session->click(help.center());
    QTest::qWait(500);
    // The help menu's "&About us".
    session->xdotool({QStringLiteral("key"), QStringLiteral("a")});
    const QString about = session->findWindow(QStringLiteral("^About "), host.pid(), 30000);
    ASSERT_FALSE(about.isEmpty()) << "the About box is not shown";
    QRect window;
    ASSERT_TRUE(ScreenChecks::waitForPaintedWindow(*session, QStringLiteral("^About "), host.pid(), 30000, &window));
    QTest::qWait(500);
    const QImage shot = session->grab();
    ScreenChecks::keep(shot, QStringLiteral("readable-about"));

    // Below the title bar and inside the border: every text, each word group on its own.
    const QRect body = window.adjusted(4, 36, -4, -4);
    const QColor background = measure(shot, body).background;
    const QList<QRect> boxes = textBoxes(shot, body, background);
    EXPECT_GE(boxes.size(), 9) << "four captions, a version, three links, a notice and a button";
    for (const QRect& box : boxes) {
        if (box.height() < 8)
            continue; // a rule, not a text
        const Measured m = measure(shot, box);
        EXPECT_GE(m.ratio, kReadable) << "the text at " << box.x() - window.x() << "," << box.y() - window.y()
                                      << " " << box.width() << "x" << box.height() << ": "
                                      << m.ink.name().toStdString() << " on " << m.background.name().toStdString();
    }
}

} // namespace
