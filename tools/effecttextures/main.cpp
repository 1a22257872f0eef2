// effecttextures <Effects folder>
// Paints every fixed picture of the effect programs into the given resource folder. A file whose
// pixels are unchanged is left alone, so repainting an unchanged catalogue leaves the tree clean.
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImageWriter>

#include <cstdio>
#include <clocale>

#include "TextureCatalogue.h"

namespace {

bool samePixels(const QString& path, const QImage& painted)
{
    const QImage previous(path);
    return !previous.isNull()
           && previous.convertToFormat(QImage::Format_ARGB32) == painted.convertToFormat(QImage::Format_ARGB32);
}

// Qt writes 24-bit BMP files; the tune maps are 32-bit ones (blue, green, red, unused byte).
bool saveBmp32(const QImage& image, const QString& path)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const quint32 rowBytes = static_cast<quint32>(pixels.width()) * 4;
    const quint32 dataBytes = rowBytes * static_cast<quint32>(pixels.height());
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint8('B') << quint8('M') << quint32(14 + 40 + dataBytes) << quint32(0) << quint32(14 + 40);
    out << quint32(40) << qint32(pixels.width()) << qint32(pixels.height()) << quint16(1) << quint16(32)
        << quint32(0) << dataBytes << qint32(3780) << qint32(3780) << quint32(0) << quint32(0);
    // Rows bottom-up; Format_RGB32 is 0xffRRGGBB, stored little-endian as B, G, R, 0xff.
    for (int y = pixels.height() - 1; y >= 0; --y)
        out.writeRawData(reinterpret_cast<const char*>(pixels.constScanLine(y)), static_cast<int>(rowBytes));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool save(const QImage& image, const QString& path)
{
    if (path.endsWith(QLatin1String(".bmp")))
        return saveBmp32(image, path);
    QImageWriter writer(path);
    // Smallest files: the pictures are committed.
    if (writer.format() == "png")
        writer.setQuality(0);
    return writer.write(image);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // the engine's rule, see useCNumericLocale
    if (argc != 2) {
        std::fprintf(stderr, "usage: effecttextures <engine/resources/Effects folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    int written = 0;
    for (const TextureRecipe& recipe : textureCatalogue()) {
        const QString path = root.filePath(QString::fromLatin1(recipe.file));
        const QImage image = recipe.paint();
        if (samePixels(path, image))
            continue;
        QDir().mkpath(QFileInfo(path).path());
        if (!save(image, path)) {
            std::fprintf(stderr, "effecttextures: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("painted %s (%dx%d): %s\n", recipe.file, image.width(), image.height(), recipe.role);
        ++written;
    }
    std::printf("effecttextures: %d picture(s) painted\n", written);
    return 0;
}
