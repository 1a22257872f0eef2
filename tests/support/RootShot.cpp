/*
 * Decodes an XWD dump into a QImage. It reads the 25 big-endian header fields and rejects the dump
 * unless it is a 24- or 32-bit TrueColor picture whose rows fit in the data. Each pixel of the
 * requested region is then assembled from its bytes in the dump's byte order and split into
 * channels by the header's colour masks. Every rejection returns a null image and sets the error
 * text through fail.
 */
#include "RootShot.h"

#include <QtEndian>

namespace RootShot {

namespace {

// The fixed part of the XWD file header: 25 big-endian 32-bit fields.
enum HeaderField {
    // Each value is a field's index; the field lies 4 × index bytes into the dump.
    HeaderSize = 0,
    PixmapDepth = 3,
    PixmapWidth = 4,
    PixmapHeight = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    VisualClass = 13,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColourCount = 19,
    FieldCount = 25
};
// X's visual class number for TrueColor.
constexpr quint32 kTrueColor = 4;
// Colour-map entries follow the header; they are skipped to reach the pixels.
constexpr int kColourEntryBytes = 12;

// Counts the mask's trailing zero bits: 0x00ff0000 gives 16, and a zero mask gives 0.
int shiftOf(quint32 mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

QImage fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return QImage();
}

} // namespace

QImage fromXwd(const QByteArray& xwd, const QRect& region, QString* error)
{
    if (xwd.size() < FieldCount * 4)
        return fail(error, QStringLiteral("XWD dump shorter than its header"));
    quint32 h[FieldCount];
    for (int i = 0; i < FieldCount; ++i)
        h[i] = qFromBigEndian<quint32>(xwd.constData() + 4 * i);
    if (h[VisualClass] != kTrueColor || (h[BitsPerPixel] != 24 && h[BitsPerPixel] != 32))
        return fail(error, QStringLiteral("XWD dump is not a 24/32-bit TrueColor screen"));
    const int width = int(h[PixmapWidth]);
    const int height = int(h[PixmapHeight]);
    const int bytesPerLine = int(h[BytesPerLine]);
    const int bytesPerPixel = int(h[BitsPerPixel]) / 8;
    // The pixels start after the header, whose size field counts the whole header, and its colour
    // entries: a header of 100 bytes with 2 colours gives 124.
    const qint64 start = qint64(h[HeaderSize]) + qint64(h[ColourCount]) * kColourEntryBytes;
    // Rows of at least width × bytes-per-pixel bytes that all fit in the dump keep every later
    // read inside the data.
    if (width <= 0 || height <= 0 || bytesPerLine < width * bytesPerPixel
        || start + qint64(bytesPerLine) * height > xwd.size())
        return fail(error, QStringLiteral("XWD dump is cut short"));

    const bool bigEndian = h[ByteOrder] != 0;
    const quint32 masks[3] = {h[RedMask], h[GreenMask], h[BlueMask]};
    const int shifts[3] = {shiftOf(masks[0]), shiftOf(masks[1]), shiftOf(masks[2])};
    // A null region means the whole picture; any other region is clipped to it.
    const QRect area = region.isNull() ? QRect(0, 0, width, height) : region & QRect(0, 0, width, height);
    if (area.isEmpty())
        return fail(error, QStringLiteral("region outside the screen"));
    QImage image(area.size(), QImage::Format_RGB32);
    const auto* bytes = reinterpret_cast<const uchar*>(xwd.constData() + start);
    for (int y = 0; y < area.height(); ++y) {
        const uchar* row = bytes + qint64(area.top() + y) * bytesPerLine;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const uchar* p = row + (area.left() + x) * bytesPerPixel;
            quint32 v = 0;
            for (int b = 0; b < bytesPerPixel; ++b)
                v |= quint32(p[b]) << (8 * (bigEndian ? bytesPerPixel - 1 - b : b));
            // Each channel is masked and shifted down: v 0x123456 with red mask 0xff0000 (shift
            // 16) gives red 0x12.
            out[x] = qRgb(int((v & masks[0]) >> shifts[0]), int((v & masks[1]) >> shifts[1]),
                          int((v & masks[2]) >> shifts[2]));
        }
    }
    return image;
}

} // namespace RootShot
