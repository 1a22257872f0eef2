/*
 * Provides an invisible GL widget whose context, in the root share group, carries the engine's
 * offscreen work: a pool of canvas-sized framebuffers, the effect programs and the render passes
 * that draw with them. The pool is sized by setGLSize and built by createBindFramebufferTexture on
 * the context's thread. getNewFboInfo takes an entry with one owner, shareFbo adds owners and
 * resetFboUsed drops them, all through generation-tagged indices that a rebuild invalidates.
 * Programs are loaded by ParseConfCreateProgram into the global table, reference counted and freed
 * by RMEffectProgram. handContextTo moves the context to a render thread, and makeCurrentOut picks
 * a context by the calling thread. m_poolMutex guards the pool, renderMutex orders passes and
 * clears, and deleteMutex guards deferred texture deletions.
 */
#include "render/GLHiddenWidget.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGLFramebufferObject>
#include <QImage>
#include <QOpenGLContext>
#include <QThread>

#include <atomic>

#include "render/EffectDescription.h"
#include "render/GLDisplayWidget.h"
#include "render/GLFormatPolicy.h"
#include "render/GLShareGroup.h"
#include "render/NativeGLWindow.h"
#include "render/OvGlobalContext.h"
#include "render/ProgramCache.h"

// Shared by every instance: 0 means not yet detected, and getGPUInfo fills it once under its own
// mutex.
int GLHiddenWidget::m_gputype = 0;

namespace {

// A pool index is generation * kGenerationStride + slot. No pool comes near this many entries
// (each is a canvas-sized framebuffer), and generations wrap long before int overflows.
constexpr int kGenerationStride = 1 << 16;
// With a stride of 65536 and generations 0 to 32766, the largest index is 32766 * 65536 + 65535 =
// 2147418111, just under the largest 32-bit int.
constexpr int kGenerations = (1 << 15) - 1;

// Read as the vertex shader source of every program, once per widget and then kept in vertexSource
// (see createProgram).
const char* const kVertexSourcePath = ":/Effects/vertex.frag";

// Texture coordinates of the six vertices: (-1, -1) lands at the canvas's bottom-left corner.
const float kTexCoords[12] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f};

// Reads a whole text file, Qt resource paths included, into text; returns false and leaves text
// unchanged when the file cannot be opened.
bool readText(const QString& path, QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    text = file.readAll();
    return true;
}

} // namespace

GLHiddenWidget::GLHiddenWidget(QGLFormat format, QWidget* parent)
    // Built without a parent and adopted below: see NativeGLWindow.h.
    : QGLWidget(GLFormatPolicy::compatible(format, "GLHiddenWidget::GLHiddenWidget"), nullptr, GLShareGroup::root())
{
    // The widget only draws into framebuffers and is never shown, so buffer swaps are never
    // wanted.
    setAutoBufferSwap(false);
    // Initialise the context (and so the GL function table) now: the widget is never shown, so
    // Qt would otherwise not do it until a resize.
    if (isValid())
        glInit();
    // The context is left released so that the thread it is later handed to (handContextTo) can
    // make it current.
    doneCurrent();
    // Builds the sampler names mSample0, mSample1 and so on once; bindTextures binds texture unit
    // i to samplerNames[i].
    for (int i = 0; i < kMaxTexturesCnt; ++i)
        samplerNames[i] = QStringLiteral("mSample%1").arg(i).toUtf8();
    adoptNativeGLWindow(this, parent);
    // Never shown, so never mapped: its window only carries the context.
    hide();
}

GLHiddenWidget::~GLHiddenWidget()
{
    // Free the widget's GL objects while this thread can make the context current. Otherwise
    // only the pool goes: Qt frees its framebuffers when a context of the group is next current.
    const QOpenGLContext* own = context() ? context()->contextHandle() : nullptr;
    // GL objects can only be deleted when the widget is valid, has a context handle, and that
    // handle belongs to the calling thread; makeCurrent from any other thread would not give a
    // usable context.
    const bool usable = isValid() && own && own->thread() == QThread::currentThread();
    if (usable) {
        makeCurrent();
        if (m_texCoordBuffer != 0)
            glDeleteBuffers(1, &m_texCoordBuffer);
        if (blackTextureId != 0)
            glDeleteTextures(1, &blackTextureId);
        // Textures queued by deleteTextureOut are freed here as well, under deleteMutex because
        // other threads may still be appending.
        QMutexLocker lock(&deleteMutex);
        for (GLuint queued : qAsConst(deleteQueue))
            glDeleteTextures(1, &queued);
        deleteQueue.clear();
    }
    // Pool entries are deleted in both cases, before the context is released.
    releasePool();
    if (usable)
        doneCurrent();
}

// ---------------------------------------------------------------------------------------------
// Canvas and pool

void GLHiddenWidget::setGLSize(int width, int height)
{
    // A zero side is refused and the old size kept; negative sizes are not checked here.
    if (width == 0 || height == 0) {
        qInfo() << "GLHiddenWidget::setGLSize error. width: " << width << " height: " << height;
        return;
    }
    // The same size means there is nothing to rebuild, so fboReady keeps its value.
    if (width == glw && height == glh) {
        qInfo() << "GLHiddenWidget::setGLSize error. width: " << width << " height: " << height << " glw: " << glw
                << " glh: " << glh;
        return;
    }
    // Once a previous size exists, a change clears fboReady so that the next
    // createBindFramebufferTexture rebuilds the pool at the new size.
    if (glw > 0 && glh > 0)
        fboReady = false;
    glw = width;
    glh = height;
}

