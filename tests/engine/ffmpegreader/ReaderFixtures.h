#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "MediaFixtures.h"
#include "model/Frame.h"
#include "readers/FFmpegReader.h"

// Media files for the reader tests, made once per test process in a temporary folder.
class ReaderFixtures
{
public:
    static ReaderFixtures& instance()
    {
        static ReaderFixtures fixtures;
        return fixtures;
    }

    QString folder() const { return m_dir.path(); }

    // A video made from `fixture` under `name`, whose extension must suit the kind (.mp4, .mkv).
    QString video(const QString& name, const MediaFixtures::VideoSpec& fixture)
    {
        return make(name,
                    [&](const QString& path, QString* error) { return MediaFixtures::makeVideo(path, fixture, error); });
    }

    QString tone(const QString& name, const MediaFixtures::ToneSpec& fixture)
    {
        return make(name,
                    [&](const QString& path, QString* error) { return MediaFixtures::makeTone(path, fixture, error); });
    }

    // A file written by ffmpeg with `arguments` followed by the output path.
    QString ffmpeg(const QString& name, const QStringList& arguments)
    {
        return make(name, [&](const QString& path, QString* error) {
            return MediaFixtures::runFfmpeg(QStringList(arguments) << path, error);
        });
    }

private:
    template <typename Maker>
    QString make(const QString& name, Maker maker)
    {
        const QString path = m_dir.filePath(name);
        if (!m_made.contains(name)) {
            QString error;
            EXPECT_TRUE(maker(path, &error)) << qPrintable(error);
            m_made.insert(name, path);
        }
        return path;
    }

    QTemporaryDir m_dir;
    QMap<QString, QString> m_made;
};

// The colour in the middle of a frame's converted picture (invalid without one).
inline QColor centreColour(const std::shared_ptr<Frame>& frame)
{
    if (!frame)
        return {};
    const std::shared_ptr<QImage> picture = frame->GetImage();
    if (!picture || picture->isNull())
        return {};
    return picture->pixelColor(picture->width() / 2, picture->height() / 2);
}

// Which source frame (counted from 1) a frame's picture shows, among `frames`; 0 without one.
inline int shownFrame(const std::shared_ptr<Frame>& frame, int frames)
{
    const QColor colour = centreColour(frame);
    return colour.isValid() ? MediaFixtures::nearestFrame(colour, frames) + 1 : 0;
}

// Picture frame n, asked again (three attempts in all) when a request ran out of time: on a
// heavily loaded machine a fresh decoder may miss the limit of a single request.
inline std::shared_ptr<Frame> pictureOf(FFmpegReader& reader, long long number)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (std::shared_ptr<Frame> frame = reader.GetFrame(number))
            return frame;
    }
    return nullptr;
}

// A stand-alone reader that hands out pictures at the file's own size, opened.
inline std::unique_ptr<FFmpegReader> openThumbnailReader(const QString& path, QSize size)
{
    auto reader = std::make_unique<FFmpegReader>(path, FFmpegReader::ThumbnailMode, 4, size.width(), size.height(),
                                                 Qt::KeepAspectRatio);
    reader->Open();
    return reader;
}

inline std::unique_ptr<FFmpegReader> openWaveformReader(const QString& path)
{
    auto reader = std::make_unique<FFmpegReader>(path, FFmpegReader::AudioMode, 16, 0, 0, Qt::KeepAspectRatio);
    reader->Open();
    return reader;
}
