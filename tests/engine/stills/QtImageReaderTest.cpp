/*
 * Exercises QtImageReader in its two modes: pixel mode (op_type 1), where the decoded picture
 * lands in the reader's own dst_data buffer and is checked byte by byte through pixelOf, and GPU
 * mode (op_type 0), where a reader taken from the timeline's registry uploads a texture and draws
 * into a pool entry that the fixture's picture() reads back. The static sizing rules and the pixel
 * limit are checked directly as tables of cases. Decoding failures use files written to disk,
 * including a PNG whose header is patched to claim a huge size. The GPU tests watch the pool's
 * pass counter and entry flags to see when a still is drawn again and when an entry goes back.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <array>

extern "C" {
#include <libavutil/crc.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include "LogCapture.h"
#include "MediaFixtures.h"
#include "StillsFixture.h"
#include "model/ObjectKey.h"
#include "readers/QtImageReader.h"
#include "render/GLHiddenWidget.h"

// Still pictures: the target size of a decoded picture, the pixel limit, decoding failures,
// the reader information, and the frames of both modes.

namespace {

using Rules = QtImageReader::SizeRules;

// Rules for GPU mode (opType 0); an empty QSize for maximum or crop means that rule is absent, and
// scale keeps the struct's default, which one case switches off by hand.
Rules gpuRules(QSize canvas, QSize maximum = {}, QSize crop = {})
{
    Rules rules;
    rules.opType = 0;
    rules.canvas = canvas;
    rules.maximum = maximum;
    rules.crop = crop;
    return rules;
}

// Rules for pixel mode (opType 1): only the maximum and the aspect mode take part, with no canvas
// or crop.
Rules pixelRules(QSize maximum, Qt::AspectRatioMode mode)
{
    Rules rules;
    rules.opType = 1;
    rules.maximum = maximum;
    rules.mode = mode;
    return rules;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of save is not checked, so a failed encode yields an empty array.
    image.save(&buffer, "PNG");
    return bytes;
}

// A small PNG whose header claims width x height (with a valid header checksum), so a
// decoder learns the size before it finds the picture data too short.
QByteArray pngClaiming(int width, int height)
{
    // A uniform 16 x 16 picture compresses to a tiny stream, so the claimed size is far larger
    // than the data can hold.
    QImage image(16, 16, QImage::Format_Grayscale8);
    image.fill(0);
    QByteArray bytes = pngBytes(image);
    // Signature (8), chunk length (4), "IHDR" (4), then width and height.
    qToBigEndian<quint32>(static_cast<quint32>(width), bytes.data() + 16);
    qToBigEndian<quint32>(static_cast<quint32>(height), bytes.data() + 20);
    // The PNG chunk checksum covers the 4-byte type "IHDR" at offset 12 and its 13 data bytes, but
    // not the length field before it.
    const auto* chunk = reinterpret_cast<const uint8_t*>(bytes.constData() + 12);
    // PNG uses the reflected CRC-32 with an all-ones start value and a final inversion, which is
    // what the little-endian IEEE table plus the two XORs give.
    const uint32_t crc = av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xFFFFFFFFu, chunk, 4 + 13) ^ 0xFFFFFFFFu;
    // The checksum sits right after the IHDR data, at 12 + 4 + 13 = 29, stored big-endian like
    // every PNG field.
    qToBigEndian<quint32>(crc, bytes.data() + 12 + 4 + 13);
    return bytes;
}

// A picture that compresses poorly, so its data spans many bytes.
QImage gradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4 & 255, y * 4 & 255, (x * y) & 255));
    return image;
}

QColor pixelOf(const QtImageReader& reader, int x, int y)
{
    // Four bytes per pixel taken as R, G, B, A; the row step is dst_linesize, which can exceed
    // width * 4 (416 bytes for a 100-pixel row).
    const uint8_t* p = reader.dst_data[0] + y * reader.dst_linesize[0] + x * 4;
    return QColor(p[0], p[1], p[2], p[3]);
}

class StillPictures : public StillsFixture
{
protected:
    // A registry reader on the fixture's timeline (deleted by the timeline's End).
    QtImageReader* registered(const QString& key = QStringLiteral("item_reader"))
    {
        // Preset to true so that the check below proves NewObject itself reported a new entry.
        bool existed = true;
        QtImageReader* reader = QtImageReader::NewObject(ObjectKey{&m_timeline, key}, existed);
        EXPECT_FALSE(existed);
        return reader;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Target size and pixel limit

TEST(StillPictureSize, FirstApplicableRuleChoosesTheDecodedSize)
{
    const QSize canvas(1280, 720);
    const QSize maximum(1920, 1080);
    struct Case {
        const char* label;
        QSize source;
        Rules rules;
        QSize expected;
    };
    // Scale is switched off on rules that would otherwise shrink a 4000 x 3000 picture to the
    // maximum.
    Rules scaleOff = gpuRules(canvas, maximum);
    scaleOff.scale = false;
    // Worked sizes: 320 x 240 into 1280 x 720 takes min(4, 3) = 3, giving 960 x 720; 4000 x 1000
    // has only its width above 1920 x 1080, so the canvas fit min(0.32, 0.72) gives 1280 x 320;
    // 1920 x 2000 fits by 0.36, so 691.2 truncates to 691 x 720; in pixel mode 400 x 400 into 200
    // x 100 gives 100 x 100 when keeping the aspect and 200 x 200 when expanding.
    const Case cases[] = {
        {"scale switch off keeps the picture", QSize(4000, 3000), scaleOff, QSize(4000, 3000)},
        {"small picture enlarged into the canvas", QSize(320, 240), gpuRules(canvas), QSize(960, 720)},
        {"both sides above the maximum: exactly the maximum", QSize(4000, 3000), gpuRules(canvas, maximum),
         QSize(1920, 1080)},
        {"one side above the maximum falls through to the canvas", QSize(4000, 1000), gpuRules(canvas, maximum),
         QSize(1280, 320)},
        {"a side equal to the maximum is not above it", QSize(1920, 2000), gpuRules(canvas, maximum),
         QSize(691, 720)},
        {"crop keeps the decoded pixels", QSize(4000, 3000), gpuRules(canvas, {}, QSize(100, 100)),
         QSize(4000, 3000)},
        {"crop with only one side set is no crop", QSize(320, 240), gpuRules(canvas, {}, QSize(100, 0)),
         QSize(960, 720)},
        {"no canvas and no maximum keeps the picture", QSize(320, 240), gpuRules({}), QSize(320, 240)},
        {"a maximum with one side 0 is no maximum", QSize(4000, 3000), gpuRules(canvas, QSize(0, 1080)),
         QSize(960, 720)},
        {"pixel mode keeps the aspect inside the maximum", QSize(400, 400),
         pixelRules(QSize(200, 100), Qt::KeepAspectRatio), QSize(100, 100)},
        {"pixel mode ignores the aspect", QSize(400, 400), pixelRules(QSize(200, 100), Qt::IgnoreAspectRatio),
         QSize(200, 100)},
        {"pixel mode covers the maximum", QSize(400, 400),
         pixelRules(QSize(200, 100), Qt::KeepAspectRatioByExpanding), QSize(200, 200)},
        {"pixel mode enlarges small pictures", QSize(50, 50), pixelRules(QSize(200, 100), Qt::KeepAspectRatio),
         QSize(100, 100)},
        {"pixel mode without a maximum keeps the picture", QSize(50, 50), pixelRules({}, Qt::KeepAspectRatio),
         QSize(50, 50)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtImageReader::targetSize(c.source, c.rules), c.expected) << c.label;
}

TEST(StillPictureSize, PicturesAboveOneHundredMegapixelsExceedTheLimit)
{
    struct Case {
        int width;
        int height;
        bool exceeds;
    };
    // The limit is 100,000,000 pixels and equal is allowed: 10000 x 10000 passes while 10001 x
    // 10000 = 100,010,000 fails; 70000 x 70000 shows the product must not be taken in 32-bit int.
    const Case cases[] = {
        {12000, 8000, false}, {10000, 10000, false}, {10001, 10000, true},
        {100000001, 1, true}, {0, 0, false},         {70000, 70000, true}, // 4.9e9: beyond 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtImageReader::exceedsPixelLimit(c.width, c.height), c.exceeds) << c.width << "x" << c.height;
}

// ---------------------------------------------------------------------------------------------
// Decoding

TEST_F(StillPictures, StandAloneReaderFitsThePictureAndDescribesOneDayOfFrames)
{
    ASSERT_TRUE(MediaFixtures::makePicture(path("square.png"), QSize(400, 400), QColor(20, 90, 200)));
    // Passing a maximum of 200 x 100 with an aspect mode opens the reader at once in pixel mode;
    // 400 x 400 kept in aspect within 200 x 100 becomes 100 x 100.
    QtImageReader reader(path("square.png"), SWS_BILINEAR, 200, 100, Qt::KeepAspectRatio);

    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.op_type, 1);
    EXPECT_EQ(reader.mwidth, 100);
    EXPECT_EQ(reader.mheight, 100);
    // 100 pixels rounded up to 104 times 4 bytes gives 416 bytes per row.
    EXPECT_EQ(reader.dst_linesize[0], 416) << "rows rounded up to 8 pixels";
    EXPECT_TRUE(reader.info.has_video);
    EXPECT_FALSE(reader.info.has_audio);
    EXPECT_TRUE(reader.info.has_single_image);
    // The reported file size is the decoded buffer, 416 x 100 bytes, not the size of the PNG on
    // disk.
    EXPECT_EQ(reader.info.file_size, 416 * 100);
    EXPECT_EQ(reader.info.video_codec_name, "QImage");
    // A still is described as one day long: 86400 s at 30 fps gives the video_length of 2592000
    // frames.
    EXPECT_FLOAT_EQ(reader.info.duration, 86400.0f);
    EXPECT_EQ(reader.info.width, 100);
    EXPECT_EQ(reader.info.height, 100);
    EXPECT_EQ(reader.info.fps.num, 30);
    EXPECT_EQ(reader.info.fps.den, 1);
    EXPECT_EQ(reader.info.video_timebase.num, 1);
    EXPECT_EQ(reader.info.video_timebase.den, 30);
    EXPECT_EQ(reader.info.video_length, 2592000);
    EXPECT_EQ(reader.info.display_ratio.num, 1);
    EXPECT_EQ(reader.info.display_ratio.den, 1);
    EXPECT_EQ(reader.Name(), "QtImageReader");

    // The white mark of the top-left corner stays there.
    EXPECT_EQ(pixelOf(reader, 2, 2), QColor(255, 255, 255, 255));
    // The flat fill well inside the mark; bilinear scaling leaves it within 2 of the source
    // colour.
    EXPECT_LE(colourDistance(pixelOf(reader, 60, 60), QColor(20, 90, 200, 255)), 2);

    const std::shared_ptr<Frame> first = reader.GetFrame(1);
    // Frame 100000 lies inside the day-long length and must hold the same picture, with the number
    // that was asked for.
    const std::shared_ptr<Frame> later = reader.GetFrame(100000);
    ASSERT_TRUE(first && later);
    ASSERT_TRUE(first->GetImage() && later->GetImage());
    EXPECT_EQ(first->GetImage()->size(), QSize(100, 100));
    EXPECT_EQ(*first->GetImage(), *later->GetImage());
    EXPECT_EQ(later->number, 100000);
    EXPECT_EQ(reader.GetAudioFrame(1), nullptr);
    EXPECT_EQ(reader.GetAudioFrame(100000), nullptr);

    // Closing with true frees the pixel buffer and resets its sizes, so a later open starts from
    // nothing.
    reader.Close(true);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.dst_data[0], nullptr);
    EXPECT_EQ(reader.mwidth, 0);
    EXPECT_EQ(reader.dst_bufsize, 0);
}

TEST_F(StillPictures, DecodingFailuresGiveTheirCodesAndLeaveTheReaderClosed)
{
    // A sound-only file has no video stream, which getImageData reports as -3.
    ASSERT_TRUE(MediaFixtures::makeTone(path("tone.wav")));
    // Named as a picture, it reaches the picture decoder; unnamed, no demuxer takes it.
    ASSERT_TRUE(writeFile(path("noise.png"), QByteArray(4096, '\x5a')));
    ASSERT_TRUE(writeFile(path("noise.bin"), QByteArray(4096, '\x5a')));
    QByteArray corrupt = pngBytes(gradient(QSize(64, 64)));
    // Keep the header, garble the compressed picture data.
    for (int i = 60; i < corrupt.size() - 12; ++i)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0xA5);
    ASSERT_TRUE(writeFile(path("corrupt.png"), corrupt));
    // The header claims 10001 x 10000, above the pixel limit, so the reader refuses before
    // decoding.
    ASSERT_TRUE(writeFile(path("huge.png"), pngClaiming(10001, 10000)));

    struct Case {
        const char* file;
        int code; // 0: any negative code
        const char* message;
    };
    const Case cases[] = {
        {"missing.png", -1, "QtImageReader::getImageData error. Could not open source file: "},
        {"tone.wav", -3, "open_codec_context error Could not find stream:  video"},
        {"noise.bin", -1, "QtImageReader::getImageData error. Could not open source file: "},
        {"noise.png", AVERROR_INVALIDDATA, "avcodec_decode_video2 decoding video frame. ret: "},
        {"corrupt.png", 0, "avcodec_decode_video2 decoding video frame. ret: "},
        {"huge.png", -3, "QtImageReader::getImageData error. Picture too large:  10001 x 10000"},
    };
    for (const Case& c : cases) {
        // A fresh log and reader per case keep messages and state from leaking between files.
        LogCapture log;
        QtImageReader reader;
        const int result = reader.getImageData(path(QString::fromLatin1(c.file)).toUtf8().constData());
        if (c.code == 0)
            EXPECT_LT(result, 0) << c.file;
        else
            EXPECT_EQ(result, c.code) << c.file;
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.message))) << c.file << "\n"
                                                                  << log.messages().join('\n').toStdString();
        // No case may leave a pixel buffer behind after a failure.
        EXPECT_EQ(reader.dst_data[0], nullptr) << c.file;

        // The same file through Open must also fail, keep info empty, and make GetFrame return
        // nullptr with its own message.
        reader.mFileName = path(QString::fromLatin1(c.file));
        reader.Open();
        EXPECT_FALSE(reader.IsOpen()) << c.file;
        EXPECT_TRUE(log.contains(QStringLiteral("QtImageReader::Open error getImageData"))) << c.file;
        EXPECT_EQ(reader.info.width, 0) << c.file;
        EXPECT_EQ(reader.GetFrame(1), nullptr) << c.file;
        EXPECT_TRUE(log.contains(QStringLiteral("QtImageReader::GetFrame error. no open, mFileName: "))) << c.file;
    }
}

TEST_F(StillPictures, TwelveThousandByEightThousandPictureIsRead)
{
    QString error;
    ASSERT_TRUE(MediaFixtures::runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("color=c=white:s=12000x8000"), QStringLiteral("-frames:v"),
                                          QStringLiteral("1"), QStringLiteral("-pix_fmt"), QStringLiteral("monob"),
                                          path(QStringLiteral("large.png"))},
                                         &error))
        << error.toStdString();
    // 12000 x 8000 is 96 megapixels, under the limit; fitted into 300 x 300 by min(0.025, 0.0375)
    // it becomes 300 x 200.
    QtImageReader reader(path(QStringLiteral("large.png")), SWS_FAST_BILINEAR, 300, 300, Qt::KeepAspectRatio);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.mwidth, 300);
    EXPECT_EQ(reader.mheight, 200);
    // The centre of a white picture must stay white after the one-bit source is converted.
    EXPECT_EQ(pixelOf(reader, 150, 100), QColor(255, 255, 255, 255));
}

TEST_F(StillPictures, ScaleFlagsOutsideTheSwscaleRangeKeepThePreviousFlags)
{
    struct Case {
        int flags;
        int kept;
        bool logged;
    };
    // One reader runs all cases in order: after 2048 is accepted, every rejected value (0, 4096,
    // -1) must leave 2048 in place and log it, so the order of the cases matters.
    const Case cases[] = {{1, 1, false}, {2048, 2048, false}, {0, 2048, true}, {4096, 2048, true}, {-1, 2048, true}};
    QtImageReader reader;
    for (const Case& c : cases) {
        LogCapture log;
        // With the last argument false the reader ends closed, yet the name is still stored, as
        // checked after the loop.
        reader.setFileName(QStringLiteral("/nowhere.png"), true, c.flags, false);
        EXPECT_EQ(reader.scaleFlags, c.kept) << c.flags;
        EXPECT_EQ(log.contains(QStringLiteral("QtImageReader::setFileName error. scaleFlags:  %1  SWS_FAST_BILINEAR:  1  "
                                              "SWS_SPLINE:  1024")
                                   .arg(c.flags)),
                  c.logged)
            << c.flags << " " << log.messages().join('\n').toStdString();
    }
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.mFileName, QStringLiteral("/nowhere.png"));
}

// ---------------------------------------------------------------------------------------------
// Registry and GPU frames

TEST_F(StillPictures, RegistryGivesOneReaderPerKeyAndNoneWithoutATimeline)
{
    LogCapture log;
    bool existed = true;
    // Without a timeline the registry gives nothing and logs the reason.
    EXPECT_EQ(QtImageReader::NewObject(ObjectKey{nullptr, QStringLiteral("a_reader")}, existed), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("QtImageReader::NewObject error timeline is null")));

    QtImageReader* reader = registered(QStringLiteral("a_reader"));
    ASSERT_NE(reader, nullptr);
    // A registered reader is in GPU mode and takes the fixture's hidden widget and display widget.
    EXPECT_EQ(reader->op_type, 0);
    EXPECT_EQ(reader->m_timeline, &m_timeline);
    EXPECT_EQ(reader->m_glhiddenwidget, &m_context.widget());
    EXPECT_EQ(reader->m_displayWidget, m_display.get());
    EXPECT_EQ(reader->m_key, QStringLiteral("a_reader"));

    // Asking again with the same key returns the same object, marks it as existing and in use.
    EXPECT_EQ(QtImageReader::NewObject(ObjectKey{&m_timeline, QStringLiteral("a_reader")}, existed), reader);
    EXPECT_TRUE(existed);
    EXPECT_TRUE(reader->m_inUse);
}

TEST_F(StillPictures, GpuFramesShowThePictureFittedIntoTheCanvasFromOneUpload)
{
    ASSERT_TRUE(MediaFixtures::makePicture(path("small.png"), QSize(32, 24), QColor(200, 40, 40)));
    QtImageReader* reader = registered();
    reader->setFileName(path("small.png"), true, SWS_BILINEAR, true);
    // The fourth argument true opens the reader right away.
    ASSERT_TRUE(reader->IsOpen());
    // Enlarged into the 64 x 36 canvas: 48 x 36, centred from x = 8.
    EXPECT_EQ(reader->mwidth, 48);
    EXPECT_EQ(reader->mheight, 36);

    const std::shared_ptr<Frame> first = reader->GetFrame(1);
    ASSERT_TRUE(first);
    // The first frame uploads the texture; the later frame must reuse this id, showing one upload
    // serves every frame.
    const unsigned int texture = reader->m_texture;
    EXPECT_NE(texture, 0u);
    const QImage shown = picture(first);
    ASSERT_EQ(shown.size(), QSize(64, 36));
    EXPECT_LE(colourDistance(shown.pixelColor(32, 24), QColor(200, 40, 40, 255)), 3);
    // Near the top-left corner the white mark of the source shows through the scaled picture.
    EXPECT_LE(colourDistance(shown.pixelColor(10, 2), QColor(255, 255, 255, 255)), 3);
    // Columns 3 and 60 lie outside the picture's columns 8 to 55, so the canvas there stays
    // transparent.
    EXPECT_EQ(shown.pixelColor(3, 18).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(60, 18).alpha(), 0);

    const std::shared_ptr<Frame> later = reader->GetFrame(100000);
    ASSERT_TRUE(later);
    EXPECT_EQ(reader->m_texture, texture);
    EXPECT_EQ(picture(later), shown);

    // Closing also deletes the texture and clears the pixels.
    reader->Close(true);
    EXPECT_EQ(reader->m_texture, 0u);
    EXPECT_EQ(reader->dst_data[0], nullptr);
    EXPECT_FALSE(reader->IsOpen());
}

TEST_F(StillPictures, ScaleSwitchOffKeepsTheDecodedSizeOnTheCanvas)
{
    ASSERT_TRUE(MediaFixtures::makePicture(path("small.png"), QSize(32, 24), QColor(40, 200, 40)));
    QtImageReader* reader = registered();
    // The second argument false turns off scaling, so the decoded size stays 32 x 24.
    reader->setFileName(path("small.png"), false, SWS_BILINEAR, true);
    EXPECT_EQ(reader->mwidth, 32);
    EXPECT_EQ(reader->mheight, 24);
    const QImage shown = picture(reader->GetFrame(1));
    ASSERT_FALSE(shown.isNull());
    // Centred at its own size: columns 16..47, rows 6..29.
    EXPECT_LE(colourDistance(shown.pixelColor(32, 20), QColor(40, 200, 40, 255)), 3);
    // Column 12 lies left of column 16 and row 2 above row 6, both outside the picture.
    EXPECT_EQ(shown.pixelColor(12, 20).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(32, 2).alpha(), 0);
}

TEST_F(StillPictures, ACropSetAfterOpeningNamesPixelsOfTheFilesPicture)
{
    // 128 x 72, red left half, blue right half: decoded at the canvas's 64 x 36 when opened,
    // then cropped to its left half in the file's pixels.
    QImage file(128, 72, QImage::Format_RGB32);
    file.fill(Qt::blue);
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 64; ++x)
            file.setPixelColor(x, y, Qt::red);
    ASSERT_TRUE(file.save(path("halves.png")));
    QtImageReader* reader = registered();
    reader->setFileName(path("halves.png"), true, SWS_BILINEAR, true);
    // 128 x 72 fitted into 64 x 36 scales by 0.5, so the decoded buffer is 64 pixels wide.
    ASSERT_EQ(reader->mwidth, 64);
    // Position and size are in the file's 128 x 72 pixels, so 64 x 72 is the whole left half,
    // though the buffer holds only 64 x 36.
    reader->setCropPos(0, 0);
    reader->setCropSize(64, 72);

    const QImage shown = picture(reader->GetFrame(1));
    ASSERT_FALSE(shown.isNull());
    // 64 x 72 fitted into 64 x 36: 32 x 36 from x 16, all red.
    for (int x = 17; x < 47; ++x)
        EXPECT_LE(colourDistance(shown.pixelColor(x, 18), QColor(255, 0, 0, 255)), 3) << x;
    EXPECT_EQ(shown.pixelColor(14, 18).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(49, 18).alpha(), 0);
}

TEST_F(StillPictures, FramesWithoutPictureWhenGpuModeCannotRender)
{
    ASSERT_TRUE(MediaFixtures::makePicture(path("small.png"), QSize(32, 24), QColor(40, 40, 200)));
    struct Case {
        const char* label;
        int opType;
        bool inTimeline;
        const char* message;
    };
    const Case cases[] = {
        {"unknown mode", 7, true, "QtImageReader::GetFrame error. op_type:  7"},
        {"no timeline", 0, false, "QtImageReader::GetFrame error. no timeline"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        QtImageReader standalone;
        // In the timeline case the label doubles as the registry key, giving each case its own
        // reader.
        QtImageReader* reader = c.inTimeline ? registered(QString::fromLatin1(c.label)) : &standalone;
        reader->setFileName(path("small.png"), true, SWS_BILINEAR, true);
        ASSERT_TRUE(reader->IsOpen()) << c.label;
        // The mode is changed only after a normal open, so only GetFrame meets the unknown value.
        reader->op_type = c.opType;
        const std::shared_ptr<Frame> frame = reader->GetFrame(3);
        ASSERT_TRUE(frame) << c.label;
        // fbo_idx of -1 means no pool entry was drawn; the frame carries neither pixels nor a
        // texture.
        EXPECT_EQ(frame->fbo_idx, -1) << c.label;
        EXPECT_EQ(frame->dst_data[0], nullptr) << c.label;
        EXPECT_EQ(reader->m_texture, 0u) << c.label;
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.message))) << c.label;
    }
}

TEST_F(StillPictures, FileWithoutDecodablePictureOpensEmptyAndGivesFramesWithoutPicture)
{
    QString error;
    // Zero output frames make a file with a video stream but no picture to decode.
    ASSERT_TRUE(MediaFixtures::runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("color=s=32x24"), QStringLiteral("-frames:v"),
                                          QStringLiteral("0"), path(QStringLiteral("empty.avi"))},
                                         &error))
        << error.toStdString();
    LogCapture log;
    QtImageReader* reader = registered();
    reader->setFileName(path("empty.avi"), true, SWS_BILINEAR, true);
    // Unlike the failing files, this one opens, but with no size and no pixel buffer.
    ASSERT_TRUE(reader->IsOpen()) << log.messages().join('\n').toStdString();
    EXPECT_EQ(reader->info.width, 0);
    EXPECT_EQ(reader->info.height, 0);
    const std::shared_ptr<Frame> frame = reader->GetFrame(1);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->fbo_idx, -1);
    // GetFrame still returns a frame, marked with no pool entry, and logs the missing pixel
    // buffer.
    EXPECT_TRUE(log.contains(QStringLiteral("QtImageReader::GetFrame error dst_data is null")));
}

// ---------------------------------------------------------------------------------------------
// Pictures from cameras and odd sizes

TEST_F(StillPictures, AJpegIsTurnedByItsExifOrientation)
{
    // Which corners are white (the fixture marks its top-left quarter): TL, TR, BL, BR.
    auto corners = [](auto colourAt, QSize size) {
        // Each corner is sampled at 1/8 or 7/8 of the width and height: i % 2 picks the right
        // column, i / 2 the bottom row.
        std::array<bool, 4> white{};
        for (int i = 0; i < 4; ++i) {
            const QColor c = colourAt(i % 2 ? size.width() * 7 / 8 : size.width() / 8,
                                      i / 2 ? size.height() * 7 / 8 : size.height() / 8);
            // Above 230 on every channel counts as white, which leaves room for JPEG error.
            white[static_cast<size_t>(i)] = c.red() > 230 && c.green() > 230 && c.blue() > 230;
        }
        return white;
    };
    // All eight EXIF orientations; orientations 5 to 8 swap width and height.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString file = path(QStringLiteral("exif%1.jpg").arg(orientation));
        ASSERT_TRUE(MediaFixtures::makeOrientedJpeg(file, QSize(96, 64), Qt::darkBlue, orientation));
        QImageReader viewer(file);
        // Qt's auto-transform applies the EXIF orientation and serves as the expected result.
        viewer.setAutoTransform(true);
        const QImage expected = viewer.read();

        // A maximum of 0 x 0 is no maximum, so the picture keeps its decoded size.
        QtImageReader reader(file, SWS_BILINEAR, 0, 0, Qt::KeepAspectRatio);
        ASSERT_TRUE(reader.IsOpen());
        ASSERT_EQ(QSize(reader.info.width, reader.info.height), expected.size());
        EXPECT_EQ(corners([&](int x, int y) { return pixelOf(reader, x, y); }, expected.size()),
                  corners([&](int x, int y) { return expected.pixelColor(x, y); }, expected.size()));
    }
}

// A canvas as wide as the picture, so the picture is uploaded and drawn at its own odd width.
class OddWidthStill : public StillsFixture
{
protected:
    // The canvas is exactly 162 x 90, the size of the test picture, so nothing is scaled.
    OddWidthStill()
        : StillsFixture(QSize(162, 90))
    {
    }
};

TEST_F(OddWidthStill, EveryColumnArrivesInThePixelsAndOnTheCanvas)
{
    const QColor colour(30, 160, 90);
    // 162 is not a multiple of 8, so the row buffer is padded to 168 pixels and the last two
    // columns sit just before the padding.
    ASSERT_TRUE(MediaFixtures::makePicture(path("odd.jpg"), QSize(162, 90), colour));
    QtImageReader pixels(path("odd.jpg"), SWS_BILINEAR, 0, 0, Qt::KeepAspectRatio);
    ASSERT_EQ(pixels.mwidth, 162);
    bool existed = false;
    // The existed flag is not checked here; only the returned reader is used.
    QtImageReader* placed = QtImageReader::NewObject({&m_timeline, QStringLiteral("odd_reader")}, existed);
    ASSERT_TRUE(placed);
    placed->setFileName(path("odd.jpg"), true, SWS_BILINEAR, true);
    const QImage canvas = picture(placed->GetFrame(1));
    ASSERT_EQ(canvas.size(), QSize(162, 90));
    for (int x : {160, 161}) {
        // Each of the last two columns is checked both in the pixel buffer and on the drawn
        // canvas, within 8 of the colour for JPEG loss.
        for (const QColor& c : {pixelOf(pixels, x, 60), canvas.pixelColor(x, 60)}) {
            EXPECT_EQ(c.alpha(), 255) << x;
            EXPECT_NEAR(c.red(), colour.red(), 8) << x;
            EXPECT_NEAR(c.green(), colour.green(), 8) << x;
            EXPECT_NEAR(c.blue(), colour.blue(), 8) << x;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The prepared picture

TEST_F(StillPictures, LaterFramesShowThePreparedPictureUntilAnAttributeChanges)
{
    ASSERT_TRUE(MediaFixtures::makePicture(path("kept.png"), QSize(32, 24), QColor(200, 40, 40)));
    QtImageReader* reader = registered();
    reader->setFileName(path("kept.png"), true, SWS_BILINEAR, true);
    GLHiddenWidget& pool = m_context.widget();

    std::shared_ptr<Frame> first = reader->GetFrame(1);
    ASSERT_TRUE(first && first->fbo_idx >= 0);
    const QImage upright = picture(first);
    // passCount counts the pool's draw passes; it must stay the same when a still is shown again.
    const long long passes = pool.passCount();
    std::shared_ptr<Frame> second = reader->GetFrame(2);
    ASSERT_TRUE(second);
    EXPECT_EQ(pool.passCount(), passes) << "an unchanged still is not drawn again";
    // The second frame reuses the first frame's entry and only takes the new frame number.
    EXPECT_EQ(second->fbo_idx, first->fbo_idx);
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(picture(second), upright);

    // The entry outlives the frames while the reader keeps it, and goes back with the reader.
    const int kept = first->fbo_idx;
    first.reset();
    second.reset();
    // With both frames dropped the entry is still marked used, because the reader keeps it.
    EXPECT_TRUE(pool.getFboInfo(kept)->used);

    // A change of brightness must trigger a new draw into a new entry and free the old one.
    reader->setBrightness(60);
    std::shared_ptr<Frame> brighter = reader->GetFrame(3);
    ASSERT_TRUE(brighter && brighter->fbo_idx >= 0);
    EXPECT_GT(pool.passCount(), passes) << "a live edit prepares the picture again";
    EXPECT_NE(brighter->fbo_idx, kept);
    EXPECT_NE(picture(brighter), upright);
    EXPECT_FALSE(pool.getFboInfo(kept)->used) << "the old picture went back to the pool";

    const int shown = brighter->fbo_idx;
    brighter.reset();
    // Closing the reader returns its last entry, after the frame holding it has been dropped.
    reader->Close(true);
    EXPECT_FALSE(pool.getFboInfo(shown)->used);
}

TEST_F(StillPictures, AReaderWithEffectsOfItsOwnDrawsEveryFrame)
{
    ASSERT_TRUE(MediaFixtures::makePicture(path("effect.png"), QSize(32, 24), QColor(40, 200, 40)));
    QtImageReader* reader = registered();
    reader->setFileName(path("effect.png"), true, SWS_BILINEAR, true);
    // An animated filter may look different on every frame.
    ASSERT_EQ(reader->AddEffect(QStringLiteral("Filter004"), QStringLiteral("f1"), 2, QStringLiteral("f"), 0.0f,
                                -1.0f, 1),
              0);
    std::shared_ptr<Frame> first = reader->GetFrame(1);
    const long long passes = m_context.widget().passCount();
    std::shared_ptr<Frame> second = reader->GetFrame(2);
    ASSERT_TRUE(first && second);
    EXPECT_GT(m_context.widget().passCount(), passes);
    // With an effect of its own the reader draws every frame, so each frame gets a new entry.
    EXPECT_NE(second->fbo_idx, first->fbo_idx);
}
