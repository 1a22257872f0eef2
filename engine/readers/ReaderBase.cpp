/*
 * Keeps each reader's picture attributes (rotation, flips, transparence, colour adjustments, crop,
 * placement) under m_attributesMutex. It mirrors them into two private copies of shared program
 * records, "LightRoom" and "CropImg", and runs two GPU passes on the hidden widget's context. Each
 * setter locks, stores the value, then writes the converted value into its copy. The copies are
 * fetched lazily and refilled from the stored attributes until the table has built their program.
 * dealImageAttributes renders the LightRoom pass only when some attribute is not neutral;
 * adaptClip then places the texture into the canvas and stores the resulting framebuffer index in
 * the frame.
 */
#include "readers/ReaderBase.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

#include "model/Frame.h"
#include "model/Timeline.h"
#include "render/GLHiddenWidget.h"
#include "render/OvGlobalContext.h"
#include "render/STFragmentInfo.h"

namespace {

// Keys of the shared program table: the LightRoom copy carries the picture attributes, the CropImg
// copy carries the crop.
const char* const kLightRoom = "LightRoom";
const char* const kCropImg = "CropImg";

// The program table's record of `name` (program 0 while it is not built). A plain table read:
// no GL call, so any thread may take a copy.
STFragmentInfo tableRecord(const char* name)
{
    // The table is shared between threads, so it is read under its own mutex; value() gives a
    // default-constructed record when the name is absent.
    OvGlobalContext* global = OvGlobalContext::instance();
    QMutexLocker lock(&global->m_fragMutex);
    return global->m_mapfraginfo.value(QString::fromLatin1(name));
}

// Sets a parameter of a record copy; false for an unbuilt record or an unknown name.
bool assignValue(STFragmentInfo& info, const char* name, float value)
{
    // Returning false lets the callers log it; an unbuilt copy is refilled with every stored
    // attribute once the program exists, so nothing set meanwhile is lost.
    if (info.program == 0 || !name)
        return false;
    auto param = info.params.find(QString::fromLatin1(name));
    if (param == info.params.end())
        return false;
    // Only the copy's default value changes; the copy is what is later handed to the render call.
    param->defaultValue = QVariant(value);
    return true;
}

// A clamped percent maps linearly, e.g. 75 becomes 0.75.
float transparenceValue(int percent)
{
    return static_cast<float>(percent) / 100.0f;
}

// A colour temperature in kelvin: 0 is neutral (11500 K), 100 the bluest (50000 K), -100 the
// reddest (1000 K).
float temperatureValue(int level)
{
    // Two slopes meet at 0: level 100 gives 11500 + 38500 = 50000, level -100 gives 11500 - 10500
    // = 1000, and level 20 gives 19200.
    return level >= 0 ? 11500.0f + 385.0f * static_cast<float>(level) : 11500.0f + 105.0f * static_cast<float>(level);
}

float stabilizationValue(int level)
{
    // Floating division: -100 gives 0.5, 0 gives 1.0, 100 gives 1.5.
    return static_cast<float>(1.0 + level / 200.0);
}

} // namespace

ReaderBase::ReaderBase()
    : QObject(nullptr)
{
}

ReaderBase::~ReaderBase()
{
    // Both program copies are owned by the reader and created lazily, so either may still be null
    // here.
    delete m_fraginfo;
    delete m_cropfraginfo;
}

void ReaderBase::setParentPos(int x, int y)
{
    QMutexLocker lock(&m_attributesMutex);
    parentX = x;
    parentY = y;
}

void ReaderBase::SetMaxSize(int width, int height)
{
    // Non-positive sizes are ignored and the previous maximum stays, so this call cannot clear a
    // maximum once set.
    if (width <= 0 || height <= 0)
        return;
    QMutexLocker lock(&m_attributesMutex);
    maxWidth = width;
    maxHeight = height;
}

void ReaderBase::SetGLWidget(Timeline* timeline)
{
    // A null timeline keeps the previous widgets; the hidden widget is needed for every GL pass
    // and for building CropImg.
    if (!timeline)
        return;
    m_glwidget = timeline->displayWidget;
    m_glhiddenwidget = timeline->hiddenWidget;
}

