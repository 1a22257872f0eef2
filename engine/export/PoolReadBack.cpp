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
    clearTransparent(picture);
    return picture;
}

void PoolReadBack::clearTransparent(QImage& picture)
{
    // The preview draws every picture through "Basic", which shows a fully transparent texel as
    // black: the canvas around a letterboxed clip stays black there even under a filter that
    // tints it, and an export must show the same.
    constexpr quint32 kAlpha = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 0xff000000u : 0x000000ffu;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((row[x] & kAlpha) == 0)
                row[x] = 0;
        }
    }
}
