#pragma once

#include <QPointer>
#include <QVector>
#include <QtGlobal>

#include <memory>

class Frame;
class GLDisplayWidget;
class GLHiddenWidget;

// A picture that a reader has prepared in the framebuffer pool and keeps while nothing that
// feeds it changes, so that later frames show the same pool entry instead of drawing it anew.
// The key is whatever the reader's picture depends on (sizes, attribute revision, ...); a
// different key, a rebuilt pool or clear() drops the picture.
//
// The layer holds one reference to its entry and every frame made from it holds another, so
// the entry goes back to the pool only when the last of them lets go. Passes that change a
// frame draw into a new entry, never into the shared one.
//
// Threads: used by the thread that renders the reader's frames; clear() makes no GL call and
// may run on any thread.
class PreparedLayer
{
public:
    using Key = QVector<qint64>;

    PreparedLayer() = default;
    ~PreparedLayer();

    PreparedLayer(const PreparedLayer&) = delete;
    PreparedLayer& operator=(const PreparedLayer&) = delete;

    // A new frame numbered `number` showing the kept picture, when it was kept under `key` and
    // its entry still lives; null otherwise.
    std::shared_ptr<Frame> frameFor(const Key& key, long long number, GLDisplayWidget* display);
    // Keeps the picture of pool entry `idx` of `hidden` (the frame that holds it keeps it too).
    void keep(GLHiddenWidget* hidden, int idx, const Key& key);
    // Lets go of the kept picture.
    void clear();
    bool isEmpty() const { return m_idx < 0; }

private:
    QPointer<GLHiddenWidget> m_hidden;
    int m_idx = -1;
    Key m_key;
};