void ReaderBase::DisplayInfo()
{
}

QRect ReaderBase::placement()
{
    // adaptClip uses this same rectangle as the target when a maximum size is set.
    QMutexLocker lock(&m_attributesMutex);
    return QRect(parentX, parentY, maxWidth, maxHeight);
}

QVector<qint64> ReaderBase::attributeSnapshot()
{
    // Comparing two snapshots tells whether anything the render depends on changed.
    // m_valueRevision is included so that direct parameter writes count as well.
    QMutexLocker lock(&m_attributesMutex);
    return {m_valueRevision, angle,     hflip,      vflip,      parentX,    parentY,     maxWidth,      maxHeight,
            cropX,           cropY,     cropWidth,  cropHeight, transparence, brightness, contrast, saturation,
            temperature,     stabilization, tint};
}

// ---------------------------------------------------------------------------------------------
// Attribute setters

void ReaderBase::setTransparence(int value)
{
    QMutexLocker lock(&m_attributesMutex);
    // The stored value is clamped, so the copy always gets 0.0..1.0.
    transparence = std::clamp(value, 0, 100);
    setLightRoomValue("transparence", transparenceValue(transparence));
}

void ReaderBase::setBrightness(int value)
{
    QMutexLocker lock(&m_attributesMutex);
    brightness = value;
    setLightRoomValue("brightness", static_cast<float>(value));
}

void ReaderBase::setContrast(int value)
{
    QMutexLocker lock(&m_attributesMutex);
    contrast = value;
    setLightRoomValue("contrast", static_cast<float>(value));
}

void ReaderBase::setSaturation(int value)
{
    QMutexLocker lock(&m_attributesMutex);
    saturation = value;
    // The program names this parameter "sat".
    setLightRoomValue("sat", static_cast<float>(value));
}

void ReaderBase::setTemperature(int value)
{
    QMutexLocker lock(&m_attributesMutex);
    // Clamped before conversion, so the kelvin value stays within 1000..50000.
    temperature = std::clamp(value, -100, 100);
    setLightRoomValue("temperature", temperatureValue(temperature));
}

void ReaderBase::setStabilization(int value)
{
    QMutexLocker lock(&m_attributesMutex);
    stabilization = std::clamp(value, -100, 100);
    setLightRoomValue("stabilization", stabilizationValue(stabilization));
}

void ReaderBase::setTint(int value)
{
    QMutexLocker lock(&m_attributesMutex);
    tint = value;
    setLightRoomValue("tint", static_cast<float>(value));
}

void ReaderBase::setRotate(const QVector<int>& steps)
{
    QMutexLocker lock(&m_attributesMutex);
    // Steps of ±90 add up to a rotation, -10 toggles the horizontal flip, -20 toggles the vertical
    // flip, and anything else is ignored. E.g. {90, 90, -90, -10, -10, -20} gives angle 90, no
    // horizontal flip and a vertical flip.
    int sum = 0;
    bool horizontal = false;
    bool vertical = false;
    for (int step : steps) {
        if (step == 90 || step == -90)
            sum += step;
        else if (step == -10)
            horizontal = !horizontal;
        else if (step == -20)
            vertical = !vertical;
    }
    // The C++ remainder keeps the sign, so a sum of -90 gives -90 and then 270, and a sum of 450
    // gives 90.
    angle = sum % 360;
    if (angle < 0)
        angle += 360;
    // The stored flips keep the step markers, while the program receives 1 or 0.
    hflip = horizontal ? -10 : 0;
    vflip = vertical ? -20 : 0;
    setLightRoomValue("angle", static_cast<float>(angle));
    setLightRoomValue("hflip", horizontal ? 1.0f : 0.0f);
    setLightRoomValue("vflip", vertical ? 1.0f : 0.0f);
}

void ReaderBase::setCropPos(int x, int y)
{
    QMutexLocker lock(&m_attributesMutex);
    cropX = x;
    cropY = y;
    // The first crop write may build the CropImg program, which needs the hidden widget's context.
    setCropValue("posX", static_cast<float>(x));
    setCropValue("posY", static_cast<float>(y));
}

