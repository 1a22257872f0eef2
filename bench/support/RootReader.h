#pragma once

#include <QImage>
#include <QRect>
#include <QString>

struct xcb_connection_t;

// Reads parts of an X display's root window over a connection of its own, the way xwd reads
// the whole of it, but quick enough to time what the screen shows to a few milliseconds.
class RootReader
{
public:
    explicit RootReader(const QString& display);
    ~RootReader();

    RootReader(const RootReader&) = delete;
    RootReader& operator=(const RootReader&) = delete;

    bool isOpen() const { return m_connection != nullptr; }
    // The pixels of `rect` as the screen shows them now; null on failure.
    QImage read(const QRect& rect);

private:
    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
};
