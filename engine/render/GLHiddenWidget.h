#pragma once

#include <QByteArray>
#include <QGLFunctions>
#include <QGLWidget>
#include <QMutex>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>

#include "render/STFboInfo.h"
#include "render/STFragmentInfo.h"

class GLDisplayWidget;
class ProgramCache;
class QImage;
class QThread;

// The engine's rendering context: a never-visible GL widget that owns the context in which
// every picture is made, a pool of canvas-sized framebuffers that hold the pictures (a Frame
// names its picture by pool index; an entry gets its framebuffer when first handed out, so a
// job that holds few pictures at a time never pays for the rest of the pool), texture
// helpers, and the render passes that draw a program over the canvas.
//
// Threads: the owner of a playback or export thread moves the context into that thread and
// records it in `contextThread`; from then on only that thread uses this context, and the
// display widget's thread uses the display widget's shared context. Other code reaches either
// through makeCurrentOut/doneCurrentOut, which refuse every other thread. Pool building,
// handing out and giving back are done only by a thread that holds a context; passes are
// serialised by `renderMutex`.
//
// Pool indexes carry the pool generation: a rebuild after a size change gives new indexes, so
// an index from before the rebuild names no entry (releasing it cannot free a newer picture).
class GLHiddenWidget : public QGLWidget, public QGLFunctions
{
    Q_OBJECT
public:
    static constexpr int kMaxTexturesCnt = 10;

    // Any requested core profile becomes a compatibility context (logged). The widget shares the
    // process's one context group.
    GLHiddenWidget(QGLFormat format, QWidget* parent = nullptr);
    // Frees the pool, and the black texture and queued textures when the context can be made
    // current on this thread.
    ~GLHiddenWidget() override;

    // --- Canvas and pool
    // Records a new canvas size; the pool is rebuilt by the next initialForBackThread.
    void setGLSize(int width, int height);
    // Builds the pool for the current size unless it is built (makes the own context current
    // and releases it, freeing the framebuffers of the pool before). Entries get their
    // framebuffers when first handed out.
    void createBindFramebufferTexture();
    void initialForBackThread();
    // A free entry, cleared first when it was used before or is new (unless the caller's next
    // pass covers it whole, so a clear would change nothing); the pool doubles when all entries
    // are in use. Null when even the expanded pool is full, or when the entry's framebuffer
    // cannot be made (no current context of the group, or the driver refused it).
    STFboInfo* getNewFboInfo(bool coveredWhole = false);
    STFboInfo* getRealNewFboInfo(bool coveredWhole = false);
    // Index of a newly taken entry that holds transparent black, or -1.
    int newClearedFbo();
    // One more frame shows entry `idx`: it is given back only when every holder has let go.
    // Returns idx, or -1 when the index names no entry in use. Any thread.
    int shareFbo(int idx);
    // Doubles fboSize and adds entries (their framebuffers are made on first use).
    void expandFramebuffer();
    // The entry of a pool index, or null for an index of no entry.
    STFboInfo* getFboInfo(int idx);
    // Texture of an entry's framebuffer; 0 for an index of no entry or of an entry never
    // handed out.
    GLuint GetTexture(int idx);
    // Whether `idx` names an entry of the current pool (no log line when it does not).
    bool isPoolIndex(int idx) const;
    // Drops one holder of an entry; the last gives it back (no GL call, any thread).
    void resetFboUsed(int idx);

    // --- Textures (the caller holds the context unless stated)
    // A new bound 2D texture, clamped to edge, linear filtering.
    static GLuint createAndSetupTexture();
    // Uploads width x height RGBA bytes (top row first, rows `bytesPerLine` apart; 0 for rows of
    // exactly 4 x width bytes) into a new texture, then deletes the textures queued by
    // deleteTextureOut.
    GLuint load2DTextureInOut(int width, int height, const uchar* bytes, int bytesPerLine = 0);
    // Replaces the area x, y, width x height of `texture` by RGBA rows (top row first, rows
    // `bytesPerLine` apart, starting at the area's first pixel).
    void updateTextureArea(GLuint texture, int x, int y, int width, int height, const uchar* bytes,
                           int bytesPerLine);
    // Queues a texture for deletion at the next upload; no GL call, any thread.
    void deleteTextureOut(GLuint texture);
    // The 10 x 10 transparent black texture, made once.
    GLuint blackTexture();

    // --- Context hand-over
    void setGLDisplayWidget(GLDisplayWidget* widget);
    // Detects the GPU vendor of the current context once: 1 other, 2 Intel, 3 NVIDIA, 4 AMD.
    static int getGPUInfo();
    // The vendor code of a GL_VENDOR text.
    static int gpuTypeOfVendor(const QString& vendor);
    static void clearOpenglColor();
    // Debugging aid: writes the bound framebuffer to "saveOpenglBuffer<n>_<count>.png".
    void saveOpenglBuffer(int n);

    // --- Programs (built in the current context, shared by the whole process)
    // Builds Basic, Overlay, LightRoom, Background, FrameMap and SaveImage, and the black texture.
    void initializeGLProgram();
    // Makes program `name` available from dir + name + ".conf" and counts one reference.
    // 0, or the negative code of the description or of createProgram.
    int ParseConfCreateProgram(QString dir, const QString& name);
    // Compiles and links the program of a table record. 0; -1 no such record; -2 unreadable
    // source; -3 compile error; -4 link error.
    int createProgram(QString name);
    GLuint buildShader(const char* source, unsigned int type);
    // A copy of the table record, or a default record (program 0) for an unknown name.
    STFragmentInfo getFragmentInfo(const QString& name);
    // Drops one reference without any GL call; the record stays at 0. 0, -1 absent, -2 count.
    int RMEffectRef(const QString& name);
    // Drops one reference and deletes the program at 0 (needs the context). 0, -1, -2.
    int RMEffectProgram(const QString& name);

