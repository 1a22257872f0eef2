/*
 * Grabs rectangles of an X screen's root window through XCB. The constructor connects and finds
 * the root of the screen the display name selects. read requests a Z-pixmap image and copies it
 * into a QImage, and the destructor disconnects. A failed connection leaves m_connection null, and
 * read then returns null images.
 */
#include "RootReader.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

RootReader::RootReader(const QString& display)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps the iterator forward to the screen number xcb_connect chose from the display name.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    m_connection = connection;
    m_root = screens.data->root;
}

RootReader::~RootReader()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

QImage RootReader::read(const QRect& rect)
{
    if (!m_connection || rect.isEmpty())
        return QImage();
    // ~0u asks for every plane; the coordinates are narrowed to X's 16-bit request fields.
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(rect.x()), qint16(rect.y()),
                      quint16(rect.width()), quint16(rect.height()), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection, cookie, nullptr);
    if (!reply)
        return QImage();
    QImage image;
    // A 24-bit screen keeps each pixel in 32 bits, blue first: what Format_RGB32 holds.
    const int length = xcb_get_image_data_length(reply);
    // Any other depth, or a size other than width x height x 4, leaves the image null: 640 x 360
    // needs 921600 bytes.
    if (reply->depth == 24 && length == rect.width() * rect.height() * 4) {
        image = QImage(rect.size(), QImage::Format_RGB32);
        const uint8_t* data = xcb_get_image_data(reply);
        for (int y = 0; y < rect.height(); ++y)
            std::memcpy(image.scanLine(y), data + y * rect.width() * 4, size_t(rect.width()) * 4);
    }
    // The reply is allocated by XCB and must be released with free.
    std::free(reply);
    return image;
}
