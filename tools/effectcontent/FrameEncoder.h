#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include "FfmpegPipe.h"

// Feeds RGBA frames of one size to the project's ffmpeg program, which encodes them into a
// file with the given output options.
class FrameEncoder
{
public:
    FrameEncoder(const QString& ffmpeg, QSize size, int fps, const QStringList& outputOptions,
                 const QString& path);

    bool add(const QImage& frame);
    // Ends the stream; true when ffmpeg wrote the file without error.
    bool finish();

private:
    void report(const QString& error) const;

    FfmpegPipe m_pipe;
    QSize m_size;
    QString m_path;
    bool m_failed = false;
};
