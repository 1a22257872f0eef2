/*
 * Checks the shipped export profiles against the linked FFmpeg: every encoder they name is looked
 * up in libavcodec, and profiles are encoded through FFmpegWriter and read back with ffprobe. The
 * helper write drives the writer with pictures from PictureSource and a stereo tone from sound. It
 * then fills a Written record from ffprobe's JSON, which each test compares with the settings the
 * profile's encode result names. kListedProfiles parameterises the per-profile suite and must
 * match the three profile lists entry for entry, which EveryListedProfileIsCovered checks. Every
 * file goes into the fixture's temporary directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "MediaFixtures.h"
#include "ProfileFiles.h"
#include "QtPrinting.h"
#include "export/FFmpegWriter.h"
#include "export/FormatProfiles.h"
#include "export/MFormatInfo.h"
#include "export/ProfileValues.h"
#include "model/Frame.h"
#include "project/MEncodeResult.h"
#include "shell/SharedUtils.h"

// The shipped profiles against the project's FFmpeg build: every encoder they name exists, and
// the default entry of every listed profile writes a file that FFmpeg reads back.

namespace {

// What write learned about one file; when failure is set, write returns before probing and every
// other field keeps its default, and a failed ffprobe run likewise leaves strings empty and
// numbers zero.
struct Written {
    QString failure; // the writer's first failure, empty when it wrote the file
    QString container; // ffprobe's format name
    QString videoCodec;
    int width = 0;
    int height = 0;
    QString audioCodec;
    int channels = 0;
    int sampleRate = 0;
    int audioKbps = 0; // 0 where the container does not say
    // The container's duration, 0 when ffprobe gives none.
    double seconds = 0;
    qint64 bytes = 0;
};

// The pieces of the engine-side settings that the export panel derives from a record.
struct WriteSettings {
    QString videoCodec;
    // Handed to the writer and also used by write to work out how many frames to send.
    Fraction fps;
    int videoBitrate = 0; // kbit/s
    QString audioCodec;
    int sampleRate = 0;
    int audioBitrate = 0; // kbit/s
};

// The default picture size of write, used by the variant and refusal tests.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Builds frame n's stereo audio, a 440 Hz sine at amplitude 0.4 on both channels; first is the
// running sample index, so the tone continues across frames without a jump.
std::shared_ptr<Frame> sound(long long n, Fraction fps, int rate, long long first)
{
    // The count comes from Frame, so the caller must advance first by the returned frame's sample
    // count, as write does.
    const int count = Frame::GetSamplesPerFrame(n, fps, rate, 2);
    auto frame = std::make_shared<Frame>(n, count, 2);
    frame->sample_rate = rate;
    std::vector<float> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[static_cast<size_t>(i)]
            = static_cast<float>(0.4 * std::sin(2.0 * M_PI * 440.0 * double(first + i) / rate));
    for (int channel = 0; channel < 2; ++channel)
        frame->AddAudio(true, channel, 0, values.data(), count, 1.0f);
    return frame;
}

// Runs ffprobe for format and stream JSON; returns an empty object when it takes over 60 s, exits
// non-zero or prints JSON that does not parse.
QJsonObject probe(const QString& path)
{
    QProcess process;
    process.start(
        MediaFixtures::ffprobeProgram(), {"-v", "error", "-show_format", "-show_streams", "-of", "json", path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// Pictures for the writer: frame n of a plain colour per frame, or moving detail with sensor
// noise from FFmpeg's test source, which compresses roughly as a camera's footage does.
class PictureSource
{
public:
    // The plain source starts no process; the camera-like one starts ffmpeg streaming raw RGBA
    // frames of testsrc2 with temporal uniform noise at the given size, rate and duration to its
    // standard output.
    PictureSource(QSize size, Fraction fps, double seconds, bool cameraLike)
        : m_size(size)
        , m_cameraLike(cameraLike)
    {
        if (!cameraLike)
            return;
        m_process.start(MediaFixtures::ffmpegProgram(),
            {"-v", "error", "-f", "lavfi", "-i",
                QStringLiteral("testsrc2=s=%1x%2:r=%3/%4:d=%5,noise=alls=6:allf=t+u")
                    .arg(size.width()).arg(size.height()).arg(fps.num).arg(fps.den).arg(seconds),
                "-f", "rawvideo", "-pix_fmt", "rgba", "-"});
        // ffmpeg reads nothing from standard input, and closing it gives it end of input at once.
        m_process.closeWriteChannel();
    }

    // Plain frames take their colour from frame n-1, as frames are numbered from 1; camera-like
    // frames ignore n and take the next picture in the stream, so they must be asked for in order.
    std::shared_ptr<Frame> picture(long long n)
    {
        auto image = std::make_shared<QImage>(m_size, QImage::Format_RGBA8888);
        if (!m_cameraLike) {
            image->fill(MediaFixtures::frameColour(int(n - 1)));
        } else {
            // One RGBA picture is width × height × 4 bytes, 320×240 giving 307200.
            const qint64 bytes = qint64(image->sizeInBytes());
            QByteArray data;
            // Waits up to 60 s whenever nothing is buffered, and reads no more than the rest of
            // this picture so the next one stays in the stream.
            while (data.size() < bytes
                && (m_process.bytesAvailable() > 0 || m_process.waitForReadyRead(60000)))
                data += m_process.read(bytes - data.size());
            // A short stream gives a black picture rather than a failure, so a size check
            // downstream would show it.
            if (data.size() == bytes)
                std::memcpy(image->bits(), data.constData(), size_t(bytes));
            else
                image->fill(Qt::black);
        }
        auto frame = std::make_shared<Frame>(n, nullptr);
        frame->AddImage(image);
        return frame;
    }

private:
    QSize m_size;
    bool m_cameraLike;
    // Runs while the source lives; in write, that is for the frame loop only.
    QProcess m_process;
};

// Writes `seconds` of pictures and a tone in stereo, as the export does, and reads it back.
Written write(const QString& path, const WriteSettings& s, QSize size = QSize(kWidth, kHeight), double seconds = 1.0,
    bool cameraLike = false)
{
    Written written;
    FFmpegWriter writer(path.toStdString(), nullptr);
    // Bitrates go from kbit/s to bit/s here.
    writer.SetVideoOptions(true, s.videoCodec.toStdString(), s.fps, size.width(), size.height(), Fraction(1, 1), false,
        false, s.videoBitrate * 1000);
    writer.SetAudioOptions(
        true, s.audioCodec.toStdString(), s.sampleRate, 2, CHANNEL_LAYOUT_STEREO, s.audioBitrate * 1000);
    // When Open fails no frames are written, but Close still runs and the failure is reported
    // below.
    writer.Open();
    if (!writer.Failed()) {
        PictureSource pictures(size, s.fps, seconds, cameraLike);
        // Frames are the rate times the duration, rounded: 24 fps for 10 s gives 240.
        const long long frames = std::llround(s.fps.ToDouble() * seconds);
        long long first = 0;
        for (long long n = 1; n <= frames; ++n) {
            std::shared_ptr<Frame> audio = sound(n, s.fps, s.sampleRate, first);
            // Advancing by the actual count keeps the sine's phase continuous into the next frame.
            first += audio->GetAudioSamplesCount();
            writer.WriteFrame(pictures.picture(n), audio);
        }
    }
    // Close comes before the Failed check, so a failure while writing or closing is reported too.
    writer.Close();
    if (writer.Failed()) {
        written.failure = writer.Failures().value(0).message;
        return written;
    }
    const QJsonObject info = probe(path);
    written.container = info.value("format").toObject().value("format_name").toString();
    written.seconds = info.value("format").toObject().value("duration").toString().toDouble();
    for (const QJsonValue& value : info.value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        // Only the first video and the first audio stream are recorded.
        if (stream.value("codec_type").toString() == QLatin1String("video") && written.videoCodec.isEmpty()) {
            written.videoCodec = stream.value("codec_name").toString();
            written.width = stream.value("width").toInt();
            written.height = stream.value("height").toInt();
        } else if (stream.value("codec_type").toString() == QLatin1String("audio") && written.audioCodec.isEmpty()) {
            written.audioCodec = stream.value("codec_name").toString();
            written.channels = stream.value("channels").toInt();
            // Sample rate and bit rate are strings in ffprobe's JSON; a missing bit_rate leaves
            // audioKbps at 0.
            written.sampleRate = stream.value("sample_rate").toString().toInt();
            written.audioKbps = stream.value("bit_rate").toString().toInt() / 1000;
        }
    }
    written.bytes = QFileInfo(path).size();
    return written;
}

// The frame rate as the export hands it to the engine: hundredths of a frame per second.
Fraction exportFps(double fps)
{
    // The cast truncates toward zero, so digits past hundredths are dropped; 24 gives 2400/100.
    return Fraction(static_cast<int>(100 * fps), 100);
}

// What ffprobe calls the stream an encoder writes, and the container of an extension.
QString decoderOf(const QString& encoder)
{
    // Encoders missing from the map pass through unchanged, as aac and mpeg2video do, since
    // ffprobe names those streams after the encoder.
    static const QMap<QString, QString> names = {
        {"libx264", "h264"},
        {"libvpx", "vp8"},
        {"libmp3lame", "mp3"},
        {"libvorbis", "vorbis"},
        {"libxvid", "mpeg4"},
        {"flv", "flv1"},
        {"msmpeg4", "msmpeg4v3"},
    };
    return names.value(encoder, encoder);
}

QString containerOf(const QString& extension)
{
    // ffprobe's format names, which for MP4 and MOV are the same list.
    static const QMap<QString, QString> names = {
        {".mp4", "mov,mp4,m4a,3gp,3g2,mj2"},
        {".mov", "mov,mp4,m4a,3gp,3g2,mj2"},
        {".avi", "avi"},
        {".wmv", "asf"},
        {".flv", "flv"},
        {".mkv", "matroska,webm"},
        {".webm", "matroska,webm"},
        {".ts", "mpegts"},
        {".mpg", "mpeg"},
    };
    // An unknown extension gives an empty name, which no probed container matches.
    return names.value(extension);
}

class ProfileEncoding : public ::testing::Test {
protected:
    ShippedProfiles m_profiles;
    // A fresh directory per test, removed with the fixture.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ProfileEncoding, EveryEncoderOfEveryListedEntryIsBuiltIn)
{
    // Gathers each profile's default encoders and every entry's encoder, drops empty names and
    // expects libavcodec to find each one; a failure names the profile and encoder.
    for (const QList<MFormatInfo*>* list : {&formatProfiles, &deviceProfiles, &webProfiles}) {
        for (const MFormatInfo* p : *list) {
            QStringList names{p->videoList->defEncoder, p->audioList->defEncoder};
            for (const VideoEncParam* e : p->videoList->entries)
                names << e->encoder;
            for (const AudioEncParam* a : p->audioList->entries)
                names << a->encoder;
            names.removeAll(QString());
            for (const QString& name : names) {
                EXPECT_NE(avcodec_find_encoder_by_name(name.toLatin1().constData()), nullptr)
                    << p->id.toStdString() << ": " << name.toStdString();
            }
        }
    }
}

namespace {

// Every profile a page lists, as (page, id): the format page's nine containers, the devices
// and the upload sites. A profile listed but missing here fails EveryListedProfileIsCovered.
struct ListedProfile {
    int kind; // 0 formats, 1 devices, 2 upload sites
    const char* id;
};

// The order must follow formatProfiles, then deviceProfiles, then webProfiles, since
// EveryListedProfileIsCovered compares ordered lists.
const ListedProfile kListedProfiles[] = {
    {0, "1003"}, {0, "1006"}, {0, "1004"}, {0, "1001"}, {0, "2400"}, {0, "1005"}, {0, "1100"}, {0, "1012"},
    {0, "1406"}, {1, "1844"}, {1, "1842"}, {1, "1810"}, {1, "2780"}, {1, "3004"}, {1, "3005"}, {1, "3014"},
    {1, "1311"}, {1, "2003"}, {2, "youtube"}, {2, "facebook"}, {2, "vimeo"},
};

// Lets gtest print a parameter as its id alone.
void PrintTo(const ListedProfile& profile, std::ostream* out)
{
    *out << profile.id;
}

std::string listedName(const ::testing::TestParamInfo<ListedProfile>& info)
{
    // The test name suffix, e.g. Format1003 or Siteyoutube.
    return std::string(info.param.kind == 0 ? "Format" : info.param.kind == 1 ? "Device" : "Site") + info.param.id;
}

class ListedProfileEncoding : public ProfileEncoding, public ::testing::WithParamInterface<ListedProfile>
{
protected:
    // What the export writes for the profile: its default entry, or an upload page's 720P.
    std::unique_ptr<MEncodeResult> target() const
    {
        // Picks the list by kind, in the same 0, 1, 2 order as ListedProfile.
        const QList<MFormatInfo*>& list
            = GetParam().kind == 0 ? formatProfiles : GetParam().kind == 1 ? deviceProfiles : webProfiles;
        for (const MFormatInfo* p : list) {
            if (p->id == QLatin1String(GetParam().id))
                return std::unique_ptr<MEncodeResult>(GetParam().kind == 2 ? p->toUploadEncodeResult(1)
                                                                           : p->toEncodeResult(1));
        }
        // Reached when the id is in no list; the test then fails at its ASSERT_TRUE.
        return nullptr;
    }
};

} // namespace

TEST_F(ProfileEncoding, EveryListedProfileIsCovered)
{
    QStringList listed;
    QStringList covered;
    // Numbered like ListedProfile.kind, one step per list.
    int kind = 0;
    for (const QList<MFormatInfo*>* list : {&formatProfiles, &deviceProfiles, &webProfiles}) {
        for (const MFormatInfo* p : *list)
            listed << QStringLiteral("%1:%2").arg(kind).arg(p->id);
        ++kind;
    }
    for (const ListedProfile& p : kListedProfiles)
        covered << QStringLiteral("%1:%2").arg(p.kind).arg(QLatin1String(p.id));
    // An ordered comparison, so a missing, extra or reordered profile each fails.
    EXPECT_EQ(covered, listed);
}

// Ten seconds of camera-like footage at the profile's own size and rates: the file is what the
// profile names, at the rates it names, and the size the pages estimate is the size written.
TEST_P(ListedProfileEncoding, WritesWhatTheProfileNamesAtTheEstimatedSize)
{
    const std::unique_ptr<MEncodeResult> r = target();
    ASSERT_TRUE(r) << GetParam().id;
    // The resolution reads as W*H, e.g. "1280*720" for 1280×720.
    const QStringList wh = r->resolution.split(QLatin1Char('*'));
    ASSERT_EQ(wh.size(), 2) << r->resolution.toStdString();
    const QSize size(wh[0].toInt(), wh[1].toInt());
    constexpr double kSeconds = 10.0;
    const QString path = m_dir.filePath(QLatin1String(GetParam().id) + r->extension);
    // Camera-like pictures make the size compare against the estimate meaningful, where flat
    // colours would compress far below it.
    const Written written = write(path,
        {r->videoCodec, exportFps(r->frameRate), r->videoBitrate, r->audioCodec, r->sampleRate, r->audioBitrate}, size,
        kSeconds, true);
    ASSERT_TRUE(written.failure.isEmpty()) << written.failure.toStdString();
    EXPECT_EQ(written.container, containerOf(r->extension));
    EXPECT_EQ(written.videoCodec, decoderOf(r->videoCodec));
    EXPECT_EQ(written.width, size.width());
    EXPECT_EQ(written.height, size.height());
    EXPECT_EQ(written.audioCodec, decoderOf(r->audioCodec));
    EXPECT_EQ(written.channels, 2);
    EXPECT_EQ(written.sampleRate, r->sampleRate);
    // Checked only where the container reports an audio bit rate; the margin is a quarter, so 128
    // kbit/s allows 96 to 160.
    if (written.audioKbps > 0)
        EXPECT_NEAR(written.audioKbps, r->audioBitrate, 0.25 * r->audioBitrate) << "audio kbit/s";
    EXPECT_NEAR(written.seconds, kSeconds, 0.25);

    // The duration goes in as milliseconds, and the result is scaled by 1024 to compare with the
    // file size in bytes.
    const double estimate = estimateOutputSize(qint64(kSeconds * 1000), r->videoCodec, r->audioCodec, r->videoBitrate,
                                               r->channels, r->audioBitrate) * 1024;
    std::cout << GetParam().id << ": " << r->videoCodec.toStdString() << " " << r->videoBitrate << " kbit/s + "
              << r->audioCodec.toStdString() << " " << r->audioBitrate << " kbit/s at " << size.width() << "x"
              << size.height() << ": estimate " << qint64(estimate) << " bytes, written " << written.bytes
              << " bytes" << std::endl;
    // The margin is a quarter of what was written.
    EXPECT_NEAR(double(written.bytes), estimate, 0.25 * double(written.bytes));
    QString error;
    // Decodes the whole file to the null muxer, so a file that probes but does not decode still
    // fails.
    EXPECT_TRUE(MediaFixtures::runFfmpeg({"-i", path, "-f", "null", "-"}, &error)) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Listed, ListedProfileEncoding, ::testing::ValuesIn(kListedProfiles), listedName);

// Beyond the defaults: every other encoder a listed profile offers, beside the default of the
// other side, at its first entry's rates. The refused ones are known; a change here shows.
TEST_F(ProfileEncoding, EveryOfferedEncoderWritesExceptTheKnownRefusals)
{
    QStringList refused;
    for (const QList<MFormatInfo*>* list : {&formatProfiles, &deviceProfiles, &webProfiles}) {
        for (const MFormatInfo* p : *list) {
            // Covers every profile of all three lists, starting from the default entry's settings.
            std::unique_ptr<MEncodeResult> r(p->toEncodeResult(1));
            const WriteSettings defaults{
                r->videoCodec, exportFps(r->frameRate), r->videoBitrate, r->audioCodec, r->sampleRate, r->audioBitrate};
            QList<WriteSettings> variants;
            // Starting with the defaults skips them and tests each other encoder once per profile,
            // even when several entries share it.
            QStringList seen{r->videoCodec, r->audioCodec};
            for (const VideoEncParam* e : p->videoList->entries) {
                if (seen.contains(e->encoder))
                    continue;
                seen << e->encoder;
                WriteSettings s = defaults;
                s.videoCodec = e->encoder;
                // The variant takes its own entry's default rate and bitrate, while the other side
                // keeps the profile's defaults.
                s.fps = exportFps(profileDouble(e->defFrameRate, QStringLiteral("fps")));
                s.videoBitrate = profileInt(e->defVideoBitrate, QStringLiteral("kbps"));
                variants << s;
            }
            for (const AudioEncParam* a : p->audioList->entries) {
                if (seen.contains(a->encoder))
                    continue;
                seen << a->encoder;
                WriteSettings s = defaults;
                s.audioCodec = a->encoder;
                s.sampleRate = profileInt(a->defSampleRate, QStringLiteral("Hz"));
                s.audioBitrate = profileInt(a->defAudioBitrate, QStringLiteral("kbps"));
                variants << s;
            }
            for (const WriteSettings& s : variants) {
                // A variant changes one side only, so whichever codec differs from the default
                // names the file and the refusal.
                const QString changed = s.videoCodec != defaults.videoCodec ? s.videoCodec : s.audioCodec;
                const Written written
                    = write(m_dir.filePath(QStringLiteral("%1-%2%3").arg(p->id, changed, r->extension)), s);
                if (!written.failure.isEmpty()) {
                    // Refusals are recorded in profile and entry order, which the expected list
                    // below must follow.
                    refused << p->id + QLatin1Char(':') + changed;
                    std::cout << "refused: " << p->id.toStdString() << " " << changed.toStdString() << " in "
                              << r->extension.toStdString() << ": " << written.failure.toStdString() << std::endl;
                    continue;
                }
                EXPECT_EQ(written.videoCodec, decoderOf(s.videoCodec)) << p->id.toStdString();
                EXPECT_EQ(written.audioCodec, decoderOf(s.audioCodec)) << p->id.toStdString();
                EXPECT_EQ(written.channels, 2) << p->id.toStdString();
            }
        }
    }
    // AVI has no tag for QuickTime's IMA ADPCM, MP4 none for MS-MPEG-4 v3: such an export fails.
    EXPECT_EQ(refused,
        (QStringList{
            "1006:adpcm_ima_qt", "1844:msmpeg4", "1842:msmpeg4", "1810:msmpeg4", "2780:msmpeg4", "3004:msmpeg4"}));
}

// Pairs that FFmpeg refuses: such an export must end as failed, never as a success.
TEST_F(ProfileEncoding, RefusedPairsFailInTheWriter)
{
    // Each case names itself, the extension picking the container, and gives the writer settings.
    const struct {
        const char* name;
        const char* extension;
        WriteSettings settings;
    } refused[] = {
        {"msmpeg4 in MP4 (the MPAN device entries)", ".mp4", {"msmpeg4", exportFps(24), 768, "aac", 44100, 128}},
        {"MPEG-2 at 23.97 fps", ".mpg", {"mpeg2video", exportFps(23.97), 4000, "mp2", 44100, 128}},
        {"MPEG-2 at 29.97 fps", ".mpg", {"mpeg2video", exportFps(29.97), 4000, "mp2", 44100, 128}},
    };
    // The index keeps file names apart.
    int index = 0;
    for (const auto& pair : refused) {
        SCOPED_TRACE(pair.name);
        const Written written
            = write(m_dir.filePath(QStringLiteral("refused%1%2").arg(index++).arg(pair.extension)), pair.settings);
        EXPECT_FALSE(written.failure.isEmpty());
        std::cout << "refused: " << pair.name << ": " << written.failure.toStdString() << std::endl;
    }
    // The NTSC rates are written once they reach the encoder as exact fractions.
    for (const Fraction fps : {Fraction(24000, 1001), Fraction(30000, 1001)}) {
        // Tags any failure with the rate's numerator.
        SCOPED_TRACE(fps.num);
        const Written written = write(
            m_dir.filePath(QStringLiteral("ntsc%1.mpg").arg(fps.num)), {"mpeg2video", fps, 4000, "mp2", 44100, 128});
        EXPECT_TRUE(written.failure.isEmpty()) << written.failure.toStdString();
        EXPECT_EQ(written.videoCodec, QStringLiteral("mpeg2video"));
    }
}
