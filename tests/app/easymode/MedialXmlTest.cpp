/*
 * Pins MMedialXml's text output and settings logic. toProjectXml builds a fixed-layout project
 * document from the codec fields, the options string and the media, audio and text item lists, and
 * buildOptions derives the options from a codec table. setMusic, setExportSettings and
 * cleanVideoData change the record, and writeMedialXmlJobFile stores text in the xml cache folder.
 * Each test uses its own record; TearDown deletes the items through their pointers, and SetUp
 * fixes g_config.threadNumber at 6 so the options text is predictable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "project/MEncodeResult.h"
#include "project/MMedialItem.h"
#include "project/MMedialXml.h"
#include "project/MTextItem.h"
#include "project/MThemeTemplate.h"
#include "shell/MConfig.h"

namespace {

// The options a default record holds, with -threads 6 from SetUp and -crf 18 for its default
// bitrate of 4000.
const QString kOptions = QStringLiteral(" -vol 150  -qp 0  -threads 6   -crf 18  -preset ultrafast ");

// The attributes every media and audio item ends with, up to the opening quote of mediaItemType,
// whose value each test appends.
const QString kItemTail = QStringLiteral(
    "  songTitle=\"\" songArtist=\"\" songAlbum=\"\" songCopyrightUrl=\"\" songArtistUrl=\"\" songAudioFileUrl=\"\" "
    "stabilizationMode=\"0\" mediaItemType=\"");

// The Project element with the default field values; only options varies, and the line ends in CR
// LF like every line of the document.
QString projectLine(const QString& options)
{
    return QStringLiteral(
               "<Project name=\"\" version=\"1.0\" scale=\"1280*720\" frameRate=\"25\" videoFormat=\"avi\" "
               "videoEncode=\"libx264\" videoBitrate=\"4000\"  audioEncode=\"aac\" channel=\"2\" audioSample=\"44100\" "
               "audioBitrate=\"256\"  outputFile=\"\" isPreview=\"1\" h264Preset=\"ultrafast\" themeFolder=\"\" "
               "options=\"")
        + options + QStringLiteral("\" keepOrigalSound=\"1\"  > \r\n");
}

class MedialXmlTest : public ::testing::Test
{
protected:
    void SetUp() override { g_config.threadNumber = 6; }

    void TearDown() override
    {
        // Deletes before clearing, so items appended by a test or by toProjectXml itself are freed
        // exactly once.
        qDeleteAll(*record.mediaItems);
        qDeleteAll(*record.audioItems);
        qDeleteAll(*record.textItems);
        record.mediaItems->clear();
        record.audioItems->clear();
        record.textItems->clear();
    }

    MMedialItem* addMedia(const QString& path, int width, int height, float duration, int type)
    {
        auto* item = new MMedialItem;
        item->filePath = path;
        item->arWidth = width;
        item->arHeight = height;
        item->duration = duration;
        item->mediaItemType = type;
        record.mediaItems->append(item);
        return item;
    }

    MMedialXml record;
    QTemporaryDir folder;
};

TEST_F(MedialXmlTest, DefaultsWithoutItemsGiveTheExactText)
{
    const QString expected = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") + projectLine(kOptions)
        + QStringLiteral("<MediaItems>\r\n</MediaItems>\r\n<AudioItems>\r\n\r\n</AudioItems>\r\n\r\n"
                         "<TextItems>\r\n</TextItems>\r\n</Project>");
    // Empty lists still give their opening and closing tags, and the audio block keeps a blank
    // line between them.
    EXPECT_EQ(record.toProjectXml(), expected);
    EXPECT_EQ(record.options, kOptions);
}

TEST_F(MedialXmlTest, OneItemOfEachKindGiveTheExactText)
{
    addMedia(QStringLiteral("/m/a.jpg"), 1920, 1080, 0, 2);
    addMedia(QStringLiteral("/m/clip.mp4"), 640, 360, 12.5f, 1);
    auto* audio = new MMedialItem;
    audio->filePath = QStringLiteral("/m/song.mp3");
    audio->duration = 0;
    audio->mediaItemType = 1; // written as music whatever it holds
    // The audio item's rotate of 90 and type of 1 do not reach the text: it is written with an
    // empty rotate, type 3 and, for a zero duration, 120.
    audio->rotate = 90;
    record.audioItems->append(audio);
    auto* text = new MTextItem;
    text->content = QStringLiteral("Hello");
    record.textItems->append(text);

    const QString expected = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") + projectLine(kOptions)
        + QStringLiteral("<MediaItems>\r\n")
        + QStringLiteral("<MediaItem id=\"1\" filePath=\"/m/a.jpg\" arWidth=\"1920\" arHeight=\"1080\" duration=\"0\"  "
                         "rotate=\"0\"")
        + kItemTail + QStringLiteral("2\" />\r\n")
        + QStringLiteral("<MediaItem id=\"2\" filePath=\"/m/clip.mp4\" arWidth=\"640\" arHeight=\"360\" "
                         "duration=\"12.5\"  rotate=\"0\"")
        + kItemTail + QStringLiteral("1\" />\r\n") + QStringLiteral("</MediaItems>\r\n<AudioItems>\r\n")
        + QStringLiteral("<AudioItem id=\"1\" filePath=\"/m/song.mp3\" arWidth=\"0\" arHeight=\"0\" duration=\"120\"  "
                         "rotate=\"\"")
        + kItemTail + QStringLiteral("3\" />\r\n")
        + QStringLiteral("\r\n</AudioItems>\r\n\r\n<TextItems>\r\n<TextItem id=\"1\" content=\"Hello\" />\r\n"
                         "</TextItems>\r\n</Project>");
    EXPECT_EQ(record.toProjectXml(), expected);
}

TEST_F(MedialXmlTest, EveryValueIsEscapedAndSubstitutedOnce)
{
    // Special characters become entities, while %5, %1, %2 and %3 stay as typed: a value is never
    // read again as a placeholder.
    addMedia(QStringLiteral("/m/Tom & \"Jerry\" %5 <1>.jpg"), 10, 20, 0, 2);
    auto* audio = new MMedialItem;
    audio->filePath = QStringLiteral("/m/it's %1.mp3");
    // Audio durations are held in milliseconds and written in seconds, so 75000 becomes 75.
    audio->duration = 75000;
    record.audioItems->append(audio);
    auto* text = new MTextItem;
    text->content = QStringLiteral("A & B %2");
    record.textItems->append(text);
    record.name = QStringLiteral("%3 \"n\"");
    record.h264Preset = QStringLiteral("fast\"x");
    record.themeFolder = QStringLiteral("/t/a&b/");
    // The leading dot is dropped when the format is written, giving videoFormat="mp4".
    record.videoFormat = QStringLiteral(".mp4");

    const QString xml = record.toProjectXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("filePath=\"/m/Tom &amp; &quot;Jerry&quot; %5 &lt;1&gt;.jpg\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("filePath=\"/m/it&apos;s %1.mp3\" arWidth=\"0\" arHeight=\"0\" "
                                            "duration=\"75\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("content=\"A &amp; B %2\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Project name=\"%3 &quot;n&quot;\" version=\"1.0\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("h264Preset=\"fast&quot;x\" themeFolder=\"/t/a&amp;b/\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("videoFormat=\"mp4\"")));
    // The document ends right after the closing Project tag, with no final newline.
    EXPECT_FALSE(xml.endsWith(QLatin1Char('\n')));
}

TEST_F(MedialXmlTest, OptionsFollowTheCodecsTable)
{
    struct Case
    {
        const char* video;
        const char* audio;
        const char* mux;
        const char* bitrate;
        const char* expected;
    };
    // Each case sets the four inputs of buildOptions. For libx264 the bitrate picks the crf: 6000
    // gives 15, 5999 gives 18, 3000 gives 21, and 2999 or text that is not a number gives 24. The
    // codec name matches in any letter case. A non-empty mux format adds -f with its value, and
    // the row without an audio codec has no -vol.
    const Case cases[] = {
        {"libx264", "aac", "", "6000", " -vol 150  -qp 0  -threads 6   -crf 15  -preset ultrafast "},
        {"libx264", "aac", "", "5999", " -vol 150  -qp 0  -threads 6   -crf 18  -preset ultrafast "},
        {"libx264", "aac", "", "3000", " -vol 150  -qp 0  -threads 6   -crf 21  -preset ultrafast "},
        {"LIBX264", "aac", "", "junk", " -vol 150  -qp 0  -threads 6   -crf 24  -preset ultrafast "},
        {"libx264", "", "mp4", "2999", " -f mp4 -qp 0  -threads 6   -crf 24  -preset ultrafast "},
        {"MPEG2VIDEO", "mp2", "mpeg", "6000", " -f mpeg -vol 150 "},
        {"mpeg1video", "libfaac", "", "6000", " -vol 150  -astrict experimental "},
        {"divx", "libmp3lame", "avi", "4000", " -f avi -vol 150  -c:v mpeg4 -tag:v DIVX -vstrict unofficial "},
        {"mpeg4", "libopencore-amrnb", "3gp", "4000", " -f 3gp -vol 150  -vstrict unofficial  -astrict unofficial "},
        {"dvvideo", "pcm_s16le", "DV", "25000", " -f DV -target ntsc-dv  -vol 150 "},
        {"wmv2", "wmav2", "asf", "4000", " -f asf -vol 150 "},
    };
    for (const Case& c : cases) {
        record.videoEncode = QString::fromLatin1(c.video);
        record.audioEncode = QString::fromLatin1(c.audio);
        record.muxFormat = QString::fromLatin1(c.mux);
        record.videoBitrate = QString::fromLatin1(c.bitrate);
        record.buildOptions();
        EXPECT_EQ(record.options, QString::fromLatin1(c.expected)) << c.video << " " << c.audio << " " << c.bitrate;
    }
}

TEST_F(MedialXmlTest, ThemeMusicBecomesTheAudioItemWithItsProbedLength)
{
    const QString song = folder.filePath(QStringLiteral("song.wav"));
    // A 3 second WAV; its probed length must appear as duration 3.
    ASSERT_TRUE(MediaFixtures::makeTone(song, {MediaFixtures::AudioKind::Wav, 3.0}));
    MThemeTemplate theme;
    // The folder ends in a slash, and audioFile is a name relative to it.
    theme.folder = folder.path() + QLatin1Char('/');
    theme.audioFile = QStringLiteral("song.wav");
    record.theme = &theme;

    // toProjectXml itself adds the theme's music as the single audio item.
    const QString xml = record.toProjectXml();
    ASSERT_EQ(record.audioItems->size(), 1);
    EXPECT_EQ(record.audioItems->first()->filePath, song);
    EXPECT_TRUE(xml.contains(QStringLiteral("<AudioItem id=\"1\" filePath=\"") + song
                             + QStringLiteral("\" arWidth=\"0\" arHeight=\"0\" duration=\"3\"")));
}

TEST_F(MedialXmlTest, MissingOrOutsideThemeMusicGivesAnEmptyAudioBlock)
{
    // A file outside the theme's folder exists but must not be taken.
    QDir().mkpath(folder.filePath(QStringLiteral("catalogue")));
    ASSERT_TRUE(MediaFixtures::makeTone(folder.filePath(QStringLiteral("outside.wav"))));
    MThemeTemplate theme;
    theme.folder = folder.filePath(QStringLiteral("catalogue")) + QLatin1Char('/');
    record.theme = &theme;
    // A missing file, a name that climbs out of the folder with .., and no name at all must each
    // leave the audio list empty.
    for (const QString& music : {QStringLiteral("missing.wav"), QStringLiteral("../outside.wav"), QString()}) {
        theme.audioFile = music;
        EXPECT_TRUE(record.toProjectXml().contains(QStringLiteral("<AudioItems>\r\n\r\n</AudioItems>")))
            << music.toStdString();
        EXPECT_TRUE(record.audioItems->isEmpty());
    }
}

TEST_F(MedialXmlTest, SetMusicReplacesTheFirstAudioItemAndIgnoresMissingFiles)
{
    const QString song = folder.filePath(QStringLiteral("song.wav"));
    ASSERT_TRUE(MediaFixtures::makeTone(song, {MediaFixtures::AudioKind::Wav, 2.0}));
    // A path to a file that does not exist adds no audio item.
    record.setMusic(folder.filePath(QStringLiteral("missing.wav")), 5000);
    EXPECT_TRUE(record.audioItems->isEmpty());

    record.setMusic(song, 5000);
    // The second call replaces the first item instead of adding another. The length comes from the
    // file, 2 seconds or 2000 ms, whatever duration is passed.
    record.setMusic(song, 0);
    ASSERT_EQ(record.audioItems->size(), 1);
    EXPECT_EQ(record.audioItems->first()->duration, 2000.0f);
    EXPECT_EQ(record.audioItems->first()->mediaItemType, 3);
}

TEST_F(MedialXmlTest, ExportSettingsReplaceTheCodecFields)
{
    MEncodeResult settings;
    settings.videoCodec = QStringLiteral("mpeg2video");
    settings.resolution = QStringLiteral("720*576");
    settings.frameRate = 29.97;
    settings.videoBitrate = 8000;
    settings.audioCodec = QStringLiteral("mp2");
    settings.channels = 1;
    settings.sampleRate = 48000;
    settings.audioBitrate = 192;
    settings.extension = QStringLiteral("mpg");
    settings.muxer = QStringLiteral("vob");
    // Copies each setting into its string field: the muxer fills both videoFormat and muxFormat,
    // and the extension gains a leading dot.
    record.setExportSettings(&settings);

    EXPECT_EQ(record.videoEncode, QStringLiteral("mpeg2video"));
    EXPECT_EQ(record.scale, QStringLiteral("720*576"));
    EXPECT_EQ(record.frameRate, QStringLiteral("29.97"));
    EXPECT_EQ(record.videoBitrate, QStringLiteral("8000"));
    EXPECT_EQ(record.audioEncode, QStringLiteral("mp2"));
    EXPECT_EQ(record.channel, QStringLiteral("1"));
    EXPECT_EQ(record.audioSample, QStringLiteral("48000"));
    EXPECT_EQ(record.audioBitrate, QStringLiteral("192"));
    EXPECT_EQ(record.videoFormat, QStringLiteral("vob"));
    EXPECT_EQ(record.muxFormat, QStringLiteral("vob"));
    EXPECT_EQ(record.fileSuffix, QStringLiteral(".mpg"));
    // A codec other than libx264 empties the preset, and the record stops being a preview.
    EXPECT_TRUE(record.h264Preset.isEmpty());
    EXPECT_FALSE(record.isPreview);

    // The libx264 check ignores letter case, so the preset is kept; an extension that already
    // starts with a dot is kept as it is.
    settings.videoCodec = QStringLiteral("LibX264");
    settings.extension = QStringLiteral(".mp4");
    record.h264Preset = QStringLiteral("ultrafast");
    record.setExportSettings(&settings);
    EXPECT_EQ(record.h264Preset, QStringLiteral("ultrafast"));
    EXPECT_EQ(record.fileSuffix, QStringLiteral(".mp4"));
}

TEST_F(MedialXmlTest, CleanVideoDataDeletesTheIntermediateFileOnlyWhenAsked)
{
    const QString intermediate = folder.filePath(QStringLiteral("mid.avi"));
    QFile file(intermediate);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    record.intermediateFile = intermediate;
    record.videoBytes = new QByteArray("data");

    // false frees videoBytes and sets it to null but keeps the file and its path; true also
    // deletes the file and clears the path.
    record.cleanVideoData(false);
    EXPECT_TRUE(QFile::exists(intermediate));
    EXPECT_EQ(record.intermediateFile, intermediate);
    EXPECT_EQ(record.videoBytes, nullptr);

    record.cleanVideoData(true);
    EXPECT_FALSE(QFile::exists(intermediate));
    EXPECT_TRUE(record.intermediateFile.isEmpty());
}

TEST_F(MedialXmlTest, JobFileIsWrittenToTheXmlCacheAndLogged)
{
    g_config.xmlCacheDir = folder.path();
    LogCapture log;
    // The path comes back as UTF-8 bytes, and the file holds the text as UTF-8, so the é survives
    // the round trip.
    const QByteArray path = writeMedialXmlJobFile(QStringLiteral("<x a=\"é\"/>"));
    ASSERT_FALSE(path.isEmpty());
    const QString file = QString::fromUtf8(path);
    EXPECT_EQ(QFileInfo(file).path(), folder.path());
    EXPECT_TRUE(QFileInfo(file).fileName().endsWith(QStringLiteral(".xml")));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QStringLiteral("<x a=\"é\"/>").toUtf8());
    EXPECT_TRUE(log.contains(QStringLiteral("MedialXml:")));

    // An xml cache folder that does not exist gives an empty result.
    g_config.xmlCacheDir = folder.filePath(QStringLiteral("no/such/folder"));
    EXPECT_TRUE(writeMedialXmlJobFile(QStringLiteral("<x/>")).isEmpty());
}

} // namespace
