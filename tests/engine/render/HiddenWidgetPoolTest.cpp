/*
 * Tests the canvas's pool of framebuffer entries: the order in which entries are handed out,
 * doubling when every entry is in use, framebuffers made only when an entry is first given, and
 * clearing on reuse. It also covers shared holders counted per entry, size changes that rebuild
 * the pool, and indexes that stop working once the pool is rebuilt. Most tests work through
 * RenderContext, which gives a current context with a built pool. A few build a bare
 * GLHiddenWidget to reach states without a context or a size. Further tests cover deferred texture
 * deletion from other threads, the shared black texture, the thread rules of makeCurrentOut and
 * doneCurrentOut, vendor detection and the context made for a core-profile request.
 */
#include <gtest/gtest.h>

#include <QGLFramebufferObject>
#include <QThread>

#include <thread>

#include "LogCapture.h"
#include "RenderContext.h"
#include "model/Frame.h"

// The framebuffer pool: hand-out order, expansion, framebuffers made on first use, cleared
// reuse, size changes and the pool generation carried by every index.

namespace {

// Counts the entries whose framebuffer has actually been made, so tests can tell framebuffers made
// on first use from entries that only exist in vFboInfo.
int madeEntries(const GLHiddenWidget& widget)
{
    int made = 0;
    for (const STFboInfo* entry : widget.vFboInfo)
        made += entry->fbo ? 1 : 0;
    return made;
}

} // namespace

TEST(HiddenWidgetPool, HandsOutInOrderAndDoublesWhenEveryEntryIsInUse)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    // A freshly built pool holds 40 entries, handed out by index from 0 upwards while none is
    // given back.
    ASSERT_EQ(widget.vFboInfo.size(), 40);
    for (int i = 0; i < 40; ++i) {
        STFboInfo* entry = widget.getNewFboInfo();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->index, i);
    }

    LogCapture log;
    // A 41st request with all 40 entries in use doubles the pool to 80, logs the old size, and
    // returns the first new entry, index 40.
    STFboInfo* extra = widget.getNewFboInfo();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->index, 40);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::getNewFboInfo warning. no enough fbo. expand. fbosize:  40")));
    EXPECT_EQ(widget.fboSize, 80);
    EXPECT_EQ(widget.vFboInfo.size(), 80);

    // A rebuild after a size change keeps the expanded size.
    widget.setGLSize(32, 16);
    // Rebuilding after the size change keeps 80 entries rather than returning to 40, and leaves
    // every entry free.
    widget.createBindFramebufferTexture();
    widget.makeCurrent();
    EXPECT_EQ(widget.vFboInfo.size(), 80);
    EXPECT_EQ(context.usedEntries(), 0);
}

TEST(HiddenWidgetPool, SearchStartsAfterTheLastEntryHandedOut)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    for (int i = 0; i < 3; ++i)
        widget.getNewFboInfo();
    // Entry 0 is freed, but the next search starts after entry 2, the last one handed out, so it
    // returns 3 and does not go back to 0.
    widget.resetFboUsed(0);
    EXPECT_EQ(widget.getNewFboInfo()->index, 3);

    for (int i = 4; i < 40; ++i)
        ASSERT_EQ(widget.getNewFboInfo()->index, i);
    // Only entry 0 is free now: the search wraps round to it without expanding.
    EXPECT_EQ(widget.getNewFboInfo()->index, 0);
    // Wrapping round to a free entry does not count as running out, so the pool stays at 40.
    EXPECT_EQ(widget.vFboInfo.size(), 40);
}

TEST(HiddenWidgetPool, ReusedEntryIsClearedToTransparentBlack)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const GLuint red = context.uploadSolid(QColor(255, 0, 0, 255));
    const int first = widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, red, 1, 1, 0, true, false);
    // The first pass in a fresh pool draws into entry 0.
    ASSERT_EQ(first, 0);
    EXPECT_EQ(context.readEntry(first).pixelColor(5, 5), QColor(255, 0, 0, 255));

    widget.resetFboUsed(first);
    // Giving an entry back marks it not clean, because it still holds the red picture.
    EXPECT_FALSE(widget.vFboInfo[0]->clean);
    for (int i = 1; i < 40; ++i)
        widget.getNewFboInfo();
    STFboInfo* again = widget.getNewFboInfo();
    ASSERT_EQ(again->index, first);
    // Handing a dirty entry out again clears it first and marks it clean, so every sampled pixel
    // reads transparent black.
    EXPECT_TRUE(again->clean);
    const QImage cleared = context.readEntry(first);
    for (const QPoint& p : {QPoint(0, 0), QPoint(63, 31), QPoint(20, 10)})
        EXPECT_EQ(cleared.pixelColor(p), QColor(0, 0, 0, 0)) << p.x() << "," << p.y();
}

