// skinrender <manifest> <output root>
// Renders every picture of the manifest from its SVG template into <output root>/<output>,
// replacing only files whose pixels changed, so an unchanged skin leaves the tree clean.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>
#include <clocale>

#include "SkinManifest.h"

namespace {

// Fills the template at picture.source (relative to sourceRoot) with picture.values, renders it
// and writes a PNG at picture.output under outputRoot. Each failure returns false with a message
// that starts with the picture's manifest line. A picture whose pixels match the existing file
// returns true without touching it.
bool render(const SkinPicture& picture, const QDir& sourceRoot, const QDir& outputRoot, QString* error)
{
    QFile source(sourceRoot.filePath(picture.source));
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("line %1: cannot read %2").arg(picture.line).arg(source.fileName());
        return false;
    }
    QString filled;
    QString missing;
    if (!fillTemplate(QString::fromUtf8(source.readAll()), picture.values, filled, &missing)) {
        *error = QStringLiteral("line %1: %2 needs a value for ${%3}").arg(picture.line).arg(picture.source, missing);
        return false;
    }
    QSvgRenderer renderer(filled.toUtf8());
    if (!renderer.isValid()) {
        *error = QStringLiteral("line %1: %2 is not valid SVG").arg(picture.line).arg(picture.source);
        return false;
    }
    // A picture without a valid manifest size takes the SVG's own default size.
    const QSize size = picture.size.isValid() ? picture.size : renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixel data uninitialised, so the canvas is cleared to transparent before
    // painting.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so it has ended on the image before the image is
        // converted and compared.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    // Both this image and the previous file are brought to Format_ARGB32, so the comparison below
    // sees equal pixels as equal whatever format the PNG loads in.
    image = image.convertToFormat(QImage::Format_ARGB32);

    const QString outputPath = outputRoot.filePath(picture.output);
    const QImage previous(outputPath);
    // A missing or unreadable previous file gives a null image and falls through to writing.
    if (!previous.isNull() && previous.convertToFormat(QImage::Format_ARGB32) == image)
        return true;
    // Creates any missing folders of picture.output below the output root.
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    // Quality 0 is the strongest PNG compression: the pictures are committed.
    if (!image.save(outputPath, "PNG", 0)) {
        *error = QStringLiteral("line %1: cannot write %2").arg(picture.line).arg(outputPath);
        return false;
    }
    std::printf("rendered %s\n", qPrintable(picture.output));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets the tool run without a display; a platform already chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // the engine's rule, see useCNumericLocale
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: skinrender <manifest> <output root>\n");
        return 2;
    }
    QVector<SkinPicture> pictures;
    QString error;
    if (!readSkinManifest(args.at(1), pictures, &error)) {
        std::fprintf(stderr, "skinrender: %s\n", qPrintable(error));
        return 1;
    }
    // Template sources are resolved against the manifest's own folder, not the working directory.
    const QDir sourceRoot = QFileInfo(args.at(1)).absoluteDir();
    const QDir outputRoot(args.at(2));
    int failures = 0;
    // Every picture is tried even after a failure, so one run reports all broken pictures; any
    // failure ends with 1, a usage error with 2.
    for (const SkinPicture& picture : pictures) {
        if (!render(picture, sourceRoot, outputRoot, &error)) {
            std::fprintf(stderr, "skinrender: %s\n", qPrintable(error));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
