#include "FrameEncoder.h"

#include <cstdio>

FrameEncoder::FrameEncoder(const QString& ffmpeg, QSize size, int fps, const QStringList& outputOptions,
                           const QString& path)
    : m_size(size)
    , m_path(path)
{
    QStringList arguments = {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                             QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                             QStringLiteral("-pix_fmt"), QStringLiteral("rgba"), QStringLiteral("-s"),
                             QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), QStringLiteral("-r"),
                             QString::number(fps), QStringLiteral("-i"), QStringLiteral("-"),
                             // No encoder versions or dates in the files: the same frames give the same bytes.
                             QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-fflags"),
                             QStringLiteral("+bitexact"), QStringLiteral("-flags:v"), QStringLiteral("+bitexact")};
    arguments += outputOptions;
    arguments.append(path);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(ffmpeg, arguments);
    if (!m_process.waitForStarted()) {
        std::fprintf(stderr, "effectcontent: cannot start %s\n", qPrintable(ffmpeg));
        m_failed = true;
    }
}

FrameEncoder::~FrameEncoder()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool FrameEncoder::add(const QImage& frame)
{
    if (m_failed)
        return false;
    const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888).scaled(m_size);
    for (int y = 0; y < rgba.height() && !m_failed; ++y) {
        const char* row = reinterpret_cast<const char*>(rgba.constScanLine(y));
        m_failed = m_process.write(row, rgba.width() * 4) != rgba.width() * 4;
    }
    // Keep the pipe's buffer small: the frames of a whole clip would otherwise pile up in memory.
    while (!m_failed && m_process.bytesToWrite() > 0)
        m_failed = !m_process.waitForBytesWritten(30000);
    return !m_failed;
}

bool FrameEncoder::finish()
{
    m_process.closeWriteChannel();
    const bool ended = m_process.waitForFinished(60000);
    const bool ok = !m_failed && ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    if (!ok)
        std::fprintf(stderr, "effectcontent: ffmpeg failed on %s\n", qPrintable(m_path));
    return ok;
}
