#include "render/STFboInfo.h"

#include <QGLFramebufferObject>

STFboInfo::STFboInfo() = default;

STFboInfo::STFboInfo(int index, int width, int height)
    : index(index)
    , fbo(new QGLFramebufferObject(width, height, QGLFramebufferObject::NoAttachment, GL_TEXTURE_2D))
{
}

STFboInfo::STFboInfo(int index, uint32_t aux1, uint32_t aux2, int, int)
    : index(index)
    , aux1(aux1)
    , aux2(aux2)
{
}

STFboInfo::~STFboInfo()
{
    delete fbo;
}
