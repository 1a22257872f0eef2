/*
 * Tests that edits made through the property pages change the picture the Timeline composes
 * without a rebuild. The fixture creates a 320x180 GL context through RenderContext, a
 * GLDisplayWidget on it, and a Timeline at 20 frames per second with 44100 Hz stereo sound. Items
 * are built into the timeline once. composed renders a frame and reads its framebuffer entry back
 * as an image, and engineObjects snapshots the timeline's existObects so each test can check that
 * the same objects survive the edits. The destructor builds an empty timeline before dropping it.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "PropertyTestSupport.h"
#include "RenderContext.h"
#include "editor/MCaptionProperty.h"
#include "editor/MEditor.h"
#include "editor/MMedialProperty.h"
#include "model/Frame.h"
#include "model/Timeline.h"
#include "project/MCaption.h"
#include "project/MItemData.h"
#include "project/MTimelineUtils.h"
#include "render/GLDisplayWidget.h"
#include "shell/MSlider.h"
#include "shell/MValueSliderBar.h"

// The property pages against the real engine: a timeline built from the items once, composed
// for the display widget, then edited through the pages only. Every edit must reach the
// composed picture through the item's own signals, with the same engine objects.

namespace {

// Output size of both the context and the timeline.
constexpr int kWidth = 320;
constexpr int kHeight = 180;

class LivePropertyEdits : public ::testing::Test
{
protected:
    // Members initialize in declaration order: m_format, then the context, the display on the
    // context's widget, and the timeline on the display. That order is what lets each constructor
    // argument already exist.
    LivePropertyEdits()
        : m_context(QSize(kWidth, kHeight))
        , m_display(std::make_unique<GLDisplayWidget>(m_format, &m_context.widget()))
        , m_timeline(std::make_unique<Timeline>(m_display.get(), kWidth, kHeight, Fraction(20, 1), 44100, 2,
                                                CHANNEL_LAYOUT_STEREO))
    {
        // Makes the context current before any GL work runs.
        m_context.widget().makeCurrent();
        m_caption.rootDir = m_dir.path() + QStringLiteral("/mcatpion/");
        m_caption.folder = QStringLiteral("plain");
        m_caption.video = QStringLiteral("plain.mp4"); // a caption without template video
    }

    ~LivePropertyEdits() override
    {
        // Empties the timeline while the display and context still exist. The members are then
        // destroyed in reverse order, and m_owner deletes the items it parents.
        MTimelineUtils::buildTimeline({}, m_timeline.get(), false, 0);
        m_timeline.reset();
    }

    // A 2 s picture item on the main track: red left half, blue right half, 16:9.
    MItemData* pictureItem()
    {
        // Blue everywhere, then red for x below 160, so (40, 90) lies in the red half.
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(QColor(40, 40, 200));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() / 2; ++x)
                image.setPixelColor(x, y, QColor(200, 40, 40));
        const QString file = m_dir.filePath(QStringLiteral("halves.png"));
        EXPECT_TRUE(image.save(file));
        // Parented to m_owner, which deletes the item when the fixture ends.
        auto* item = new MItemData(&m_owner);
        item->itemtype = ItemTypeVideo;
        item->id = QStringLiteral("picture");
        item->imageFiles << file;
        item->imageWidth = 320;
        item->imageHeight = 180;
        item->endtime = item->max_duration = 2000;
        return item;
    }

    MItemData* captionItem(const QString& text)
    {
        auto* item = new MItemData(&m_owner);
        item->itemtype = ItemTypeCaption;
        item->id = QStringLiteral("caption");
        item->timelineLayer = 30;
        item->endtime = item->max_duration = 2000;
        item->tag = &m_caption;
        // An ASS script with one dialogue line from 0 to 5 s whose last field carries the text.
        // brightPixels relies on the Default style's white primary colour.
        item->assContent =
            QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: 720\r\n\r\n"
                           "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                           "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
                           "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, "
                           "Encoding\r\nStyle: Default,DejaVu Sans,120,&H00FFFFFF,&H00FFFFFF,&H00000000,"
                           "&H00000000,0,0,0,0,100,100,0,0,1,2,0,5,10,10,10,1\r\n\r\n[Events]\r\nFormat: Layer, "
                           "Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
                           "Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0,0,0,,%1\r\n")
                .arg(text);
        return item;
    }

    void build(const QList<MItemData*>& items) { MTimelineUtils::buildTimeline(items, m_timeline.get(), false, 2000); }

    QImage composed(long long number)
    {
        // Frame 5 at 20 frames per second is 0.25 s, inside the 2 s items.
        const std::shared_ptr<Frame> frame = m_timeline->GetFrame(number);
        // A frame without a framebuffer entry gives a null image, which the tests assert against.
        if (!frame || frame->fbo_idx < 0)
            return {};
        m_context.widget().makeCurrent();
        return m_context.readEntry(frame->fbo_idx);
    }

    QList<OvObject*> engineObjects() const
    {
        QList<OvObject*> objects;
        for (OvObject* object : m_timeline->existObects)
            objects << object;
        return objects;
    }

    // Counts pixels with grey and alpha both above 200, that is, light, opaque text.
    static int brightPixels(const QImage& picture)
    {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) > 200 && qAlpha(picture.pixel(x, y)) > 200)
                    ++count;
        return count;
    }

    QGLFormat m_format = QGLFormat::defaultFormat();
    RenderContext m_context;
    std::unique_ptr<GLDisplayWidget> m_display;
    std::unique_ptr<Timeline> m_timeline;
    QTemporaryDir m_dir;
    QObject m_owner;
    MCaption m_caption;
};

} // namespace

TEST_F(LivePropertyEdits, BrightnessAndRotationReachTheComposedPicture)
{
    MItemData* item = pictureItem();
    build({item});
    const QList<OvObject*> objects = engineObjects();
    const QImage before = composed(5);
    ASSERT_FALSE(before.isNull());
    const QColor left = before.pixelColor(40, 90);
    // Checks that the sample really comes from the red half before any edit.
    ASSERT_GT(left.red(), 150);

    MMedialProperty page(nullptr);
    page.resize(1100, 600);
    page.show();
    page.setImageData(item, TraceTypeMain, 0);
    // Drags the brightness slider to 80, and the item must take the value before the picture is
    // checked.
    dragSliderTo(page.brightnessBar->slider(), 80);
    ASSERT_EQ(item->brightness, 80);
    const QImage brighter = composed(5);
    ASSERT_FALSE(brighter.isNull());
    const QColor lifted = brighter.pixelColor(40, 90);
    // Brightness must add at least 40 to green plus blue at the same pixel.
    EXPECT_GT(lifted.green() + lifted.blue(), left.green() + left.blue() + 40)
        << "brightness lifts the dark channels of the red half";

    QTest::mouseClick(page.flipHButton, Qt::LeftButton);
    const QImage mirrored = composed(5);
    ASSERT_FALSE(mirrored.isNull());
    const QColor nowLeft = mirrored.pixelColor(40, 90);
    // After the horizontal flip, the same pixel shows the former right half.
    EXPECT_GT(nowLeft.blue(), nowLeft.red()) << "the blue half is on the left after the mirror";
    // Compares the object lists in order, so any rebuilt or reordered object fails.
    EXPECT_EQ(engineObjects(), objects) << "the edits reuse the engine objects of the build";
}

TEST_F(LivePropertyEdits, EditingACaptionLineRedrawsTheText)
{
    MItemData* caption = captionItem(QStringLiteral("Hi"));
    build({caption});
    const QList<OvObject*> objects = engineObjects();
    const QImage before = composed(5);
    ASSERT_FALSE(before.isNull());
    const int textBefore = brightPixels(before);
    ASSERT_GT(textBefore, 0) << "the caption shows";

    MCaptionProperty page(nullptr);
    page.resize(1100, 600);
    page.show();
    // What the editor window does with an announced script.
    QObject::connect(&page, &MCaptionProperty::onTextChanged, [caption](const QString& text) {
        caption->assContent = text;
        emit caption->valuedChanged(QStringLiteral("ass"));
    });
    page.setImageData(caption, TraceTypeText);
    // Ctrl+End moves to the end of the script, and the typed text must join the dialogue text as
    // HiWWW.
    QTest::keyClick(page.editor->textEdit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(page.editor->textEdit, QStringLiteral("WWW"));
    ASSERT_TRUE(caption->assContent.contains(QStringLiteral("HiWWW")));

    const QImage after = composed(5);
    ASSERT_FALSE(after.isNull());
    // Three more letters must add at least 50 bright pixels.
    EXPECT_GT(brightPixels(after), textBefore + 50) << "the longer line draws more text";
    EXPECT_EQ(engineObjects(), objects);
}
