/*
 * Builds media files for tests by running the ffmpeg program or by writing images and bytes
 * directly, and supplies the colour rule that lets a test tell which source frame it sees. Every
 * generated video frame k is painted in frameColour(k) through geq expressions that compute the
 * same values inside ffmpeg, so nearestFrame can map a decoded colour back to its index. The other
 * helpers make tones, still pictures, JPEGs carrying an orientation tag and a PNG with cut-short
 * image data. They also resize files and extract one frame with ffmpeg for comparison.
 */
#include "MediaFixtures.h"

#include <cmath>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

namespace MediaFixtures {

namespace {

// The same colour rule, written as ffmpeg geq expressions of the frame number N.
const char* const kRed = "mod(N*67+20\\,256)";
// Each expression must keep the same step and offset as frameColour. The backslash hides the comma
// from ffmpeg's filter parser.
const char* const kGreen = "mod(N*131+90\\,256)";
const char* const kBlue = "mod(N*29+160\\,256)";

int channelValue(int k, int step, int offset)
{
    // k = 1 gives 67 + 20 = 87 for red. The modulo keeps each channel in 0..255 for non-negative
    // k.
    return (k * step + offset) % 256;
}

} // namespace

QColor frameColour(int k)
{
    // Frame 0 is (20, 90, 160) and frame 1 is (87, 221, 189).
    return QColor(channelValue(k, 67, 20), channelValue(k, 131, 90), channelValue(k, 29, 160));
}

int nearestFrame(const QColor& colour, int frames)
{
    // Returns -1 when frames is 0 or less. Otherwise it returns the frame with the smallest sum of
    // channel differences, and the lowest index on a tie, since only a strictly smaller distance
    // replaces the best.
    int best = -1;
    int bestDistance = 0;
    for (int k = 0; k < frames; ++k) {
        const QColor c = frameColour(k);
        const int distance = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
            + std::abs(c.blue() - colour.blue());
        if (best < 0 || distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

QString ffmpegProgram()
{
    // The program path is fixed at build time through a macro.
    return QStringLiteral(VORLIN_FFMPEG_PROGRAM);
}

QString ffprobeProgram()
{
    return QStringLiteral(VORLIN_FFPROBE_PROGRAM);
}

bool runFfmpeg(const QStringList& arguments, QString* error)
{
    QProcess process;
    // -y overwrites an existing output, -v error limits stderr to errors, and -nostdin keeps
    // ffmpeg from reading standard input.
    process.start(ffmpegProgram(), QStringList{"-y", "-v", "error", "-nostdin"} + arguments);
    // A run that has not finished within 120 s counts as failed.
    const bool finished = process.waitForFinished(120000);
    const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // error may be null. When it is given, it receives ffmpeg's stderr followed by QProcess's
    // error string.
    if (!ok && error)
        *error = QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
    return ok;
}

bool makeVideo(const QString& path, const VideoSpec& video, QString* error)
{
    // A rotated video is made in two runs: an upright encode to a side file, then a stream copy
    // that adds the rotate tag. The side file is removed whether or not the copy succeeded.
    if (video.displayRotation != 0) {
        // FFmpeg writes a display matrix from the "rotate" tag only when it copies a stream.
        const QString upright = path + QStringLiteral(".upright.mp4");
        VideoSpec plain = video;
        plain.displayRotation = 0;
        const bool made = makeVideo(upright, plain, error)
            && runFfmpeg({"-i", upright, "-c", "copy", "-metadata:s:v:0",
                          QStringLiteral("rotate=%1").arg(video.displayRotation), path},
                         error);
        QFile::remove(upright);
        return made;
    }
    // The duration comes from the frame count: 50 frames at 25/1 is 2 s, and 60 frames at
    // 30000/1001 is 2.002 s.
    const double seconds = double(video.frames) * video.fpsDenominator / video.fps;
    auto channel = [&](const char* colour) {
        // With cornerMark, every channel is 255 in the region a quarter of the width by a quarter
        // of the height at the top left, so that corner is white in every frame.
        return video.cornerMark ? QStringLiteral("if(lt(X\\,W/4)*lt(Y\\,H/4)\\,255\\,%1)").arg(colour)
                                : QString::fromLatin1(colour);
    };
    const QString picture = QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4,format=rgb24,geq=r='%5':g='%6':b='%7'")
                                .arg(video.size.width())
                                .arg(video.size.height())
                                .arg(QStringLiteral("%1/%2").arg(video.fps).arg(video.fpsDenominator))
                                .arg(seconds, 0, 'f', 6)
                                .arg(channel(kRed), channel(kGreen), channel(kBlue));
    // The black colour source only fixes size, rate and length; geq then paints every pixel from
    // the frame number N.
    QStringList arguments{"-f", "lavfi", "-i", picture};
    if (video.withAudio) {
        // The tone lasts as long as the picture, so both streams end together.
        arguments << "-f" << "lavfi" << "-i"
                  << QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                         .arg(video.toneHz)
                         .arg(video.sampleRate)
                         .arg(seconds, 0, 'f', 6)
                  << "-ac" << QString::number(video.channels);
    }
    // The encoders' own thread count: several threads cut the pictures into slices, so the
    // bytes (and where a cut-off copy ends) would depend on the cores of the machine.
    arguments << "-frames:v" << QString::number(video.frames) << "-threads" << "1";
    // Equal -g and -keyint_min ask for a key frame every keyInterval frames. A value of 0 or less
    // leaves the choice to the encoder.
    if (video.keyInterval > 0)
        arguments << "-g" << QString::number(video.keyInterval) << "-keyint_min" << QString::number(video.keyInterval);
    switch (video.kind) {
    case VideoKind::H264AacMp4:
        arguments << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p";
        // B-frames are added only when asked for, and only for the two encoders given -bf here.
        if (video.bFrames > 0)
            arguments << "-bf" << QString::number(video.bFrames);
        if (video.withAudio)
            arguments << "-c:a" << "aac";
        // +faststart moves the mp4 index in front of the media data.
        if (video.indexAtFront)
            arguments << "-movflags" << "+faststart";
        break;
    case VideoKind::Vp8VorbisMkv:
        arguments << "-c:v" << "libvpx" << "-deadline" << "realtime" << "-b:v" << "1M" << "-pix_fmt" << "yuv420p";
        if (video.withAudio)
            arguments << "-c:a" << "libvorbis";
        break;
    case VideoKind::Mpeg4Mp3Avi:
        arguments << "-c:v" << "mpeg4" << "-q:v" << "2" << "-pix_fmt" << "yuv420p";
        if (video.bFrames > 0)
            arguments << "-bf" << QString::number(video.bFrames);
        if (video.withAudio)
            arguments << "-c:a" << "libmp3lame";
        break;
    }
    arguments << path;
    return runFfmpeg(arguments, error);
}

bool makeTone(const QString& path, const ToneSpec& tone, QString* error)
{
    // A tone's length comes straight from tone.seconds, written with six decimals.
    QStringList arguments{"-f", "lavfi", "-i",
                          QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                              .arg(tone.toneHz)
                              .arg(tone.sampleRate)
                              .arg(tone.seconds, 0, 'f', 6),
                          "-ac", QString::number(tone.channels)};
    switch (tone.kind) {
    case AudioKind::Wav:
        arguments << "-c:a" << "pcm_s16le";
        break;
    case AudioKind::Mp3:
        arguments << "-c:a" << "libmp3lame" << "-b:a" << "128k";
        break;
    case AudioKind::Aac:
        arguments << "-c:a" << "aac";
        break;
    case AudioKind::Flac:
        arguments << "-c:a" << "flac";
        break;
    }
    arguments << path;
    return runFfmpeg(arguments, error);
}

bool makePicture(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    // A white block covers the top-left size / 4, so a 100×60 picture gets a 25×15 block at the
    // origin.
    painter.fillRect(QRect(QPoint(0, 0), size / 4), Qt::white);
    painter.end();
    // The format follows the file suffix of path, and the result is false when saving fails.
    return image.save(path);
}

bool makeOrientedJpeg(const QString& path, const QSize& size, const QColor& colour, int exifOrientation)
{
    // The plain JPEG is written to a side file so its bytes can be read back and reassembled. The
    // side file is removed before the start marker is checked.
    const QString plain = path + QStringLiteral(".plain.jpg");
    const bool made = makePicture(plain, size, colour);
    QFile source(plain);
    if (!made || !source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray jpeg = source.readAll();
    source.close();
    QFile::remove(plain);
    // A file that does not begin with the JPEG start marker is refused.
    if (!jpeg.startsWith("\xff\xd8"))
        return false;

    // An APP1 segment right after the start marker: "Exif", then a big-endian TIFF header and
    // one directory holding only the orientation (tag 0x0112, type SHORT, one value).
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08", 14);
    exif += QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01", 10);
    exif += char(0);
    // Only the low byte of exifOrientation is stored, as the second byte of the big-endian SHORT
    // value.
    exif += char(exifOrientation);
    exif += QByteArray(6, '\0'); // value padding, then no further directory
    QByteArray segment("\xff\xe1", 2);
    // The segment length counts its own two bytes: 32 Exif bytes give 34, written high byte first.
    const int length = exif.size() + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    QFile target(path);
    // The APP1 segment is spliced in right after the first two bytes. Success only means that some
    // bytes were written.
    return target.open(QIODevice::WriteOnly) && target.write(jpeg.left(2) + segment + exif + jpeg.mid(2)) > 0;
}

namespace {

quint32 pngCrc(const QByteArray& bytes)
{
    // Computes bitwise the CRC-32 that each PNG chunk carries, without a lookup table.
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for a set bit.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

QByteArray bigEndian(quint32 value)
{
    // Most significant byte first: 1920 becomes 00 00 07 80.
    return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    // The length field counts only the data, while the CRC covers the type and the data together.
    return bigEndian(quint32(data.size())) + typed + bigEndian(pngCrc(typed));
}

} // namespace

bool makePictureHeader(const QString& path, const QSize& size)
{
    // Width and height open the IHDR data, four bytes each, big-endian.
    QByteArray header = bigEndian(quint32(size.width())) + bigEndian(quint32(size.height()));
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    // The first bytes of a zlib stream of zero rows, cut short.
    const QByteArray data = QByteArray("\x78\x9c\xec\xc1\x01\x0d\x00\x00\x00", 9);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Signature, header, a cut-short data chunk and an end chunk. Every chunk has its correct
    // length and CRC, so only decoding the image data can fail.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data)
        + pngChunk("IEND", QByteArray());
    return file.write(png) == png.size();
}

bool truncateFile(const QString& path, qint64 bytes)
{
    // Returns false when the size cannot be set.
    return QFile::resize(path, bytes);
}

QImage ffmpegFrame(const QString& path, int index)
{
    const QString picture = path + QStringLiteral(".frame.png");
    // n in select counts decoded frames from 0, so index 0 is the first frame. The frame passes
    // through a side PNG that is removed after loading.
    if (!runFfmpeg({"-i", path, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(index), "-frames:v", "1", picture}))
        return QImage();
    // A side file that cannot be loaded also gives a null image.
    QImage image(picture);
    QFile::remove(picture);
    return image;
}

} // namespace MediaFixtures