void ReaderBase::setCropSize(int width, int height)
{
    QMutexLocker lock(&m_attributesMutex);
    cropWidth = width;
    cropHeight = height;
    setCropValue("cropWidth", static_cast<float>(width));
    setCropValue("cropHeight", static_cast<float>(height));
}

bool ReaderBase::hasCrop()
{
    QMutexLocker lock(&m_attributesMutex);
    // A crop only counts when both sides are positive; a zero width or height turns it off in
    // adaptClip.
    return cropWidth > 0 && cropHeight > 0;
}

// ---------------------------------------------------------------------------------------------
// Program copies

void ReaderBase::setFragParaValue(const char* name, float value)
{
    QMutexLocker lock(&m_attributesMutex);
    // Bumping the revision changes attributeSnapshot even though no named attribute moved.
    ++m_valueRevision;
    setLightRoomValue(name, value);
}

void ReaderBase::setCropFragParaValue(const char* name, float value)
{
    QMutexLocker lock(&m_attributesMutex);
    ++m_valueRevision;
    setCropValue(name, value);
}

void ReaderBase::setLightRoomValue(const char* name, float value)
{
    // The copy is fetched before the name check, so it exists after this call; a null name makes
    // assignValue fail, so both messages are logged.
    STFragmentInfo* copy = lightRoomCopy();
    if (!name)
        qInfo() << "ReaderBase::setFragParaValue error. name is null. value: " << value;
    if (!assignValue(*copy, name, value))
        qInfo() << "ReaderBase::setFragParaValue error. program: " << copy->program << " name: " << name
                << " value: " << value;
}

void ReaderBase::setCropValue(const char* name, float value)
{
    STFragmentInfo* copy = cropCopy();
    if (!name)
        qInfo() << "ReaderBase::setFragParaValue error. name is null. value: " << value;
    if (!assignValue(*copy, name, value))
        qInfo() << "ReaderBase::setCropFragParaValue error. program: " << copy->program << " name: " << name
                << " value: " << value;
}

STFragmentInfo* ReaderBase::lightRoomCopy()
{
    // A copy of a built program is kept. While the table record is unbuilt, every call re-reads
    // the table and re-applies all stored attributes.
    if (m_fraginfo && m_fraginfo->program != 0)
        return m_fraginfo;
    const STFragmentInfo record = tableRecord(kLightRoom);
    if (!m_fraginfo)
        m_fraginfo = new STFragmentInfo(record);
    else
        *m_fraginfo = record;
    // A fresh record holds the table's defaults, so the stored attributes must be written back
    // into it.
    applyLightRoomValues(*m_fraginfo);
    return m_fraginfo;
}

STFragmentInfo* ReaderBase::cropCopy()
{
    if (m_cropfraginfo && m_cropfraginfo->program != 0)
        return m_cropfraginfo;
    // "CropImg" is not among the programs a render thread builds at start: its first user
    // builds it, from whichever thread sets the first crop.
    if (!m_cropfraginfo || tableRecord(kCropImg).program == 0) {
        // A context failure is logged; with a widget present the build is still attempted, and
        // doneCurrentOut is paired with it.
        if (!m_glhiddenwidget || m_glhiddenwidget->makeCurrentOut() != 0)
            qInfo() << "ReaderBase::setCropFragParaValue ReaderBase::setCropFragParaValue error "
                       "m_glhiddenwidget->makeCurrentOut";
        if (m_glhiddenwidget) {
            if (m_glhiddenwidget->ParseConfCreateProgram(QStringLiteral(":/Effects/Shader/"),
                                                         QString::fromLatin1(kCropImg))
                != 0)
                qInfo() << "ReaderBase::setCropFragParaValue error. CropImg";
            m_glhiddenwidget->doneCurrentOut();
        }
    }
    // Re-read after the build so the copy carries the new program and its parameter list.
    const STFragmentInfo record = tableRecord(kCropImg);
    if (!m_cropfraginfo)
        m_cropfraginfo = new STFragmentInfo(record);
    else
        *m_cropfraginfo = record;
    applyCropValues(*m_cropfraginfo);
    return m_cropfraginfo;
}

