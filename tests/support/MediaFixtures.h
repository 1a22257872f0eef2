#pragma once

#include <QColor>
#include <QImage>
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
    Mpeg4Mp3Avi, // MPEG-4 Part 2 video with MP3 sound in AVI
};

enum class AudioKind {
    Wav, // 16-bit PCM
    Mp3,
    Aac, // in MP4 (.m4a)
    Flac,
};

struct VideoSpec {
    VideoKind kind = VideoKind::H264AacMp4;
    int frames = 30;
    int fps = 30; // frames per fpsDenominator seconds
    int fpsDenominator = 1; // 1001 with fps 30000 gives 29.97 frames per second
    int keyInterval = 0; // frames from one key frame to the next; 0 leaves it to the encoder
    int bFrames = 0; // H.264 and MPEG-4 Part 2: B-frames between reference frames
    QSize size = QSize(160, 90);
    // A white square over the top-left quarter of every frame, so orientation can be checked.
    bool cornerMark = false;
    // Written into the container's display matrix (MP4 only): 90, 180 or 270, as FFmpeg's
    // "rotate" tag reads it.
    int displayRotation = 0;
    // MP4 only: the index before the pictures, as streaming copies have it, so a file cut short
    // still opens.
    bool indexAtFront = false;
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

// Writes such a picture as a JPEG that carries an EXIF orientation (1-8): the pixels are stored
// as they are, and a viewer turns them as the tag says.
bool makeOrientedJpeg(const QString& path, const QSize& size, const QColor& colour, int exifOrientation);

// Writes a PNG whose header announces a picture of `size` (8-bit RGB) followed by a few bytes
// of its data only: every reader learns the size from it, and a picture far too large to
// decode costs nothing to make.
bool makePictureHeader(const QString& path, const QSize& size);

// Cuts the file at `path` down to its first `bytes` bytes, as an interrupted copy leaves it.
bool truncateFile(const QString& path, qint64 bytes);

// Pixels of the project's ffmpeg decoding frame `index` (from 0) of `path` as it shows it
// (turned upright); a null image when it fails.
QImage ffmpegFrame(const QString& path, int index = 0);

} // namespace MediaFixtures
