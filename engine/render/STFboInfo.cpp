/*
 * Builds pool entries and gives each one its framebuffer the first time it is asked for. The entry
 * owns that framebuffer and deletes it on destruction.
 */
#include "render/STFboInfo.h"

#include <QGLFramebufferObject>

#include <memory>

STFboInfo::STFboInfo() = default;

STFboInfo::STFboInfo(int index)
    : index(index)
{
}

STFboInfo::STFboInfo(int index, uint32_t aux1, uint32_t aux2, int, int)
    : index(index)
    , aux1(aux1)
    , aux2(aux2)
{
}

bool STFboInfo::makeFramebuffer(int width, int height)
{
    if (fbo)
        return true;
    auto made = std::make_unique<QGLFramebufferObject>(width, height, QGLFramebufferObject::NoAttachment,
                                                       GL_TEXTURE_2D);
    QGLFramebufferObject::bindDefault();
    // An invalid framebuffer is freed with the unique_ptr, so fbo stays null and a later call
    // tries again.
    if (!made->isValid())
        return false;
    fbo = made.release();
    clean = false;
    return true;
}

STFboInfo::~STFboInfo()
{
    delete fbo;
}
