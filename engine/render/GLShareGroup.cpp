#include "render/GLShareGroup.h"

#include <QGLWidget>

#include "render/GLFormatPolicy.h"

QGLWidget* GLShareGroup::root()
{
    // Deliberately never deleted: GL objects of the whole process live in this group, and
    // tearing it down at exit would only race the application's own clean-up.
    static QGLWidget* widget =
        new QGLWidget(GLFormatPolicy::compatible(QGLFormat::defaultFormat(), "GLShareGroup::root"));
    return widget;
}