    // --- Render passes
    // Draws program `info` (name for messages) over the canvas (or over the six vertex
    // positions given, canvas pixels) with input texture `tex` on unit 0, `tex2` (0 for none)
    // on unit 1 and the fixed pictures after them, into `target` or, without one, the current
    // context's default framebuffer. `first` mirrors the texture vertically (pictures uploaded
    // top row first). Returns the target's pool index, 0 without a target, -1 for a bad input
    // texture or empty canvas, -2 for a record without a program.
    virtual int baseFragRenderForAllThreadAgain(const QString& name, const STFragmentInfo& info, float* positions,
                                                int bytes, unsigned int tex, float time, float total,
                                                unsigned int tex2, STFboInfo* target, bool first);
    virtual int baseFragRenderForAllThreadAgain(const QString& name, float* positions, int bytes, unsigned int tex,
                                                float time, float total, unsigned int tex2, STFboInfo* target,
                                                bool first);
    // The same, into a newly taken pool entry when newFbo is set: returns its index, or a
    // negative code (the entry is given back). Without newFbo, as the pass above without target.
    virtual int fragRenderForOtherThreadAgain(const QString& name, const STFragmentInfo& info, float* positions,
                                              int bytes, unsigned int tex, float time, float total,
                                              unsigned int tex2, bool newFbo, bool first);
    virtual int fragRenderForOtherThreadAgain(const QString& name, float* positions, int bytes, unsigned int tex,
                                              float time, float total, unsigned int tex2, bool newFbo, bool first);
    // Makes the own context current on `contextThread`, the display widget's context on the
    // display widget's thread; -1 and a log line on any other thread.
    virtual int makeCurrentOut();
    virtual int doneCurrentOut();
    // Gives the context to `thread` (a render loop, or back to the main thread): lets go of it
    // when it is current here, moves it and records `thread` in `contextThread`. Called on the
    // thread the context lives in.
    void handContextTo(QThread* thread);

    // Pass steps: bind the input and fixed pictures to their units, set the parameter uniforms.
    int LoadUniformAllTexture(const QString& name, const STFragmentInfo& info, unsigned int tex, unsigned int tex2);
    int UniformAllParament(const QString& name, const STFragmentInfo& info);

    // Full or partial draws made by the render passes since the widget was built (benchmarks
    // report passes per frame).
    long long passCount() const { return m_passCount; }

    QMutex renderMutex;
    int glw = 0;
    int glh = 0;
    QThread* contextThread = nullptr;
    QVector<STFboInfo*> vFboInfo;
    int fboCursor = 0;
    int fboSize = 40;
    bool fboReady = false;
    std::shared_ptr<QImage> blackImage;
    int blackWidth = 10;
    int blackHeight = 10;
    GLuint blackTextureId = 0;
    QByteArray vertexSource;
    GLuint textures[kMaxTexturesCnt] = {};
    int textureCnt = 0;
    QByteArray samplerNames[kMaxTexturesCnt];
    GLDisplayWidget* m_glwidget = nullptr;
    QMutex deleteMutex;
    QVector<GLuint> deleteQueue;

    static int m_gputype;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    /// Nothing: the widget is never shown and draws only into framebuffers, and its context may
    /// be current in the render thread when a pending resize reaches it (a grab of a window
    /// that holds it delivers one), where QGLWidget's own handler would make it current here.
    void resizeEvent(QResizeEvent* event) override;
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    // Pool slot of an index of the current generation, or -1.
    int slotOf(int idx) const;
    int indexOf(int slot) const;
    void bindTextures(const STFragmentInfo& info, ProgramCache& cache, unsigned int tex, unsigned int tex2);
    void setParameters(const QString& name, const STFragmentInfo& info, ProgramCache& cache);
    // Sets u_offset[9] (neighbour steps of the input picture) when the program declares it.
    void setOffsetUniform(ProgramCache& cache, GLuint tex);
    // The buffer of the six texture coordinates every pass draws with, made once.
    GLuint texCoordBuffer();
    void releasePool();
    // A free entry as getRealNewFboInfo hands it out; `full` tells a pool with every entry in
    // use from an entry whose framebuffer could not be made.
    STFboInfo* takeEntry(bool coveredWhole, bool& full);
    // Gives a handed-out entry its framebuffer at the pool's size; false, with a log line, when
    // it cannot have one.
    bool makeFramebuffer(STFboInfo& entry);
    // Fills an entry with transparent black; the caller holds the context.
    void clearEntry(STFboInfo& entry);

    int m_poolGeneration = -1;
    // The canvas size the current pool was built for: entries made later match their pool
    // even when a new size waits for the next rebuild.
    int m_entryWidth = 0;
    int m_entryHeight = 0;
    // Guards the entries' holders (used, refs, clean) and the cursor: frames let go of their
    // pictures on any thread.
    mutable QMutex m_poolMutex;
    std::atomic<long long> m_passCount{0};
    GLuint m_texCoordBuffer = 0;
};
