/*
 * Starts one ffmpeg process per output file, reading raw RGBA frames from its standard input and
 * encoding them with the caller's options; frames go in through add, and finish closes the stream.
 * The first pipe failure is printed with the file path and sets m_failed. After that, add and
 * finish return false without using the pipe again.
 */
#include "FrameEncoder.h"

#include <cstdio>

FrameEncoder::FrameEncoder(const QString& ffmpeg, QSize size, int fps, const QStringList& outputOptions,
                           const QString& path)
    : m_pipe(ffmpeg)
    , m_size(size)
    , m_path(path)
{
    QStringList arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                             QStringLiteral("-pix_fmt"), QStringLiteral("rgba"), QStringLiteral("-s"),
                             QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), QStringLiteral("-r"),
                             QString::number(fps), QStringLiteral("-i"), QStringLiteral("-"),
                             // No encoder versions or dates in the files: the same frames give the same bytes.
                             QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-fflags"),
                             QStringLiteral("+bitexact"), QStringLiteral("-flags:v"), QStringLiteral("+bitexact")};
    // The caller's options follow the input options, and the path comes last, where ffmpeg expects
    // the output file.
    arguments += outputOptions;
    arguments.append(path);
    QString error;
    if (!m_pipe.start(arguments, &error)) {
        report(error);
        m_failed = true;
    }
}

bool FrameEncoder::add(const QImage& frame)
{
    if (m_failed)
        return false;
    // RGBA rows are whole 32-bit words, so the picture is one unpadded block.
    const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888).scaled(m_size);
    QString error;
    // Each frame has been converted and scaled to the size announced by -s, so every write has the
    // same byte count: 192 by 108 by 4 = 82944 bytes for a thumbnail.
    if (!m_pipe.write(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes(), &error)) {
        report(error);
        m_failed = true;
    }
    return !m_failed;
}

bool FrameEncoder::finish()
{
    if (m_failed)
        return false;
    QString error;
    if (!m_pipe.finish(&error)) {
        report(error);
        return false;
    }
    return true;
}

void FrameEncoder::report(const QString& error) const
{
    std::fprintf(stderr, "effectcontent: %s: %s\n", qPrintable(m_path), qPrintable(error));
}
