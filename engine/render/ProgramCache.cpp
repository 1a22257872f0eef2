/*
 * Caches, for each linked program, the lookups that do not change. Each uniform and attribute
 * location is fetched once per name under the mutex and stored even when it is -1, the value GL
 * gives for a name the program lacks. The fixed pictures are uploaded on the first fixedTextures
 * call. release() deletes them and resets the flag, so the next fixedTextures call uploads them
 * again.
 */
#include "render/ProgramCache.h"

#include <QGLFunctions>

#include "render/GLHiddenWidget.h"
#include "render/STFragmentInfo.h"

ProgramCache::ProgramCache(GLuint program)
    : m_program(program)
{
}

GLint ProgramCache::uniform(QGLFunctions& gl, const QByteArray& name)
{
    QMutexLocker lock(&m_mutex);
    auto found = m_uniforms.constFind(name);
    if (found != m_uniforms.constEnd())
        return *found;
    // An unknown name is cached as -1 as well, so every later pass skips the GL query.
    const GLint location = gl.glGetUniformLocation(m_program, name.constData());
    m_uniforms.insert(name, location);
    return location;
}

GLint ProgramCache::attribute(QGLFunctions& gl, const char* name)
{
    QMutexLocker lock(&m_mutex);
    const QByteArray key(name);
    auto found = m_attributes.constFind(key);
    if (found != m_attributes.constEnd())
        return *found;
    const GLint location = gl.glGetAttribLocation(m_program, name);
    m_attributes.insert(key, location);
    return location;
}

QVector<GLuint> ProgramCache::fixedTextures(GLHiddenWidget& widget, const QVector<STTextureInfo>& pictures)
{
    QMutexLocker lock(&m_mutex);
    // The flag is set before the upload loop, so a second call never uploads again, even when the
    // first one gave no textures.
    if (!m_texturesMade) {
        m_texturesMade = true;
        for (const STTextureInfo& picture : pictures) {
            // Pictures without a decoded image are skipped, so the returned list can be shorter
            // than `pictures` and its positions need not match theirs.
            if (picture.image)
                m_textures.append(widget.load2DTextureInOut(picture.image->width(), picture.image->height(),
                                                            picture.image->constBits()));
        }
        // Another context of the group may be the next to sample them.
        if (!m_textures.isEmpty())
            glFinish();
    }
    return m_textures;
}

void ProgramCache::release()
{
    QMutexLocker lock(&m_mutex);
    if (!m_textures.isEmpty())
        glDeleteTextures(m_textures.size(), m_textures.constData());
    m_textures.clear();
    m_texturesMade = false;
}
