#include <gtest/gtest.h>

#include "project/ReferenceCanvas.h"

// Crop boxes drawn on the 640 x 360 reference canvas, in the pixels of the picture shown there.

TEST(ReferenceCanvas, CropBoxesBecomePicturePixels)
{
    struct Case {
        const char* label;
        QRect box;
        QSize picture;
        QRect expected;
    };
    const Case cases[] = {
        {"left half of full HD", QRect(0, 0, 320, 360), QSize(1920, 1080), QRect(0, 0, 960, 1080)},
        {"same aspect as the canvas", QRect(160, 90, 320, 180), QSize(1280, 720), QRect(320, 180, 640, 360)},
        // 4:3 shown 480 x 360 from x 80: the bars beside it are no picture.
        {"pillar-boxed picture", QRect(80, 0, 240, 360), QSize(1440, 1080), QRect(0, 0, 720, 1080)},
        {"box over the bar is clipped", QRect(0, 0, 200, 180), QSize(1440, 1080), QRect(0, 0, 360, 540)},
        // 2:1 shown 640 x 320 from y 20.
        {"letter-boxed picture", QRect(0, 20, 640, 160), QSize(2000, 1000), QRect(0, 0, 2000, 500)},
        {"one dimension only", QRect(0, 90, 640, 180), QSize(1920, 1080), QRect(0, 270, 1920, 540)},
        {"no width: the whole width", QRect(100, 90, -1, 180), QSize(1920, 1080), QRect(0, 270, 1920, 540)},
        {"no height: the whole height", QRect(320, 40, 320, 0), QSize(1920, 1080), QRect(960, 0, 960, 1080)},
        {"box beside the picture", QRect(0, 0, 60, 360), QSize(1440, 1080), QRect()},
        {"unknown picture size", QRect(0, 0, 320, 360), QSize(0, 0), QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReferenceCanvas::cropInPicturePixels(c.box, c.picture), c.expected) << c.label;
}
