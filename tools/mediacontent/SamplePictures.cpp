/*
 * Draws the colour samples into sample/colors/ under the content folder: twelve plain colours as
 * PNG and six gradients as JPEG at quality 92, all 1280x720. Each picture is built in memory and
 * handed to PictureFile::save, which makes the folder. The first failed save ends the run with its
 * message, and files already written stay.
 */
#include "SamplePictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "PictureFile.h"

namespace {

const QSize kPictureSize(1280, 720);

struct Solid {
    const char* name;
    QColor colour;
};

// Each name becomes the file name with ".png" added, so two entries with one name would overwrite
// each other.
const Solid kSolids[] = {
    {"solid_black", QColor(0, 0, 0)},       {"solid_white", QColor(255, 255, 255)},
    {"solid_grey", QColor(128, 128, 132)},  {"solid_navy", QColor(33, 45, 84)},
    {"solid_red", QColor(214, 48, 64)},     {"solid_orange", QColor(255, 140, 50)},
    {"solid_yellow", QColor(255, 209, 70)}, {"solid_green", QColor(72, 170, 96)},
    {"solid_teal", QColor(40, 160, 160)},   {"solid_blue", QColor(56, 120, 220)},
    {"solid_purple", QColor(128, 84, 196)}, {"solid_pink", QColor(245, 150, 180)},
};

struct Gradient {
    const char* name;
    QColor from;
    QColor to;
    bool radial;
};

// When radial is false the picture is a diagonal ramp from `from` at the top-left corner to `to`
// at the bottom-right; when true it is a glow from `from` near the centre.
const Gradient kGradients[] = {
    {"gradient_sunset", QColor(255, 120, 80), QColor(120, 60, 160), false},
    {"gradient_ocean", QColor(40, 200, 210), QColor(20, 60, 140), false},
    {"gradient_forest", QColor(170, 220, 110), QColor(30, 110, 80), false},
    {"gradient_peach", QColor(255, 214, 170), QColor(250, 140, 160), false},
    {"gradient_night", QColor(60, 70, 140), QColor(8, 10, 30), true},
    {"gradient_spotlight", QColor(250, 248, 240), QColor(150, 150, 160), true},
};

QImage gradient(const Gradient& recipe)
{
    QImage picture(kPictureSize, QImage::Format_RGB32);
    QPainter painter(&picture);
    if (recipe.radial) {
        // The glow centres at (640, 324) with a radius of 896, so even the farthest corner, about
        // 753 pixels away, is only about 84% of the way to `to`.
        QRadialGradient light(QPointF(kPictureSize.width() / 2.0, kPictureSize.height() * 0.45),
                              kPictureSize.width() * 0.7);
        light.setColorAt(0.0, recipe.from);
        light.setColorAt(1.0, recipe.to);
        painter.fillRect(picture.rect(), light);
    } else {
        QLinearGradient light(QPointF(0, 0), QPointF(kPictureSize.width(), kPictureSize.height()));
        light.setColorAt(0.0, recipe.from);
        light.setColorAt(1.0, recipe.to);
        painter.fillRect(picture.rect(), light);
    }
    return picture;
}

} // namespace

bool SamplePictures::make(const QString& contentFolder, QString* error)
{
    const QString folder = contentFolder + QStringLiteral("/sample/colors/");
    for (const Solid& solid : kSolids) {
        QImage picture(kPictureSize, QImage::Format_RGB32);
        picture.fill(solid.colour);
        if (!PictureFile::save(picture, folder + QLatin1String(solid.name) + QStringLiteral(".png"), error))
            return false;
    }
    // Smooth ramps are far smaller as JPEG than as PNG; at this quality no banding shows.
    for (const Gradient& recipe : kGradients) {
        if (!PictureFile::save(gradient(recipe), folder + QLatin1String(recipe.name) + QStringLiteral(".jpg"), error, 92))
            return false;
    }
    return true;
}
