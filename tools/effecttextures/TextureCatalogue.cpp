/*
 * Paints the textures the effect programs bind. Each one is a recipe that pairs a file path and a
 * short role with a function that paints the image only when called. The painters share a few
 * building blocks: curve maps from per-channel tone curves, two-dimensional look-up maps, and
 * pictures sampled at texel centres. Grain and random placement come from ValueNoise generators
 * seeded from fixed strings. Only textureCatalogue is visible outside this file.
 */
#include "TextureCatalogue.h"

#include <QColor>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>

#include "ToneCurve.h"
#include "ValueNoise.h"

// Conventions of the painters below:
// - A curve map holds in every row the red, green and blue curves in its red, green and blue
//   channels, so the programs' per-row and per-channel reads both find the curve they want.
// - A look-up map is painted as f(x, y) with x the column and y the row, both 0..1 edge to edge;
//   the programs read it as map(a, k) with k the colour being looked up.
// - A picture laid over the frame is painted as f(u, v) in texture space: v = 0 is the first row
//   uploaded, which the programs show at the bottom of the canvas.

namespace {

using Rgb = std::array<double, 3>;

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// Hermite ease between the edges: 0 at or below edge0, 1 at or above edge1; smoothstep(0.2, 1.0,
// 0.6) has t = 0.5 and returns 0.5.
double smoothstep(double edge0, double edge1, double x)
{
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

int byte(double value)
{
    // Clamps and then rounds to the nearest 8-bit level: 0.5 gives 128, because 127.5 rounds away
    // from zero, and values outside 0..1 give 0 or 255.
    return static_cast<int>(std::lround(clamp01(value) * 255.0));
}

QImage curveMap(int width, int rows, const ChannelCurves& curves)
{
    QImage image(width, rows, QImage::Format_ARGB32);
    for (int i = 0; i < width; ++i) {
        // Column i samples at i / (width - 1), so the first and last columns hold the curves' ends
        // exactly; with width 256, column 128 reads x ≈ 0.502.
        const double x = static_cast<double>(i) / (width - 1);
        const QRgb pixel = qRgba(byte(curves.red.at(x)), byte(curves.green.at(x)), byte(curves.blue.at(x)), 255);
        // Every row repeats the same opaque pixel, which is why the row count only decides how
        // many rows the programs can read.
        for (int row = 0; row < rows; ++row)
            image.setPixel(i, row, pixel);
    }
    return image;
}

QImage curveMap(int width, int rows, const ToneCurve& curve)
{
    // One curve for all three channels keeps greys grey.
    return curveMap(width, rows, ChannelCurves{curve, curve, curve});
}

QImage lookupMap(int width, int height, const std::function<Rgb(double, double)>& f)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            // Both axes run edge to edge, as the conventions say: of 256 columns, column 0 is x =
            // 0 and column 255 is x = 1.
            const Rgb c = f(static_cast<double>(i) / (width - 1), static_cast<double>(j) / (height - 1));
            image.setPixel(i, j, qRgba(byte(c[0]), byte(c[1]), byte(c[2]), 255));
        }
    return image;
}

// f gives red, green, blue and alpha for the texel centre (u, v).
QImage picture(int width, int height, QImage::Format format,
               const std::function<std::array<double, 4>(double, double)>& f)
{
    // Always painted in ARGB32 and converted only at the end, so the callback works in one format.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            // Samples at texel centres: the first of 256 columns reads u = 0.5 / 256, never
            // exactly 0.
            const auto c = f((i + 0.5) / width, (j + 0.5) / height);
            image.setPixel(i, j, qRgba(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])));
        }
    return format == QImage::Format_ARGB32 ? image : image.convertToFormat(format);
}

QImage greyPicture(int width, int height, QImage::Format format, const std::function<double(double, double)>& f)
{
    // Grey pictures are opaque, with alpha fixed at 1.
    return picture(width, height, format, [&](double u, double v) {
        const double g = f(u, v);
        return std::array<double, 4>{g, g, g, 1.0};
    });
}

// Distance from the picture's centre in texture units: 0 in the middle, about 0.707 in a corner.
double radius(double u, double v)
{
    return std::hypot(u - 0.5, v - 0.5);
}

// --- Blend maps

double overlayBlend(double base, double blend)
{
    // Overlay multiplies below mid-grey and screens above it; at base 0.5 both branches give the
    // blend value itself.
    return base < 0.5 ? 2.0 * base * blend : 1.0 - 2.0 * (1.0 - base) * (1.0 - blend);
}

double softLightBlend(double base, double blend)
{
    // A blend of 0.5 returns base unchanged, so mid-grey is neutral; a blend of 1 gives 2b - b²,
    // which brightens.
    return (1.0 - 2.0 * blend) * base * base + 2.0 * blend * base;
}

QImage overlayMap()
{
    // The row is the base value and the column the blend value; all three channels hold the same
    // result.
    return lookupMap(256, 256, [](double x, double y) {
        const double o = overlayBlend(y, x);
        return Rgb{o, o, o};
    });
}

