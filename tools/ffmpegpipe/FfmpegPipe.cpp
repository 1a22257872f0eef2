/*
 * Runs ffmpeg as a child process. start launches it with standard output discarded and error
 * output kept, write pushes blocks into its input, and finish closes the input and checks the
 * exit. The calls go in that order, and the destructor kills a process that is still running.
 * Every failure fills *error.
 */
#include "FfmpegPipe.h"

namespace {

// 10 s for the process to start; 120 s for each block to drain and for the final encode.
constexpr int kStartMs = 10000;
constexpr int kEncodeMs = 120000;

} // namespace

FfmpegPipe::~FfmpegPipe()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool FfmpegPipe::start(const QStringList& arguments, QString* error)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Discarding standard output means an unread buffer can never fill; standard error is kept for
    // the messages.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(m_program, QStringList{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    if (!m_process.waitForStarted(kStartMs)) {
        *error = QStringLiteral("cannot start %1: %2").arg(m_program, m_process.errorString());
        return false;
    }
    return true;
}

bool FfmpegPipe::write(const char* data, qint64 size, QString* error)
{
    // Waiting for each block keeps at most one block in memory on our side.
    if (m_process.write(data, size) != size || !m_process.waitForBytesWritten(kEncodeMs)) {
        *error = QStringLiteral("ffmpeg stopped reading: %1").arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
        return false;
    }
    return true;
}

bool FfmpegPipe::finish(QString* error)
{
    // Closing standard input is ffmpeg's end of input; without it, the program would keep waiting
    // for more data.
    m_process.closeWriteChannel();
    // A timeout, a crash or a non-zero exit code all count as failure.
    if (!m_process.waitForFinished(kEncodeMs) || m_process.exitStatus() != QProcess::NormalExit
        || m_process.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg failed: %1").arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
        return false;
    }
    return true;
}