void GLHiddenWidget::createBindFramebufferTexture()
{
    // Without a size, or when the pool already matches it, this does nothing; so after a repeated
    // setGLSize of the same size this call is a no-op.
    if (glw == 0 || glh == 0 || fboReady)
        return;
    makeCurrent();
    // makeCurrent does not succeed on a thread that does not own the context; this check catches
    // that and leaves fboReady false, so a later call on the right thread can retry.
    if (QGLContext::currentContext() != context()) {
        qInfo() << "GLHiddenWidget::createBindFramebufferTexture error. context not current. currentThread: "
                << QThread::currentThread() << " hiddencontex_thread: " << contextThread;
        return;
    }
    fboReady = true;
    // The old entries go first. Every index handed out before this point belongs to the old
    // generation, and slotOf rejects it from here on.
    releasePool();
    {
        QMutexLocker lock(&m_poolMutex);
        fboCursor = 0;
        // Bumping the generation invalidates outstanding indices. With generation 3, slot 5 had
        // index 196613; after the bump to 4 the same slot is 262149, and 196613 maps to no slot.
        m_poolGeneration = (m_poolGeneration + 1) % kGenerations;
        // The entry size is fixed here: makeFramebuffer uses m_entryWidth and m_entryHeight rather
        // than glw and glh, so entries made later in this generation all match.
        m_entryWidth = glw;
        m_entryHeight = glh;
        // Only records are created here. A framebuffer is made in takeEntry the first time an
        // entry without one is taken.
        for (int slot = 0; slot < fboSize; ++slot)
            vFboInfo.append(new STFboInfo(indexOf(slot)));
    }
    doneCurrent();
}

void GLHiddenWidget::initialForBackThread()
{
    // Must run on the thread that holds the context, after handContextTo; otherwise the
    // current-context check in createBindFramebufferTexture refuses.
    createBindFramebufferTexture();
}

// Takes an entry without growing the pool; returns null when the pool is full or when a
// framebuffer cannot be made.
STFboInfo* GLHiddenWidget::getRealNewFboInfo(bool coveredWhole)
{
    bool full = false;
    return takeEntry(coveredWhole, full);
}

STFboInfo* GLHiddenWidget::takeEntry(bool coveredWhole, bool& full)
{
    full = false;
    STFboInfo* chosen = nullptr;
    {
        QMutexLocker lock(&m_poolMutex);
        const int count = vFboInfo.size();
        if (count == 0)
            return nullptr;
        // The search is round robin, starting after the entry last handed out. Example with 4
        // entries, cursor 3, entry 3 taken and entry 0 free: entry 3 is tested and the cursor
        // moves to 0, then entry 0 is chosen and the cursor ends at 1.
        fboCursor %= count;
        for (int tested = 0; tested < count; ++tested) {
            STFboInfo* entry = vFboInfo[fboCursor];
            fboCursor = (fboCursor + 1) % count;
            if (!entry->used) {
                chosen = entry;
                break;
            }
        }
        if (!chosen) {
            full = true;
            return nullptr;
        }
        // The entry is marked taken under the lock, so its framebuffer can be made outside the
        // lock without another thread picking the same entry.
        chosen->used = true;
        chosen->refs = 1;
    }
    // Making a framebuffer needs a current context. On failure the entry is given back while full
    // stays false, which tells getNewFboInfo not to expand.
    if (!chosen->fbo && !makeFramebuffer(*chosen)) {
        QMutexLocker lock(&m_poolMutex);
        chosen->used = false;
        chosen->refs = 0;
        return nullptr;
    }
    // resetFboUsed resets clean. With coveredWhole the old picture is left in place because the
    // caller's pass overwrites every pixel, yet the entry still counts as clean.
    if (!chosen->clean) {
        chosen->clean = true;
        if (!coveredWhole)
            clearEntry(*chosen);
    }
    return chosen;
}

STFboInfo* GLHiddenWidget::getNewFboInfo(bool coveredWhole)
{
    bool full = false;
    STFboInfo* entry = takeEntry(coveredWhole, full);
    // A framebuffer that could not be made is not helped by more entries.
    if (entry || !full)
        return entry;
    qInfo() << "GLHiddenWidget::getNewFboInfo warning. no enough fbo. expand. fbosize: " << vFboInfo.size();
    // The pool doubles, for example from 8 to 16 entries, and the new slots get indices of the
    // current generation. The retry below then finds one of them unless an older entry was freed
    // in the meantime.
    expandFramebuffer();
    entry = getRealNewFboInfo(coveredWhole);
    if (!entry)
        qInfo() << "GLHiddenWidget::getNewFboInfo error. no enough fbo. fbosize: " << vFboInfo.size();
    return entry;
}

int GLHiddenWidget::newClearedFbo()
{
    // Cleared also when never used: a new framebuffer's contents are undefined.
    STFboInfo* entry = getNewFboInfo(true);
    if (!entry)
        return -1;
    clearEntry(*entry);
    return entry->index;
}

// Adds an owner to a taken entry, and each share needs a matching resetFboUsed. Indices that are
// stale or free give -1.
int GLHiddenWidget::shareFbo(int idx)
{
    QMutexLocker lock(&m_poolMutex);
    const int slot = slotOf(idx);
    if (slot < 0 || !vFboInfo[slot]->used)
        return -1;
    ++vFboInfo[slot]->refs;
    return idx;
}

