#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

#include "render/GLHiddenWidget.h"

// Runs catalogue effects the way the effect host does: the pictures sit in pool entries (drawn
// upright), each pass draws into a new entry, and the result is read back upright.
class EffectRenderer
{
public:
    explicit EffectRenderer(QSize canvas);
    ~EffectRenderer();

    QSize canvas() const { return m_canvas; }

    // Builds (or counts a reference to) the program of a catalogue id; 0 or the build's code.
    int build(const QString& effectId);
    // A picture as a pool entry; it stays until released or the renderer is destroyed.
    int store(const QImage& picture);
    // Gives a stored entry back to the pool.
    void release(int idx);
    // One pass of `effectId` over pool entries `first` (and `second` for a transition) at time
    // `time` of `total`. Motion parameters are "name=value" pairs. A null image on failure.
    QImage render(const QString& effectId, int first, int second, float time, float total,
                  const QStringList& motionParameters = {});

private:
    QImage readEntry(int idx);

    QSize m_canvas;
    std::unique_ptr<GLHiddenWidget> m_widget;
};
