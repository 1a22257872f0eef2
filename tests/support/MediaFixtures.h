#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

// Small media files made at test time with the project's own ffmpeg, and pictures made
// with Qt. Video frame k (counted from 0) is filled with frameColour(k), so a test can tell
// which source frame it got back; lossy codecs stay within a few steps of that colour.
namespace MediaFixtures {

enum class VideoKind {
    H264AacMp4, // H.264 video with AAC sound in MP4
    Vp8VorbisMkv, // VP8 video with Vorbis sound in Matroska
};

enum class AudioKind {
    Wav, // 16-bit PCM
    Mp3,
    Aac, // in MP4 (.m4a)
};

struct VideoSpec {
    VideoKind kind = VideoKind::H264AacMp4;
    int frames = 30;
    int fps = 30; // frames per fpsDenominator seconds
    int fpsDenominator = 1; // 1001 with fps 30000 gives 29.97 frames per second
    int keyInterval = 0; // frames from one key frame to the next; 0 leaves it to the encoder
    int bFrames = 0; // H.264 only: B-frames between reference frames
    QSize size = QSize(160, 90);
    bool withAudio = true;
    int toneHz = 440;
    int sampleRate = 44100;
    int channels = 2;
};

struct ToneSpec {
    AudioKind kind = AudioKind::Wav;
    double seconds = 1.0;
    int toneHz = 440;
    int sampleRate = 44100;
    int channels = 2;
};

// Colour of video frame k: far from the colours of neighbouring frames.
QColor frameColour(int k);

// Index of the frame colour nearest to `colour` among frames 0..frames-1.
int nearestFrame(const QColor& colour, int frames);

// Path of the project's ffmpeg and ffprobe programs.
QString ffmpegProgram();
QString ffprobeProgram();

// Runs the project's ffmpeg with `arguments` (after "-y -v error"); false and the program's
// error output in `error` when it fails.
bool runFfmpeg(const QStringList& arguments, QString* error = nullptr);

// Writes a video to `path` (the extension should match the kind: .mp4 or .mkv).
bool makeVideo(const QString& path, const VideoSpec& video = {}, QString* error = nullptr);

// Writes a sine tone to `path` (.wav, .mp3 or .m4a).
bool makeTone(const QString& path, const ToneSpec& tone = {}, QString* error = nullptr);

// Writes a picture of one colour with a white square in its top-left quarter (so
// orientation can be checked); the format comes from the extension: png, jpg or bmp.
bool makePicture(const QString& path, const QSize& size, const QColor& colour);

} // namespace MediaFixtures