void GLHiddenWidget::clearEntry(STFboInfo& entry)
{
    if (!entry.fbo)
        return;
    // Uses the same renderMutex as the render passes, so a clear never interleaves with a pass
    // through this widget. The viewport is the current canvas size.
    QMutexLocker lock(&renderMutex);
    entry.fbo->bind();
    glViewport(0, 0, glw, glh);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    QGLFramebufferObject::bindDefault();
}

void GLHiddenWidget::expandFramebuffer()
{
    // Slots must stay below the stride. A pool of 32768 may still double to 65536 (slots 0 to
    // 65535), but a pool of 65536 may not.
    if (fboSize * 2 > kGenerationStride) {
        qInfo() << "GLHiddenWidget::expandFramebuffer error. pool limit reached. fbosize: " << fboSize;
        return;
    }
    QMutexLocker lock(&m_poolMutex);
    fboSize *= 2;
    // Starts at the list's current size, so only the missing slots are added.
    for (int slot = vFboInfo.size(); slot < fboSize; ++slot)
        vFboInfo.append(new STFboInfo(indexOf(slot)));
}

bool GLHiddenWidget::makeFramebuffer(STFboInfo& entry)
{
    // Any current context of the share group will do; only its presence is checked.
    if (!QGLContext::currentContext()) {
        qInfo() << "GLHiddenWidget::makeFramebuffer error. no current context. idx: " << entry.index;
        return false;
    }
    if (!entry.makeFramebuffer(m_entryWidth, m_entryHeight)) {
        qInfo() << "GLHiddenWidget::makeFramebuffer error. no framebuffer of" << m_entryWidth << "x" << m_entryHeight
                << "idx: " << entry.index;
        return false;
    }
    return true;
}

STFboInfo* GLHiddenWidget::getFboInfo(int idx)
{
    // Entries keep their address, but the list holding them grows on the composing thread
    // while the display and read-back threads look entries up.
    QMutexLocker lock(&m_poolMutex);
    const int slot = slotOf(idx);
    if (slot < 0) {
        qInfo() << "GLHiddenWidget::getFboInfo error. idx: " << idx << " greate vFboInfo.size: " << vFboInfo.size();
        return nullptr;
    }
    STFboInfo* entry = vFboInfo[slot];
    if (!entry->used)
        qInfo() << "GLHiddenWidget::getFboInfo error. the fboinfo not use idx: " << idx;
    return entry;
}

GLuint GLHiddenWidget::GetTexture(int idx)
{
    // Returns 0 for stale indices and for entries whose framebuffer was never made.
    QMutexLocker lock(&m_poolMutex);
    const int slot = slotOf(idx);
    if (slot < 0 || !vFboInfo[slot]->fbo) {
        qInfo() << "GLHiddenWidget::GetTexture error. no such fboinfo. idx: " << idx;
        return 0;
    }
    return vFboInfo[slot]->fbo->texture();
}

void GLHiddenWidget::resetFboUsed(int idx)
{
    // Drops one owner; the last one frees the entry and marks it dirty. Example: after
    // getNewFboInfo (refs 1) and one shareFbo (refs 2), the first reset leaves refs at 1 and the
    // entry taken, and the second frees it.
    QMutexLocker lock(&m_poolMutex);
    const int slot = slotOf(idx);
    if (slot < 0) {
        qInfo() << "GLHiddenWidget::resetFboUsed error. no such fboinfo. idx: " << idx;
        return;
    }
    STFboInfo* entry = vFboInfo[slot];
    if (entry->refs > 1) {
        --entry->refs;
        return;
    }
    entry->refs = 0;
    entry->used = false;
    entry->clean = false;
}

bool GLHiddenWidget::isPoolIndex(int idx) const
{
    // True for any index of the current generation inside the list, whether the entry is taken or
    // free.
    QMutexLocker lock(&m_poolMutex);
    return slotOf(idx) >= 0;
}

// Callers hold m_poolMutex. Example: index 196613 gives generation 196613 / 65536 = 3 and slot
// 196613 % 65536 = 5, valid only while the generation is 3 and the list has more than 5 entries.
int GLHiddenWidget::slotOf(int idx) const
{
    if (idx < 0 || m_poolGeneration < 0 || idx / kGenerationStride != m_poolGeneration)
        return -1;
    const int slot = idx % kGenerationStride;
    return slot < vFboInfo.size() ? slot : -1;
}

int GLHiddenWidget::indexOf(int slot) const
{
    // The inverse of slotOf for the current generation.
    return m_poolGeneration * kGenerationStride + slot;
}

void GLHiddenWidget::releasePool()
{
    // The list owns its entries; after this every index is unknown until the next rebuild.
    QMutexLocker lock(&m_poolMutex);
    qDeleteAll(vFboInfo);
    vFboInfo.clear();
}

// ---------------------------------------------------------------------------------------------
// Textures

GLuint GLHiddenWidget::createAndSetupTexture()
{
    // Leaves the texture bound on the active unit for the caller's upload. The LINEAR min filter
    // keeps a texture without mipmaps complete.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return texture;
}

