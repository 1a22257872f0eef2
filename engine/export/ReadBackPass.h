#pragma once

#include <QOpenGLShaderProgram>
#include <QSize>
#include <qopengl.h>

// One full-target draw of a fragment program over a pool picture, for pictures that leave the
// GPU in another form than the pool's. The picture is sampled at texel centres without
// filtering, so each fragment sees the stored values of the texels it names; `source_size` and
// `target_size` give the program both sizes in pixels.
//
// Threads: built, drawn and destroyed with a context of the pool's share group current.
class ReadBackPass
{
public:
    // Compiles the fragment program; false (and a log line) when it does not build.
    bool build(const char* fragmentSource);
    bool isBuilt() const { return m_program.isLinked(); }
    // Draws into the bound framebuffer's `target` area with `texture` (of `source` texels) on
    // unit 0 as `source_picture`; the texture's filters are as before afterwards.
    void draw(GLuint texture, QSize source, QSize target);

private:
    QOpenGLShaderProgram m_program;
};
