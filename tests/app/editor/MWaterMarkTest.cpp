/*
 * Tests the watermark widget, a 100x50 mark placed at (150, 100) on a 400x300 host. The drag
 * helper sends a press, a single move with the left button held, and a release. EventCounter
 * filters on the host to see which events pass through. The tests cover the default look, drags
 * clamped to the host's edges, applying text and picture records (style sheet, size, opacity), the
 * close button shown on hover that emits removeMe, and a double-click that opens the settings
 * dialog, whose edits apply live. withOpacity is also tested on its own, with no widget.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "PropertyTestSupport.h"
#include "editor/MWaterMark.h"
#include "editor/MWaterMarkSetting.h"

namespace {

// Counts the mouse events of one kind that reach a widget.
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type)
        : m_type(type)
    {
    }

    int count = 0;

protected:
    // Returns false so the counted event still reaches its target; counting never blocks it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

class WaterMark : public ::testing::Test
{
protected:
    WaterMark()
    {
        // With a 100x50 mark, these sizes keep the mark's top-left between (0, 0) and (300, 250).
        host.resize(400, 300);
        mark = new MWaterMark(100, 50, &host);
        mark->move(150, 100);
        host.show();
        // The wait allows up to 30 s for the host window to be exposed before mouse events are
        // sent.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host, 30000));
    }

    // A left-button drag inside the watermark by (dx, dy).
    void drag(int dx, int dy)
    {
        // (10, 10) lies inside the 100x50 mark, so the press lands on it.
        const QPoint press(10, 10);
        QTest::mousePress(mark, Qt::LeftButton, Qt::NoModifier, press);
        const QPoint to = press + QPoint(dx, dy);
        // The move carries LeftButton among its held buttons but NoButton as its own button, as a
        // move during a held press does; the global position comes from mapToGlobal.
        QMouseEvent move(QEvent::MouseMove, to, mark->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mark, &move);
        QTest::mouseRelease(mark, Qt::LeftButton, Qt::NoModifier, to);
    }

    QWidget host;
    // The mark is a child of host, so it is deleted with it.
    MWaterMark* mark;
};

} // namespace

TEST_F(WaterMark, StartsAsAHiddenCloseButtonOverTheDefaultText)
{
    EXPECT_EQ(mark->objectName(), QStringLiteral("MWaterMark"));
    EXPECT_EQ(mark->label->objectName(), QStringLiteral("txtWaterMark"));
    EXPECT_EQ(mark->label->text(), QStringLiteral("WaterMark"));
    EXPECT_EQ(mark->closeButton->objectName(), QStringLiteral("btnImgCloseOnItem"));
    EXPECT_EQ(mark->closeButton->size(), QSize(16, 16));
    EXPECT_FALSE(mark->closeButton->isVisible());
    EXPECT_EQ(mark->toolTip(), QStringLiteral("Double click to edit"));
    EXPECT_EQ(mark->getWaterMarkInfo()->text, QStringLiteral("WaterMark"));
    // The video length given here becomes the record's end time.
    mark->setVideoInfo(12345);
    EXPECT_EQ(mark->getWaterMarkInfo()->endTime, 12345);
}

TEST_F(WaterMark, DragsStopAtEveryEdgeOfTheParent)
{
    // Inside: (150+20, 100-30) = (170, 70). The left and top edges clamp to 0. Right: 150+900
    // clamps to 400-100 = 300. Bottom: 100+900 clamps to 300-50 = 250.
    const struct {
        const char* name;
        QPoint by;
        QPoint at;
    } cases[] = {
        {"inside", {20, -30}, {170, 70}},
        {"past the left edge", {-500, 0}, {0, 100}},
        {"past the top edge", {0, -500}, {150, 0}},
        {"past the right edge", {900, 0}, {300, 100}},
        {"past the bottom edge", {0, 900}, {150, 250}},
    };
    for (const auto& c : cases) {
        // Each case starts from the same place.
        mark->move(150, 100);
        QSignalSpy changed(mark, &MWaterMark::contentChanged);
        drag(c.by.x(), c.by.y());
        EXPECT_EQ(mark->pos(), c.at) << c.name;
        // Even a clamped drag emits exactly one contentChanged.
        EXPECT_EQ(changed.count(), 1) << c.name;
        EXPECT_FALSE(mark->dragging) << c.name;
    }
}

TEST_F(WaterMark, DragEventsAlsoReachTheParent)
{
    EventCounter presses(QEvent::MouseButtonPress);
    EventCounter moves(QEvent::MouseMove);
    // Both filters sit on the host, so they count what the mark passes up: one press and one move
    // per drag.
    host.installEventFilter(&presses);
    host.installEventFilter(&moves);
    drag(5, 5);
    EXPECT_EQ(presses.count, 1);
    EXPECT_EQ(moves.count, 1);
}

TEST_F(WaterMark, MovesWithoutAPressDoNothing)
{
    // No button is held and there was no press, so the mark must stay where it is.
    QMouseEvent move(QEvent::MouseMove, QPoint(60, 30), mark->mapToGlobal(QPoint(60, 30)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(mark, &move);
    EXPECT_EQ(mark->pos(), QPoint(150, 100));
}

TEST_F(WaterMark, TextSettingsGiveTheColourRuleAndTheTextSize)
{
    MWaterMarkInfo record;
    record.text = QStringLiteral("Sample text");
    record.fontFamily = QStringLiteral("DejaVu Sans");
    record.fontSize = 14;
    record.transparence = 30;
    QSignalSpy changed(mark, &MWaterMark::contentChanged);
    mark->applyInfo(record);

    QFont font(QStringLiteral("DejaVu Sans"), 14);
    // The expected size is measured with this font, so the widget must measure its text with the
    // same family, size and weight.
    font.setWeight(50);
    const QFontMetrics metrics(font);
    // A transparence of 30 gives 70% alpha, and a colour, border, family and size in pt make up
    // the label's whole style sheet.
    EXPECT_EQ(mark->label->styleSheet(),
              QStringLiteral("color:rgba(255,255,255,70%);border:1px dashed rgb(255,255,255);"
                             "font-family:DejaVu Sans;font-size:14pt;"));
    mark->label->ensurePolished();
    const QColor shown = mark->label->palette().color(QPalette::WindowText);
    EXPECT_EQ(shown.rgb(), QColor(Qt::white).rgb());
    // 70% of 255 is 178.5, hence 178 within 1.
    EXPECT_NEAR(shown.alpha(), 178, 1) << "the style sheet's colour and transparency reach the label";
    // The width is the text's advance plus 30, and the height is the font's line height plus 20.
    EXPECT_EQ(mark->size(), QSize(metrics.horizontalAdvance(record.text) + 30, metrics.height() + 20));
    EXPECT_EQ(mark->label->text(), QStringLiteral("Sample text"));
    EXPECT_EQ(mark->getWaterMarkInfo()->transparence, 30);
    // The record takes its position from where the mark currently stands.
    EXPECT_EQ(mark->getWaterMarkInfo()->posX, 150);
    EXPECT_EQ(changed.count(), 1);
}

TEST(WaterMarkOpacity, FullAndNoTransparency)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50, 255));
    const QPixmap picture = QPixmap::fromImage(image);

    // The factor is (100 - transparence) / 100: transparence 0 leaves the pixels unchanged, 100
    // gives alpha 0, and 0.5 turns alpha 255 into about 127.
    const QImage unchanged = MWaterMark::withOpacity(picture, (100 - 0) / 100.0).toImage();
    const QImage invisible = MWaterMark::withOpacity(picture, (100 - 100) / 100.0).toImage();
    const QImage half = MWaterMark::withOpacity(picture, 0.5).toImage();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(unchanged.pixelColor(x, y), QColor(200, 100, 50, 255));
            EXPECT_EQ(invisible.pixelColor(x, y).alpha(), 0);
            EXPECT_NEAR(half.pixelColor(x, y).alpha(), 127, 1);
        }
}

TEST_F(WaterMark, PictureSettingsAndAnUnreadablePicture)
{
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("mark.png"));
    ASSERT_TRUE(image.save(file));

    MWaterMarkInfo record;
    record.imageFile = file;
    // A transparence of 100 gives opacity 0, so the red pixel checked below has alpha 0.
    record.transparence = 100;
    const QSize before = mark->size();
    mark->applyInfo(record);
    // Unlike text, a picture does not resize the widget.
    EXPECT_EQ(mark->size(), before) << "a picture keeps the widget's size";
    EXPECT_TRUE(mark->label->text().isEmpty());
    EXPECT_EQ(mark->picture.toImage().pixelColor(3, 3).alpha(), 0);

    // The file does not exist, so the picture is null while the record still keeps the path.
    record.imageFile = dir.filePath(QStringLiteral("missing.png"));
    mark->applyInfo(record);
    EXPECT_TRUE(mark->picture.isNull());
    mark->label->repaint(); // paints nothing and does not fail
    EXPECT_EQ(mark->getWaterMarkInfo()->imageFile, record.imageFile);
}

TEST_F(WaterMark, CloseButtonShowsOnHoverAndAsksToBeRemoved)
{
    // Entering shows the close button.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(mark, &enter);
    EXPECT_TRUE(mark->closeButton->isVisible());
    QSignalSpy removed(mark, &MWaterMark::removeMe);
    QTest::mouseClick(mark->closeButton, Qt::LeftButton);
    // The click hides the mark and emits removeMe with a QPointer to the mark itself.
    EXPECT_FALSE(mark->isVisible());
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).value<QPointer<MWaterMark>>().data(), mark);

    QEvent leave(QEvent::Leave);
    // Leaving hides the close button again.
    QApplication::sendEvent(mark, &leave);
    EXPECT_FALSE(mark->closeButton->isVisible());
}

TEST_F(WaterMark, DoubleClickEditsThroughTheSettingsDialog)
{
    // getWaterMarkInfo returns the mark's own record, so this value must reach the dialog.
    mark->getWaterMarkInfo()->transparence = 40;
    bool seen = false;
    // Inside the dialog, the checks confirm that the mark's record was loaded, then the text is
    // edited and the dialog is cancelled.
    whenDialogShows<MWaterMarkSetting>([&](MWaterMarkSetting* dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("WaterMaker Setting"));
        EXPECT_TRUE(dialog->textCheck->isChecked());
        EXPECT_EQ(dialog->textEdit->text(), QStringLiteral("WaterMark"));
        EXPECT_EQ(dialog->info.transparence, 40);
        dialog->textEdit->setText(QStringLiteral("Mine"));
        dialog->cancelButton()->click();
    });
    QTest::mouseDClick(mark, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(seen);
    // Cancel does not undo an edit that was already applied.
    EXPECT_EQ(mark->label->text(), QStringLiteral("Mine")) << "edits apply while the dialog is open";
    EXPECT_EQ(mark->getWaterMarkInfo()->text, QStringLiteral("Mine"));
}