GLuint GLHiddenWidget::load2DTextureInOut(int width, int height, const uchar* bytes, int bytesPerLine)
{
    const GLuint texture = createAndSetupTexture();
    // Alignment 4 suits RGBA rows. The row length is given in pixels: a 100-pixel picture with
    // 512-byte rows gives 128, so 28 padding pixels are skipped per row, and 0 means rows exactly
    // width pixels long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows may be padded beyond the picture's width (see Frame::CreateBuffer).
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bytesPerLine > 0 ? bytesPerLine / 4 : 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    // Row length is context state; left set, it would skew every later upload in this context.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Deletions queued from any thread run here, where this thread's context is current for the
    // upload.
    QMutexLocker lock(&deleteMutex);
    for (GLuint queued : qAsConst(deleteQueue))
        glDeleteTextures(1, &queued);
    deleteQueue.clear();
    return texture;
}

void GLHiddenWidget::updateTextureArea(GLuint texture, int x, int y, int width, int height, const uchar* bytes,
                                       int bytesPerLine)
{
    // Unlike load2DTextureInOut, bytesPerLine is used as given here; 0 means rows exactly width
    // pixels long.
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bytesPerLine / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLHiddenWidget::deleteTextureOut(GLuint texture)
{
    // Only queues the name: the texture stays valid until the next load2DTextureInOut or the
    // destructor.
    QMutexLocker lock(&deleteMutex);
    deleteQueue.append(texture);
}

GLuint GLHiddenWidget::blackTexture()
{
    // Made on first use and then cached; every pixel is transparent black (all channels zero). A
    // current context is required.
    if (blackTextureId != 0)
        return blackTextureId;
    if (!blackImage) {
        blackImage = std::make_shared<QImage>(blackWidth, blackHeight, QImage::Format_RGBA8888);
        blackImage->fill(Qt::transparent);
    }
    blackTextureId = load2DTextureInOut(blackWidth, blackHeight, blackImage->constBits());
    return blackTextureId;
}

void GLHiddenWidget::clearOpenglColor()
{
    // Clears the currently bound framebuffer, color and depth, to transparent black.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLHiddenWidget::saveOpenglBuffer(int n)
{
    // Waits for pending draws, then reads the bound framebuffer at canvas size into a PNG in the
    // working directory. The atomic counter keeps names distinct: the second call overall with n =
    // 3 writes saveOpenglBuffer3_2.png.
    static std::atomic<int> counter{0};
    glFinish();
    QImage picture(glw, glh, QImage::Format_RGBA8888);
    glReadPixels(0, 0, glw, glh, GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    picture.save(QDir::current().filePath(QStringLiteral("saveOpenglBuffer%1_%2.png").arg(n).arg(++counter)));
}

// ---------------------------------------------------------------------------------------------
// Context hand-over

void GLHiddenWidget::handContextTo(QThread* thread)
{
    // The context is released first, because a context still current on this thread cannot be made
    // current on another. QObject::moveToThread must be called from the thread the context
    // currently belongs to.
    if (QGLContext::currentContext() == context())
        doneCurrent();
    context()->moveToThread(thread);
    // contextThread is the thread that makeCurrentOut and doneCurrentOut compare against.
    contextThread = thread;
}

int GLHiddenWidget::makeCurrentOut()
{
    // The hidden context's thread is checked first. 0 is returned once makeCurrent has been
    // called; whether it succeeded is not checked.
    QThread* current = QThread::currentThread();
    if (current == contextThread) {
        makeCurrent();
        return 0;
    }
    // The display widget's context shares with this one, so its thread sees the same framebuffers
    // and textures.
    if (m_glwidget && current == m_glwidget->thread()) {
        m_glwidget->makeCurrent();
        return 0;
    }
    qInfo() << "GLHiddenWidget::makeCurrentOut error. no glhiddenwidget. currentThread: " << current
            << " GLDisplayWidget_thread: " << (m_glwidget ? m_glwidget->thread() : nullptr)
            << " hiddencontex_thread: " << contextThread;
    return -1;
}

int GLHiddenWidget::doneCurrentOut()
{
    QThread* current = QThread::currentThread();
    if (current == contextThread) {
        doneCurrent();
        return 0;
    }
    if (m_glwidget && current == m_glwidget->thread()) {
        m_glwidget->doneCurrent();
        return 0;
    }
    qInfo() << "GLHiddenWidget::doneCurrentOut error. no glhiddenwidget. currentThread: " << current
            << " GLDisplayWidget_thread: " << (m_glwidget ? m_glwidget->thread() : nullptr)
            << " hiddencontex_thread: " << contextThread;
    return -1;
}

void GLHiddenWidget::setGLDisplayWidget(GLDisplayWidget* widget)
{
    // Set only once: a second widget, or null, is refused and logged.
    if (m_glwidget) {
        qInfo() << "GLHiddenWidget::setGLDisplayWidget already have m_glwidget: " << m_glwidget;
        return;
    }
    if (!widget) {
        qInfo() << "GLHiddenWidget::setGLDisplayWidget glwidget: " << widget << " glhiddenwidget: " << this;
        return;
    }
    m_glwidget = widget;
}

int GLHiddenWidget::gpuTypeOfVendor(const QString& vendor)
{
    // Case-insensitive substring match in this order, with 1 when none matches; for example
    // "NVIDIA Corporation" gives 3.
    const QString lower = vendor.toLower();
    if (lower.contains(QLatin1String("intel")))
        return 2;
    if (lower.contains(QLatin1String("nvidia")))
        return 3;
    if (lower.contains(QLatin1String("amd")))
        return 4;
    return 1;
}

int GLHiddenWidget::getGPUInfo()
{
    static QMutex detection;
    // Runs once per process under a function-local mutex and needs a current context. If the
    // strings are unavailable the vendor is empty, and the cached result is 1.
    QMutexLocker lock(&detection);
    if (m_gputype != 0)
        return m_gputype;
    m_gputype = 1;
    auto glText = [](GLenum name) {
        const GLubyte* text = glGetString(name);
        return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
    };
    const QString version = glText(GL_VERSION);
    const QString vendor = glText(GL_VENDOR).toLower();
    const QString renderer = glText(GL_RENDERER);
    m_gputype = gpuTypeOfVendor(vendor);
    qInfo() << "GLHiddenWidget::getGPUInfo GL_VERSION: " << version << " GL_VENDOR: " << vendor
            << " GL_RENDERER: " << renderer << " m_gputype: " << m_gputype;
    return m_gputype;
}

// ---------------------------------------------------------------------------------------------
// Programs

void GLHiddenWidget::initializeGLProgram()
{
    // Builds the base programs in order and stops at the first failure, so later ones are not
    // built. The black texture is then made while the context is still current.
    makeCurrent();
    static const char* const kBasePrograms[] = {"Basic", "Overlay", "LightRoom", "Background", "FrameMap",
                                                "SaveImage"};
    for (const char* program : kBasePrograms) {
        if (ParseConfCreateProgram(QStringLiteral(":/Effects/Shader/"), QString::fromLatin1(program)) != 0) {
            qInfo() << "OvGlobalContext::initialOpengl error. createProgram wrong. effect: Basic, Overlay...";
            break;
        }
    }
    blackTexture();
    doneCurrent();
}

int GLHiddenWidget::ParseConfCreateProgram(QString dir, const QString& name)
{
    OvGlobalContext* global = OvGlobalContext::instance();
    // createProgram locks m_fragMutex again while it is held here, so this relies on the mutex
    // letting the same thread lock it twice.
    QMutexLocker lock(&global->m_fragMutex);
    auto existing = global->m_mapfraginfo.find(name);
    // A name that is already loaded only gains a reference; nothing is read or compiled again.
    if (existing != global->m_mapfraginfo.end()) {
        ++existing->refcnt;
        return 0;
    }
    // The record enters the table only once its description is complete, so a description
    // that fails leaves nothing behind.
    STFragmentInfo record;
    const int described = EffectDescription::read(dir, name, record);
    if (described != 0)
        return described;
    global->m_mapfraginfo.insert(name, record);
    const int built = createProgram(name);
    // When the build fails the name is removed, so a later call starts again from the description.
    if (built != 0)
        global->m_mapfraginfo.remove(name);
    return built;
}

int GLHiddenWidget::createProgram(QString name)
{
    OvGlobalContext* global = OvGlobalContext::instance();
    // Returns 0 on success, -1 for an unknown name, -2 for unreadable source, -3 when a shader
    // fails to compile and -4 when linking fails.
    QMutexLocker lock(&global->m_fragMutex);
    auto record = global->m_mapfraginfo.find(name);
    if (record == global->m_mapfraginfo.end()) {
        qInfo() << "GLHiddenWidget::createProgram error. no such effectname: " << name;
        return -1;
    }
    if (vertexSource.isEmpty() && !readText(QString::fromLatin1(kVertexSourcePath), vertexSource)) {
        qInfo() << "GLHiddenWidget::createProgram error can't read theme file: " << kVertexSourcePath;
        return -2;
    }
    QByteArray fragmentSource;
    if (!readText(record->fragFile, fragmentSource)) {
        qInfo() << "GLHiddenWidget::createProgram error can't read theme file: " << record->fragFile;
        return -2;
    }

    const GLuint vertexShader = buildShader(vertexSource.constData(), GL_VERTEX_SHADER);
    const GLuint fragmentShader = buildShader(fragmentSource.constData(), GL_FRAGMENT_SHADER);
    if (vertexShader == 0 || fragmentShader == 0) {
        qInfo() << "GLHiddenWidget::createProgram error. build_shader";
        if (vertexShader != 0)
            glDeleteShader(vertexShader);
        if (fragmentShader != 0)
            glDeleteShader(fragmentShader);
        return -3;
    }

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    // Status 1 is GL_TRUE.
    if (status == 1) {
        // The record keeps the program and both shaders so RMEffectProgram can delete them
        // together. The cache then serves later uniform, attribute and fixed-texture lookups for
        // this program.
        record->program = program;
        record->vertexShader = vertexShader;
        record->fragmentShader = fragmentShader;
        record->cache = std::make_shared<ProgramCache>(program);
        return 0;
    }
    qInfo() << "GLHiddenWidget::createProgram error createProgram glGetProgramiv,"
            << " maybe frag is wrong status: " << status;
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    // A length of 1 is only the terminating NUL, so there is nothing to print.
    if (logLength > 1) {
        QByteArray log(logLength, '\0');
        glGetProgramInfoLog(program, logLength, nullptr, log.data());
        qInfo() << "GLHiddenWidget::createProgram error glLinkProgram: " << log.constData();
    }
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    glDeleteProgram(program);
    return -4;
}

GLuint GLHiddenWidget::buildShader(const char* source, unsigned int type)
{
    const GLuint shader = glCreateShader(type);
    // glIsShader also rejects a create call that did not give a real shader object. Failures
    // return 0 and print the compile log.
    if (shader == 0 || !glIsShader(shader)) {
        qInfo() << "error buildShader type: " << type;
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return shader;
    qInfo() << "error glGetShaderiv type: " << type << " status: " << status;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // The buffer holds at least one byte, so data() and size() stay valid even when the driver
    // reports a log length of 0.
    QByteArray log(qMax(logLength, 1), '\0');
    glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
    qInfo() << "error buildShader: " << log.constData();
    glDeleteShader(shader);
    return 0;
}

STFragmentInfo GLHiddenWidget::getFragmentInfo(const QString& name)
{
    OvGlobalContext* global = OvGlobalContext::instance();
    QMutexLocker lock(&global->m_fragMutex);
    // Returns a copy taken under the lock, so callers use it without holding m_fragMutex; an
    // unknown name gives a default record.
    auto record = global->m_mapfraginfo.constFind(name);
    if (record == global->m_mapfraginfo.constEnd()) {
        qInfo() << "GLHiddenWidget::getFragmentInfo error. no such effect: " << name;
        return STFragmentInfo();
    }
    return *record;
}

int GLHiddenWidget::RMEffectRef(const QString& name)
{
    OvGlobalContext* global = OvGlobalContext::instance();
    QMutexLocker lock(&global->m_fragMutex);
    // Drops one reference but never frees, even when the count reaches 0; only RMEffectProgram
    // deletes the GL objects.
    auto record = global->m_mapfraginfo.find(name);
    if (record == global->m_mapfraginfo.end()) {
        qInfo() << "GLHiddenWidget::RMEffectRef error. effect is not exist. effectname: " << name;
        return -1;
    }
    if (record->refcnt <= 0) {
        qInfo() << "GLHiddenWidget::RMEffectRef refcnt is not right. effectname: " << name
                << " refcnt: " << record->refcnt;
        return -2;
    }
    --record->refcnt;
    return 0;
}

int GLHiddenWidget::RMEffectProgram(const QString& name)
{
    OvGlobalContext* global = OvGlobalContext::instance();
    QMutexLocker lock(&global->m_fragMutex);
    auto record = global->m_mapfraginfo.find(name);
    if (record == global->m_mapfraginfo.end()) {
        qInfo() << "GLHiddenWidget::RMEffectProgram error. effect is not exist. effectname: " << name;
        return -1;
    }
    if (record->refcnt <= 0) {
        qInfo() << "GLHiddenWidget::RMEffectProgram refcnt is not right. effectname: " << name
                << " refcnt: " << record->refcnt;
        return -2;
    }
    // The last reference frees the cache, the program, both shaders and the table record; this
    // needs a current context of the share group. Example: refcnt 2 is kept at 1 by the first call
    // and deleted by the second.
    if (--record->refcnt == 0) {
        if (record->cache)
            record->cache->release();
        glDeleteProgram(record->program);
        glDeleteShader(record->vertexShader);
        glDeleteShader(record->fragmentShader);
        global->m_mapfraginfo.erase(record);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Render passes

int GLHiddenWidget::baseFragRenderForAllThreadAgain(const QString& name, const STFragmentInfo& info,
                                                    float* positions, int bytes, unsigned int tex, float time,
                                                    float total, unsigned int tex2, STFboInfo* target, bool first)
{
    // Runs one pass: a 6-vertex quad drawn with info's program from tex (and tex2) into target's
    // framebuffer, or into the default one when target is null. Returns target's index or 0, -1
    // for a bad texture or size, and -2 when info holds no program.
    QMutexLocker lock(&renderMutex);
    if (tex == 0 || !glIsTexture(tex)) {
        qInfo() << "GLHiddenWidget::baseFragRenderForAllThreadAgain error texture: " << tex;
        return -1;
    }
    if (glw == 0 || glh == 0) {
        qInfo() << "GLHiddenWidget::baseFragRenderForAllThreadAgain error glw: " << glw << " glh: " << glh;
        return -1;
    }

    float canvas[12];
    // Without positions the quad covers the canvas in pixels. At 1920x1080 the two triangles are
    // (0,1080) (1920,1080) (0,0) and (0,0) (1920,1080) (1920,0).
    if (!positions || bytes < 1) {
        const float w = static_cast<float>(glw);
        const float h = static_cast<float>(glh);
        const float whole[12] = {0.0f, h, w, h, 0.0f, 0.0f, 0.0f, 0.0f, w, h, w, 0.0f};
        std::copy(std::begin(whole), std::end(whole), canvas);
        positions = canvas;
    }

    if (!glIsProgram(info.program)) {
        qInfo() << "GLHiddenWidget::fragRenderForOtherThread error program is not program"
                << " effectname:" << name;
        return -2;
    }
    // Every built record carries its cache; a hand-made record gets one for this pass only.
    const std::shared_ptr<ProgramCache> cache =
        info.cache ? info.cache : std::make_shared<ProgramCache>(info.program);

    // Only a target gets the canvas viewport; the default framebuffer keeps whatever viewport is
    // set.
    if (target) {
        target->fbo->bind();
        glViewport(0, 0, glw, glh);
    } else {
        QGLFramebufferObject::bindDefault();
    }

    glUseProgram(info.program);
    // Locations come from the cache. A uniform missing from the program yields -1, and GL ignores
    // glUniform calls at location -1.
    glUniform1f(cache->uniform(*this, QByteArrayLiteral("u_first")), first ? 1.0f : 0.0f);
    glUniform1f(cache->uniform(*this, QByteArrayLiteral("u_global_time")), time);
    glUniform1f(cache->uniform(*this, QByteArrayLiteral("u_total_time")), total);
    glUniform2f(cache->uniform(*this, QByteArrayLiteral("u_resolution")), static_cast<float>(glw),
                static_cast<float>(glh));
    setOffsetUniform(*cache, tex);

    // Positions change from pass to pass and come straight from memory (the driver copies them
    // at the draw); the texture coordinates never change and sit in one buffer.
    const GLint positionAttribute = cache->attribute(*this, "position");
    const GLint texCoordAttribute = cache->attribute(*this, "a_texCoord");
    // With no buffer bound, glVertexAttribPointer takes positions as a client memory pointer
    // rather than a buffer offset.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (positionAttribute >= 0) {
        glEnableVertexAttribArray(positionAttribute);
        glVertexAttribPointer(positionAttribute, 2, GL_FLOAT, GL_FALSE, 0, positions);
    }
    if (texCoordAttribute >= 0) {
        // The attribute keeps the buffer bound at glVertexAttribPointer time, so unbinding it
        // afterwards does not detach it.
        glBindBuffer(GL_ARRAY_BUFFER, texCoordBuffer());
        glEnableVertexAttribArray(texCoordAttribute);
        glVertexAttribPointer(texCoordAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // Textures are bound before the parameters are set; both need the program in use from above.
    bindTextures(info, *cache, tex, tex2);
    setParameters(name, info, *cache);

    // Six vertices make the two triangles of the quad.
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++m_passCount;
    // Leave no array enabled for whatever draws next in this context.
    if (positionAttribute >= 0)
        glDisableVertexAttribArray(positionAttribute);
    if (texCoordAttribute >= 0)
        glDisableVertexAttribArray(texCoordAttribute);
    glUseProgram(0);
    // No wait for the GPU here: passes of this context run in order, and a frame handed to
    // another context or read back is finished by whoever hands it over or reads it.
    if (target)
        QGLFramebufferObject::bindDefault();

    if (!glIsTexture(tex))
        qInfo() << "GLHiddenWidget::baseFragRenderForAllThreadAgain error texture: " << tex;

    // bindTextures leaves its last unit active, so unit 0 is restored for later texture calls in
    // this context.
    glActiveTexture(GL_TEXTURE0);
    // A temporary cache is released after its one pass; a record's own cache lives until
    // RMEffectProgram.
    if (!info.cache)
        cache->release();
    return target ? target->index : 0;
}

int GLHiddenWidget::baseFragRenderForAllThreadAgain(const QString& name, float* positions, int bytes,
                                                    unsigned int tex, float time, float total, unsigned int tex2,
                                                    STFboInfo* target, bool first)
{
    // The record is copied under m_fragMutex and the pass runs without that lock; an unknown name
    // gives -1.
    STFragmentInfo info;
    {
        OvGlobalContext* global = OvGlobalContext::instance();
        QMutexLocker lock(&global->m_fragMutex);
        auto record = global->m_mapfraginfo.constFind(name);
        if (record == global->m_mapfraginfo.constEnd()) {
            qInfo() << "GLHiddenWidget::baseFragRenderForAllThreadAgain error. no such effect: " << name;
            return -1;
        }
        info = *record;
    }
    return baseFragRenderForAllThreadAgain(name, info, positions, bytes, tex, time, total, tex2, target, first);
}

int GLHiddenWidget::fragRenderForOtherThreadAgain(const QString& name, const STFragmentInfo& info, float* positions,
                                                  int bytes, unsigned int tex, float time, float total,
                                                  unsigned int tex2, bool newFbo, bool first)
{
    // Without newFbo the pass draws into the default framebuffer and returns 0.
    if (!newFbo)
        return baseFragRenderForAllThreadAgain(name, info, positions, bytes, tex, time, total, tex2, nullptr, first);
    // coveredWhole is true exactly when no positions are given, since that pass paints the whole
    // canvas and the entry needs no clear.
    STFboInfo* target = getNewFboInfo(!positions || bytes < 1);
    if (!target) {
        qInfo() << "GLHiddenWidget::fragRenderForOtherThreadAgain error. finalFboinfo is null";
        return -1;
    }
    const int result =
        baseFragRenderForAllThreadAgain(name, info, positions, bytes, tex, time, total, tex2, target, first);
    // After a failed pass the entry is given back so the pool does not lose it; the pass's error
    // code is returned.
    if (result < 0) {
        resetFboUsed(target->index);
        return result;
    }
    return target->index;
}

int GLHiddenWidget::fragRenderForOtherThreadAgain(const QString& name, float* positions, int bytes,
                                                  unsigned int tex, float time, float total, unsigned int tex2,
                                                  bool newFbo, bool first)
{
    // Same lookup as the other overload: copy under the lock, draw outside it.
    STFragmentInfo info;
    {
        OvGlobalContext* global = OvGlobalContext::instance();
        QMutexLocker lock(&global->m_fragMutex);
        auto record = global->m_mapfraginfo.constFind(name);
        if (record == global->m_mapfraginfo.constEnd()) {
            qInfo() << "GLHiddenWidget::baseFragRenderForAllThreadAgain error. no such effect: " << name;
            return -1;
        }
        info = *record;
    }
    return fragRenderForOtherThreadAgain(name, info, positions, bytes, tex, time, total, tex2, newFbo, first);
}

int GLHiddenWidget::LoadUniformAllTexture(const QString& name, const STFragmentInfo& info, unsigned int tex,
                                          unsigned int tex2)
{
    Q_UNUSED(name);
    // With the record's cache, the fixed pictures stay uploaded for later passes.
    if (info.cache) {
        bindTextures(info, *info.cache, tex, tex2);
        return 0;
    }
    // Without the program's cache the pictures are uploaded for this use only and deleted at
    // the next upload, after the caller has drawn.
    ProgramCache once(info.program);
    bindTextures(info, once, tex, tex2);
    // Units from 2 (or 1 without tex2) hold the fixed pictures. They are only queued here and
    // freed at the next upload; with tex2 and two fixed pictures, units 2 and 3 are queued.
    for (int unit = tex2 != 0 ? 2 : 1; unit < textureCnt; ++unit)
        deleteTextureOut(textures[unit]);
    return 0;
}

int GLHiddenWidget::UniformAllParament(const QString& name, const STFragmentInfo& info)
{
    ProgramCache once(info.program);
    // A temporary cache is built even when the record's own cache is used.
    setParameters(name, info, info.cache ? *info.cache : once);
    return 0;
}

void GLHiddenWidget::bindTextures(const STFragmentInfo& info, ProgramCache& cache, unsigned int tex, unsigned int tex2)
{
    // Unit order: tex at 0, tex2 at 1 when non-zero, then the program's fixed pictures; unit i
    // goes to sampler mSample<i>.
    textures[0] = tex;
    textureCnt = 1;
    if (tex2 != 0) {
        textures[1] = tex2;
        textureCnt = 2;
    }
    // The fixed pictures are uploaded once per program, not per pass.
    for (GLuint fixed : cache.fixedTextures(*this, info.textures)) {
        textures[textureCnt++] = fixed;
        // Counting stops at kMaxTexturesCnt; any fixed pictures beyond that are dropped and
        // logged.
        if (textureCnt >= kMaxTexturesCnt) {
            qInfo() << "GLHiddenWidget::LoadUniformAllTexture error. textureCnt: " << textureCnt
                    << " MAX_TEXTURES_CNT: " << kMaxTexturesCnt;
            break;
        }
    }
    for (int unit = 0; unit < textureCnt; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
        glUniform1i(cache.uniform(*this, samplerNames[unit]), unit);
    }
}

void GLHiddenWidget::setParameters(const QString& name, const STFragmentInfo& info, ProgramCache& cache)
{
    // Each parameter is set to its default value. Only "float" and "int" types are handled; any
    // other type is logged and skipped.
    for (const STParaInfo& param : info.params) {
        const GLint location = cache.uniform(*this, param.name);
        if (param.type == QLatin1String("float")) {
            glUniform1f(location, param.defaultValue.toFloat());
        } else if (param.type == QLatin1String("int")) {
            glUniform1i(location, param.defaultValue.toInt());
        } else {
            qInfo() << "GLHiddenWidget::UniformAllParament error type: " << param.type << " effectname: " << name;
        }
    }
}

void GLHiddenWidget::setOffsetUniform(ProgramCache& cache, GLuint tex)
{
    // Programs without u_offset skip the texture query entirely.
    const GLint location = cache.uniform(*this, QByteArrayLiteral("u_offset"));
    if (location < 0)
        return;
    GLint width = 0;
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, tex);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (width <= 0 || height <= 0)
        return;
    GLfloat offsets[18];
    // These are the 3x3 neighbour offsets in texture units, row by row from (-1,-1). A 200x100
    // texture gives (-0.005,-0.01) for i=0, (0,0) for i=4 and (0.005,0.01) for i=8.
    for (int i = 0; i < 9; ++i) {
        offsets[2 * i] = static_cast<GLfloat>(i % 3 - 1) / static_cast<GLfloat>(width);
        offsets[2 * i + 1] = static_cast<GLfloat>(i / 3 - 1) / static_cast<GLfloat>(height);
    }
    glUniform2fv(location, 9, offsets);
}

GLuint GLHiddenWidget::texCoordBuffer()
{
    // Made on the first pass in whichever context is current and kept until the destructor.
    if (m_texCoordBuffer == 0) {
        glGenBuffers(1, &m_texCoordBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_texCoordBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(kTexCoords), kTexCoords, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The buffer is drawn from both contexts of this widget (render thread and display).
        glFinish();
    }
    return m_texCoordBuffer;
}

// ---------------------------------------------------------------------------------------------
// Widget

void GLHiddenWidget::paintEvent(QPaintEvent*)
{
}

void GLHiddenWidget::showEvent(QShowEvent*)
{
    // Showing is undone at once, so the widget stays hidden.
    keepInNativeParent(this);
    setVisible(false);
}

void GLHiddenWidget::initializeGL()
{
    // Qt may call this from a resize on the GUI thread after the context moved to a render
    // thread; the function table is only (re)initialised for the own, current context.
    if (QGLContext::currentContext() == context())
        initializeGLFunctions(context());
}

// Ignored: the canvas size changes only through setGLSize.
void GLHiddenWidget::resizeEvent(QResizeEvent*) {}

// The viewport is set per pass and per clear from glw and glh, so widget resizes are not used.
void GLHiddenWidget::resizeGL(int, int)
{
}

// Nothing is painted; this widget draws only through render passes into framebuffers.
void GLHiddenWidget::paintGL()
{
}
