#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "render/GLHiddenWidget.h"

// A hidden widget ready to render on the test's thread: base programs built, pool built at
// `canvas`, its context current.
class RenderContext
{
public:
    explicit RenderContext(QSize canvas = QSize(64, 32), const QGLFormat& format = QGLFormat::defaultFormat());

    GLHiddenWidget& widget() { return *m_widget; }

    // Uploads a picture (any format; converted to RGBA8888, top row first).
    GLuint upload(const QImage& picture);
    // A texture of `size` filled with one colour.
    GLuint uploadSolid(const QColor& colour, QSize size = QSize(8, 8));
    // The picture of a pool entry, upright, RGBA8888 as stored (not premultiplied).
    QImage readEntry(int idx);
    // Number of pool entries in use.
    int usedEntries() const;

    // Writes a program description and its fragment source into a temporary folder and
    // returns that folder (ending in "/"); `textures` names pictures to write under texture/.
    QString writeProgram(const QString& name, const QString& description, const QString& fragmentSource,
                         const QList<QPair<QString, QImage>>& textures = {});
    // Builds a program, named after `stem`, that draws its first picture unchanged; its name,
    // or empty when it could not be built.
    QString buildCopyProgram(const QString& stem);

private:
    std::unique_ptr<GLHiddenWidget> m_widget;
    QTemporaryDir m_programs;
};

// A program name no other test of this process uses (the program table is process-wide).
QString uniqueProgramName(const QString& stem);

// Channel-wise distance of two colours (alpha included).
int colourDistance(const QColor& a, const QColor& b);
