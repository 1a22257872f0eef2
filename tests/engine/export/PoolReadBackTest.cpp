#include <gtest/gtest.h>

#include <QImage>

#include "RenderContext.h"
#include "export/PoolReadBack.h"

// An export reads the composed pictures back as the preview shows them.

TEST(PoolReadBack, AFullyTransparentPixelIsReadAsBlackWhateverColourAFilterGaveIt)
{
    RenderContext context(QSize(4, 2));
    // What a filter that lifts black leaves on the transparent canvas around a letterboxed clip
    // (dark olive, alpha 0), beside an opaque and a half-transparent picture pixel.
    QImage stored(4, 2, QImage::Format_RGBA8888);
    stored.fill(QColor(25, 32, 14, 0));
    stored.setPixelColor(1, 0, QColor(200, 40, 10, 255));
    stored.setPixelColor(2, 0, QColor(90, 60, 30, 128));
    const QString name = context.buildCopyProgram(QStringLiteral("RawCopy"));
    ASSERT_FALSE(name.isEmpty());
    const int entry = context.widget().fragRenderForOtherThreadAgain(name, nullptr, 0, context.upload(stored), 1, 1, 0,
                                                                     true, true);
    ASSERT_GE(entry, 0);
    ASSERT_EQ(context.readEntry(entry).pixelColor(0, 1), QColor(25, 32, 14, 0)) << "the pool holds the tint";

    const QImage read = PoolReadBack::read(context.widget(), entry);
    ASSERT_EQ(read.size(), QSize(4, 2));
    EXPECT_EQ(read.pixelColor(0, 0), QColor(0, 0, 0, 0));
    EXPECT_EQ(read.pixelColor(3, 1), QColor(0, 0, 0, 0));
    EXPECT_EQ(read.pixelColor(1, 0), QColor(200, 40, 10, 255));
    EXPECT_LE(colourDistance(read.pixelColor(2, 0), QColor(90, 60, 30, 128)), 2) << "as the preview draws it";
}
