/*
 * Checks the buffer: URL protocol through FFmpeg's avio layer. The payload after the comma is
 * inline text, base64 when a base64 marker is given, or the number of a block registered in
 * BufferRegistry. OpenedUrl opens a URL and closes it on scope exit. GuardedBlock registers a
 * writable block with guard bytes after it and a size field the protocol updates. The tests cover
 * reads to end of file, reported sizes, debug and error log lines and the refusal of bad numbers.
 * Writes stop at the capacity with ENOSPC and never touch the guard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FFmpegLogCapture.h"
#include "readers/BufferRegistry.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/base64.h>
#include <libavutil/error.h>
}

namespace {

// The payload is the block's decimal registration number.
std::string registeredUrl(uint64_t number)
{
    return "buffer:application/octet-stream," + std::to_string(number);
}

// Opens `url` through FFmpeg's I/O layer and closes it when the test is done.
class OpenedUrl
{
public:
    // The avio_open2 return value is kept for the test to assert; the context stays null when
    // opening fails.
    OpenedUrl(const std::string& url, int flags) { m_result = avio_open2(&m_context, url.c_str(), flags, nullptr, nullptr); }
    ~OpenedUrl() { avio_closep(&m_context); }

    OpenedUrl(const OpenedUrl&) = delete;
    OpenedUrl& operator=(const OpenedUrl&) = delete;

    int result() const { return m_result; }
    AVIOContext* context() const { return m_context; }

    std::string readAll() const
    {
        std::string bytes;
        unsigned char chunk[7]; // small, so reads cross chunk borders
        int n;
        // Reading stops at the first zero or negative return; that value is kept so tests can
        // check the read ended with AVERROR_EOF rather than another error.
        while ((n = avio_read(m_context, chunk, sizeof chunk)) > 0)
            bytes.append(reinterpret_cast<const char*>(chunk), n);
        m_lastRead = n;
        return bytes;
    }

    int lastRead() const { return m_lastRead; }

private:
    AVIOContext* m_context = nullptr;
    int m_result = 0;
    // Mutable so the const readAll can record its last result.
    mutable int m_lastRead = 0;
};

// A block of `capacity` bytes followed by guard bytes that no write may reach.
class GuardedBlock
{
public:
    static constexpr uint8_t kGuard = 0xA5;

    // The vector is capacity + 256 bytes, all guard values at first; only the first capacity bytes
    // are registered.
    explicit GuardedBlock(uint64_t capacity)
        : m_bytes(capacity + 256, kGuard)
        , m_capacity(capacity)
    {
        // m_sizeOut is where the protocol reports how many bytes the block holds.
        m_number = BufferRegistry::registerSource({m_bytes.data(), capacity, &m_sizeOut});
    }
    ~GuardedBlock() { BufferRegistry::release(m_number); }

    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;

    std::string url() const { return registeredUrl(m_number); }
    uint64_t sizeOut() const { return m_sizeOut; }
    std::string contents(size_t from, size_t n) const { return std::string(m_bytes.begin() + from, m_bytes.begin() + from + n); }

    // Checks every byte from the capacity to the end of the vector, the region no write may touch.
    bool guardIntact() const
    {
        for (size_t i = m_capacity; i < m_bytes.size(); ++i) {
            if (m_bytes[i] != kGuard)
                return false;
        }
        return true;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_capacity;
    uint64_t m_sizeOut = 0;
    uint64_t m_number = 0;
};

std::string pattern(char first, size_t n)
{
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += static_cast<char>(first + i % 26);
    return text;
}

std::string base64(const std::string& bytes)
{
    // AV_BASE64_SIZE counts a terminating NUL, which is dropped after encoding; for example
    // "hello" becomes the 8 characters aGVsbG8=.
    std::string text(AV_BASE64_SIZE(bytes.size()), '\0');
    av_base64_encode(text.data(), static_cast<int>(text.size()), reinterpret_cast<const uint8_t*>(bytes.data()),
        static_cast<int>(bytes.size()));
    text.resize(text.size() - 1);
    return text;
}

TEST(BufferProtocol, InlineTextIsReadThenEndOfFile)
{
    OpenedUrl opened("buffer:text/plain,hello", AVIO_FLAG_READ);
    ASSERT_EQ(opened.result(), 0);
    EXPECT_EQ(opened.readAll(), "hello");
    EXPECT_EQ(opened.lastRead(), AVERROR_EOF);
    // The size is the 5 bytes of the inline text.
    EXPECT_EQ(avio_size(opened.context()), 5);
}

TEST(BufferProtocol, EveryOperationWritesItsDebugLine)
{
    FFmpegLogCapture log;
    {
        OpenedUrl opened("buffer:text/plain,hello", AVIO_FLAG_READ);
        ASSERT_EQ(opened.result(), 0);
        opened.readAll();
        avio_size(opened.context());
    }
    // Flags 1 is a read-only open; the seek0 line with ret 5 comes from the avio_size call.
    EXPECT_EQ(log.count("buffer_open flags: 1 sbuffer: (nil) ", AV_LOG_DEBUG), 1);
    EXPECT_EQ(log.count("dc->size: 5 dc->filesize: 5 uri: text/plain,hello h: ", AV_LOG_DEBUG), 1);
    EXPECT_TRUE(log.contains("buffer_read size: ", AV_LOG_DEBUG));
    EXPECT_EQ(log.count("buffer_seek0 ret: 5 pos: ", AV_LOG_DEBUG), 1);
    EXPECT_EQ(log.count("buffer_close h: ", AV_LOG_DEBUG), 1);

    GuardedBlock block(16);
    {
        OpenedUrl opened(block.url(), AVIO_FLAG_WRITE);
        ASSERT_EQ(opened.result(), 0);
        avio_write(opened.context(), reinterpret_cast<const unsigned char*>("abc"), 3);
        avio_flush(opened.context());
        avio_seek(opened.context(), 1, SEEK_SET);
    }
    EXPECT_TRUE(log.contains("sbuffer: ", AV_LOG_DEBUG));
    EXPECT_EQ(log.count("buffer_write size: 3 h: ", AV_LOG_DEBUG), 1);
    // The seek to 1 with whence 0, SEEK_SET, logs its result and new position.
    EXPECT_EQ(log.count("buffer_seek1 ret: 1 pos: 1 whence: 0 ", AV_LOG_DEBUG), 1);
}

TEST(BufferProtocol, PayloadsWithLeadingZeroAreInlineText)
{
    // A leading zero makes the payload inline text, not a registration number.
    for (const std::string payload : {"0abc", "00"}) {
        OpenedUrl opened("buffer:text/plain," + payload, AVIO_FLAG_READ);
        ASSERT_EQ(opened.result(), 0) << payload;
        EXPECT_EQ(opened.readAll(), payload);
    }
}

TEST(BufferProtocol, Base64PayloadIsDecodedAndParametersIgnored)
{
    // The explicit length 16 keeps the embedded NUL and the following bytes.
    const std::string bytes("Vorlin\0\x01\xff buffer", 16);
    // The base64 marker is matched in any letter case, and a name=value parameter before it is
    // ignored with a verbose message.
    for (const std::string marker : {"BASE64", "base64", "Base64"}) {
        FFmpegLogCapture log;
        OpenedUrl opened("buffer:text/plain;charset=x;" + marker + "," + base64(bytes), AVIO_FLAG_READ);
        ASSERT_EQ(opened.result(), 0) << marker;
        EXPECT_EQ(opened.readAll(), bytes) << marker;
        EXPECT_TRUE(log.contains("Ignoring option 'charset=x'", AV_LOG_VERBOSE));
        EXPECT_TRUE(log.contains("Content-type: text/plain", AV_LOG_VERBOSE));
    }
}

TEST(BufferProtocol, MalformedUrlsFailWithTheirMessages)
{
    struct Case {
        std::string url;
        int error;
        std::string message;
    };
    // Each bad URL must fail with its own error code and log its own message.
    const Case cases[] = {
        {"buffer:plain,hello", AVERROR(EINVAL), "Invalid content-type 'plain'"},
        {"buffer:text/plain", AVERROR(EINVAL), "No ',' delimiter in URI"},
        {"buffer:text/plain;base64,@@@@", AVERROR_INVALIDDATA, "Invalid base64 in URI"},
        // Only the exact word turns base64 on; anything else that is no name=value parameter
        // fails rather than change how the payload is read.
        {"buffer:text/plain;Base,aGVsbG8=", AVERROR(EINVAL), "Unknown option 'Base'"},
        {"buffer:text/plain;b,aGVsbG8=", AVERROR(EINVAL), "Unknown option 'b'"},
        {"buffer:text/plain;;,aGVsbG8=", AVERROR(EINVAL), "Unknown option ''"},
        {"buffer:text/plain;base64x,aGVsbG8=", AVERROR(EINVAL), "Unknown option 'base64x'"},
    };
    for (const Case& c : cases) {
        FFmpegLogCapture log;
        OpenedUrl opened(c.url, AVIO_FLAG_READ);
        EXPECT_EQ(opened.result(), c.error) << c.url;
        EXPECT_TRUE(log.contains(c.message, AV_LOG_ERROR)) << c.url;
    }
}

TEST(BufferProtocol, RegisteredBlockIsReadAndItsSizeReported)
{
    const std::string text = pattern('a', 100); // not terminated: only its bytes may be read
    std::vector<uint8_t> block(text.begin(), text.end());
    uint64_t sizeOut = 0;
    const uint64_t number = BufferRegistry::registerSource({block.data(), block.size(), &sizeOut});
    ASSERT_NE(number, 0u);

    {
        OpenedUrl opened(registeredUrl(number), AVIO_FLAG_READ);
        ASSERT_EQ(opened.result(), 0);
        // The size field is filled as soon as the block is opened, before anything is read.
        EXPECT_EQ(sizeOut, 100u);
        EXPECT_EQ(opened.readAll(), text);
        EXPECT_EQ(avio_size(opened.context()), 100);
    }
    EXPECT_TRUE(BufferRegistry::release(number));
}

TEST(BufferProtocol, RegisteredBase64BlockIsDecodedWithinItsSize)
{
    // Only the first 8 bytes are registered; the rest would decode to more text.
    std::string text = base64("hello") + base64("world");
    // Only the 8 characters of the first encoded word are registered, so decoding stops at
    // "hello".
    const uint64_t number = BufferRegistry::registerSource({reinterpret_cast<uint8_t*>(text.data()), 8, nullptr});
    OpenedUrl opened("buffer:text/plain;base64," + std::to_string(number), AVIO_FLAG_READ);
    ASSERT_EQ(opened.result(), 0);
    EXPECT_EQ(opened.readAll(), "hello");
    BufferRegistry::release(number);
}

TEST(BufferProtocol, NumbersThatNameNothingRegisteredAreRefused)
{
    std::string text = "registered";
    const uint64_t source = BufferRegistry::registerSource({reinterpret_cast<uint8_t*>(text.data()), text.size(), nullptr});
    const uint64_t script = BufferRegistry::registerScript({text.data(), static_cast<int64_t>(text.size())});
    ASSERT_NE(source, 0u);
    ASSERT_NE(script, 0u);
    // Scripts and sources draw from one sequence of numbers, so a script number never opens as a
    // source.
    EXPECT_NE(source, script);
    ASSERT_TRUE(BufferRegistry::release(source));
    EXPECT_FALSE(BufferRegistry::release(source));

    // A released number, a script's number, a number never issued, one too large for 64 bits and
    // digits followed by letters must each fail, for reading and for writing.
    for (const std::string& payload : {std::to_string(source), std::to_string(script), std::string("123456789"),
             std::string("99999999999999999999999"), std::string("7abc")}) {
        for (const int flags : {AVIO_FLAG_READ, AVIO_FLAG_WRITE}) {
            FFmpegLogCapture log;
            OpenedUrl opened("buffer:text/plain," + payload, flags);
            EXPECT_EQ(opened.result(), AVERROR(EINVAL)) << payload;
            EXPECT_TRUE(log.contains("No buffer is registered", AV_LOG_ERROR)) << payload;
        }
    }
    BufferRegistry::release(script);
}

TEST(BufferProtocol, WritesStopAtTheCapacity)
{
    GuardedBlock block(1000);
    {
        OpenedUrl opened(block.url(), AVIO_FLAG_WRITE);
        ASSERT_EQ(opened.result(), 0);
        const std::string data = pattern('A', 1200);
        // 1200 bytes in two writes of 600 into a 1000-byte block: the first 1000 land, the rest
        // fail with ENOSPC and the size stops at 1000.
        avio_write(opened.context(), reinterpret_cast<const unsigned char*>(data.data()), 600);
        avio_write(opened.context(), reinterpret_cast<const unsigned char*>(data.data()) + 600, 600);
        avio_flush(opened.context());
        EXPECT_EQ(opened.context()->error, AVERROR(ENOSPC));
        EXPECT_EQ(block.contents(0, 1000), data.substr(0, 1000));
        EXPECT_EQ(block.sizeOut(), 1000u);
        EXPECT_EQ(avio_size(opened.context()), 1000);
    }
    EXPECT_TRUE(block.guardIntact());
}

TEST(BufferProtocol, RewritingInsideTheDataKeepsTheSize)
{
    GuardedBlock block(1000);
    OpenedUrl opened(block.url(), AVIO_FLAG_WRITE);
    ASSERT_EQ(opened.result(), 0);
    const std::string data = pattern('a', 1000);
    avio_write(opened.context(), reinterpret_cast<const unsigned char*>(data.data()), 1000);
    avio_flush(opened.context());
    ASSERT_EQ(block.sizeOut(), 1000u);

    // Rewriting 10 bytes at offset 100 replaces only those bytes; the bytes after them and the
    // size of 1000 stay as they were.
    ASSERT_EQ(avio_seek(opened.context(), 100, SEEK_SET), 100);
    avio_write(opened.context(), reinterpret_cast<const unsigned char*>("0123456789"), 10);
    avio_flush(opened.context());
    EXPECT_EQ(opened.context()->error, 0);
    EXPECT_EQ(block.contents(100, 10), "0123456789");
    EXPECT_EQ(block.contents(110, 5), data.substr(110, 5));
    EXPECT_EQ(block.sizeOut(), 1000u);
    EXPECT_EQ(avio_size(opened.context()), 1000);
}

TEST(BufferProtocol, SeeksBeyondTheBlockEndAtItsEnd)
{
    GuardedBlock block(1000);
    {
        OpenedUrl opened(block.url(), AVIO_FLAG_WRITE);
        ASSERT_EQ(opened.result(), 0);
        // A seek past the 1000-byte block leaves the position at its end, so the following write
        // has no room and nothing is written, so the size stays 0.
        avio_seek(opened.context(), 5000, SEEK_SET);
        avio_write(opened.context(), reinterpret_cast<const unsigned char*>("beyond"), 6);
        avio_flush(opened.context());
        EXPECT_EQ(opened.context()->error, AVERROR(ENOSPC));
        EXPECT_EQ(block.sizeOut(), 0u);
    }
    EXPECT_TRUE(block.guardIntact());
}

TEST(BufferProtocol, WritesOverInlineTextStopAtItsLength)
{
    // The capacity of inline text is its own length, 5, so an 8-byte write fails with ENOSPC and
    // the size stays 5.
    OpenedUrl opened("buffer:text/plain,hello", AVIO_FLAG_WRITE);
    ASSERT_EQ(opened.result(), 0);
    avio_write(opened.context(), reinterpret_cast<const unsigned char*>("12345678"), 8);
    avio_flush(opened.context());
    EXPECT_EQ(opened.context()->error, AVERROR(ENOSPC));
    EXPECT_EQ(avio_size(opened.context()), 5);
}

} // namespace