TEST(HiddenWidgetPool, ReusedEntryUnderAPartialPassShowsNothingOfItsOldPicture)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const GLuint red = context.uploadSolid(QColor(255, 0, 0, 255));
    const GLuint blue = context.uploadSolid(QColor(0, 0, 255, 255));
    // Each pass takes the next entry and gives it straight back, so after the loop all 40 entries
    // are free but hold red.
    for (int i = 0; i < 40; ++i) {
        const int idx = widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, red, 1, 1, 0, true,
                                                             false);
        ASSERT_EQ(idx, i);
        widget.resetFboUsed(idx);
    }
    // Every entry held red; a pass over the left half only must leave the right half empty,
    // and a pass over the whole canvas needs no clear to show nothing else.
    float left[12] = {0, 32, 32, 32, 0, 0, 0, 0, 32, 32, 32, 0};
    const int half =
        widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), left, sizeof(left), blue, 1, 1, 0, true, false);
    ASSERT_GE(half, 0);
    const QImage halfPicture = context.readEntry(half);
    EXPECT_EQ(halfPicture.pixelColor(5, 5), QColor(0, 0, 255, 255));
    EXPECT_EQ(halfPicture.pixelColor(50, 5), QColor(0, 0, 0, 0));
    const int whole =
        widget.fragRenderForOtherThreadAgain(QStringLiteral("Basic"), nullptr, 0, blue, 1, 1, 0, true, false);
    const QImage wholePicture = context.readEntry(whole);
    for (const QPoint& p : {QPoint(0, 0), QPoint(63, 31), QPoint(50, 5)})
        EXPECT_EQ(wholePicture.pixelColor(p), QColor(0, 0, 255, 255)) << p.x() << "," << p.y();
    // Neither the clear nor the whole-canvas pass cost a draw of their own.
    const long long passes = widget.passCount();
    const int black = widget.newClearedFbo();
    ASSERT_GE(black, 0);
    EXPECT_EQ(widget.passCount(), passes);
    EXPECT_EQ(context.readEntry(black).pixelColor(10, 10), QColor(0, 0, 0, 0));
}

TEST(HiddenWidgetPool, ASharedEntryGoesBackWhenItsLastHolderLetsGo)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    STFboInfo* entry = widget.getNewFboInfo();
    ASSERT_NE(entry, nullptr);
    const int idx = entry->index;
    // Each share of an entry in use returns the same index and adds a holder. With the first
    // holder that makes three, so three releases are needed before the entry is free.
    EXPECT_EQ(widget.shareFbo(idx), idx);
    EXPECT_EQ(widget.shareFbo(idx), idx);
    widget.resetFboUsed(idx);
    widget.resetFboUsed(idx);
    EXPECT_TRUE(widget.getFboInfo(idx)->used);
    widget.resetFboUsed(idx);
    EXPECT_FALSE(widget.getFboInfo(idx)->used);
    // A free entry cannot be shared: it may be handed to another picture any time.
    EXPECT_EQ(widget.shareFbo(idx), -1);
    EXPECT_EQ(widget.shareFbo(-1), -1);

    // A frame and a second frame on the same picture: dropping one leaves the other's.
    auto frame = std::make_shared<Frame>(1, nullptr);
    frame->m_glhiddenwidget = &widget;
    frame->SetFboIdx(widget.getNewFboInfo()->index);
    auto copy = std::make_shared<Frame>(2, nullptr);
    copy->m_glhiddenwidget = &widget;
    copy->SetFboIdx(widget.shareFbo(frame->fbo_idx));
    const int shared = frame->fbo_idx;
    frame.reset();
    EXPECT_TRUE(widget.getFboInfo(shared)->used);
    copy.reset();
    EXPECT_FALSE(widget.getFboInfo(shared)->used);
}