void ReaderBase::applyLightRoomValues(STFragmentInfo& copy) const
{
    // The conversions match the setters', so the copy ends the same whichever came first, the
    // setter or the program build.
    assignValue(copy, "angle", static_cast<float>(angle));
    assignValue(copy, "hflip", hflip != 0 ? 1.0f : 0.0f);
    assignValue(copy, "vflip", vflip != 0 ? 1.0f : 0.0f);
    assignValue(copy, "transparence", transparenceValue(transparence));
    assignValue(copy, "temperature", temperatureValue(temperature));
    assignValue(copy, "tint", static_cast<float>(tint));
    assignValue(copy, "brightness", static_cast<float>(brightness));
    assignValue(copy, "contrast", static_cast<float>(contrast));
    assignValue(copy, "sat", static_cast<float>(saturation));
    assignValue(copy, "stabilization", stabilizationValue(stabilization));
}

void ReaderBase::applyCropValues(STFragmentInfo& copy) const
{
    assignValue(copy, "posX", static_cast<float>(cropX));
    assignValue(copy, "posY", static_cast<float>(cropY));
    assignValue(copy, "cropWidth", static_cast<float>(cropWidth));
    assignValue(copy, "cropHeight", static_cast<float>(cropHeight));
}

// ---------------------------------------------------------------------------------------------
// Passes

bool ReaderBase::attributeChanged()
{
    QMutexLocker lock(&m_attributesMutex);
    return attributeChangedLocked();
}

bool ReaderBase::attributeChangedLocked() const
{
    // Neutral means transparence 100 and everything else 0; crop and placement are not part of
    // this test.
    return angle != 0 || hflip != 0 || vflip != 0 || transparence != 100 || brightness != 0 || contrast != 0
           || saturation != 0 || temperature != 0 || stabilization != 0 || tint != 0;
}