QImage softLightMap(double warmth)
{
    return lookupMap(256, 256, [warmth](double x, double y) {
        // warmth moves the blend value up for red and down for blue. With 0.025, a blend of 0.5
        // acts as 0.525 on red and 0.475 on blue, so a mid-tone of 0.5 becomes about 0.51 red and
        // 0.49 blue.
        return Rgb{softLightBlend(y, clamp01(x + warmth)), softLightBlend(y, x), softLightBlend(y, clamp01(x - warmth))};
    });
}

// Darkens towards the corners: x is the squared centre distance d (0 centre, 1 and beyond at
// the edges), y the channel value.
QImage vignetteMap()
{
    // 255 columns and rows here. Values pass unchanged up to d = 0.2, and the darkening peaks at
    // 32 percent from d = 1: a value of 1 at d = 1 becomes 0.68.
    return lookupMap(255, 255, [](double x, double y) {
        const double o = y * (1.0 - 0.32 * smoothstep(0.2, 1.0, x));
        return Rgb{o, o, o};
    });
}

QImage warmVignetteMap()
{
    return lookupMap(256, 256, [](double x, double y) {
        // edge ramps in from d = 0.25 to 1. glow adds light only where both the distance and the
        // value are low, so dark centre pixels lift most.
        const double edge = smoothstep(0.25, 1.0, x);
        const double glow = (1.0 - x) * (1.0 - y);
        // At d = 1 and value 1, red becomes 0.78, green 0.76 and blue 0.73, a slightly warm
        // darkening.
        return Rgb{y + 0.07 * glow - 0.22 * edge * y, y + 0.025 * glow - 0.24 * edge * y,
                   y - 0.03 * (1.0 - x) * y - 0.27 * edge * y};
    });
}

// Gradient map by luma (x): shadows lean warm brown, highlights cream.
QImage valenciaGradientMap()
{
    return lookupMap(256, 256, [](double x, double y) {
        // shadow weights dark luma and light weights bright luma, both fading as the value rises.
        // At x = 0, y = 0 red is 0.06, green 0.025 and blue clamps to 0; at y = 1 red and green
        // stay 1.
        const double shadow = (1.0 - x) * (1.0 - y);
        const double light = x * (1.0 - y);
        return Rgb{y + 0.06 * shadow + 0.03 * light, y + 0.025 * shadow + 0.02 * light, y - 0.03 * (1.0 - x) * y};
    });
}

// Luma ramp to sepia: x is the luma, the row is one colour.
QImage sepiaRamp()
{
    // One row is enough because the ramp is read by luma alone; each channel has its own curve,
    // from dark brown at 0 to warm cream at 255.
    const ToneCurve red{{0, 72}, {128, 184}, {255, 252}};
    const ToneCurve green{{0, 54}, {128, 156}, {255, 242}};
    const ToneCurve blue{{0, 40}, {128, 126}, {255, 222}};
    return curveMap(256, 1, ChannelCurves{red, green, blue});
}

QImage warmLumaRamp()
{
    // Near-identity curves with red lifted a little and blue lowered at the top, so greys lean
    // warm.
    const ToneCurve red{{0, 4}, {128, 132}, {255, 255}};
    const ToneCurve green{{0, 0}, {128, 128}, {255, 252}};
    const ToneCurve blue{{0, 0}, {128, 118}, {255, 238}};
    return curveMap(256, 1, ChannelCurves{red, green, blue});
}

// --- Pictures laid over the frame

// Blend colours for the overlay map: neutral 0.5 grey bent by tint and vignette.
QImage overlayPicture(const char* seed, Rgb tint, double vignette, double grain)
{
    // Each seed string gives its own generator, so two overlay pictures do not share one grain
    // pattern.
    const ValueNoise noise(seedOf(seed));
    return picture(256, 256, QImage::Format_ARGB32, [=, &noise](double u, double v) {
        // fade reaches the full vignette only beyond radius 0.72, so just the corners get all of
        // it: with tint 0 and vignette 0.08, a corner texel is about 0.42 before grain.
        const double fade = vignette * smoothstep(0.15, 0.72, radius(u, v));
        // Subtracting 0.5 centres the grain on the noise's midpoint, so the neutral grey stays
        // near 0.5 on average.
        const double n = grain * (noise.fractal(u * 9.0, v * 9.0, 4) - 0.5);
        return std::array<double, 4>{0.5 + tint[0] - fade + n, 0.5 + tint[1] - fade + n, 0.5 + tint[2] - fade + n,
                                     1.0};
    });
}

QImage edgeBurn(double depth, Rgb tint)
{
    return picture(256, 256, QImage::Format_ARGB32, [=](double u, double v) {
        // burn grows from radius 0.22 to 0.72 and is scaled per channel by the tint. With depth
        // 0.3 and tint 0.85, 1.0, 1.15, a corner ends near 0.75 red and 0.66 blue.
        const double burn = depth * smoothstep(0.22, 0.72, radius(u, v));
        return std::array<double, 4>{1.0 - burn * tint[0], 1.0 - burn * tint[1], 1.0 - burn * tint[2], 1.0};
    });
}

