#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "FFmpegLogCapture.h"
#include "MediaFixtures.h"
#include "readers/BufferRegistry.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/base64.h>
#include <libavutil/dict.h>
}

namespace {

constexpr int kRawBytes = 2 * 22050; // half a second of 16-bit mono at 44.1 kHz

// A folder with a raw PCM file that no demuxer can probe and a WAV file of the same samples,
// which is the process's working folder while the test runs.
class ConcatFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QByteArray samples(kRawBytes, '\0');
        for (int i = 0; i < kRawBytes / 2; ++i) {
            const auto value = static_cast<int16_t>(8000 * std::sin(i * 0.0627));
            samples[2 * i] = static_cast<char>(value & 0xff);
            samples[2 * i + 1] = static_cast<char>((value >> 8) & 0xff);
        }
        ASSERT_TRUE(writeFile("a.raw", samples));
        QString error;
        ASSERT_TRUE(MediaFixtures::runFfmpeg(
            {"-f", "s16le", "-ar", "44100", "-ac", "1", "-i", path("a.raw"), path("b.wav")}, &error))
            << error.toStdString();
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }

    void TearDown() override
    {
        closeInput();
        if (!m_previousFolder.isEmpty())
            QDir::setCurrent(m_previousFolder);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    bool writeFile(const QString& name, const QByteArray& contents) const
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }

    // Opens `url` as FFmpeg would any input: the script is recognised by its first line.
    int openInput(const std::string& url, const char* safe = nullptr)
    {
        closeInput();
        AVDictionary* options = nullptr;
        if (safe)
            av_dict_set(&options, "safe", safe, 0);
        int result = avformat_open_input(&m_input, url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (result >= 0)
            result = avformat_find_stream_info(m_input, nullptr);
        return result;
    }

    void closeInput() { avformat_close_input(&m_input); }

    int64_t bytesOfAllPackets()
    {
        int64_t bytes = 0;
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(m_input, packet) >= 0) {
            bytes += packet->size;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        return bytes;
    }

    AVFormatContext* m_input = nullptr;

private:
    QTemporaryDir m_dir;
    QString m_previousFolder;
};

TEST_F(ConcatFormat, ForcedFormatOpensAFileThatCannotBeProbed)
{
    FFmpegLogCapture log;
    // Probed, the samples pass for a picture at best.
    ASSERT_TRUE(writeFile("probed.txt", "ffconcat version 1.0\nfile a.raw\n"));
    EXPECT_TRUE(openInput("probed.txt") < 0 || m_input->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO);

    ASSERT_TRUE(writeFile("forced.txt", "ffconcat version 1.0\nfile a.raw\nformat s16le\n"));
    ASSERT_EQ(openInput("forced.txt"), 0);
    EXPECT_TRUE(log.contains("format: -s16le- size: 6", AV_LOG_DEBUG));
    ASSERT_EQ(m_input->nb_streams, 1u);
    EXPECT_EQ(m_input->streams[0]->codecpar->codec_id, AV_CODEC_ID_PCM_S16LE);
    EXPECT_EQ(bytesOfAllPackets(), kRawBytes);
}

TEST_F(ConcatFormat, ForcedFormatThatDoesNotFitFailsInItsDemuxer)
{
    // The rawvideo demuxer has no probe: its complaint shows that it was used as forced.
    FFmpegLogCapture log;
    ASSERT_TRUE(writeFile("list.txt", "ffconcat version 1.0\nfile a.raw\nformat rawvideo\n"));
    EXPECT_LT(openInput("list.txt"), 0);
    EXPECT_TRUE(log.contains("Picture size 0x0 is invalid", AV_LOG_ERROR));
    EXPECT_EQ(log.count("Impossible to open '", AV_LOG_ERROR), 1);
}