TEST(HiddenWidgetPool, SetGLSizeSequence)
{
    GLHiddenWidget widget(QGLFormat::defaultFormat());
    // fboReady is set by hand so the test can see which setGLSize calls ask for a rebuild by
    // clearing it.
    widget.fboReady = true; // as if a pool had been built

    widget.setGLSize(1280, 720);
    EXPECT_EQ(widget.glw, 1280);
    EXPECT_EQ(widget.glh, 720);
    EXPECT_TRUE(widget.fboReady) << "the first size must not ask for a rebuild";

    // A different size records the new width and height and clears fboReady, so the pool is
    // rebuilt at the new size.
    widget.setGLSize(1920, 1080);
    EXPECT_FALSE(widget.fboReady);
    EXPECT_EQ(widget.glw, 1920);

    widget.fboReady = true;
    LogCapture log;
    // Asking for the size already held is logged and changes nothing.
    widget.setGLSize(1920, 1080);
    EXPECT_TRUE(widget.fboReady);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "GLHiddenWidget::setGLSize error. width:  1920  height:  1080  glw:  1920  glh:  1080")));

    // A zero width is refused and logged; the recorded size and fboReady stay as they were.
    widget.setGLSize(0, 720);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::setGLSize error. width:  0  height:  720")));
    EXPECT_EQ(widget.glw, 1920);
    EXPECT_EQ(widget.glh, 1080);
    EXPECT_TRUE(widget.fboReady);
}

