#include <gtest/gtest.h>

#include "QtPrinting.h"
#include "export/FourCCTable.h"

namespace {

struct CodeCase {
    const char* code;
    const char* codec;
    const char* muxer;
};

// Codes as the profiles write them: padded with blanks, in any case, mapped to an empty name,
// or not in a map at all (then they pass through trimmed and upper-cased).
const CodeCase kCodeCases[] = {
    {"AVI ", "AVI", "avi"},
    {"flv ", "FLV", "FLV"},
    {"MKV ", "MKV", ""},
    {"gif ", "GIF", ""},
    {"WMV ", "wmv2", "asf"},
    {"PCM", "pcm_u8", "PCM"},
    {"WMA9", "wmav2", "WMA9"},
    {"Xvid", "libxvid", "XVID"},
    {"DIVX", "libxvid", "DIVX"},
    {"GIFV", "", ""},
    {" havc", "libx264", "HAVC"},
    {"IPAN", "libx264", "mp4"},
    {"mp2v", "mpeg2video", "MP2V"},
    {"VP8 ", "libvpx", "VP8"},
    {"TS  ", "TS", "mpeg"},
    {"", "", ""},
};

class FourCCTable : public ::testing::Test {
protected:
    void SetUp() override { initFourCCTable(); }
};

} // namespace

TEST_F(FourCCTable, ConvertsTheProfilesCodes)
{
    for (const CodeCase& c : kCodeCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(fourCCToCodec(QString::fromLatin1(c.code)), QString::fromLatin1(c.codec));
        EXPECT_EQ(fourCCToMuxer(QString::fromLatin1(c.code)), QString::fromLatin1(c.muxer));
    }
}

TEST_F(FourCCTable, HoldsExactlyTheTabledKeysAndKeepsThemOnASecondFill)
{
    EXPECT_EQ(codecByFourCC.size(), 55);
    EXPECT_EQ(muxerByFourCC.size(), 38);
    // Empty names are entries of their own, not missing keys.
    EXPECT_TRUE(codecByFourCC.contains(QStringLiteral("GIFV")));
    EXPECT_TRUE(muxerByFourCC.contains(QStringLiteral("MKV")));
    EXPECT_TRUE(muxerByFourCC.value(QStringLiteral("MKV"), QStringLiteral("missing")).isEmpty());

    const QMap<QString, QString> codecs = codecByFourCC;
    const QMap<QString, QString> muxers = muxerByFourCC;
    initFourCCTable();
    EXPECT_EQ(codecByFourCC, codecs);
    EXPECT_EQ(muxerByFourCC, muxers);
    for (const QString& key : codecs.keys() + muxers.keys())
        EXPECT_EQ(key, key.trimmed().toUpper());
}
