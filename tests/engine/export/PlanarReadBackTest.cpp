/*
 * Checks that pictures converted to 4:2:0 planes on the GPU by `PlanarReadBack` encode to the same
 * planes as the writer's own conversion of the same RGBA picture read back through `PoolReadBack`.
 * Each path writes one lossless FFV1 picture, and the decoded planes are compared within a small
 * tolerance over odd and even sizes. Two more tests check that a read of the wrong size or a
 * missing entry gives nothing, and that planes of the wrong size handed to the writer are recorded
 * as a failure.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
}

#include "ExportProbe.h"
#include "RenderContext.h"
#include "export/FFmpegWriter.h"
#include "export/PlanarReadBack.h"
#include "export/PoolReadBack.h"
#include "model/Frame.h"

// An export converts its pictures for the encoder on the GPU when the encoder takes 4:2:0
// planes; what it writes must be what the writer's own conversion of the RGBA picture gave.

namespace {

// Gradients in every channel under blocks of saturated colour, a filter's tint left on fully
// transparent pixels (which the writer makes black) and a half-transparent pixel.
QImage colouredPattern(QSize size)
{
    QImage picture(size, QImage::Format_RGBA8888);
    const QColor blocks[] = {QColor(230, 20, 40), QColor(20, 210, 60), QColor(30, 40, 220), QColor(250, 240, 10)};
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The gradients run from 0 to just under 255 across the width and height.
            QColor colour(x * 255 / size.width(), y * 255 / size.height(), (x + y) * 37 % 256);
            // Diagonal bands pick block colours: at (0, 0) the index is 0, red; at (15, 0), x / 5
            // is 3 and the index is 1, green.
            if ((x / 5 + y / 3) % 3 == 0)
                colour = blocks[(x / 5 + y / 3) / 3 % 4];
            picture.setPixelColor(x, y, colour);
        }
    }
    // Every fourth pixel of the middle row is fully transparent but keeps its tint.
    for (int x = 0; x < size.width(); x += 4)
        picture.setPixelColor(x, size.height() / 2, QColor(200, 180, 20, 0));
    picture.setPixelColor(1, 1, QColor(90, 60, 30, 128));
    return picture;
}

std::unique_ptr<FFmpegWriter> losslessWriter(const QString& path, QSize size)
{
    auto writer = std::make_unique<FFmpegWriter>(path.toStdString(), nullptr);
    // FFV1 is lossless, so the decoded planes are exactly what the writer gave the encoder.
    writer->SetVideoOptions(true, "ffv1", Fraction(25, 1), size.width(), size.height(), Fraction(1, 1), false, false,
                            0);
    writer->Open();
    return writer;
}

struct PlaneDifference {
    // Largest differences in the luma plane and across both chroma planes.
    int luma = 0;
    int chroma = 0;
};

// Largest channel differences between two pictures' planes of `size`.
PlaneDifference largestDifference(const QByteArray& reference, const QByteArray& converted, QSize size)
{
    PlaneDifference result;
    const auto at = [](const QByteArray& bytes, int i) { return static_cast<int>(static_cast<uchar>(bytes[i])); };
    // The planes are packed one after another, luma first, so every byte past the luma plane is
    // chroma.
    const int lumaBytes = size.width() * size.height();
    for (int i = 0; i < lumaBytes; ++i)
        result.luma = std::max(result.luma, std::abs(at(reference, i) - at(converted, i)));
    // Stops at the shorter array, so arrays of different lengths are not read past their end.
    for (int i = lumaBytes; i < converted.size() && i < reference.size(); ++i)
        result.chroma = std::max(result.chroma, std::abs(at(reference, i) - at(converted, i)));
    return result;
}

} // namespace

class PlanarReadBackSizes : public ::testing::TestWithParam<QSize>
{
};

TEST_P(PlanarReadBackSizes, TheExportedPlanesAreWhatTheWritersOwnConversionGave)
{
    const QSize size = GetParam();
    RenderContext context(size);
    const QString name = context.buildCopyProgram(QStringLiteral("PlanarCopy"));
    ASSERT_FALSE(name.isEmpty());
    // Renders the uploaded pattern through the copy program into an entry; a negative result means
    // it failed.
    const int entry = context.widget().fragRenderForOtherThreadAgain(name, nullptr, 0,
                                                                     context.upload(colouredPattern(size)), 1, 1, 0,
                                                                     true, true);
    ASSERT_GE(entry, 0);

    QTemporaryDir folder;
    const QString cpuPath = folder.filePath(QStringLiteral("cpu.nut"));
    const QString gpuPath = folder.filePath(QStringLiteral("gpu.nut"));
    {
        // The CPU path: the entry read back as RGBA rows and converted by the writer.
        const QImage rows = PoolReadBack::readRows(context.widget(), entry);
        std::unique_ptr<FFmpegWriter> writer = losslessWriter(cpuPath, rows.size());
        auto frame = std::make_shared<Frame>(1, nullptr);
        frame->AddImage(std::make_shared<QImage>(rows), true);
        writer->WriteFrame(frame, nullptr);
        writer->Close();
        ASSERT_FALSE(writer->Failed());
    }
    {
        std::unique_ptr<FFmpegWriter> writer = losslessWriter(gpuPath, size);
        // The writer must want planes of exactly this size, or the GPU path would not be taken.
        ASSERT_EQ(writer->PlanarPictureSize(), size);
        PlanarReadBack readBack;
        std::shared_ptr<const AVFrame> planes = readBack.read(context.widget(), entry, size);
        // The planes stay usable after `release`, as they are written after it.
        readBack.release();
        ASSERT_TRUE(planes);
        writer->WriteFrame(std::make_shared<Frame>(1, nullptr), nullptr, planes);
        writer->Close();
        ASSERT_FALSE(writer->Failed());
    }

    const QByteArray cpu = ExportProbe::planarPictures(cpuPath);
    const QByteArray gpu = ExportProbe::planarPictures(gpuPath);
    // Chroma planes round up for odd sizes: 37 x 23 gives 19 x 12 = 228 bytes each, so 851 + 456 =
    // 1307 in all.
    const int chromaBytes = ((size.width() + 1) / 2) * ((size.height() + 1) / 2);
    ASSERT_EQ(cpu.size(), size.width() * size.height() + 2 * chromaBytes);
    ASSERT_EQ(gpu.size(), size.width() * size.height() + 2 * chromaBytes);
    const PlaneDifference difference = largestDifference(cpu, gpu, size);
    EXPECT_LE(difference.luma, 1);
    // Chroma gets one more step of tolerance than luma.
    EXPECT_LE(difference.chroma, 2);
}

INSTANTIATE_TEST_SUITE_P(OddAndEvenSizes, PlanarReadBackSizes,
                         ::testing::Values(QSize(37, 23), QSize(36, 23), QSize(37, 24), QSize(64, 32)));

TEST(PlanarReadBack, AnEntryOfAnotherSizeIsLeftToTheWritersConversion)
{
    RenderContext context(QSize(16, 8));
    const int entry = context.widget().newClearedFbo();
    ASSERT_GE(entry, 0);
    PlanarReadBack readBack;
    // The entry is 16 x 8, so a read asking for 18 x 8 gives nothing.
    EXPECT_FALSE(readBack.read(context.widget(), entry, QSize(18, 8)));
    // No entry has been made after the cleared one.
    EXPECT_FALSE(readBack.read(context.widget(), entry + 1, QSize(16, 8))) << "no entry";
    readBack.release();
}

TEST(PlanarReadBack, APictureOfAnotherFormThanTheEncodersIsAFailureNotASkippedFrame)
{
    QTemporaryDir folder;
    std::unique_ptr<FFmpegWriter> writer = losslessWriter(folder.filePath(QStringLiteral("out.nut")), QSize(16, 8));
    // The frame is freed with `av_frame_free` when the last owner lets go.
    std::shared_ptr<AVFrame> wrong(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    wrong->format = AV_PIX_FMT_YUV420P;
    wrong->width = 18;
    wrong->height = 8;
    // Buffers are allocated so the planes are real; only their size differs from the writer's 16 x
    // 8.
    ASSERT_EQ(av_frame_get_buffer(wrong.get(), 0), 0);
    writer->WriteFrame(std::make_shared<Frame>(1, nullptr), nullptr, wrong);
    writer->Close();
    EXPECT_TRUE(writer->Failed());
}
