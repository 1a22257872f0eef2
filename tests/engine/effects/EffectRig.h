#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>

#include "RenderContext.h"

// Runs the engine's effect programs as the effect host does: pictures sit upright in pool
// entries, each pass draws into a new entry, and the result is read back upright.
class EffectRig
{
public:
    explicit EffectRig(QSize canvas = QSize(96, 64));

    RenderContext& context() { return m_context; }
    QSize canvas() const { return m_canvas; }

    // Folder and program name of a catalogue id.
    static QString folderOf(const QString& id);
    static QString programOf(const QString& id);

    // Builds (or counts a reference to) a catalogue effect's program from the resources.
    int buildEffect(const QString& id);

    // A copy of a resource program, built under a name of its own, whose pictures are replaced by
    // `replace(file, size of the original)`; the pictures are kept in description order.
    struct Variant {
        QString name;
        QVector<QImage> textures;
    };
    Variant buildVariant(const QString& id, const std::function<QImage(const QString&, QSize)>& replace);

    // A picture stored upright in a pool entry; the entry stays taken for the rig's life.
    int store(const QImage& picture);

    // One pass over entries `first` (and `second`, -1 for none); `setup` may change parameters of
    // the record copy. A null image when the pass fails.
    QImage run(const QString& program, int first, int second, float time, float total,
               const std::function<void(STFragmentInfo&)>& setup = {});

private:
    QSize m_canvas;
    RenderContext m_context;
};

// Test pictures with exact 8-bit values.
namespace RigPictures {
// Slow gradients in all channels: safe to sample between texels.
QImage smooth(QSize size);
// Independent values per pixel: for programs that sample exactly at texel centres.
QImage speckled(QSize size, int seed);
// A gradient with a varying alpha, standing in for a description's picture.
QImage gradient(QSize size);
// The identity of a look-up map: every row a ramp from 0 to 1 (a curve map), or every column
// (a two-dimensional map looked up by the colour's row).
QImage identityCurve(QSize size);
QImage identityLook(QSize size);
}

// Fragment position of output pixel (px, py) of an upright picture of height `height`.
inline double fragX(int px) { return px + 0.5; }
inline double fragY(int py, int height) { return height - py - 0.5; }
