#pragma once

#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// Feeds RGBA frames of one size to the project's ffmpeg program, which encodes them into a
// file with the given output options.
class FrameEncoder
{
public:
    FrameEncoder(const QString& ffmpeg, QSize size, int fps, const QStringList& outputOptions,
                 const QString& path);
    ~FrameEncoder();

    bool add(const QImage& frame);
    // Ends the stream; true when ffmpeg wrote the file without error.
    bool finish();

private:
    QProcess m_process;
    QSize m_size;
    QString m_path;
    bool m_failed = false;
};