// Brushed metal around neutral grey: long horizontal grain.
QImage brushedMetal(const char* seed, int size, Rgb tint)
{
    const ValueNoise noise(seedOf(seed));
    return picture(size, size, QImage::Format_ARGB32, [=, &noise](double u, double v) {
        // Noise is sampled 18 times faster down the picture than across it (36 against 2), which
        // stretches its features sideways into horizontal grain.
        const double grain = 0.08 * (noise.fractal(u * 2.0, v * 36.0, 3) - 0.5);
        return std::array<double, 4>{0.5 + tint[0] + grain, 0.5 + tint[1] + grain, 0.5 + tint[2] + grain, 1.0};
    });
}

QImage lightCircle(double centre, double edge, double corner)
{
    // Inside radius 0.5 the value eases from centre to edge between radii 0.08 and 0.5. Beyond
    // that it eases to corner, reaching it at 0.7072, just past the corner distance of about
    // 0.7071. Both pieces equal edge at r = 0.5, so there is no step.
    return greyPicture(640, 640, QImage::Format_ARGB32, [=](double u, double v) {
        const double r = radius(u, v);
        if (r < 0.5)
            return centre + (edge - centre) * smoothstep(0.08, 0.5, r);
        return edge + (corner - edge) * smoothstep(0.5, 0.7072, r);
    });
}

// --- Pictures of the spatial filters

QImage videoNoise()
{
    // Each pixel's palette index is the generator's next value times 256. The palette maps every
    // index to the same grey level, so neighbouring pixels do not blend the way the fractal noise
    // elsewhere does.
    ValueNoise noise(seedOf("tex12.png"));
    QImage image(256, 256, QImage::Format_Indexed8);
    image.setColorCount(256);
    for (int g = 0; g < 256; ++g)
        image.setColor(g, qRgba(g, g, g, 255));
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i)
            image.setPixel(i, j, static_cast<uint>(noise.next() * 256.0));
    return image;
}

// Worn photo frame: clear in the middle; towards the edges dark, half-transparent stains,
// rubbed-off white patches and a few scratches.
QImage oldPhotoFrame()
{
    // Separate seeds keep stains, rubbed patches and scratch placement independent; lines is not
    // const because next() advances it.
    const ValueNoise stains(seedOf("oldtime.png stains"));
    const ValueNoise wear(seedOf("oldtime.png wear"));
    ValueNoise lines(seedOf("oldtime.png scratches"));
    struct Scratch {
        double u0, v0, u1, v1;
    };
    QVector<Scratch> scratches;
    // Nine scratches, each with a drawn start point, an angle of up to π and a length of 0.05 plus
    // up to 0.12 times a draw.
    for (int k = 0; k < 9; ++k) {
        const double u = lines.next();
        const double v = lines.next();
        const double angle = lines.next() * M_PI;
        const double length = 0.05 + 0.12 * lines.next();
        scratches.append({u, v, u + length * std::cos(angle), v + length * std::sin(angle)});
    }
    return picture(960, 720, QImage::Format_ARGB32, [&](double u, double v) {
        // Rounded-rectangle distance to the border, 0 at the edge.
        const double border = std::min(std::min(u, 1.0 - u) * 1.333, std::min(v, 1.0 - v));
        // edge is 1 at the border and 0 from border distance 0.2 inward, which keeps all wear near
        // the frame. The 1.333 factor weighs horizontal distance for the 4:3 picture.
        const double edge = 1.0 - smoothstep(0.02, 0.2, border);
        const double stain = edge * smoothstep(0.35, 0.7, stains.fractal(u * 6.0, v * 4.5, 5));
        const double rubbed = edge * smoothstep(0.62, 0.7, wear.fractal(u * 10.0, v * 7.5, 4));
        double scratch = 0.0;
        for (const Scratch& s : scratches) {
            const double dx = s.u1 - s.u0;
            const double dy = s.v1 - s.v0;
            // Projects the texel onto the scratch segment, with t clamped to its ends, then
            // measures the distance in pixels of the 960x720 picture.
            const double t = clamp01(((u - s.u0) * dx + (v - s.v0) * dy) / (dx * dx + dy * dy));
            const double distance = std::hypot((u - s.u0 - t * dx) * 960.0, (v - s.v0 - t * dy) * 720.0);
            // A scratch is full within 0.4 px and gone by 1.4 px. Away from the border it is drawn
            // at 40 percent strength, rising to full at the edge.
            scratch = std::max(scratch, (1.0 - smoothstep(0.4, 1.4, distance)) * (0.4 + 0.6 * edge));
        }
        const double white = std::max(rubbed, scratch);
        // Where rubbed wear or a scratch shows, the colour mixes from the stain brown towards
        // white, and alpha is at least the stain's.
        if (white > 0.0) {
            const double alpha = std::max(white, 0.55 * stain);
            return std::array<double, 4>{white + (1.0 - white) * 0.24, white + (1.0 - white) * 0.18,
                                         white + (1.0 - white) * 0.12, alpha};
        }
        // Elsewhere only the brown stain remains, at most 55 percent opaque and fully transparent
        // in the clear middle.
        return std::array<double, 4>{0.24, 0.18, 0.12, 0.55 * stain};
    });
}

