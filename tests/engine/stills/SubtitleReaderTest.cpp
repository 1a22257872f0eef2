/*
 * Checks caption rendering at three levels: the pure helpers that turn frame numbers into
 * milliseconds and blend one coverage bitmap onto an RGBA canvas, the format checks of a libass
 * context, and SubtitleReader registered on the fixture's timeline. Reader tests load a generated
 * script or a test data file with Initial, call GetFrame, read the pool picture back through the
 * fixture and count pixels with nonzero alpha. Each reader is registered under its own key, so the
 * fixture's teardown removes it. The last tests compare a reader that steps through every frame
 * with fresh readers, so reused pictures must match full redraws.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
}

#include "FFmpegLogCapture.h"
#include "LogCapture.h"
#include "StillsFixture.h"
#include "model/ObjectKey.h"
#include "readers/AssContext.h"
#include "readers/SubtitleReader.h"
#include "render/GLHiddenWidget.h"

// Captions: the frame-to-time rule, the blend of one libass image onto the canvas, and the
// reader drawing vector and text captions, read back from the pool.

namespace {

// Matches PlayResX and PlayResY in the script, so script coordinates land on canvas pixels one for
// one.
const QSize kCanvas(320, 180);

// A script authored for the 320 x 180 canvas whose events follow; the default style is red
// DejaVu Sans without outline or shadow, anchored at its top left.
QByteArray script(const QByteArray& events, const QByteArray& font = "DejaVu Sans")
{
    // Only the font name varies. The events are appended after the Events format line, so each
    // event line must end in a newline.
    return "[Script Info]\n"
           "ScriptType: v4.00+\n"
           "PlayResX: 320\n"
           "PlayResY: 180\n"
           "ScaledBorderAndShadow: yes\n"
           "\n"
           "[V4+ Styles]\n"
           "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
           "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
           "MarginL, MarginR, MarginV, Encoding\n"
           "Style: Default,"
           + font
           + ",40,&H000000FF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,0,0,7,0,0,0,1\n"
             "\n"
             "[Events]\n"
             "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
           + events;
}

// An 80 x 40 box drawn at (100, 50) from 1 s to 2 s: no glyph, so no font is needed.
QByteArray boxEvent(int x = 100, int y = 50)
{
    // The arguments fill \pos, so the box covers columns x to x + 79 and rows y to y + 39. With
    // the defaults that is QRect(100, 50, 80, 40), the rectangle the reader tests count.
    return QStringLiteral("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\pos(%1,%2)\\p1}m 0 0 l 80 0 80 40 0 40{\\p0}\n")
        .arg(x)
        .arg(y)
        .toUtf8();
}

// Gives an empty array when the file cannot be opened, which callers turn into a failed assertion
// or a failed Initial.
QByteArray readTestScript(const char* name)
{
    QFile file(QStringLiteral(VORLIN_SUBTITLE_TESTDATA "/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts pixels with any alpha inside the rectangle, edges included. The canvas starts
// transparent, so the count is the number of pixels a caption touched.
int drawnPixels(const QImage& image, const QRect& area)
{
    int drawn = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            drawn += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    return drawn;
}

class Captions : public StillsFixture
{
protected:
    Captions()
        : StillsFixture(kCanvas)
    {
    }

    // Creates the reader through the registry under the timeline and the given key. Because
    // existed must come back false, readers in one test need distinct keys.
    SubtitleReader* registered(const QString& key = QStringLiteral("caption_reader"))
    {
        bool existed = true;
        SubtitleReader* reader = SubtitleReader::NewObject(ObjectKey{&m_timeline, key}, existed);
        EXPECT_FALSE(existed);
        return reader;
    }

    // Takes the script by value so its buffer stays alive for the whole Initial call, which
    // receives only a pointer and a length.
    static int initial(SubtitleReader& reader, QByteArray text, const QString& fonts = QStringLiteral("./fonts"))
    {
        return reader.Initial(fonts, text.data(), text.size());
    }

    // Gives a null image when GetFrame returns no frame or returns a frame without a pool entry.
    QImage frameAt(SubtitleReader& reader, long long number) { return picture(reader.GetFrame(number)); }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Pure rules

TEST(CaptionTime, FrameNumbersBecomeTruncatedMilliseconds)
{
    struct Case {
        long long frame;
        int num;
        int den;
        int64_t ms;
    };
    // The expected values follow (frame - 1) × 1000 × den / num, truncated. For example, frame
    // 30000 at 2997/100 gives 29999 × 100000 / 2997 = 1000967.6, which becomes 1000967. Frame
    // numbers below 1 and zero or negative rates all give 0.
    const Case cases[] = {
        {1, 20, 1, 0},          {21, 20, 1, 1000},   {30000, 2997, 100, 1000967}, {2, 30000, 1001, 33},
        {0, 25, 1, 0},          {-7, 25, 1, 0},      {3751, 25, 1, 150000},       {2, 0, 1, 0},
        {2, 25, 0, 0},          {2, -25, 1, 0},
        {2147483647LL, 30000, 1001, 71654370988LL}, // no overflow on the largest frame number libass sees
    };
    for (const Case& c : cases)
        EXPECT_EQ(subtitles_frame_time(c.frame, c.num, c.den), c.ms) << c.frame << " at " << c.num << "/" << c.den;
}

TEST(CaptionBlend, OneImageBlendsWithTheFixedPointArithmetic)
{
    struct Case {
        const char* label;
        uint8_t old[4];
        uint8_t coverage;
        uint32_t colour; // libass order: R, G, B, transparency
        uint8_t expected[4];
    };
    // The exact byte equality pins the rounding of the fixed-point formula. Zero coverage, or a
    // colour whose transparency byte is FF, must leave the old pixel untouched.
    const Case cases[] = {
        {"opaque full coverage over black", {0, 0, 0, 0}, 255, 0x11EE7F00, {0x11, 0xEE, 0x7F, 255}},
        {"opaque full coverage over white", {255, 255, 255, 255}, 255, 0x00010200, {0, 1, 2, 255}},
        {"opaque full coverage over colour", {9, 200, 77, 128}, 255, 0xFEFF0100, {254, 255, 1, 255}},
        {"fully transparent colour draws nothing", {9, 200, 77, 128}, 255, 0xFF0000FF, {9, 200, 77, 128}},
        {"no coverage draws nothing", {9, 200, 77, 128}, 0, 0xFF000000, {9, 200, 77, 128}},
        {"half coverage on the transparent canvas", {0, 0, 0, 0}, 128, 0xFFFFFF00, {128, 128, 128, 128}},
        {"half coverage of red on the transparent canvas", {0, 0, 0, 0}, 128, 0xFF000000, {128, 0, 0, 128}},
        {"half-transparent colour on the transparent canvas", {0, 0, 0, 0}, 255, 0xFFFFFF80, {127, 127, 127, 63}},
        {"half-transparent colour over white", {255, 255, 255, 255}, 255, 0x00000080, {128, 128, 128, 192}},
    };
    for (const Case& c : cases) {
        uint8_t pixel[4] = {c.old[0], c.old[1], c.old[2], c.old[3]};
        // A 1 × 1 canvas with a 4-byte stride, blended with a 1 × 1 coverage bitmap of stride 1
        // placed at (0, 0).
        blendCaptionBitmap(pixel, 4, 1, 1, &c.coverage, 1, 1, 1, 0, 0, c.colour);
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(pixel[channel], c.expected[channel]) << c.label << ", channel " << channel;
    }
}

TEST(CaptionBlend, FullCoverageOfAnOpaqueColourGivesExactlyThatColourOverAnything)
{
    const int values[] = {0, 1, 2, 127, 128, 253, 254, 255};
    const uint8_t full = 255;
    // Every pairing of old and source values, including the extremes and their neighbours, must
    // give exactly the source colour with alpha 255, so no rounding leaves a trace of the old
    // pixel.
    for (int old : values) {
        for (int source : values) {
            uint8_t pixel[4] = {static_cast<uint8_t>(old), static_cast<uint8_t>(old), static_cast<uint8_t>(old),
                                static_cast<uint8_t>(old)};
            // Red and green take the source value, while blue and the transparency byte stay 0, so
            // the colour is fully opaque.
            const uint32_t colour = static_cast<uint32_t>(source) << 24 | static_cast<uint32_t>(source) << 16;
            blendCaptionBitmap(pixel, 4, 1, 1, &full, 1, 1, 1, 0, 0, colour);
            EXPECT_EQ(pixel[0], source) << old << " " << source;
            EXPECT_EQ(pixel[1], source) << old << " " << source;
            EXPECT_EQ(pixel[2], 0) << old << " " << source;
            EXPECT_EQ(pixel[3], 255) << old << " " << source;
        }
    }
}

TEST(CaptionBlend, ImagesAreClippedToTheCanvasAndReadAtTheMatchingOffset)
{
    // A 4 x 3 bitmap (rows 6 bytes apart) whose covered cells spell out their own position:
    // cell (x, y) is covered when (x + 2y) is odd.
    constexpr int kBitmapWidth = 4;
    constexpr int kBitmapHeight = 3;
    // The stride is wider than the bitmap, so bytes 4 and 5 of each row are padding and stay zero.
    constexpr int kStride = 6;
    uint8_t bitmap[kStride * kBitmapHeight] = {};
    for (int y = 0; y < kBitmapHeight; ++y)
        for (int x = 0; x < kBitmapWidth; ++x)
            bitmap[y * kStride + x] = (x + 2 * y) % 2 ? 255 : 0;

    struct Case {
        int x;
        int y;
    };
    // These offsets place the bitmap inside the 5 × 5 canvas, across each edge, and wholly outside
    // it to the right, below, left and above.
    const Case cases[] = {{0, 0}, {-2, -1}, {3, 2}, {-1, 3}, {5, 0}, {0, 5}, {-4, 0}, {0, -3}, {1, -2}};
    constexpr int kSize = 5;
    for (const Case& c : cases) {
        uint8_t canvas[kSize * kSize * 4] = {};
        // The colour is opaque green, so only channel 1 and alpha change; checking those two
        // channels shows which cells were drawn.
        blendCaptionBitmap(canvas, kSize * 4, kSize, kSize, bitmap, kStride, kBitmapWidth, kBitmapHeight, c.x, c.y,
                           0x00FF0000);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Canvas pixel (x, y) corresponds to bitmap cell (x - c.x, y - c.y). With the
                // bitmap at (-2, -1), for example, canvas pixel (0, 0) must show cell (2, 1).
                const int bx = x - c.x;
                const int by = y - c.y;
                const bool inside = bx >= 0 && bx < kBitmapWidth && by >= 0 && by < kBitmapHeight;
                const uint8_t expected = inside && bitmap[by * kStride + bx] ? 255 : 0;
                EXPECT_EQ(canvas[(y * kSize + x) * 4 + 1], expected)
                    << "image at " << c.x << "," << c.y << " pixel " << x << "," << y;
                EXPECT_EQ(canvas[(y * kSize + x) * 4 + 3], expected)
                    << "image at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(CaptionContext, ConfigurationRefusesCanvasesThatAreNotPackedRgba)
{
    AssContext context{};
    QByteArray text = script(boxEvent());
    ASSERT_EQ(subtitles_init_ass(&context, nullptr, text.data(), text.size(), 0, 0), 0);
    // Only packed RGBA is accepted; a planar YUV format is refused with ENOSYS.
    EXPECT_EQ(subtitles_config_input(&context, AV_PIX_FMT_YUV420P, 320, 180), AVERROR(ENOSYS));

    // An unconfigured context draws nothing onto a frame of another format.
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 320;
    frame->height = 180;
    ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
    EXPECT_LT(subtitles_filter_frame(&context, frame, 30, 25, 1), 0);
    av_frame_free(&frame);

    // The same context still accepts RGBA after the refusal, so a refused format leaves it usable.
    EXPECT_EQ(subtitles_config_input(&context, AV_PIX_FMT_RGBA, 320, 180), 0);
    subtitles_uninit(&context);
    EXPECT_EQ(context.library, nullptr);
    EXPECT_EQ(context.renderer, nullptr);
    EXPECT_EQ(context.track, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The reader

TEST_F(Captions, VectorBoxIsDrawnOnlyInsideItsBoxAndOnlyDuringItsEvent)
{
    SubtitleReader* reader = registered();
    ASSERT_NE(reader, nullptr);
    // Initial leaves state 1, meaning a script is loaded but nothing is drawn yet. Drawing the
    // frames below moves the state to 2.
    ASSERT_EQ(initial(*reader, script(boxEvent())), 0);
    EXPECT_TRUE(reader->IsOpen());
    EXPECT_TRUE(reader->info.has_single_image);
    EXPECT_EQ(reader->m_initState, 1);
    EXPECT_EQ(reader->m_bufferWidth, 320);
    EXPECT_EQ(reader->m_bufferHeight, 180);
    EXPECT_EQ(reader->Name(), "SubtitleReader");
    // A caption reader gives no audio.
    EXPECT_EQ(reader->GetAudioFrame(26), nullptr);

    // 25 fps: frame 26 is at 1000 ms, frame 50 at 1960 ms, frame 51 at 2000 ms (the end).
    struct Case {
        long long frame;
        bool shown;
    };
    // Frame 25 is at 960 ms, before the event. Frame 51 falls exactly on the end time and is not
    // shown, so the end is exclusive.
    const Case cases[] = {{1, false}, {25, false}, {26, true}, {50, true}, {51, false}};
    for (const Case& c : cases) {
        const QImage shown = frameAt(*reader, c.frame);
        ASSERT_EQ(shown.size(), kCanvas) << c.frame;
        if (c.shown) {
            // Points near the centre and near two opposite corners of the box (columns 100 to 179,
            // rows 50 to 89) must be opaque red within a distance of 1.
            EXPECT_LE(colourDistance(shown.pixelColor(140, 70), QColor(255, 0, 0, 255)), 1) << c.frame;
            EXPECT_LE(colourDistance(shown.pixelColor(101, 51), QColor(255, 0, 0, 255)), 1) << c.frame;
            EXPECT_LE(colourDistance(shown.pixelColor(178, 88), QColor(255, 0, 0, 255)), 1) << c.frame;
        }
        EXPECT_EQ(drawnPixels(shown, QRect(100, 50, 80, 40)), c.shown ? 80 * 40 : 0) << c.frame;
        // The count over the whole canvas must equal the count inside the box, so nothing is drawn
        // outside it.
        EXPECT_EQ(drawnPixels(shown, QRect(QPoint(0, 0), kCanvas)), c.shown ? 80 * 40 : 0) << c.frame;
    }
    EXPECT_EQ(reader->m_initState, 2);
}

TEST_F(Captions, TextCaptionIsRenderedWithAnInstalledFont)
{
    SubtitleReader* reader = registered();
    const QByteArray event = "Dialogue: 0,0:00:00.00,0:00:05.00,Default,,0,0,0,,{\\pos(40,60)}HELLO\n";
    ASSERT_EQ(initial(*reader, script(event)), 0);
    const QImage shown = frameAt(*reader, 1);
    ASSERT_FALSE(shown.isNull());

    // 40-pixel capitals from (40, 60): their ink lies within a box of about 140 x 40 there.
    const QRect text(40, 60, 160, 50);
    const int inked = drawnPixels(shown, text);
    // The text needs at least 600 inked pixels, all inside the text box, and over 300 of them pure
    // red, so the glyphs are solid and not only soft edges.
    EXPECT_GT(inked, 600);
    EXPECT_EQ(drawnPixels(shown, QRect(QPoint(0, 0), kCanvas)), inked);
    int solid = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            solid += colourDistance(shown.pixelColor(x, y), QColor(255, 0, 0, 255)) <= 1 ? 1 : 0;
    EXPECT_GT(solid, 300);
}

TEST_F(Captions, SecondInitialReplacesTheScriptAndTheLibassObjects)
{
    LogCapture log;
    SubtitleReader* reader = registered();
    // Frame 30 is at 1160 ms, inside the box's event from 1 s to 2 s.
    ASSERT_EQ(initial(*reader, script(boxEvent(20, 20))), 0);
    ASSERT_EQ(drawnPixels(frameAt(*reader, 30), QRect(20, 20, 80, 40)), 80 * 40);
    EXPECT_EQ(reader->m_initState, 2);

    // The second Initial brings another fonts folder, which the context must store. It also resets
    // the state to 1, so the next frame is drawn from the new script.
    ASSERT_EQ(initial(*reader, script(boxEvent(200, 100)), QStringLiteral("/opt/vorlin/fonts")), 0);
    EXPECT_EQ(reader->m_initState, 1);
    EXPECT_STREQ(reader->m_assContext.fontsdir, "/opt/vorlin/fonts");
    const QImage shown = frameAt(*reader, 30);
    EXPECT_EQ(drawnPixels(shown, QRect(20, 20, 80, 40)), 0);
    EXPECT_EQ(drawnPixels(shown, QRect(200, 100, 80, 40)), 80 * 40);
}

TEST_F(Captions, AReloadWhileAFrameIsDrawnLeavesNoPictureOfTheOldScript)
{
    SubtitleReader* reader = registered();
    ASSERT_EQ(initial(*reader, script(boxEvent(20, 20))), 0);
    ASSERT_EQ(drawnPixels(frameAt(*reader, 30), QRect(20, 20, 80, 40)), 80 * 40);

    // Live caption edits reload on another thread than the one that draws (here the test's,
    // which owns the rendering context), as a paused preview keeps refreshing its frame.
    std::atomic<bool> done{false};
    // The editor alternates between the two scripts 150 times and always ends on the box at (200,
    // 100). Whatever the interleaving, the final picture therefore has one right answer.
    std::unique_ptr<QThread> editor(QThread::create([&] {
        for (int i = 0; i < 150; ++i)
            initial(*reader, script(i % 2 ? boxEvent(20, 20) : boxEvent(200, 100)));
        initial(*reader, script(boxEvent(200, 100)));
        done = true;
    }));
    editor->start();
    // The drawing thread keeps calling GetFrame until the editor is done, so reloads land both
    // between draws and during them.
    while (!done)
        reader->GetFrame(30);
    editor->wait();

    // Once the editor has been joined, a new frame must come from the last script alone.
    const QImage shown = frameAt(*reader, 30);
    EXPECT_EQ(drawnPixels(shown, QRect(20, 20, 80, 40)), 0);
    EXPECT_EQ(drawnPixels(shown, QRect(200, 100, 80, 40)), 80 * 40);
}

TEST_F(Captions, MissingScriptsGiveNoFramesUntilAValidOne)
{
    LogCapture log;
    SubtitleReader* reader = registered();
    // Before any Initial, GetFrame returns null and logs the requested frame number.
    EXPECT_EQ(reader->GetFrame(1), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("SubtitleReader::GetFrame error no initial. request_frame:  1")));

    // A null pointer with a nonzero length and a valid pointer with length 0 are both refused with
    // -1, and the reader still gives no frames.
    EXPECT_EQ(reader->Initial(QStringLiteral("./fonts"), nullptr, 10), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("Subtitles::Initial error data is null. sub_content:    len:  10")));
    QByteArray valid = script(boxEvent());
    EXPECT_EQ(reader->Initial(QStringLiteral("./fonts"), valid.data(), 0), -1);
    EXPECT_TRUE(log.contains(QStringLiteral(" len:  0")));
    EXPECT_EQ(reader->GetFrame(30), nullptr);

    EXPECT_EQ(initial(*reader, valid), 0);
    EXPECT_EQ(drawnPixels(frameAt(*reader, 30), QRect(100, 50, 80, 40)), 80 * 40);

    // A failed Initial after a good one drops the script too.
    EXPECT_EQ(reader->Initial(QStringLiteral("./fonts"), nullptr, 0), -1);
    EXPECT_EQ(reader->m_initState, 0);
    EXPECT_EQ(reader->GetFrame(30), nullptr);

    // A reader constructed directly, not through the registry, has no timeline, so its Initial
    // fails.
    SubtitleReader orphan;
    EXPECT_EQ(initial(orphan, valid), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("SubtitleReader::Initial error no timeline")));
}

TEST_F(Captions, BrokenScriptsGiveANegativeCodeOrAnEmptyCanvasButNeverACrash)
{
    // Repeatable bytes computed from the index, with no script structure.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    // Malformed lines surround one good box event at (100, 50): a line missing its fields, a bad
    // time, an unknown style with an unclosed tag, a comment, a line of commas, and a drawing with
    // extreme Bézier control points.
    const QByteArray broken = script("Dialogue: nonsense\n"
                                     "Dialogue: 0,0:00:xx.00,0:00:02.00,Default,,0,0,0,,{\\p1}m 0 0 l\n"
                                     "Dialogue: 0,0:00:01.00,0:00:02.00,NoSuchStyle,,0,0,0,,{\\p1}m 0 0 l 9 9{\\p0\n"
                                     "Comment: ,,,,\n"
                                     ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
                                     "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\pos(100,50)\\p1}m 0 0 l 80 0 "
                                     "80 40 0 40{\\p0}\n"
                                     "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\pos(10,10)\\p1}m 0 0 b 1e9 "
                                     "-1e9 1e9 1e9 3 3{\\p0}\n");
    struct Case {
        const char* label;
        QByteArray text;
        bool loads;
    };
    const Case cases[] = {
        {"binary garbage", garbage, false},
        {"SubRip text", readTestScript("pysrt-invalid.srt"), false},
        {"broken lines around a good one", broken, true},
        {"header only", QByteArray("[Script Info]\n"), false},
    };
    for (const Case& c : cases) {
        // The label doubles as the registry key, so each case gets a fresh reader.
        SubtitleReader* reader = registered(QString::fromLatin1(c.label));
        // Guards against a test data file that is missing, which would read as empty.
        ASSERT_FALSE(c.text.isEmpty()) << c.label;
        const int result = initial(*reader, c.text);
        // Loading and giving a frame must agree: a script that fails Initial gives no frame, and
        // one that loads gives a frame.
        EXPECT_EQ(result >= 0, c.loads) << c.label << " " << result;
        const std::shared_ptr<Frame> frame = reader->GetFrame(30);
        EXPECT_EQ(frame != nullptr, c.loads) << c.label;
        // The good event among the broken lines must still be drawn in full.
        if (frame && c.text == broken) {
            EXPECT_EQ(drawnPixels(picture(frame), QRect(100, 50, 80, 40)), 80 * 40);
        }
    }
}

TEST_F(Captions, PublicScriptsFollowTheirOwnTimingWithSubstituteFonts)
{
    struct Case {
        const char* file;
        long long before; // a frame without captions, 0 for none
        long long during;
    };
    // At 25 fps, frame 26 is at 1000 ms and frame 3750 is at 149960 ms, just before 2:30.
    const Case cases[] = {
        {"libass-sub1.ass", 0, 26}, // 0 s to 4 s
        {"libass-sub2.ass", 3750, 3751}, // 2:30 to 2:35, frame 3751 at 150000 ms
        {"libass-emoji_basic.ass", 0, 26},
        {"libass-emoji_rotate.ass", 0, 26},
    };
    for (const Case& c : cases) {
        SubtitleReader* reader = registered(QString::fromLatin1(c.file));
        ASSERT_EQ(initial(*reader, readTestScript(c.file)), 0) << c.file;
        // A before value of 0 skips the check for an empty frame.
        if (c.before > 0) {
            EXPECT_EQ(drawnPixels(frameAt(*reader, c.before), QRect(QPoint(0, 0), kCanvas)), 0) << c.file;
        }
        // More than 50 drawn pixels shows the script rendered, even where its fonts are
        // substituted.
        EXPECT_GT(drawnPixels(frameAt(*reader, c.during), QRect(QPoint(0, 0), kCanvas)), 50) << c.file;
    }
}

TEST_F(Captions, CanvasFollowsTheTimelineSizeWithoutANewInitial)
{
    SubtitleReader* reader = registered();
    ASSERT_EQ(initial(*reader, script(boxEvent())), 0);
    ASSERT_TRUE(reader->GetFrame(30));
    EXPECT_EQ(reader->m_initState, 2);

    // Resizing the timeline alone must make the next GetFrame rebuild its buffer and black image
    // at 160 × 90. No new Initial is needed, and the state stays 2.
    m_timeline.setSize(160, 90);
    const std::shared_ptr<Frame> frame = reader->GetFrame(30);
    ASSERT_TRUE(frame);
    EXPECT_GE(frame->fbo_idx, 0);
    EXPECT_EQ(reader->m_bufferWidth, 160);
    EXPECT_EQ(reader->m_bufferHeight, 90);
    ASSERT_TRUE(reader->m_blackImage);
    EXPECT_EQ(reader->m_blackImage->size(), QSize(160, 90));
    EXPECT_EQ(reader->m_initState, 2);
}

TEST_F(Captions, LibassMessagesReachFFmpegsLogAtTheMappedLevel)
{
    FFmpegLogCapture log;
    SubtitleReader* reader = registered();
    // libass warns (its level 2) about an event that names no known style.
    ASSERT_EQ(initial(*reader, script("Dialogue: 0,0:00:00.00,0:00:05.00,NoSuchStyle,,0,0,0,,{\\p1}m 0 0 l 9 0 9 "
                                      "9{\\p0}\n")),
              0);
    const std::vector<FFmpegLogCapture::Line> lines = log.all();
    bool found = false;
    // The loop stops one line before the end because each matching line is checked together with
    // the next. libass text arrives as one warning, and its line break arrives as a second
    // warning.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].text.find("NoSuchStyle") == std::string::npos)
            continue;
        found = true;
        EXPECT_EQ(lines[i].level, AV_LOG_WARNING) << lines[i].text;
        EXPECT_EQ(lines[i + 1].text, "\n");
        EXPECT_EQ(lines[i + 1].level, AV_LOG_WARNING);
    }
    EXPECT_TRUE(found);
}

// ---------------------------------------------------------------------------------------------
// Redrawing only what changed

TEST_F(Captions, UnchangedCaptionsAreShownAgainWithoutDrawingOrPasses)
{
    SubtitleReader* reader = registered();
    ASSERT_EQ(initial(*reader, script(boxEvent())), 0);
    // The pool's pass count shows whether any drawing happened between two calls.
    GLHiddenWidget& pool = m_context.widget();
    // 25 fps: frames 26 to 50 show the same box.
    std::shared_ptr<Frame> first = reader->GetFrame(26);
    ASSERT_TRUE(first && first->fbo_idx >= 0);
    const long long passes = pool.passCount();
    // Frame 27 shows the same events as frame 26, so the reader must hand back the same pool entry
    // without running a pass.
    std::shared_ptr<Frame> again = reader->GetFrame(27);
    ASSERT_TRUE(again);
    EXPECT_EQ(pool.passCount(), passes);
    EXPECT_EQ(again->fbo_idx, first->fbo_idx);
    EXPECT_EQ(drawnPixels(picture(again), QRect(QPoint(0, 0), kCanvas)), 80 * 40);

    // The box ends: the frame is drawn anew and the old frame keeps its own picture.
    std::shared_ptr<Frame> ended = reader->GetFrame(51);
    ASSERT_TRUE(ended);
    EXPECT_GT(pool.passCount(), passes);
    // The new frame gets a new entry, so the picture held by first is not overwritten, as the last
    // check confirms.
    EXPECT_NE(ended->fbo_idx, first->fbo_idx);
    EXPECT_EQ(drawnPixels(picture(ended), QRect(QPoint(0, 0), kCanvas)), 0);
    EXPECT_EQ(drawnPixels(picture(first), QRect(100, 50, 80, 40)), 80 * 40);
}

TEST_F(Captions, ACaptionThatMovesLeavesNothingWhereItWas)
{
    // One box from 1 s to 2 s, another elsewhere from 2 s to 3 s, and the first again after.
    const QByteArray events = boxEvent(20, 20)
                              + "Dialogue: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,{\\pos(200,100)\\p1}m 0 0 l 80 0 80 "
                                "40 0 40{\\p0}\n"
                              + "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,{\\pos(30,30)\\p1}m 0 0 l 80 0 80 "
                                "40 0 40{\\p0}\n";
    SubtitleReader* reader = registered(QStringLiteral("running_reader"));
    ASSERT_EQ(initial(*reader, script(events)), 0);
    // The running reader goes through every frame; a fresh one draws each checked frame from an
    // empty canvas: they must agree pixel for pixel.
    const long long checked[] = {26, 50, 51, 75, 76, 100};
    long long next = 1;
    // The checked frames are the first and last frame of each box: 26 and 50, then 51 and 75, then
    // 76 and 100. Because next carries over between them, the running reader sees frames 1 to 100
    // once each, in order.
    for (long long frame : checked) {
        QImage running;
        for (; next <= frame; ++next)
            running = frameAt(*reader, next);
        // A key per checked frame keeps the fresh readers from colliding in the registry.
        SubtitleReader* once = registered(QStringLiteral("once_%1").arg(frame));
        ASSERT_EQ(initial(*once, script(events)), 0);
        EXPECT_EQ(running, frameAt(*once, frame)) << frame;
        // Each checked frame shows exactly one box, so a leftover from an earlier box would raise
        // the count.
        EXPECT_EQ(drawnPixels(running, QRect(QPoint(0, 0), kCanvas)), 80 * 40) << frame;
    }
}