TEST(HiddenWidgetPool, UnknownIndexesAreRefusedWithTheirLogLines)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    LogCapture log;

    // Index 40 is past the end of a 40-entry pool, so getFboInfo returns null and logs both
    // numbers; -1 is refused the same way.
    EXPECT_EQ(widget.getFboInfo(40), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::getFboInfo error. idx:  40  greate vFboInfo.size:  40")));
    EXPECT_EQ(widget.getFboInfo(-1), nullptr);
    EXPECT_EQ(widget.GetTexture(-1), 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::GetTexture error. no such fboinfo. idx:  -1")));
    widget.resetFboUsed(99);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::resetFboUsed error. no such fboinfo. idx:  99")));

    // A free entry is still given, with a warning; one that held a picture keeps its texture,
    // one never handed out has none yet.
    for (int i = 0; i < 8; ++i)
        widget.getNewFboInfo();
    widget.resetFboUsed(7);
    // A free entry is still returned by getFboInfo, with a warning. Its texture stays, because
    // entry 7 held a picture, while entry 8 was never handed out and has no texture.
    EXPECT_EQ(widget.getFboInfo(7), widget.vFboInfo[7]);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::getFboInfo error. the fboinfo not use idx:  7")));
    EXPECT_NE(widget.GetTexture(7), 0u);
    EXPECT_EQ(widget.GetTexture(8), 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::GetTexture error. no such fboinfo. idx:  8")));
}

TEST(HiddenWidgetPool, EntriesGetTheirFramebufferWhenFirstHandedOut)
{
    RenderContext context(QSize(64, 32));
    GLHiddenWidget& widget = context.widget();
    EXPECT_EQ(widget.vFboInfo.size(), 40);
    EXPECT_EQ(madeEntries(widget), 0);

    STFboInfo* first = widget.getNewFboInfo();
    ASSERT_NE(first, nullptr);
    // The first entry handed out gets its framebuffer made then, at the pool size of 64 x 32.
    ASSERT_NE(first->fbo, nullptr);
    EXPECT_EQ(first->fbo->size(), QSize(64, 32));
    EXPECT_EQ(madeEntries(widget), 1);
    // Given back and taken again, the entry keeps its framebuffer.
    const GLuint texture = widget.GetTexture(first->index);
    widget.resetFboUsed(first->index);
    for (int i = 1; i < 40; ++i)
        widget.getNewFboInfo();
    EXPECT_EQ(widget.getNewFboInfo(), first);
    EXPECT_EQ(widget.GetTexture(first->index), texture);
    // Once each of the 40 entries has been handed out, all 40 have framebuffers; entry 0 came back
    // with the same texture it had before.
    EXPECT_EQ(madeEntries(widget), 40);
    // An expansion adds entries without framebuffers.
    ASSERT_NE(widget.getNewFboInfo(), nullptr);
    EXPECT_EQ(widget.vFboInfo.size(), 80);
    // The doubling adds 40 entries without framebuffers; only the one just handed out gets one,
    // making 41.
    EXPECT_EQ(madeEntries(widget), 41);

    // A size recorded but not yet built into the pool does not change the entries made before
    // the rebuild; after it, entries are made at the new size.
    widget.setGLSize(48, 24);
    STFboInfo* beforeRebuild = widget.getNewFboInfo();
    ASSERT_NE(beforeRebuild, nullptr);
    // setGLSize only records 48 x 24, so an entry handed out before the rebuild is still made at
    // the old size.
    EXPECT_EQ(beforeRebuild->fbo->size(), QSize(64, 32));
    widget.createBindFramebufferTexture();
    widget.makeCurrent();
    // The rebuild drops every framebuffer made so far; each entry is made again at 48 x 24 when it
    // is next handed out.
    EXPECT_EQ(madeEntries(widget), 0);
    STFboInfo* after = widget.getNewFboInfo();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->fbo->size(), QSize(48, 24));
}

TEST(HiddenWidgetPool, NoEntryIsHandedOutWithoutAContextToMakeItIn)
{
    RenderContext context(QSize(16, 16));
    GLHiddenWidget& widget = context.widget();
    widget.doneCurrent();
    LogCapture log;
    // Framebuffers are made on first use, so with no current context nothing can be made; no entry
    // is given and none is left marked in use.
    EXPECT_EQ(widget.getNewFboInfo(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::makeFramebuffer error. no current context.")));
    EXPECT_EQ(context.usedEntries(), 0);
}

TEST(HiddenWidgetPool, IndexFromBeforeAResizeCannotReleaseANewerPicture)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const int old = widget.getNewFboInfo()->index;

    widget.setGLSize(48, 24);
    widget.createBindFramebufferTexture();
    widget.makeCurrent();
    STFboInfo* fresh = widget.getNewFboInfo();
    ASSERT_NE(fresh, nullptr);
    // Indexes carry the pool build they came from, so the first entry of the rebuilt pool does not
    // reuse the old number.
    EXPECT_NE(fresh->index, old);
    EXPECT_EQ(widget.getFboInfo(fresh->index), fresh);

    LogCapture log;
    // The stale index is refused with a log line and cannot release the newer entry, which stays
    // in use; texture and entry lookups for it also fail.
    widget.resetFboUsed(old);
    EXPECT_TRUE(fresh->used);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::resetFboUsed error. no such fboinfo.")));
    EXPECT_EQ(widget.GetTexture(old), 0u);
    EXPECT_EQ(widget.getFboInfo(old), nullptr);
}

TEST(HiddenWidgetPool, PoolIsNotBuiltWithoutASize)
{
    GLHiddenWidget widget(QGLFormat::defaultFormat());
    widget.createBindFramebufferTexture();
    // With no size set, the build does nothing: the pool stays empty, fboReady stays false and no
    // entry can be had.
    EXPECT_TRUE(widget.vFboInfo.isEmpty());
    EXPECT_FALSE(widget.fboReady);
    EXPECT_EQ(widget.getRealNewFboInfo(), nullptr);
}

TEST(HiddenWidgetTextures, QueuedTextureLivesUntilTheNextUpload)
{
    RenderContext context;
    GLHiddenWidget& widget = context.widget();
    const GLuint queued = context.uploadSolid(Qt::green);
    // Deleting from a thread that does not own the context only queues the texture, so it still
    // exists afterwards.
    std::thread([&] { widget.deleteTextureOut(queued); }).join();
    EXPECT_TRUE(glIsTexture(queued));

    // The next upload on the context's thread drains the queue: the queued texture is deleted and
    // the queue left empty.
    const GLuint next = context.uploadSolid(Qt::blue);
    EXPECT_FALSE(glIsTexture(queued));
    EXPECT_TRUE(glIsTexture(next));
    EXPECT_TRUE(widget.deleteQueue.isEmpty());
}

TEST(HiddenWidgetTextures, BlackTextureIsMadeOnce)
{
    RenderContext context;
    const GLuint black = context.widget().blackTexture();
    EXPECT_NE(black, 0u);
    // The black texture is made on first request and the same id is returned after that; its 10 x
    // 10 image is transparent black.
    EXPECT_EQ(context.widget().blackTexture(), black);
    ASSERT_TRUE(context.widget().blackImage);
    EXPECT_EQ(context.widget().blackImage->size(), QSize(10, 10));
    EXPECT_EQ(context.widget().blackImage->pixelColor(3, 3), QColor(0, 0, 0, 0));
}

TEST(HiddenWidgetContext, MakeCurrentOutFollowsTheThreadRules)
{
    GLHiddenWidget widget(QGLFormat::defaultFormat());
    LogCapture log;

    // Before any hand-over no thread owns the context.
    EXPECT_EQ(widget.makeCurrentOut(), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::makeCurrentOut error. no glhiddenwidget. currentThread:")));
    EXPECT_EQ(widget.doneCurrentOut(), -1);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::doneCurrentOut error. no glhiddenwidget. currentThread:")));

    widget.contextThread = QThread::currentThread();
    EXPECT_EQ(widget.makeCurrentOut(), 0);
    EXPECT_EQ(QGLContext::currentContext(), widget.context());
    EXPECT_EQ(widget.doneCurrentOut(), 0);

    int fromWorker = 0;
    // Once the context belongs to the test thread, a call from another thread returns -1.
    std::thread([&] { fromWorker = widget.makeCurrentOut(); }).join();
    EXPECT_EQ(fromWorker, -1);
}

TEST(HiddenWidgetContext, VendorDetection)
{
    struct Case {
        const char* vendor;
        int type;
    };
    // Matching ignores case, as "intel" shows; vendors not in the table, including an empty
    // string, map to 1.
    const Case cases[] = {{"NVIDIA Corporation", 3}, {"Intel Open Source Technology Center", 2},
                          {"intel", 2},            {"AMD", 4},
                          {"Mesa/X.org", 1},       {"", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GLHiddenWidget::gpuTypeOfVendor(QString::fromLatin1(c.vendor)), c.type) << c.vendor;

    RenderContext context;
    const int detected = GLHiddenWidget::getGPUInfo();
    EXPECT_GE(detected, 1);
    EXPECT_LE(detected, 4);
    LogCapture log;
    // getGPUInfo reads GL once and keeps the result, so the second call matches and writes no log
    // line.
    EXPECT_EQ(GLHiddenWidget::getGPUInfo(), detected);
    EXPECT_FALSE(log.contains(QStringLiteral("GLHiddenWidget::getGPUInfo"))) << "GL must be read only once";
}

TEST(HiddenWidgetContext, CoreProfileRequestGivesACompatibilityContext)
{
    QGLFormat core;
    core.setVersion(3, 3);
    core.setProfile(QGLFormat::CoreProfile);
    LogCapture log;
    // A core-profile request is logged and answered with a context that is not core profile.
    RenderContext context(QSize(16, 16), core);
    EXPECT_TRUE(log.contains(QStringLiteral("GLHiddenWidget::GLHiddenWidget core profile requested")));
    ASSERT_TRUE(context.widget().isValid());
    EXPECT_NE(context.widget().context()->format().profile(), QGLFormat::CoreProfile);

    // The old GLSL dialect compiles in it.
    const QString name = uniqueProgramName(QStringLiteral("CoreProbe"));
    const QString dir = context.writeProgram(name, QStringLiteral("{\"SHADER\": \"%1.frag\"}").arg(name),
                                             QStringLiteral("uniform sampler2D mSample0; varying vec2 textureCoord;\n"
                                                            "void main() { gl_FragColor = texture2D(mSample0, "
                                                            "textureCoord); }\n"));
    // The program uses gl_FragColor and texture2D, which a core profile would refuse, so compiling
    // and drawing red shows the older dialect works in this context.
    EXPECT_EQ(context.widget().ParseConfCreateProgram(dir, name), 0);
    const int idx = context.widget().fragRenderForOtherThreadAgain(name, nullptr, 0, context.uploadSolid(Qt::red), 1, 1,
                                                                   0, true, false);
    ASSERT_GE(idx, 0);
    EXPECT_EQ(context.readEntry(idx).pixelColor(8, 8), QColor(Qt::red));
}