// Lens rim: clear inside the circle, a dark grey ring, black outside.
QImage lensRim()
{
    return picture(640, 640, QImage::Format_ARGB32, [](double u, double v) {
        const double r = radius(u, v);
        // ringAlpha rises sharply between radius 0.455 and 0.465, leaving the inside fully
        // transparent. Past 0.502, outside drives grey to 0 for an opaque black surround.
        const double ringAlpha = smoothstep(0.455, 0.465, r);
        const double outside = smoothstep(0.495, 0.502, r);
        // A faint highlight, strongest along the middle row v = 0.5 and gone at the top and
        // bottom.
        const double shine = 0.06 * (1.0 - std::abs(v - 0.5) * 2.0);
        const double grey = (0.22 + shine) * (1.0 - outside);
        return std::array<double, 4>{grey, grey, grey, ringAlpha};
    });
}

// Charcoal hatching: diagonal strokes whose darkness follows `density` (0 paper, 1 dense).
QImage charcoal(const char* seed, int width, int height, const std::function<double(double, double)>& density)
{
    const ValueNoise noise(seedOf(seed));
    // Scaling u by aspect keeps the strokes at 45 degrees on any picture shape. across = x + v
    // runs perpendicular to the strokes and along = x - v runs with them.
    const double aspect = static_cast<double>(width) / height;
    return greyPicture(width, height, QImage::Format_ARGB32, [&, aspect](double u, double v) {
        const double x = u * aspect;
        const double across = x + v;
        const double along = x - v;
        const double wobble = noise.fractal(x * 3.0, v * 3.0, 3);
        // At 480x360, across reaches about 2.33, so 150 radians per unit gives about 56 stroke
        // periods; wobble bends them.
        const double line = 0.5 + 0.5 * std::sin(across * 150.0 + wobble * 14.0);
        // Strokes break off and start again along their direction.
        const double broken = smoothstep(0.35, 0.6, noise.smooth(along * 9.0, across * 75.0));
        const double stroke = smoothstep(0.25, 0.95, line) * broken;
        const double grain = noise.fractal(x * 60.0, v * 60.0, 2);
        // density sets the darkness; stroke and grain only scale it within 70 to 100 and 85 to 100
        // percent.
        const double dark = density(u, v) * (0.7 + 0.3 * stroke) * (0.85 + 0.15 * grain);
        // At density 0 the paper is plain 0.94 grey; the densest strokes reach 0.04.
        return 0.94 - 0.9 * clamp01(dark);
    });
}

// --- Transition masks: the red channel orders the switch, dark first.

QImage paintedLinesMask()
{
    const ValueNoise strokes(seedOf("Evaporate_Painted_Lines_mask.png"));
    return greyPicture(640, 480, QImage::Format_RGB888, [&](double u, double v) {
        // band is 0 on the middle row and reaches 1 by a distance of 0.46 from it, so the middle
        // is darkest and switches first, while the top and bottom switch last.
        const double band = smoothstep(0.06, 0.46, std::abs(v - 0.5));
        const double streak = strokes.fractal(u * 2.5, v * 24.0, 3);
        const double grit = strokes.fractal(u * 40.0, v * 30.0, 1);
        // The streak noise is squeezed along v into horizontal strokes. Results outside 0..1 are
        // clamped when converted to bytes, and RGB888 drops alpha.
        return 0.08 + 0.62 * band + 0.5 * (streak - 0.5) + 0.08 * (grit - 0.5);
    });
}

QImage terracedCloudMask()
{
    const ValueNoise clouds(seedOf("Evaporate_Ripple_2_mask.png"));
    ValueNoise placement(seedOf("Evaporate_Ripple_2_mask.png patches"));
    // Four light patches, each with a drawn centre and a radius of 0.05 plus up to 0.06 times a
    // draw.
    std::array<std::array<double, 3>, 4> patches{};
    for (auto& patch : patches)
        patch = {placement.next(), placement.next(), 0.05 + 0.06 * placement.next()};
    return greyPicture(960, 540, QImage::Format_RGB888, [&](double u, double v) {
        // Stretches the noise so that 0.25 maps to 0 and 0.75 to 1; values beyond that are clamped
        // below.
        double c = (clouds.fractal(u * 7.0, v * 4.0, 5) - 0.25) / 0.5;
        for (const auto& patch : patches)
            c += 0.6 * std::exp(-(std::pow((u - patch[0]) * 1.78, 2) + std::pow(v - patch[1], 2)) / (patch[2] * patch[2]));
        // Quantises into eight terraces 0, 1/7 … 1; 7.999 keeps c = 1 in the top level instead of
        // a ninth. c = 0.5 gives floor(3.9995) = 3, that is 3/7.
        return std::floor(clamp01(c) * 7.999) / 7.0;
    });
}

