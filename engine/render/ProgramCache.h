#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QVector>
#include <qopengl.h>

class GLHiddenWidget;
class QGLFunctions;
struct STTextureInfo;

// What every pass of one built program would otherwise look up or upload again: uniform and
// attribute locations (properties of the linked program) and the program's fixed pictures as
// textures. Programs, textures and buffers live in the process's one context share group, so
// one cache serves every context. Shared by all copies of the program's record; any thread.
class ProgramCache
{
public:
    explicit ProgramCache(GLuint program);

    GLint uniform(QGLFunctions& gl, const QByteArray& name);
    GLint attribute(QGLFunctions& gl, const char* name);

    // The fixed pictures as textures, uploaded through `widget` at the first call (with a
    // context of the group current) and kept until release().
    QVector<GLuint> fixedTextures(GLHiddenWidget& widget, const QVector<STTextureInfo>& pictures);

    // Deletes the fixed pictures' textures; needs a context of the group.
    void release();

private:
    const GLuint m_program;
    QMutex m_mutex;
    QHash<QByteArray, GLint> m_uniforms;
    QHash<QByteArray, GLint> m_attributes;
    QVector<GLuint> m_textures;
    bool m_texturesMade = false;
};
