/*
 * Drives the profile loader end to end. Small FormatInfo XML snippets are built from string
 * templates, handed with a temporary directory to ProfileFiles::load, and parsed into MFormatInfo
 * objects whose fields, encoder lists and toEncodeResult output are checked. The fixture fills the
 * FourCC table before each test, because codes in the snippets are mapped through it while
 * loading, and it deletes every profile it loads. Other tests call readFormatFile directly on
 * malformed, missing, junk or CRLF files and check the result and the logged failure text. Unit
 * stripping of numbers and the aspect-based choice of an offered resolution are covered too.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include "LogCapture.h"
#include "ProfileFiles.h"
#include "QtPrinting.h"
#include "export/FormatProfiles.h"
#include "export/FourCCTable.h"
#include "export/MFormatInfo.h"
#include "export/ProfileValues.h"
#include "project/MEncodeResult.h"
#include "shell/MConfig.h"

namespace {

// One video entry with its rates; `bitrate` is the default, "3000 kbps"-style texts.
QString videoEntry(const QString& code, const QString& size, const QString& bitrate = QStringLiteral("4000 kbps"),
    const QString& frameRate = QStringLiteral("30 fps"))
{
    // The bitrate element carries LW, MI and HI marks of 3000, 4000 and 6000 kbps and offers 24
    // and 30 fps. The quality test relies on exactly these three figures.
    return QStringLiteral(
        "<EncParam VideoFourCC=\"%1\" Resolution=\"%2\" defVideoBitrate=\"%3\" defFrameRate=\"%4\">"
        "<VideoBitrate LW=\"3000 kbps\" MI=\"4000 kbps\" HI=\"6000 kbps\">3000 kbps;4000 kbps;6000 kbps;"
        "</VideoBitrate><FrameRate>24 fps;30 fps</FrameRate></EncParam>")
        .arg(code, size, bitrate, frameRate);
}

QString audioEntry(const QString& code, int channel, const QString& rate = QStringLiteral("44100 Hz"),
    const QString& bitrate = QStringLiteral("128 kbps"))
{
    // Audio entries leave LW, MI and HI empty. Their rate comes from defAudioBitrate, 128 kbps
    // unless given, and the quality test shows it stays there at every quality.
    return QStringLiteral("<EncParam AudioFourCC=\"%1\" Channel=\"%2\" defSampleRate=\"%3\" defAudioBitrate=\"%4\">"
                          "<AudioBitrate LW=\"\" MI=\"\" HI=\"\">96 kbps;128 kbps;</AudioBitrate>"
                          "<SampleRate>44100 Hz;48000 Hz</SampleRate></EncParam>")
        .arg(code, QString::number(channel), rate, bitrate);
}

QString videoEnc(const QString& code, const QString& size, const QString& entries)
{
    // The default code and size are written independently of the entries, so a test can name a
    // default that no entry matches and exercise the fallbacks.
    return QStringLiteral("<VideoEnc defVideoFourCC=\"%1\" defResolution=\"%2\">%3</VideoEnc>")
        .arg(code, size, entries);
}

QString audioEnc(const QString& code, const QString& channel, const QString& entries)
{
    // The channel is passed as text so tests can give an empty or non-numeric defChannel.
    return QStringLiteral("<AudioEnc defAudioFourCC=\"%1\" defChannel=\"%2\">%3</AudioEnc>")
        .arg(code, channel, entries);
}

QString profile(const QString& id, const QString& children, const QString& enabled = QStringLiteral("True"),
    const QString& format = QStringLiteral(".mp4"), const QString& code = QStringLiteral("MMP4"))
{
    // Each profile ends with a newline so several can be concatenated into one body. The icon is
    // derived as "Icon" followed by the id, which the field test checks.
    return QStringLiteral("<FormatInfo ID=\"%1\" Icon=\"Icon%1\" Format=\"%2\" Enabled=\"%3\" FourCC=\"%4\">"
                          "<Name>Name %1</Name><Description>About %1</Description>%5</FormatInfo>\n")
        .arg(id, format, enabled, code, children);
}

QString ordinaryAudio()
{
    // A stereo MAAC list with one matching entry, for tests that need valid audio but do not look
    // at it.
    return audioEnc(QStringLiteral("MAAC"), QStringLiteral("2"), audioEntry(QStringLiteral("MAAC"), 2));
}

class FormatLoader : public ::testing::Test {
protected:
    // Loading maps codes through the FourCC table, so the table must be filled before any profile
    // is read.
    void SetUp() override { initFourCCTable(); }
    // The fixture owns every profile it loaded, including the ones left from the last load call.
    void TearDown() override { qDeleteAll(m_profiles); }

    // Loads a file of these profiles; the test owns nothing it gets.
    const QList<MFormatInfo*>& load(const QString& body)
    {
        // Profiles from an earlier load in the same test are freed first, because m_profiles is
        // overwritten. Tests that call only() inside a loop rely on this.
        qDeleteAll(m_profiles);
        m_profiles = ProfileFiles::load(m_dir.path(), body);
        return m_profiles;
    }

    MFormatInfo* only(const QString& body)
    {
        load(body);
        // Returns null unless exactly one profile survived loading. A dropped or extra profile
        // therefore shows up as a failed ASSERT_NE rather than as a wrong pointer.
        return m_profiles.size() == 1 ? m_profiles.first() : nullptr;
    }

    QStringList ids() const
    {
        QStringList list;
        for (const MFormatInfo* p : m_profiles)
            list << p->id;
        return list;
    }

    // Lives as long as the fixture and is passed to ProfileFiles::load as the place for its file.
    QTemporaryDir m_dir;
    QList<MFormatInfo*> m_profiles;
};

} // namespace

TEST_F(FormatLoader, ListsEveryProfileButThoseWhoseEnabledReadsFalse)
{
    const QString video = videoEnc(QStringLiteral("H264"), QStringLiteral("1280*720"),
        videoEntry(QStringLiteral("H264"), QStringLiteral("1280*720")));
    // Only an Enabled text equal to "False" after trimming and ignoring case drops a profile.
    // "False", " false " and "FALSE" go, while an empty text and "no" stay, and the survivors keep
    // file order.
    load(profile(QStringLiteral("off"), video, QStringLiteral("False"))
        + profile(QStringLiteral("blank"), video, QStringLiteral(""))
        + profile(QStringLiteral("padded"), video, QStringLiteral(" false "))
        + profile(QStringLiteral("on"), video, QStringLiteral("True"))
        + profile(QStringLiteral("upper"), video, QStringLiteral("FALSE"))
        + profile(QStringLiteral("other"), video, QStringLiteral("no")));
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("blank"), QStringLiteral("on"), QStringLiteral("other")}));
}

TEST_F(FormatLoader, ReadsTheProfileFieldsThroughTheCodeTable)
{
    // The code "AVI " with its trailing blank maps to codec "AVI" and muxer "avi" through the
    // table. The profile has only audio, so its video list stays disabled.
    MFormatInfo* p = only(profile(
        QStringLiteral("7"), ordinaryAudio(), QStringLiteral("True"), QStringLiteral(".avi"), QStringLiteral("AVI ")));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, QStringLiteral("7"));
    EXPECT_EQ(p->icon, QStringLiteral("Icon7"));
    EXPECT_EQ(p->format, QStringLiteral(".avi"));
    EXPECT_EQ(p->enabled, QStringLiteral("True"));
    EXPECT_EQ(p->fourCCCodec, QStringLiteral("AVI"));
    EXPECT_EQ(p->fourCCMuxer, QStringLiteral("avi"));
    EXPECT_EQ(p->name, QStringLiteral("Name 7"));
    EXPECT_EQ(p->description, QStringLiteral("About 7"));
    EXPECT_FALSE(p->videoList->enabled);
    EXPECT_TRUE(p->audioList->enabled);
    EXPECT_EQ(p->audioList->defEncoder, QStringLiteral("aac"));
}

TEST_F(FormatLoader, MatchesElementNamesInAnyCaseAndAttributeNamesExactly)
{
    load(QStringLiteral(
        "<formatinfo ID=\"a\" Enabled=\"True\" FourCC=\"flv \"><NAME>first</NAME><description>d</description>"
        "<VIDEOENC defVideoFourCC=\"X264\" defResolution=\"320*240\">%1</VIDEOENC></formatinfo>\n"
        "<FormatInfo id=\"lower\" enabled=\"False\" fourcc=\"MMP4\"/>\n"
        "<Other ID=\"skipped\"/>")
             .arg(videoEntry(QStringLiteral("x264"), QStringLiteral("320*240"))));
    // The result is two profiles, not three, because the Other element is not a profile. The
    // second FormatInfo loads although its lowercase enabled reads "False", because that attribute
    // is not the one the loader reads.
    ASSERT_EQ(m_profiles.size(), 2);
    const MFormatInfo* a = m_profiles.at(0);
    EXPECT_EQ(a->name, QStringLiteral("first"));
    // The muxer "FLV" is the trimmed, upper-cased form of "flv ".
    EXPECT_EQ(a->fourCCMuxer, QStringLiteral("FLV"));
    ASSERT_EQ(a->videoList->entries.size(), 1);
    // The entry code "x264" and the default "X264" differ only in case, yet the entry still
    // becomes current.
    EXPECT_EQ(a->videoList->current, a->videoList->entries.first());
    // Attributes of another spelling are absent: an empty id, enabled and code.
    const MFormatInfo* b = m_profiles.at(1);
    EXPECT_TRUE(b->id.isEmpty());
    EXPECT_TRUE(b->enabled.isEmpty());
    EXPECT_TRUE(b->fourCCCodec.isEmpty());
    EXPECT_TRUE(b->fourCCMuxer.isEmpty());
}

TEST_F(FormatLoader, TheLaterNameWinsAndASecondEncoderElementAddsToTheSameList)
{
    // The second Name and Description overwrite the first. Both VideoEnc elements append to one
    // list, one entry from the first and two from the second, giving three in all, and defEncoder
    // reads libx264.
    MFormatInfo* p
        = only(QStringLiteral("<FormatInfo ID=\"x\" Enabled=\"True\"><Name>old</Name><Name>new</Name>"
                              "<Description>one</Description><Description>two</Description>%1%2</FormatInfo>")
                   .arg(videoEnc(QStringLiteral("MP4V"), QStringLiteral("640*480"),
                            videoEntry(QStringLiteral("MP4V"), QStringLiteral("320*240"))),
                       videoEnc(QStringLiteral("H264"), QStringLiteral("640*480"),
                           videoEntry(QStringLiteral("H264"), QStringLiteral("320*240"))
                               + videoEntry(QStringLiteral("M264"), QStringLiteral("640*480")))));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, QStringLiteral("new"));
    EXPECT_EQ(p->description, QStringLiteral("two"));
    ASSERT_EQ(p->videoList->entries.size(), 3);
    EXPECT_EQ(p->videoList->defEncoder, QStringLiteral("libx264"));
    // The default code "H264" finds the entry coded "M264": both went through the table.
    EXPECT_EQ(p->videoList->current, p->videoList->entries.at(2));
}

TEST_F(FormatLoader, AProfileWithoutAudioKeepsTheInitialAudioValues)
{
    // Without an AudioEnc element the audio list stays disabled but keeps its initial defChannel
    // of 2. toEncodeResult still reports zero channels and rates and an empty codec rather than
    // those two channels.
    MFormatInfo* p = only(profile(QStringLiteral("v"),
        videoEnc(QStringLiteral("H264"), QStringLiteral("1280*720"),
            videoEntry(QStringLiteral("H264"), QStringLiteral("1280*720")))));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->audioList->enabled);
    EXPECT_EQ(p->audioList->defChannel, 2);
    // The test takes ownership of the returned result through unique_ptr.
    std::unique_ptr<MEncodeResult> result(p->toEncodeResult(1));
    EXPECT_EQ(result->videoCodec, QStringLiteral("libx264"));
    EXPECT_EQ(result->videoBitrate, 4000);
    EXPECT_TRUE(result->audioCodec.isEmpty());
    EXPECT_EQ(result->channels, 0);
    EXPECT_EQ(result->sampleRate, 0);
    EXPECT_EQ(result->audioBitrate, 0);
}

TEST_F(FormatLoader, EncoderElementsWithoutEntriesLeaveTheRatesAtZero)
{
    // Empty VideoEnc and AudioEnc elements leave no current entry. The rates read 0, while codec,
    // resolution and channels still come from the element's defaults.
    MFormatInfo* p = only(profile(QStringLiteral("e"),
        videoEnc(QStringLiteral("H264"), QStringLiteral("640*480"), QString())
            + audioEnc(QStringLiteral("AAC"), QString(), QString())));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->videoList->current, nullptr);
    // On an empty list, find returns null rather than falling back to any entry.
    EXPECT_EQ(p->videoList->find(QStringLiteral("libx264"), QStringLiteral("640*480")), nullptr);
    EXPECT_EQ(p->audioList->current, nullptr);
    std::unique_ptr<MEncodeResult> result(p->toEncodeResult(1));
    EXPECT_EQ(result->videoCodec, QStringLiteral("libx264"));
    EXPECT_EQ(result->resolution, QStringLiteral("640*480"));
    EXPECT_EQ(result->videoBitrate, 0);
    EXPECT_EQ(result->frameRate, 0.0);
    // An empty defChannel keeps the list's 2.
    EXPECT_EQ(result->audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(result->channels, 2);
    EXPECT_EQ(result->sampleRate, 0);
}

TEST_F(FormatLoader, ADefaultSizeWithoutAnEntryBorrowsTheFirstEntrysRates)
{
    // The default 640*360 has no entry, so current falls back to the first entry, 640*480. Its
    // 1200 kbps and 30 fps apply while the resolution stays 640*360.
    MFormatInfo* p = only(profile(QStringLiteral("vimeo-like"),
        videoEnc(QStringLiteral("IPAN"), QStringLiteral("640*360"),
            videoEntry(QStringLiteral("IPAN"), QStringLiteral("640*480"), QStringLiteral("1200 kbps"))
                + videoEntry(QStringLiteral("IPAN"), QStringLiteral("1280*720"), QStringLiteral("4000 kbps"),
                    QStringLiteral("24 fps"))
                + videoEntry(QStringLiteral("IPAN"), QStringLiteral("1920*1080")))
            + ordinaryAudio()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->videoList->current, p->videoList->entries.first());
    std::unique_ptr<MEncodeResult> result(p->toEncodeResult(1));
    EXPECT_EQ(result->resolution, QStringLiteral("640*360"));
    EXPECT_EQ(result->videoBitrate, 1200);
    EXPECT_EQ(result->frameRate, 30.0);
}

TEST_F(FormatLoader, AFourByThreeProjectIsOfferedAFourByThreeSizeFirst)
{
    MFormatInfo* p = only(profile(QStringLiteral("mp4-like"),
        videoEnc(QStringLiteral("H264"), QStringLiteral("1280*720"),
            videoEntry(QStringLiteral("H264"), QStringLiteral("640*480"), QStringLiteral("1200 kbps"))
                + videoEntry(QStringLiteral("H264"), QStringLiteral("960*720"), QStringLiteral("2500 kbps"),
                    QStringLiteral("25 fps"))
                + videoEntry(QStringLiteral("WMV2"), QStringLiteral("1200*900"))
                + videoEntry(QStringLiteral("H264"), QStringLiteral("1024*768"))
                + videoEntry(QStringLiteral("H264"), QStringLiteral("1280*720")))
            + ordinaryAudio()));
    ASSERT_NE(p, nullptr);
    // g_config is global, so the configured aspect is saved here and restored after the loop to
    // keep later tests unaffected.
    const int configured = g_config.defaultAspect;
    const struct {
        int aspect;
        const char* offered;
        double frameRate;
    } cases[] = {
        // The tallest 4:3 size of the default encoder that is no taller than the default.
        {43, "960*720", 25.0},
        {169, "1280*720", 30.0},
        {0, "1280*720", 30.0},
    };
    // For 43, 1024*768 is taller than the default's 720 and 1200*900 belongs to WMV2. That leaves
    // 640*480 and 960*720, and 960*720 wins and brings its own 25 fps. Aspects 169 and 0 keep
    // 1280*720 with 30 fps.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        g_config.defaultAspect = c.aspect;
        EXPECT_EQ(p->offeredResolution(), QString::fromLatin1(c.offered));
        std::unique_ptr<MEncodeResult> result(p->toEncodeResult(1));
        EXPECT_EQ(result->resolution, QString::fromLatin1(c.offered));
        EXPECT_EQ(result->frameRate, c.frameRate) << "the rates come from the offered size's entry";
    }
    g_config.defaultAspect = configured;

    // The list is built by hand, without loading. 854*480 is not 4:3, so a 4:3 project keeps the
    // 1280*720 default, and once the default is itself 640*480 it is returned as is.
    VideoEncoderList wide;
    wide.defEncoder = QStringLiteral("h264");
    wide.defResolution = QStringLiteral("1280*720");
    wide.entries << new VideoEncParam{QStringLiteral("h264"), QStringLiteral("854*480")};
    EXPECT_EQ(wide.resolutionFor(43), QStringLiteral("1280*720")) << "no 4:3 size: the default stays";
    wide.defResolution = QStringLiteral("640*480");
    EXPECT_EQ(wide.resolutionFor(43), QStringLiteral("640*480"));
    EXPECT_EQ(wide.resolutionFor(169), QStringLiteral("640*480")) << "a 16:9 project keeps every profile's default";
}

TEST_F(FormatLoader, QualityPicksLowDefaultOrHighBitRate)
{
    MFormatInfo* p = only(profile(QStringLiteral("q"),
        videoEnc(QStringLiteral("H264"), QStringLiteral("1280*720"),
            videoEntry(QStringLiteral("H264"), QStringLiteral("1280*720")))
            + ordinaryAudio()));
    ASSERT_NE(p, nullptr);
    const struct {
        int quality;
        int bitrate;
    } cases[] = {{0, 3000}, {1, 4000}, {2, 6000}, {7, 4000}, {-1, 4000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        std::unique_ptr<MEncodeResult> result(p->toEncodeResult(c.quality));
        EXPECT_EQ(result->videoBitrate, c.bitrate);
        // Audio does not follow the quality.
        EXPECT_EQ(result->audioBitrate, 128);
        EXPECT_EQ(result->sampleRate, 44100);
    }
}

TEST_F(FormatLoader, TheExtensionGetsItsDot)
{
    const struct {
        const char* format;
        const char* extension;
    } cases[] = {{".mp4", ".mp4"}, {"mp4", ".mp4"}, {"", "."}, {".MKV", ".MKV"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        MFormatInfo* p = only(
            profile(QStringLiteral("f"), ordinaryAudio(), QStringLiteral("True"), QString::fromLatin1(c.format)));
        ASSERT_NE(p, nullptr);
        std::unique_ptr<MEncodeResult> result(p->toEncodeResult(1));
        EXPECT_EQ(result->extension, QString::fromLatin1(c.extension));
        // The muxer follows the profile's code MMP4, not the format text, so it stays mp4 even for
        // ".MKV".
        EXPECT_EQ(result->muxer, QStringLiteral("mp4"));
        EXPECT_EQ(result->profileId, QStringLiteral("f"));
        EXPECT_TRUE(result->outputPath.isEmpty());
        // outputType -1 is the same initial value that MExportData starts with.
        EXPECT_EQ(result->outputType, -1);
    }
}

TEST_F(FormatLoader, NumbersLoseTheirUnitInAnyCaseAndJunkReadsAsZero)
{
    const struct {
        const char* text;
        const char* unit;
        double value;
    } cases[] = {
        {"512 KBPS ", "kbps", 512},
        {" 512 kbps", "kbps", 512},
        {"12 kbps", "kbps", 12},
        {"48000 Hz", "Hz", 48000},
        {"48000 hz", "Hz", 48000},
        {"23.97 fps", "fps", 23.97},
        {"29.97 FPS", "fps", 29.97},
        {"fast kbps", "kbps", 0},
        {"", "kbps", 0},
        {"12.5 kbps", "kbps", 0},
        {"5000kbps/s", "kbps", 0},
    };
    // Units match without case and surrounding blanks are trimmed. Anything else reads as 0: no
    // number, a unit glued to more text, or a decimal where an integer is read, as "12.5 kbps"
    // shows. Frame rates keep their decimals.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const QString unit = QString::fromLatin1(c.unit);
        // Frame rates go through profileDouble and the other units through profileInt, each with
        // the unit text the loader would pass.
        if (unit == QLatin1String("fps"))
            EXPECT_DOUBLE_EQ(profileDouble(text, unit), c.value);
        else
            EXPECT_EQ(profileInt(text, unit), static_cast<int>(c.value));
    }
    // The same through a profile: a bit rate written in capitals with blanks around it.
    MFormatInfo* p = only(profile(QStringLiteral("u"),
        videoEnc(QStringLiteral("H264"), QStringLiteral("1280*720"),
            videoEntry(QStringLiteral("H264"), QStringLiteral("1280*720"), QStringLiteral(" 512 KBPS "),
                QStringLiteral("23.97 fps")))));
    ASSERT_NE(p, nullptr);
    std::unique_ptr<MEncodeResult> result(p->toEncodeResult(1));
    EXPECT_EQ(result->videoBitrate, 512);
    EXPECT_DOUBLE_EQ(result->frameRate, 23.97);
}

TEST_F(FormatLoader, UnknownCodesAndOddChannelsPassThrough)
{
    // Codes missing from the table come back trimmed and upper-cased, so " abc " gives ABC as both
    // codec and muxer. A channel text of "two" reads as 0, and an entry without attributes still
    // loads with empty texts.
    MFormatInfo* p = only(profile(QStringLiteral("odd"),
        videoEnc(QStringLiteral("zz9 "), QStringLiteral("320*240"),
            videoEntry(QStringLiteral("zz9"), QStringLiteral("320*240")))
            + audioEnc(QStringLiteral("qq"), QStringLiteral("two"), QStringLiteral("<EncParam AudioFourCC=\"qq\"/>")),
        QStringLiteral("True"), QStringLiteral(".x"), QStringLiteral(" abc ")));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->fourCCCodec, QStringLiteral("ABC"));
    EXPECT_EQ(p->fourCCMuxer, QStringLiteral("ABC"));
    EXPECT_EQ(p->videoList->defEncoder, QStringLiteral("ZZ9"));
    EXPECT_EQ(p->videoList->entries.first()->encoder, QStringLiteral("ZZ9"));
    EXPECT_EQ(p->audioList->defChannel, 0);
    ASSERT_EQ(p->audioList->entries.size(), 1);
    const AudioEncParam* entry = p->audioList->entries.first();
    EXPECT_EQ(entry->encoder, QStringLiteral("QQ"));
    EXPECT_EQ(entry->channel, 0);
    EXPECT_TRUE(entry->defSampleRate.isEmpty());
    // No matching channel count: the first entry stands in.
    EXPECT_EQ(p->audioList->current, entry);
}

TEST_F(FormatLoader, AudioEntriesAreFoundByEncoderAndChannelCount)
{
    // find matches the encoder name without case together with the channel count. When either
    // misses, as with mp3 or one channel, it falls back to the first entry. The default MAAC with
    // 6 channels makes the second entry current.
    MFormatInfo* p = only(profile(QStringLiteral("a"),
        audioEnc(QStringLiteral("MAAC"), QStringLiteral("6"),
            audioEntry(QStringLiteral("MAAC"), 2)
                + audioEntry(QStringLiteral("MAAC"), 6, QStringLiteral("48000 Hz")))));
    ASSERT_NE(p, nullptr);
    const AudioEncoderList* list = p->audioList;
    ASSERT_EQ(list->entries.size(), 2);
    EXPECT_EQ(list->current, list->entries.at(1));
    EXPECT_EQ(list->find(QStringLiteral("AAC"), 6), list->entries.at(1));
    EXPECT_EQ(list->find(QStringLiteral("aac"), 6), list->entries.at(1));
    EXPECT_EQ(list->find(QStringLiteral("mp3"), 6), list->entries.at(0));
    EXPECT_EQ(list->find(QStringLiteral("aac"), 1), list->entries.at(0));
    // An empty list has no first entry to fall back on, so find gives null.
    const VideoEncoderList empty;
    EXPECT_EQ(empty.find(QStringLiteral("libx264"), QStringLiteral("1280*720")), nullptr);
}

TEST_F(FormatLoader, VideoEntriesAreFoundIgnoringCase)
{
    // Resolution matching ignores case too, so 1280X720 matches 1280x720. The default size 320*240
    // is in no entry, so current falls back to the first entry even though it is MP4V.
    MFormatInfo* p = only(profile(QStringLiteral("v"),
        videoEnc(QStringLiteral("H264"), QStringLiteral("320*240"),
            videoEntry(QStringLiteral("MP4V"), QStringLiteral("1280*720"))
                + videoEntry(QStringLiteral("H264"), QStringLiteral("1280X720")))));
    ASSERT_NE(p, nullptr);
    const VideoEncoderList* list = p->videoList;
    EXPECT_EQ(list->find(QStringLiteral("LIBX264"), QStringLiteral("1280x720")), list->entries.at(1));
    EXPECT_EQ(list->find(QStringLiteral("libx264"), QStringLiteral("640*480")), list->entries.at(0));
    EXPECT_EQ(list->current, list->entries.at(0));
}

TEST_F(FormatLoader, AMalformedFileAddsNothingAndLogsWhereTheErrorIs)
{
    // readFormatFile must fail and add nothing. The log line carries the error's line and column
    // and then the path, and the column is matched as any number.
    const QString path = m_dir.filePath(QStringLiteral("broken.xml"));
    // The third line closes an element that was never opened.
    ASSERT_TRUE(ProfileFiles::writeUtf16(path,
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Product>\n"
                       "<FormatInfo ID=\"1\" Enabled=\"True\"></Name>\n</Product>\n")));
    LogCapture log;
    QList<MFormatInfo*> profiles;
    EXPECT_FALSE(readFormatFile(path, &profiles));
    EXPECT_TRUE(profiles.isEmpty());
    const QString line = log.messages().join(QLatin1Char('\n'));
    const QRegularExpression expected(
        QStringLiteral("Load format failed Format file is incorrect,error:3,\\d+ ") + QRegularExpression::escape(path));
    EXPECT_TRUE(expected.match(line).hasMatch()) << line.toStdString();
}

TEST_F(FormatLoader, MissingTruncatedOrJunkFilesAddNothing)
{
    // A document cut in half and a file of junk bytes must fail like a missing file: false,
    // nothing added, and a "Load format failed" log line.
    const QString whole = ProfileFiles::document(profile(QStringLiteral("1"), ordinaryAudio()));
    const QString truncated = m_dir.filePath(QStringLiteral("truncated.xml"));
    // Cutting at half the character count leaves the XML unclosed.
    ASSERT_TRUE(ProfileFiles::writeUtf16(truncated, whole.left(whole.size() / 2)));
    const QString junk = m_dir.filePath(QStringLiteral("junk.xml"));
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xFF\xFE\x00\xD8\x01", 5)); // a mark, half a surrogate pair and an odd byte
    }
    for (const QString& path : {m_dir.filePath(QStringLiteral("missing.xml")), truncated, junk}) {
        SCOPED_TRACE(path.toStdString());
        LogCapture log;
        QList<MFormatInfo*> profiles;
        EXPECT_FALSE(readFormatFile(path, &profiles));
        EXPECT_TRUE(profiles.isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Load format failed")));
    }
}

TEST_F(FormatLoader, ReadsFilesWithWindowsLineEnds)
{
    QString text = ProfileFiles::document(profile(QStringLiteral("crlf"), ordinaryAudio()));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString path = m_dir.filePath(QStringLiteral("crlf.xml"));
    ASSERT_TRUE(ProfileFiles::writeUtf16(path, text));
    QList<MFormatInfo*> profiles;
    // readFormatFile hands its profiles to the caller, so this test deletes them itself instead of
    // relying on the fixture.
    EXPECT_TRUE(readFormatFile(path, &profiles));
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles.first()->id, QStringLiteral("crlf"));
    qDeleteAll(profiles);
}