// The scale at which a point lies on the outline of a shape given by its boundary radius per
// direction: below 1 inside, above 1 outside, with contours the shape's own outline.
double shapeScale(double x, double y, const std::function<double(double)>& boundary)
{
    // The origin counts as scale 0. Any other point is its distance divided by the boundary radius
    // in its direction, so a point halfway to the outline gives 0.5.
    const double r = std::hypot(x, y);
    return r == 0.0 ? 0.0 : r / boundary(std::atan2(y, x));
}

// Bisects along the ray between 0 and 2, keeping low inside and high outside. Forty halvings
// narrow the range to about 2e-12, and low, the last radius found inside, is returned.
double heartBoundary(double angle)
{
    // First crossing of the heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 = 0 along the ray.
    const auto inside = [angle](double t) {
        const double x = t * std::cos(angle);
        const double y = t * std::sin(angle);
        const double a = x * x + y * y - 1.0;
        return a * a * a - x * x * y * y * y <= 0.0;
    };
    double low = 0.0;
    double high = 2.0;
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2.0;
        (inside(middle) ? low : high) = middle;
    }
    return low;
}

double starBoundary(double angle)
{
    // Five points, the first straight up; inner radius 0.42 of the outer.
    const double sector = M_PI / 5.0;
    // Folds the angle into one 72 degree sector measured from straight up; adding 4π keeps fmod's
    // argument positive for atan2 angles down to -π.
    double a = std::fmod(angle - M_PI / 2.0 + 4.0 * M_PI, 2.0 * sector);
    // Angles past half a sector are mirrored, so every direction is measured from its nearest
    // point towards the notch.
    const bool towardsPoint = a > sector;
    if (towardsPoint)
        a = 2.0 * sector - a;
    // Edge from the point (radius 1, angle 0) to the notch (radius 0.42, angle sector).
    const double px = 1.0, py = 0.0;
    const double qx = 0.42 * std::cos(sector), qy = 0.42 * std::sin(sector);
    const double dx = std::cos(a), dy = std::sin(a);
    const double ex = qx - px, ey = qy - py;
    // Intersects the ray at angle a with the edge line using cross products: at a = 0 the result
    // is 1, the point, and at a = sector it is 0.42, the notch.
    const double denominator = dx * ey - dy * ex;
    return (px * ey - py * ex) / denominator;
}

QImage shapeMask(const std::function<double(double)>& boundary, double lift)
{
    return picture(640, 480, QImage::Format_ARGB32, [&](double u, double v) {
        // x is scaled by 640/480 so the shape keeps its proportions, and the picture spans 2.6
        // shape units vertically. lift moves the shape off the middle by lift / 2.6 in v, about
        // 0.058 for the heart's 0.15.
        const double x = (u - 0.5) * (640.0 / 480.0) * 2.6;
        const double y = (v - 0.5) * 2.6 + lift;
        const double s = shapeScale(x, y, boundary);
        // A hard-edged black core opens first and at once, so the shape reads clearly; the
        // contours around it then open outwards.
        const double g = s < 0.5 ? 0.0 : 0.32 + 0.68 * std::pow(smoothstep(0.5, 2.0, s), 0.8);
        return std::array<double, 4>{g, g, g, 1.0};
    });
}

QImage halftoneMask()
{
    // 30 px cells over 640x480 give 16 rows and 22 columns, the last one cut; the 1600 sizes form
    // a 40 by 40 grid indexed row by row.
    const double cell = 30.0;
    ValueNoise jitter(seedOf("Sift_2_mask.png"));
    QVector<double> sizes;
    for (int k = 0; k < 40 * 40; ++k)
        sizes.append(0.8 + 0.4 * jitter.next());
    const auto background = [](double u, double v) {
        // Light along a diagonal band, with u weighed by 1.333 for the 4:3 picture, darkening to
        // 0.15 away from it.
        const double across = std::abs(u * 1.333 - v - 0.1667) / std::sqrt(2.0);
        return 1.0 - 0.85 * smoothstep(0.05, 0.55, across);
    };
    return picture(640, 480, QImage::Format_ARGB32, [&](double u, double v) {
        const double px = u * 640.0;
        const double py = v * 480.0;
        const int cx = static_cast<int>(px / cell);
        const int cy = static_cast<int>(py / cell);
        const double centreX = (cx + 0.5) * cell;
        const double centreY = (cy + 0.5) * cell;
        // Darkness is read at the cell centre, so each dot stays round. A darker background makes
        // a bigger dot, at most 95 percent of half a cell times its jitter.
        const double darkness = 1.0 - background(centreX / 640.0, centreY / 480.0);
        const double r = 0.5 * cell * darkness * sizes[(cy * 40 + cx) % sizes.size()] * 0.95;
        // A 1.6 px soft edge around r smooths the dot's outline; inside the dot the value is 0, so
        // dots switch first.
        const double dot = 1.0 - smoothstep(r - 0.8, r + 0.8, std::hypot(px - centreX, py - centreY));
        const double g = background(u, v) * (1.0 - dot);
        return std::array<double, 4>{g, g, g, 1.0};
    });
}