TEST_F(ConcatFormat, UnknownFormatIsLoggedAndTheFileProbed)
{
    struct Case {
        std::string line;
        std::string message;
    };
    for (const Case& c : {Case{"format nosuchformat  ignored words", "Unknown input format: 'nosuchformat'"},
             Case{"format", "Unknown input format: ''"}}) {
        FFmpegLogCapture log;
        ASSERT_TRUE(writeFile("list.txt", QByteArray::fromStdString("ffconcat version 1.0\nfile b.wav\n" + c.line + "\n")));
        ASSERT_EQ(openInput("list.txt"), 0) << c.line;
        EXPECT_EQ(log.count(c.message, AV_LOG_ERROR), 1) << c.line;
        EXPECT_EQ(bytesOfAllPackets(), kRawBytes) << c.line;
    }
}

TEST_F(ConcatFormat, FormatLineAppliesToTheFileBeforeItOnly)
{
    // Forced as s16le, the WAV file's header would be read as samples as well.
    ASSERT_TRUE(writeFile("list.txt", "ffconcat version 1.0\nfile a.raw\nformat wav\nformat s16le\nfile b.wav\n"));
    ASSERT_EQ(openInput("list.txt"), 0);
    EXPECT_EQ(bytesOfAllPackets(), 2 * kRawBytes);
}

TEST_F(ConcatFormat, FormatLineBeforeAnyFileIsRefused)
{
    FFmpegLogCapture log;
    ASSERT_TRUE(writeFile("list.txt", "ffconcat version 1.0\nformat s16le\nfile a.raw\n"));
    EXPECT_EQ(openInput("list.txt"), AVERROR_INVALIDDATA);
    EXPECT_TRUE(log.contains("Line 2: format without file", AV_LOG_ERROR));
}

TEST_F(ConcatFormat, ScriptsInMemoryKeepFileNamesAsWritten)
{
    // The names are used as written, so they are found in the working folder.
    std::string script = "ffconcat version 1.0\nfile a.raw\nformat s16le\nfile b.wav\n";
    const uint64_t number = BufferRegistry::registerSource({reinterpret_cast<uint8_t*>(script.data()), script.size(), nullptr});
    ASSERT_EQ(openInput("buffer:text/plain," + std::to_string(number)), 0);
    EXPECT_EQ(bytesOfAllPackets(), 2 * kRawBytes);
    BufferRegistry::release(number);

    std::string text(AV_BASE64_SIZE(script.size()), '\0');
    av_base64_encode(text.data(), static_cast<int>(text.size()), reinterpret_cast<const uint8_t*>(script.data()),
        static_cast<int>(script.size()));
    ASSERT_EQ(openInput("buffer:text/plain;base64," + std::string(text.c_str())), 0);
    EXPECT_EQ(bytesOfAllPackets(), 2 * kRawBytes);
}

TEST_F(ConcatFormat, LocalScriptsResolveNamesAgainstTheirFolder)
{
    // Only the "buffer:" protocol keeps names: a local script whose name merely begins with
    // "buffer" resolves them against its own folder like any other.
    QFile raw(path("a.raw"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeFile("sub/only_here.raw", raw.readAll()));
    ASSERT_TRUE(writeFile("sub/buffer_list.txt", "ffconcat version 1.0\nfile only_here.raw\nformat s16le\n"));
    ASSERT_EQ(openInput("sub/buffer_list.txt"), 0);
    EXPECT_EQ(bytesOfAllPackets(), kRawBytes);
}

TEST_F(ConcatFormat, SafeOptionStillRefusesUnsafeNames)
{
    const QByteArray script = "ffconcat version 1.0\nfile " + path("a.raw").toUtf8() + "\nformat s16le\n";
    ASSERT_TRUE(writeFile("list.txt", script));

    FFmpegLogCapture log;
    EXPECT_EQ(openInput("list.txt"), AVERROR(EPERM));
    EXPECT_TRUE(log.contains("Unsafe file name", AV_LOG_ERROR));

    ASSERT_EQ(openInput("list.txt", "0"), 0);
    EXPECT_EQ(bytesOfAllPackets(), kRawBytes);
}

} // namespace