int ReaderBase::dealImageAttributes(std::shared_ptr<Frame> frame, unsigned int texture, int time, int total)
{
    // The program is copied under the lock and rendered after the lock is released, so setters are
    // not blocked during GL work.
    STFragmentInfo program;
    {
        QMutexLocker lock(&m_attributesMutex);
        // Neutral attributes return 0 before any check, leaving the frame and its framebuffer
        // untouched, even for a null frame.
        if (!attributeChangedLocked())
            return 0;
        if (!frame) {
            qInfo() << "ReaderBase::dealImageAttributes error. frame is null";
            return -1;
        }
        if (texture == 0) {
            qInfo() << "ReaderBase::dealImageAttributes error. texture is 0";
            return -1;
        }
        // The copy is only created by a light-room setter; without it there is no program to
        // render.
        if (!m_fraginfo) {
            qInfo() << "ReaderBase::dealImageAttributes error. m_fraginfo is null";
            return -1;
        }
        program = *lightRoomCopy();
    }

    int result = -1;
    if (!m_glhiddenwidget || m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "ReaderBase::dealImageAttributes error m_glhiddenwidget->makeCurrentOut";
    if (m_glhiddenwidget) {
        // The last argument marks the first pass on this frame, i.e. a frame that holds no
        // framebuffer yet.
        result = m_glhiddenwidget->fragRenderForOtherThreadAgain(QString::fromLatin1(kLightRoom), program, nullptr, 0,
                                                                 texture, static_cast<float>(time),
                                                                 static_cast<float>(total), 0, true,
                                                                 frame->fbo_idx < 0);
        m_glhiddenwidget->doneCurrentOut();
    }
    if (result < 0) {
        qInfo() << "ReaderBase::dealImageAttributes error. attributeChanged fragRenderForOtherThread";
        return -1;
    }
    // On success the frame switches to the framebuffer index returned by the pass.
    frame->SetFboIdx(result);
    return 0;
}

int ReaderBase::adaptClip(std::shared_ptr<Frame> frame, unsigned int texture, int canvasWidth, int canvasHeight,
                          int pictureWidth, int pictureHeight, int time, int total)
{
    if (!frame) {
        qInfo() << "ReaderBase::adaptClip error. frame is null";
        return -1;
    }
    if (texture == 0) {
        qInfo() << "ReaderBase::adaptClip error. texture is 0";
        return -1;
    }

    // The default target is the whole canvas; the branches below replace it.
    int x0 = 0;
    int y0 = 0;
    int x1 = canvasWidth;
    int y1 = canvasHeight;
    bool cropped = false;
    STFragmentInfo cropProgram;
    {
        QMutexLocker lock(&m_attributesMutex);
        cropped = cropWidth > 0 && cropHeight > 0;
        if (maxWidth > 0 && maxHeight > 0) {
            x0 = parentX;
            y0 = parentY;
            x1 = parentX + maxWidth;
            y1 = parentY + maxHeight;
        } else if (cropped) {
            // The cropped part alone is shown, fitted into the canvas and centred like a
            // whole picture.
            const QSize shown = QSize(cropWidth, cropHeight).scaled(canvasWidth, canvasHeight, Qt::KeepAspectRatio);
            x0 = canvasWidth / 2 - shown.width() / 2;
            y0 = canvasHeight / 2 - shown.height() / 2;
            x1 = x0 + shown.width();
            y1 = y0 + shown.height();
        } else {
            y0 = canvasHeight / 2 - pictureHeight / 2;
            y1 = y0 + pictureHeight;
            // A quarter turn shows the picture on its side: keep its aspect at its height.
            const int width = (angle == 90 || angle == 270) && pictureWidth != 0
                                  ? canvasHeight * pictureHeight / pictureWidth
                                  : pictureWidth;
            x0 = canvasWidth / 2 - width / 2;
            x1 = x0 + width;
        }
        if (cropped) {
            // The crop program needs the source size. setCropValue also makes sure the crop copy
            // exists before it is copied for rendering outside the lock.
            setCropValue("oriWidth", static_cast<float>(pictureWidth));
            setCropValue("oriHeight", static_cast<float>(pictureHeight));
            cropProgram = *m_cropfraginfo;
        }
    }

    const float fx0 = static_cast<float>(x0);
    const float fy0 = static_cast<float>(y0);
    const float fx1 = static_cast<float>(x1);
    const float fy1 = static_cast<float>(y1);
    // Two triangles cover the rectangle: (x0,y1) (x1,y1) (x0,y0) and (x0,y0) (x1,y1) (x1,y0);
    // sizeof gives the 48 bytes passed on.
    float vertices[12] = {fx0, fy1, fx1, fy1, fx0, fy0, fx0, fy0, fx1, fy1, fx1, fy0};

    int result = -1;
    if (!m_glhiddenwidget || m_glhiddenwidget->makeCurrentOut() != 0)
        qInfo() << "ReaderBase::adaptClip error m_glhiddenwidget->makeCurrentOut";
    if (m_glhiddenwidget) {
        // If the attribute pass has already run, the frame holds a framebuffer and this pass is
        // not the first.
        const bool first = frame->fbo_idx < 0;
        if (cropped)
            result = m_glhiddenwidget->fragRenderForOtherThreadAgain(QString::fromLatin1(kCropImg), cropProgram,
                                                                     vertices, sizeof(vertices), texture,
                                                                     static_cast<float>(time),
                                                                     static_cast<float>(total), 0, true, first);
        else
            result = m_glhiddenwidget->fragRenderForOtherThreadAgain(QStringLiteral("Basic"), vertices,
                                                                     sizeof(vertices), texture,
                                                                     static_cast<float>(time),
                                                                     static_cast<float>(total), 0, true, first);
        m_glhiddenwidget->doneCurrentOut();
    }
    // On failure the frame keeps its previous framebuffer index.
    if (result < 0) {
        qInfo() << "ReaderBase::adaptClip fragRenderForOtherThread error";
        return -1;
    }
    frame->SetFboIdx(result);
    return 0;
}

// Stills have nothing to read ahead, so prefetching does nothing here.
void ReaderBase::Prefetch(long long)
{
}
