#include "export/PoolReadBack.h"

#include <QGLFramebufferObject>

#include "render/GLHiddenWidget.h"
#include "render/STFboInfo.h"

QImage PoolReadBack::read(GLHiddenWidget& hidden, int idx)
{
    // GL rows run bottom-up; mirroring an rvalue works in place.
    return readRows(hidden, idx).mirrored();
}

QImage PoolReadBack::readRows(GLHiddenWidget& hidden, int idx)
{
    STFboInfo* entry = hidden.getFboInfo(idx);
    if (!entry || !entry->used || !entry->fbo)
        return {};
    QImage picture(entry->fbo->size(), QImage::Format_RGBA8888);
    if (picture.isNull())
        return {};
    entry->fbo->bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, picture.width(), picture.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    QGLFramebufferObject::bindDefault();
    return picture;
}
