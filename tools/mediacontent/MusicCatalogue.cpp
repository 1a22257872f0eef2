/*
 * Turns each recipe in music.ini into an MP3 and a thumbnail, then writes music_ex.ini listing
 * them with the durations the reader measures. Every recipe is read and checked before any audio
 * is made. Tracks are then built in parallel batches, each worker filling only its own Track with
 * an output path or an error. Worker errors are reported only after all batches finish, in recipe
 * order, and each duration is probed on this thread as its entry is written.
 */
#include "MusicCatalogue.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QThread>
#include <QVector>

#include <future>
#include <memory>

#include "FfmpegPipe.h"
#include "MusicComposer.h"
#include "MusicRecipe.h"
#include "MusicThumbnail.h"
#include "PictureFile.h"
#include "readers/FFmpegReader.h"

namespace {

constexpr int kFastBilinear = 1;

// Streams the buffer into ffmpeg's standard input as raw signed 16-bit little-endian stereo PCM
// and has it write a 128 kbps MP3 with no metadata copied. Returns false, with the reason in
// error, if the pipe cannot start, a write fails or ffmpeg does not finish cleanly.
bool encode(const StereoBuffer& music, const QString& path, const QString& ffmpeg, QString* error)
{
    FfmpegPipe pipe(ffmpeg);
    const QStringList arguments{QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ar"),
                                QString::number(StereoBuffer::kRate), QStringLiteral("-ac"), QStringLiteral("2"),
                                QStringLiteral("-i"), QStringLiteral("-"), QStringLiteral("-c:a"),
                                QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                                QStringLiteral("-map_metadata"), QStringLiteral("-1"), path};
    if (!pipe.start(arguments, error))
        return false;
    const qint64 frames = music.frames();
    constexpr qint64 kBlock = 65536;
    // Fixed blocks keep each converted chunk small, and the last block is cut at the end: 100000
    // frames go as 0 to 65536 and then 65536 to 100000.
    for (qint64 from = 0; from < frames; from += kBlock) {
        const QByteArray block = music.pcm16(from, std::min(frames, from + kBlock));
        if (!pipe.write(block.constData(), block.size(), error))
            return false;
    }
    return pipe.finish(error);
}

// The duration as the library measures it: the engine's reader probing the file for its sound.
qint64 probedMilliseconds(const QString& path)
{
    auto* reader = new FFmpegReader(path, FFmpegReader::AudioMode, kFastBilinear, 0, 0, Qt::KeepAspectRatio);
    const float seconds = reader->info.duration;
    reader->Close(true);
    delete reader;
    // Seconds are rounded to whole milliseconds, so 12.3456 s gives 12346. make rejects any result
    // of zero or less.
    return qint64(std::llround(double(seconds) * 1000.0));
}

struct Track {
    MusicRecipe recipe;
    QString audioPath;
    QString error;
};

// Synthesis, thumbnail and encoding of one track; runs on a worker thread.
void makeTrack(Track& track, const QString& contentFolder, const QString& ffmpeg)
{
    const MusicRecipe& recipe = track.recipe;
    const QString folder = QStringLiteral("%1/music_ex/%2/").arg(contentFolder, recipe.category);
    QDir().mkpath(folder);
    const StereoBuffer music = MusicComposer::compose(recipe);
    // A failed thumbnail stops the track before encoding, leaving audioPath empty and its error
    // without the [group] prefix that only encode failures receive.
    if (!PictureFile::save(MusicThumbnail::draw(music, recipe.category), folder + recipe.thumImage, &track.error, 88))
        return;
    track.audioPath = folder + recipe.file;
    if (!encode(music, track.audioPath, ffmpeg, &track.error))
        track.error = QStringLiteral("[%1] %2").arg(recipe.group, track.error);
}

} // namespace

bool MusicCatalogue::make(const QString& sourceFolder, const QString& contentFolder, const QString& ffmpeg, QString* error)
{
    const QString source = sourceFolder + QStringLiteral("/music.ini");
    if (!QFile::exists(source)) {
        *error = QStringLiteral("missing %1").arg(source);
        return false;
    }
    QSettings recipes(source, QSettings::IniFormat);
    recipes.setIniCodec("UTF-8");
    std::vector<Track> tracks;
    QSet<QString> ids;
    // Duplicate ids and bad entries fail the run here, before any slow synthesis starts.
    for (const QString& group : recipes.childGroups()) {
        Track track;
        recipes.beginGroup(group);
        const bool read = MusicRecipe::read(recipes, group, track.recipe, error);
        recipes.endGroup();
        if (!read)
            return false;
        if (ids.contains(track.recipe.id)) {
            *error = QStringLiteral("[%1] the id %2 is used twice").arg(group, track.recipe.id);
            return false;
        }
        ids.insert(track.recipe.id);
        // Workers later take references to these elements, which stay valid because the vector is
        // not resized after this loop.
        tracks.push_back(track);
    }

    // A few tracks at a time: each holds its samples in memory and its own ffmpeg.
    const size_t workers = size_t(std::max(1, QThread::idealThreadCount()));
    // Each batch waits for all its futures before the next starts, so at most `workers` tracks
    // hold samples and ffmpeg processes at once; 20 tracks on 8 threads run as 8, 8 and 4. get()
    // also rethrows anything a worker threw.
    for (size_t first = 0; first < tracks.size(); first += workers) {
        std::vector<std::future<void>> running;
        for (size_t i = first; i < std::min(tracks.size(), first + workers); ++i)
            running.push_back(std::async(std::launch::async, makeTrack, std::ref(tracks[i]), contentFolder, ffmpeg));
        for (auto& done : running)
            done.get();
    }

    const QString target = contentFolder + QStringLiteral("/music_ex.ini");
    // Removing the old file first keeps groups of tracks dropped from music.ini out of the new
    // catalogue.
    QFile::remove(target);
    QSettings catalogue(target, QSettings::IniFormat);
    catalogue.setIniCodec("UTF-8");
    for (const Track& track : tracks) {
        if (!track.error.isEmpty()) {
            *error = track.error;
            return false;
        }
        const qint64 duration = probedMilliseconds(track.audioPath);
        if (duration <= 0) {
            *error = QStringLiteral("the engine cannot read %1").arg(track.audioPath);
            return false;
        }
        const MusicRecipe& recipe = track.recipe;
        catalogue.beginGroup(recipe.group);
        catalogue.setValue(QStringLiteral("Id"), recipe.id);
        catalogue.setValue(QStringLiteral("Name"), recipe.name);
        catalogue.setValue(QStringLiteral("Category"), recipe.category);
        catalogue.setValue(QStringLiteral("ThumImage"), recipe.thumImage);
        catalogue.setValue(QStringLiteral("DownloadUrl"), QString());
        catalogue.setValue(QStringLiteral("Duration"), duration);
        catalogue.setValue(QStringLiteral("File"), recipe.file);
        catalogue.setValue(QStringLiteral("Fixed"), recipe.fixed);
        catalogue.setValue(QStringLiteral("Order"), recipe.order);
        catalogue.endGroup();
    }
    catalogue.sync();
    if (catalogue.status() != QSettings::NoError) {
        *error = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    return true;
}
