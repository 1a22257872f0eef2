/*
 * Tests how a frame's picture is held: the RGBA pixel buffer and how it is sized, how a decoded
 * YUV picture is converted and scaled into it, the QImage views handed out, and how a frame takes
 * and gives back an entry of the canvas's framebuffer pool. Each test builds its own Frame
 * objects. Decoded input comes from the local decoded helper. Canvases come either from a bare
 * GLHiddenWidget or from RenderContext. LogCapture checks the exact log lines that failures must
 * write.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QThread>

#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "LogCapture.h"
#include "RenderContext.h"
#include "model/Frame.h"

// A frame's picture: pixel buffer, conversions, the QImage forms and the pool index.

namespace {

// Lets std::unique_ptr own a decoder-style frame; av_frame_free takes the address of the pointer,
// so a copy is passed in and the frame and its buffers are released when the owner goes out of
// scope.
struct AVFrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using DecodedFrame = std::unique_ptr<AVFrame, AVFrameDeleter>;

// A grey YUV 4:2:0 picture as a decoder would give it.
DecodedFrame decoded(int width, int height)
{
    DecodedFrame frame(av_frame_alloc());
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    // On allocation failure the frame is freed through the unique_ptr and nullptr is returned,
    // which each caller's ASSERT_TRUE turns into a test failure.
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes of 4:2:0 hold half the rows, rounded up: a height of 5 gives 3 chroma
        // rows, so the memset covers every row the buffer has.
        const int rows = plane == 0 ? height : (height + 1) / 2;
        // Filling Y, U and V with 128 gives mid grey with neutral chroma, so any conversion to
        // RGBA should land near (128, 128, 128), which the later colourDistance checks allow for.
        memset(frame->data[plane], 128, static_cast<size_t>(frame->linesize[plane]) * rows);
    }
    return frame;
}

} // namespace

TEST(FrameImage, CreateBufferKeepsASameSizedBuffer)
{
    Frame frame(nullptr);
    EXPECT_EQ(frame.dst_pix_fmt, AV_PIX_FMT_RGBA);
    // CreateBuffer returns the bytes it allocated: 16 x 8 pixels at 4 bytes each is 512, with a
    // row stride of 16 x 4 = 64.
    EXPECT_EQ(frame.CreateBuffer(16, 8), 16 * 8 * 4);
    uint8_t* first = frame.dst_data[0];
    EXPECT_EQ(frame.dst_linesize[0], 64);
    // A request for the size already held returns 0 and keeps the same buffer pointer, so callers
    // can ask every frame without reallocating.
    EXPECT_EQ(frame.CreateBuffer(16, 8), 0);
    EXPECT_EQ(frame.dst_data[0], first);
    EXPECT_EQ(frame.CreateBuffer(8, 8), 8 * 8 * 4);
    EXPECT_EQ(frame.dst_width, 8);
    // swscale writes whole groups of 8 pixels: an 18-pixel row has room for 24.
    EXPECT_EQ(frame.CreateBuffer(18, 2), 24 * 4 * 2);
    EXPECT_EQ(frame.dst_linesize[0], 24 * 4);

    LogCapture log;
    // A zero width is refused with a negative result and a log line, and the buffer pointer is
    // left null; FreeDataBuffer afterwards still resets the recorded size to 0.
    EXPECT_LT(frame.CreateBuffer(0, 8), 0);
    EXPECT_EQ(frame.dst_data[0], nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Frame::CreateBuffer error Could not allocate destination image.")));
    frame.FreeDataBuffer();
    EXPECT_EQ(frame.dst_size, 0);
}

TEST(FrameImage, TargetSizeOfADecodedPicture)
{
    GLHiddenWidget canvas(QGLFormat::defaultFormat());
    canvas.setGLSize(1280, 720);
    struct Case {
        const char* label;
        QSize source;
        bool scale;
        QSize maximum;
        QSize crop;
        int opType;
        bool withCanvas;
        QSize expected;
    };
    // Worked cases: 1920 x 600 fitted to a 1280 x 720 canvas is divided by 1920 / 1280 = 1.5,
    // giving 1280 x 400; with opType 1, 320 x 240 is enlarged by 720 / 240 = 3 to 960 x 720;
    // without a canvas, 1920 x 1200 is set to exactly 1280 x 720; a crop keeps the source size.
    const Case cases[] = {
        {"scale switch off", {1920, 1080}, false, {1280, 720}, {}, 0, true, {1920, 1080}},
        {"larger than the maximum", {1920, 1080}, true, {1280, 720}, {}, 0, true, {1280, 720}},
        {"exact maximum ignores aspect", {1920, 1200}, true, {1280, 720}, {}, 0, false, {1280, 720}},
        {"only wider: fitted to the canvas", {1920, 600}, true, {1280, 720}, {}, 0, true, {1280, 400}},
        {"op_type scales with aspect, enlarging", {320, 240}, true, {1280, 720}, {}, 1, true, {960, 720}},
        {"crop keeps source pixels", {640, 360}, true, {}, {100, 100}, 0, true, {640, 360}},
        {"no canvas keeps the size", {640, 360}, true, {}, {}, 0, false, {640, 360}},
    };
    for (const Case& c : cases) {
        Frame frame(nullptr);
        if (c.withCanvas)
            frame.m_glhiddenwidget = &canvas;
        DecodedFrame source = decoded(c.source.width(), c.source.height());
        ASSERT_TRUE(source);
        EXPECT_EQ(frame.AddImage(source.get(), c.scale, c.maximum.width(), c.maximum.height(), c.crop.width(),
                                 c.crop.height(), Qt::KeepAspectRatio, c.opType, SWS_BILINEAR),
                  0)
            << c.label;
        EXPECT_EQ(QSize(frame.dst_width, frame.dst_height), c.expected) << c.label;
        // The canvas pointer is cleared before the frame is destroyed at the end of the iteration,
        // so the destructor does not reach the stack canvas through it.
        frame.m_glhiddenwidget = nullptr;
    }
}

TEST(FrameImage, ConvertedPictureIsRgba)
{
    Frame frame(nullptr);
    DecodedFrame source = decoded(32, 16);
    ASSERT_EQ(frame.AddImage(source.get(), false, 0, 0, 0, 0, Qt::KeepAspectRatio, 0, SWS_BILINEAR), 0);
    std::shared_ptr<QImage> view = frame.GetImage();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->format(), QImage::Format_RGBA8888);
    EXPECT_EQ(view->size(), QSize(32, 16));
    // The view wraps the frame's own pixel buffer rather than a copy, so its bits start at
    // dst_data[0].
    EXPECT_EQ(view->constBits(), frame.dst_data[0]) << "the view shares the pixel buffer";
    EXPECT_LE(colourDistance(view->pixelColor(5, 5), QColor(128, 128, 128)), 2);
    // A second call hands back the same cached shared_ptr while the buffer is unchanged.
    EXPECT_EQ(frame.GetImage(), view);

    // A new buffer size leaves the earlier view with its own copy.
    ASSERT_GT(frame.CreateBuffer(8, 8), 0);
    // After the buffer is reallocated the earlier view no longer points at it, yet it still reads
    // grey, so it holds pixels of its own.
    EXPECT_NE(view->constBits(), frame.dst_data[0]);
    EXPECT_LE(colourDistance(view->pixelColor(5, 5), QColor(128, 128, 128)), 2);

    LogCapture log;
    Frame bad(nullptr);
    DecodedFrame unknown = decoded(4, 4);
    unknown->format = AV_PIX_FMT_NONE;
    // A source with no known pixel format cannot get a scale context, so AddImage returns -22 and
    // logs the formats it was given.
    EXPECT_EQ(bad.AddImage(unknown.get(), false, 0, 0, 0, 0, Qt::KeepAspectRatio, 0, SWS_BILINEAR), -22);
    EXPECT_TRUE(log.contains(QStringLiteral("Frame::AddImage error Impossible to create scale context for ")));
}

TEST(FrameImage, CopiesOnlyRgbaPlanes)
{
    auto source = std::make_shared<Frame>(nullptr);
    ASSERT_GT(source->CreateBuffer(4, 2), 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4 * 4; ++x)
            source->dst_data[0][y * source->dst_linesize[0] + x] = static_cast<uint8_t>(y * 16 + x);
    }

    Frame copy(nullptr);
    EXPECT_EQ(copy.AddImage(source), 0);
    ASSERT_EQ(QSize(copy.dst_width, copy.dst_height), QSize(4, 2));
    // The byte at row 1, offset 15 was written as y * 16 + x = 1 * 16 + 15 = 31, so the copy must
    // carry the last byte of the last pixel.
    EXPECT_EQ(copy.dst_data[0][copy.dst_linesize[0] + 15], 31) << "the last byte of the last pixel";
    EXPECT_NE(copy.dst_data[0], source->dst_data[0]);

    LogCapture log;
    // This overload accepts only RGBA planes; YUV 4:2:0 input returns -1 and logs the source
    // pointer. A zero width is refused the same way.
    EXPECT_EQ(copy.AddImage(source->dst_data, source->dst_linesize, 4, 2, AV_PIX_FMT_YUV420P), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("Frame::AddImage src_data[0]: ")));
    EXPECT_EQ(copy.AddImage(source->dst_data, source->dst_linesize, 0, 2, AV_PIX_FMT_RGBA), -1);
    // A null source frame and a source that has no pixel buffer both return -1.
    EXPECT_EQ(copy.AddImage(std::shared_ptr<Frame>()), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("Frame::AddImage error srcFrame is null. number:  1")));
    EXPECT_EQ(copy.AddImage(std::make_shared<Frame>(nullptr)), -1);
}

TEST(FrameImage, AttachedPictureWinsOverThePixelBuffer)
{
    Frame frame(nullptr);
    frame.CreateBuffer(4, 4);
    auto picture = std::make_shared<QImage>(2, 2, QImage::Format_RGBA8888);
    // Once a QImage is attached, GetImage returns that picture rather than a view of the 4 x 4
    // buffer made above.
    frame.AddImage(picture);
    EXPECT_EQ(frame.GetImage(), picture);

    LogCapture log;
    Frame empty(nullptr);
    EXPECT_FALSE(empty.GetImage());
    EXPECT_TRUE(log.contains(QStringLiteral("Frame::GetImage error no dst_data")));
    // With neither a picture nor a canvas the width falls back to 0.
    EXPECT_EQ(empty.GetWidth(), 0);
}

TEST(FramePool, SetFboIdxGivesThePreviousEntryBack)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    widget.getNewFboInfo(); // 0
    widget.getNewFboInfo(); // 1
    widget.getNewFboInfo(); // 2
    // The fourth and fifth requests of a fresh pool get indexes 3 and 4, which are also their
    // positions in vFboInfo.
    const int three = widget.getNewFboInfo()->index;
    const int four = widget.getNewFboInfo()->index;

    auto frame = std::make_unique<Frame>(nullptr);
    frame->m_glhiddenwidget = &widget;
    // With no picture of its own, a frame reports the size of the canvas it points to, 64 x 32 in
    // the default RenderContext.
    EXPECT_EQ(frame->GetWidth(), 64);
    EXPECT_EQ(frame->GetHeight(), 32);
    frame->SetFboIdx(three);
    widget.makeCurrent();
    frame->SetFboIdx(four);
    EXPECT_EQ(frame->fbo_idx, four);
    // Moving the frame to entry 4 gives entry 3 back and marks it not clean, so its old picture is
    // cleared before the entry is handed out again.
    EXPECT_FALSE(widget.vFboInfo[3]->used);
    EXPECT_FALSE(widget.vFboInfo[3]->clean);
    EXPECT_TRUE(widget.vFboInfo[4]->used);

    // An index of -1 releases the frame's current entry and leaves it holding none.
    frame->SetFboIdx(-1);
    EXPECT_EQ(frame->fbo_idx, -1);
    EXPECT_FALSE(widget.vFboInfo[4]->used);

    // Destruction gives the entry back and queues the texture without any GL call.
    widget.makeCurrent();
    const GLuint texture = context.uploadSolid(Qt::red);
    const int five = widget.getNewFboInfo()->index;
    frame->SetFboIdx(five);
    frame->texture_id = texture;
    // The context is released before the frame is destroyed, so the texture can only be queued in
    // deleteQueue for later deletion and not deleted at once.
    widget.doneCurrent();
    frame.reset();
    EXPECT_FALSE(widget.vFboInfo[5]->used);
    EXPECT_TRUE(widget.deleteQueue.contains(texture));
}

TEST(FramePool, SetFboIdxOnAThreadWithoutContextStillReleases)
{
    GLHiddenWidget widget(QGLFormat::defaultFormat());
    widget.setGLSize(16, 16);
    widget.contextThread = QThread::currentThread();
    widget.createBindFramebufferTexture();
    widget.makeCurrent();
    const int entry = widget.getNewFboInfo()->index;
    widget.doneCurrent();
    // With no owning thread recorded, the makeCurrentOut call inside SetFboIdx fails and is
    // logged, yet the entry must still be returned to the pool.
    widget.contextThread = nullptr;

    Frame frame(nullptr);
    frame.m_glhiddenwidget = &widget;
    frame.fbo_idx = entry;
    LogCapture log;
    frame.SetFboIdx(-1);
    EXPECT_TRUE(log.contains(QStringLiteral("Frame::SetFboIdx m_glhiddenwidget->makeCurrentOut")));
    EXPECT_FALSE(widget.vFboInfo[0]->used);
}
