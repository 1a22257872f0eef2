/*
 * Compiles a fragment program behind a fixed vertex stage and draws it once over a whole target,
 * giving it a texture and both sizes. build() must succeed before draw(). draw() forces nearest
 * filtering for the draw and then restores the texture's filters, leaving texture unit 0 unbound.
 */
#include "export/ReadBackPass.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

// Two triangles over the whole target.
const char* const kVertexSource = "#version 120\n"
                                  "attribute vec2 corner;\n"
                                  "void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n";

// Two triangles, (-1,-1) (1,-1) (-1,1) and (-1,1) (1,1) (1,-1), cover the clip square. They are
// read from client memory.
const GLfloat kCorners[12] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f};

} // namespace

bool ReadBackPass::build(const char* fragmentSource)
{
    if (!m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexSource)
        || !m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentSource)) {
        qInfo() << "ReadBackPass::build error." << m_program.log();
        return false;
    }
    // The binding is made before linking so that attribute index 0 in draw() is corner.
    m_program.bindAttributeLocation("corner", 0);
    if (!m_program.link()) {
        qInfo() << "ReadBackPass::build error." << m_program.log();
        return false;
    }
    return true;
}

void ReadBackPass::draw(GLuint texture, QSize source, QSize target)
{
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    // The viewport makes gl_FragCoord count target pixels from 0 to the target's width and height.
    gl->glViewport(0, 0, target.width(), target.height());
    m_program.bind();
    m_program.setUniformValue("source_picture", 0);
    m_program.setUniformValue("source_size", QSizeF(source));
    m_program.setUniformValue("target_size", QSizeF(target));
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    // The pool's pictures are sampled with filtering by the effects: set it aside for this
    // draw, whose fragments must see whole texels.
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    gl->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    gl->glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // With no array buffer bound, the pointer given next is read from kCorners in memory.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
    gl->glDrawArrays(GL_TRIANGLES, 0, 6);
    gl->glDisableVertexAttribArray(0);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_program.release();
}