// --- Tone curves of our own looks (control points in 0..255)

const ToneCurve kSCurve{{0, 0}, {64, 50}, {192, 208}, {255, 255}};

ChannelCurves curves(ToneCurve red, ToneCurve green, ToneCurve blue)
{
    return ChannelCurves{red, green, blue};
}

} // namespace

QVector<TextureRecipe> textureCatalogue()
{
    // Bundles path, role and painter into a TextureRecipe, moving the painter in.
    const auto shader = [](const char* file, const char* role, std::function<QImage()> paint) {
        return TextureRecipe{file, role, std::move(paint)};
    };
    // Nothing is painted while the list is built; each image is made only when its recipe's
    // painter is called.
    return {
        shader("Shader/texture/1977map.png", "rosy fade: lifted blacks, soft pink highlights", [] { return curveMap(256, 1, curves({{0, 28}, {128, 150}, {255, 245}}, {{0, 10}, {128, 128}, {255, 238}}, {{0, 30}, {128, 132}, {255, 230}})); }),
        shader("Shader/texture/amaroMap.png", "airy lift: brighter mids, a touch of blue in the shadows", [] { return curveMap(256, 3, curves({{0, 14}, {128, 142}, {255, 255}}, {{0, 10}, {128, 140}, {255, 252}}, {{0, 30}, {128, 140}, {255, 240}})); }),
        shader("Shader/texture/brannanProcess.png", "warm contrast base curve", [] { return curveMap(256, 1, curves({{0, 10}, {128, 140}, {255, 250}}, {{0, 5}, {128, 125}, {255, 240}}, {{0, 15}, {128, 112}, {255, 222}})); }),
        shader("Shader/texture/brannanBlowout.png", "centre brightening curve", [] { return curveMap(256, 1, ToneCurve{{0, 0}, {128, 150}, {255, 255}}); }),
        shader("Shader/texture/brannanContrast.png", "gentle S contrast", [] { return curveMap(256, 1, kSCurve); }),
        shader("Shader/texture/brannanLuma.png", "luma ramp leaning warm, for the half desaturation", [] { return warmLumaRamp(); }),
        shader("Shader/texture/brannanScreen.png", "light screen lift of the whole range", [] { return curveMap(256, 1, ToneCurve{{0, 15}, {128, 136}, {255, 255}}); }),
        shader("Shader/texture/earlyBirdCurves.png", "warm fade base curve", [] { return curveMap(256, 1, curves({{0, 25}, {128, 150}, {255, 245}}, {{0, 15}, {128, 130}, {255, 235}}, {{0, 10}, {128, 112}, {255, 215}})); }),
        shader("Shader/texture/earlyBirdOverlayMap.png", "luma to sepia ramp, mixed in at half", [] { return sepiaRamp(); }),
        shader("Shader/texture/earlyBirdBlowout.png", "centre brightening curve", [] { return curveMap(256, 1, ToneCurve{{0, 10}, {128, 150}, {255, 255}}); }),
        shader("Shader/texture/earlyBirdMap.png", "final gentle warm curve", [] { return curveMap(256, 1, curves({{0, 5}, {128, 130}, {255, 250}}, {{0, 5}, {128, 128}, {255, 245}}, {{0, 10}, {128, 124}, {255, 238}})); }),
        shader("Shader/texture/hefeMap.png", "warm contrast curves", [] { return curveMap(256, 3, curves({{0, 0}, {64, 55}, {192, 215}, {255, 255}}, {{0, 0}, {64, 50}, {192, 205}, {255, 250}}, {{0, 0}, {64, 45}, {192, 192}, {255, 240}})); }),
        shader("Shader/texture/hefeGradientMap.png", "plain grey ramp (bound, read by no step)", [] { return curveMap(255, 1, ToneCurve{{0, 0}, {255, 255}}); }),
        shader("Shader/texture/hudsonMap.png", "cool bright curves", [] { return curveMap(256, 3, curves({{0, 5}, {128, 125}, {255, 245}}, {{0, 10}, {128, 132}, {255, 250}}, {{0, 25}, {128, 145}, {255, 255}})); }),
        shader("Shader/texture/inkwellMap.png", "black-and-white contrast curve", [] { return curveMap(256, 3, ToneCurve{{0, 0}, {64, 48}, {192, 212}, {255, 255}}); }),
        shader("Shader/texture/lomoMap.png", "punchy S curves, cooler shadows", [] { return curveMap(256, 3, curves({{0, 0}, {64, 48}, {192, 212}, {255, 255}}, {{0, 0}, {64, 52}, {192, 208}, {255, 250}}, {{0, 10}, {64, 58}, {192, 192}, {255, 235}})); }),
        shader("Shader/texture/nashvilleMap.png", "cream highlights over lifted blue-grey shadows", [] { return curveMap(256, 3, curves({{0, 20}, {128, 145}, {255, 255}}, {{0, 15}, {128, 128}, {255, 240}}, {{0, 50}, {128, 130}, {255, 215}})); }),
        shader("Shader/texture/riseMap.png", "warm glow curves", [] { return curveMap(256, 3, curves({{0, 25}, {128, 150}, {255, 255}}, {{0, 15}, {128, 135}, {255, 245}}, {{0, 10}, {128, 115}, {255, 225}})); }),
        shader("Shader/texture/sutroCurves.png", "dark muted curves", [] { return curveMap(256, 3, curves({{0, 12}, {128, 130}, {255, 242}}, {{0, 8}, {128, 124}, {255, 234}}, {{0, 18}, {128, 128}, {255, 234}})); }),
        shader("Shader/texture/valenciaMap.png", "faded warm curves", [] { return curveMap(256, 3, curves({{0, 25}, {128, 145}, {255, 250}}, {{0, 18}, {128, 132}, {255, 240}}, {{0, 15}, {128, 118}, {255, 225}})); }),
        shader("Shader/texture/waldenMap.png", "light yellow lift", [] { return curveMap(256, 3, curves({{0, 30}, {128, 150}, {255, 255}}, {{0, 25}, {128, 145}, {255, 250}}, {{0, 40}, {128, 122}, {255, 212}})); }),
        shader("Shader/texture/kelvinMap.png", "warm amber curve", [] { return curveMap(256, 1, curves({{0, 20}, {128, 155}, {255, 255}}, {{0, 5}, {128, 128}, {255, 240}}, {{0, 0}, {128, 100}, {255, 210}})); }),
        shader("Shader/texture/sierraMap.png", "soft faded curve", [] { return curveMap(256, 1, curves({{0, 30}, {128, 140}, {255, 235}}, {{0, 25}, {128, 132}, {255, 230}}, {{0, 25}, {128, 122}, {255, 215}})); }),
        shader("Shader/texture/xproMap.png", "cross-processed: contrasty, blue shadows, yellow highlights", [] { return curveMap(256, 1, curves({{0, 0}, {64, 54}, {192, 206}, {255, 255}}, {{0, 0}, {64, 58}, {192, 200}, {255, 255}}, {{0, 14}, {128, 128}, {255, 232}})); }),
        shader("Shader/texture/toasterCurves.png", "warm base curve", [] { return curveMap(256, 1, curves({{0, 20}, {128, 150}, {255, 250}}, {{0, 10}, {128, 128}, {255, 240}}, {{0, 0}, {128, 102}, {255, 215}})); }),
        shader("Shader/texture/toasterColorShift.png", "slight red shift", [] { return curveMap(256, 1, curves({{0, 8}, {255, 255}}, {{0, 0}, {255, 255}}, {{0, 0}, {255, 245}})); }),
        shader("Shader/texture/TuneMap_BeachCurve.bmp", "cool, bright sea tone", [] { return curveMap(256, 3, curves({{0, 0}, {128, 122}, {255, 245}}, {{0, 8}, {128, 138}, {255, 255}}, {{0, 15}, {128, 148}, {255, 255}})); }),
        shader("Shader/texture/TuneMap_CongDe.bmp", "vivid contrast", [] { return curveMap(256, 3, curves({{0, 0}, {64, 50}, {192, 212}, {255, 255}}, {{0, 0}, {64, 52}, {192, 210}, {255, 255}}, {{0, 0}, {64, 54}, {192, 206}, {255, 255}})); }),
        shader("Shader/texture/TuneMap_DanGui.bmp", "cool, muted city contrast", [] { return curveMap(256, 3, curves({{0, 0}, {64, 52}, {192, 200}, {255, 240}}, {{0, 2}, {64, 56}, {192, 205}, {255, 245}}, {{0, 8}, {64, 62}, {192, 210}, {255, 250}})); }),
        shader("Shader/texture/TuneMap_Freshness.bmp", "soft-light colours per luma: a little green and cyan freshness", [] { return curveMap(256, 3, curves({{0, 120}, {255, 126}}, {{0, 134}, {255, 136}}, {{0, 142}, {255, 134}})); }),
        shader("Shader/texture/TuneMap_GloamingCurve.bmp", "dusky faded warmth", [] { return curveMap(256, 3, curves({{0, 35}, {128, 140}, {255, 240}}, {{0, 30}, {128, 130}, {255, 230}}, {{0, 30}, {128, 115}, {255, 205}})); }),
        shader("Shader/texture/TuneMap_HongTian.bmp", "red-orange evening warmth", [] { return curveMap(256, 3, curves({{0, 10}, {128, 152}, {255, 255}}, {{0, 5}, {128, 125}, {255, 240}}, {{0, 0}, {128, 104}, {255, 212}})); }),
        shader("Shader/texture/TuneMap_HuTang.bmp", "rosy blush", [] { return curveMap(256, 3, curves({{0, 10}, {128, 145}, {255, 255}}, {{0, 0}, {128, 122}, {255, 240}}, {{0, 10}, {128, 130}, {255, 240}})); }),
        shader("Shader/texture/FuncMap_Fuzzy.bmp", "dreamy curve: lifted blacks, lowered whites", [] { return curveMap(256, 3, ToneCurve{{0, 30}, {128, 135}, {255, 235}}); }),
        shader("Shader/texture/FuncMap_FreshExposure.bmp", "brightening exposure curve", [] { return curveMap(256, 3, ToneCurve{{0, 0}, {64, 80}, {128, 150}, {255, 255}}); }),
        shader("Shader/texture/vignetteMap.png", "darkening by squared centre distance", [] { return vignetteMap(); }),
        shader("Shader/texture/toasterOverlayMapWarm.png", "warm centre glow, darker edges, by squared centre distance", [] { return warmVignetteMap(); }),
        shader("Shader/texture/overlayMap.png", "overlay blend of the colour with a picture colour", [] { return overlayMap(); }),
        shader("Shader/texture/softLight.png", "soft-light blend of the colour with a metal colour", [] { return softLightMap(0.0); }),
        shader("Shader/texture/hefeSoftLight.png", "soft-light blend leaning warm", [] { return softLightMap(0.025); }),
        shader("Shader/texture/valenciaGradientMap.png", "gradient map by luma: warm shadows, cream highlights", [] { return valenciaGradientMap(); }),
        shader("Shader/texture/blackboard1024.png", "chalky neutral grey with a soft vignette, for the overlay map", [] { return overlayPicture("blackboard1024.png", {0.0, 0.0, 0.0}, 0.08, 0.08); }),
        shader("Shader/texture/hudsonBackground.png", "cool tint with a soft vignette, for the overlay map", [] { return overlayPicture("hudsonBackground.png", {-0.045, 0.0, 0.06}, 0.07, 0.03); }),
        shader("Shader/texture/sierraVignette.png", "neutral centre, darker warm corners, for the overlay map", [] { return overlayPicture("sierraVignette.png", {0.01, 0.0, -0.01}, 0.2, 0.0); }),
        shader("Shader/texture/edgeBurn.png", "white centre burning to warm brown corners", [] { return edgeBurn(0.3, {0.85, 1.0, 1.15}); }),
        shader("Shader/texture/sutroEdgeBurn.png", "white centre burning to darker corners", [] { return edgeBurn(0.26, {1.0, 1.0, 1.0}); }),
        shader("Shader/texture/hefeMetal.png", "warm brushed metal around neutral grey", [] { return brushedMetal("hefeMetal.png", 512, {0.02, 0.0, -0.02}); }),
        shader("Shader/texture/sutroMetal.png", "purple-tinged brushed metal around neutral grey", [] { return brushedMetal("sutroMetal.png", 256, {0.01, -0.015, 0.02}); }),
        shader("Shader/texture/toasterMetal.png", "brushed metal (bound, read by no step)", [] { return brushedMetal("toasterMetal.png", 512, {0.0, 0.0, 0.0}); }),
        shader("Shader/texture/toasterSoftLight.png", "soft-light blend map (bound, read by no step)", [] { return softLightMap(0.0); }),
        shader("Shader/texture/ColorTuneCircle00.png", "bright light circle: near white middle, dark corners", [] { return lightCircle(0.86, 0.58, 0.3); }),
        shader("Shader/texture/ColorTuneCircle01.png", "soft light circle: light middle, dim edges", [] { return lightCircle(0.7, 0.44, 0.28); }),
        shader("Shader/texture/tex12.png", "random grey video noise", [] { return videoNoise(); }),
        shader("Shader/texture/oldtime.png", "worn photo frame: clear middle, stains, rubbed patches and scratches at the edges", [] { return oldPhotoFrame(); }),
        shader("Shader/texture/FishEyeNew.png", "lens rim: clear circle, dark grey ring, black outside", [] { return lensRim(); }),
        shader("Shader/texture/sketch.png", "charcoal paper: dense strokes in the middle, light paper at the border", [] { return charcoal("sketch.png", 360, 480, [](double u, double v) { return 1.0 - smoothstep(0.12, 0.5, radius(u, v)); }); }),
        shader("Shader/texture/sketch_black.png", "dark diagonal charcoal strokes inside a light border", [] { return charcoal("sketch_black.png", 480, 360, [](double u, double v) { return 0.85 * (1.0 - smoothstep(0.3, 0.47, std::max(std::abs(u - 0.5), std::abs(v - 0.5)))); }); }),
        shader("Transitions/texture/Evaporate_Painted_Lines_mask.png", "grungy strokes, darkest in a wide middle band, light at top and bottom", [] { return paintedLinesMask(); }),
        shader("Transitions/texture/Evaporate_Ripple_2_mask.png", "terraced grey clouds with a few light patches", [] { return terracedCloudMask(); }),
        shader("Transitions/texture/heart_mask.png", "black heart in the middle, heart-shaped contours fading to white", [] { return shapeMask(heartBoundary, 0.15); }),
        shader("Transitions/texture/Sift_2_mask.png", "halftone dots over a diagonal light band with dark opposite corners", [] { return halftoneMask(); }),
        shader("Transitions/texture/Binary_1_mask.png", "black five-pointed star in the middle, star-shaped contours fading to white", [] { return shapeMask(starBoundary, 0.05); }),
    };
}
