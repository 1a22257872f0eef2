/*
 * Recomputes on the CPU, for one fragment at a time, the colour that each named filter program
 * produces. A Fragment ties the scene to a pixel position and derives from it the normalized
 * coordinates, the input colour, 1-based access to the filter's map pictures and a squared
 * distance from the centre. The helpers above the filter functions combine these samples through
 * curve look-ups, 2D look-ups, colour matrices and blends. filterFormula builds a name-to-formula
 * table once and returns the entry for a program name, wrapping every Fragment-based function so
 * that callers pass only the scene and the position.
 */
#include "FilterReference.h"

#include <QMap>

#include <cmath>

namespace {

using Rgb = std::array<double, 3>;

// Per-pixel view of the scene: x and y are fragment positions in canvas units, so u and v run from
// 0 to 1 across the canvas. It holds a reference, so it must not outlive the scene.
struct Fragment {
    const FilterScene& scene;
    double x;
    double y;

    double u() const { return x / scene.width; }
    double v() const { return y / scene.height; }
    Colour c() const { return scene.input.at(u(), v()); }
    // Map indices are 1-based to match the description's INDEX numbering, so map(1) is maps[0].
    // The index must lie between 1 and maps.size().
    const ShaderTexture& map(int index) const { return scene.maps[index - 1]; }
    Colour mapAtUv(int index) const { return map(index).at(u(), v()); }
    // Squared distance from the canvas centre with both axes stretched to -1..1. It is 0 at the
    // centre, 1 at the middle of each edge and 2 at the corners; for example, u=0.75 and v=0.5
    // give 0.25.
    double d() const
    {
        const double qx = 2.0 * u() - 1.0;
        const double qy = 2.0 * v() - 1.0;
        return qx * qx + qy * qy;
    }
};

Colour rgb(double r, double g, double b, double a = 1.0)
{
    return {r, g, b, a};
}

// Per-channel tone curve. The picture holds three horizontal bands: red reads the band near one
// sixth, green the middle and blue near five sixths, each indexed across by that channel's own
// value. Alpha passes through.
Colour curve(const ShaderTexture& m, const Colour& k)
{
    return rgb(m.at(k.r, 0.16666).r, m.at(k.g, 0.5).g, m.at(k.b, 0.83333).b, k.a);
}

// Single-band variant: all three channels read the middle row, and each takes its own channel of
// the sample.
Colour curveHalf(const ShaderTexture& m, const Colour& k)
{
    return rgb(m.at(k.r, 0.5).r, m.at(k.g, 0.5).g, m.at(k.b, 0.5).b, k.a);
}

// Two-dimensional look-up: for each channel the horizontal coordinate comes from a and the
// vertical one from k. The result keeps k's alpha.
Colour look(const ShaderTexture& m, const Colour& a, const Colour& k)
{
    return rgb(m.at(a.r, k.r).r, m.at(a.g, k.g).g, m.at(a.b, k.b).b, k.a);
}

// Same look-up with one horizontal coordinate shared by all channels, such as a luma or the centre
// distance.
Colour look(const ShaderTexture& m, double a, const Colour& k)
{
    return look(m, rgb(a, a, a), k);
}

double luma(const Colour& k)
{
    // The weights sum to 1, so a grey input returns its own level.
    return 0.3 * k.r + 0.59 * k.g + 0.11 * k.b;
}

// Multiplies the RGB column by a row-major 3x3 matrix and keeps alpha.
Colour multiply(const double (&m)[3][3], const Colour& k)
{
    return rgb(m[0][0] * k.r + m[0][1] * k.g + m[0][2] * k.b, m[1][0] * k.r + m[1][1] * k.g + m[1][2] * k.b,
               m[2][0] * k.r + m[2][1] * k.g + m[2][2] * k.b, k.a);
}

double overlay(double a, double b)
{
    // Multiply below half, screen above. For example, a=0.25 and b=0.8 give 0.4, while a=0.75 and
    // b=0.8 give 0.9. At a=0.5 both branches give b, so the function is continuous.
    return a < 0.5 ? 2.0 * a * b : 1.0 - 2.0 * (1.0 - a) * (1.0 - b);
}

Colour overlay(const Colour& a, const Colour& b)
{
    // Alpha comes from the first argument.
    return rgb(overlay(a.r, b.r), overlay(a.g, b.g), overlay(a.b, b.b), a.a);
}

Colour opaque(const Colour& k)
{
    return k.withAlpha(1.0);
}

// Colour matrices, each applied through multiply by the filter function of the same name.
const double kValencia[3][3] = {{1.1402, -0.1174, -0.0228}, {-0.0598, 1.0826, -0.0228}, {-0.061, -0.1186, 1.1772}};
const double kBrannan[3][3] = {{1.10515, -0.08805, -0.0171}, {-0.04485, 1.06195, -0.0171}, {-0.046, -0.0892, 1.1329}};
const double kEarlybird[3][3] = {{1.2103, -0.1761, -0.0342}, {-0.0897, 1.1239, -0.0342}, {-0.091, -0.1774, 1.2658}};

// --- Tone and look-up filters

Colour hudsonChain(const Fragment& f)
{
    // map(1), sampled at the pixel's own position, supplies per-channel horizontal coordinates
    // into map(2), while the input colour chooses the rows. map(3) then curves the result. Alpha
    // stays the input's, because look and curve carry it through.
    Colour t = look(f.map(2), f.mapAtUv(1), f.c());
    return curve(f.map(3), t);
}

Colour valencia(const Fragment& f)
{
    // The curve comes first, then the matrix. The final look-up uses the matrix result's luma as
    // the horizontal coordinate for every channel and its channels as rows; alpha is then forced
    // to 1.
    Colour t = multiply(kValencia, curve(f.map(1), f.c()));
    return opaque(look(f.map(2), luma(t), t));
}

Colour brannan(const Fragment& f)
{
    const Colour c = f.c();
    Colour t = multiply(kBrannan, curveHalf(f.map(1), c));
    // The weight rises with distance from the centre. At d=0 the result is map(2)'s curve of t;
    // from d=1 outwards it is t itself.
    t = mix(curveHalf(f.map(2), t), t, smoothstep(0.0, 1.0, f.d()));
    t = curveHalf(f.map(3), t);
    // The luma picks a colour from map(4)'s middle row, which is then averaged half and half with
    // t.
    const Colour lumaColour = f.map(4).at(luma(t), 0.5);
    t = mix(lumaColour, t, 0.5);
    // After the five curve steps, alpha is restored from the input.
    return curveHalf(f.map(5), t).withAlpha(c.a);
}

Colour earlybird(const Fragment& f)
{
    Colour t = curveHalf(f.map(1), f.c());
    // The luma of the curved colour selects a colour from map(2), which is blended 50/50 with t
    // before the matrix.
    const Colour r = f.map(2).at(luma(t), 0.5);
    t = multiply(kEarlybird, mix(t, r, 0.5));
    t = look(f.map(3), f.d(), t);
    // The edge weight d^1.35/1.65 reaches 1.25 at about d=1.71. From there out to the corners
    // (d=2) t is kept unchanged, while at the centre (d=0) the result is map(4)'s curve.
    const double e = smoothstep(0.0, 1.25, std::pow(f.d(), 1.35) / 1.65);
    t = mix(curve(f.map(4), t), t, e);
    return opaque(curve(f.map(5), t));
}

Colour hefe(const Fragment& f)
{
    // Per-channel product with map(1) at the pixel, then a curve through map(2). The last look-up
    // takes its horizontal coordinates from map(5) at the same position.
    Colour t = f.c() * f.mapAtUv(1);
    t = curve(f.map(2), t);
    return opaque(look(f.map(4), f.mapAtUv(5), t));
}

Colour sutro(const Fragment& f)
{
    Colour t = look(f.map(1), f.d(), f.c());
    // Desaturation target: a grey at the luma minus 0.03058, with red raised by 0.1019, mixed in
    // at 32%.
    const double m = luma(t) - 0.03058;
    t = mix(t, rgb(0.1019 + m, m, m), 0.32);
    // map(2) at the pixel supplies the look-up coordinates into map(3). The result is then
    // multiplied per channel by map(4) at the pixel.
    t = look(f.map(3), f.mapAtUv(2), t);
    t = t * f.mapAtUv(4);
    return opaque(curve(f.map(5), t));
}

Colour toaster(const Fragment& f)
{
    const Colour c = f.c();
    // Curve through map(3), then a distance look-up in map(4) and a curve through map(5). Alpha
    // then goes back to the input's.
    Colour t = curve(f.map(3), c);
    t = look(f.map(4), f.d(), t);
    return curve(f.map(5), t).withAlpha(c.a);
}

Colour vintage(const Fragment& f)
{
    const Colour c = f.c();
    // mx, mn and md are the largest, smallest and median channels. For example, (0.8, 0.3, 0.5)
    // gives md = max(0.3, min(0.8, 0.5)) = 0.5.
    const double mx = std::max({c.r, c.g, c.b});
    const double mn = std::min({c.r, c.g, c.b});
    const double md = std::max(std::min(c.r, c.g), std::min(std::max(c.r, c.g), c.b));
    // Each adjustment below is capped by the complementary (1 - channel) amount and by a fixed
    // limit, then scaled by a spread l. The adjustments are added to the colour.
    const Rgb cmy{1.0 - c.r, 1.0 - c.g, 1.0 - c.b};
    Rgb reds{}, blues{}, tones{};
    // Red-dominant pixels: the weight is how far red stands above the median.
    if (mx == c.r) {
        const double l = mx - md;
        reds = {std::min(cmy[0], 0.38) * l, -std::min(cmy[1], 0.1) * l, std::min(cmy[2], 0.2) * l};
    }
    // Pixels whose blue is smallest: the weight is how far the median stands above blue.
    if (mn == c.b) {
        const double l = md - mn;
        blues = {std::min(cmy[0], 0.28) * l, -std::min(cmy[1], 0.05) * l, -std::min(cmy[0], 0.25) * l};
    }
    // The two tone cases exclude each other, because mn never exceeds mx. Pixels with mx at or
    // above 0.5 and mn at or below 0.5 get no tone shift. For dark pixels the weight is 1 - mx -
    // mn.
    if (mx < 0.5) {
        const double l = 1.0 - mx - mn;
        tones = {std::min(cmy[0], 0.06) * l, -std::min(cmy[1], 0.07) * l, std::min(cmy[0], 0.09) * l};
    }
    // For light pixels the weight is mx + mn - 1, which is positive since mn > 0.5.
    if (mn > 0.5) {
        const double l = mx + mn - 1.0;
        tones = {-std::min(cmy[0], 0.02) * l, std::min(cmy[1], 0.03) * l, std::min(cmy[0], 0.03) * l};
    }
    // Each channel is clamped to 0..1 before the curve, because the sums can leave that range.
    const Colour k = rgb(clamp01(c.r + reds[0] + blues[0] + tones[0]), clamp01(c.g + reds[1] + blues[1] + tones[1]),
                         clamp01(c.b + reds[2] + blues[2] + tones[2]));
    // rgb sets alpha to 1, so the input alpha is applied again here.
    return curve(f.map(1), k).withAlpha(c.a);
}

Colour fuzzy(const Fragment& f)
{
    const Colour c = f.c();
    // The same map(1) curve is applied twice, with an overlay of the curved colour over the
    // original in between.
    Colour t = curve(f.map(1), c);
    t = overlay(t, c);
    return curve(f.map(1), t).withAlpha(c.a);
}

Colour brightLights(const Fragment& f)
{
    const Colour c = f.c();
    // Works on a 0..255 scale. For each channel, l = (92*|k - pivot| + 163*k)/256; for example,
    // red at 255 gives (92*120 + 163*255)/256 ≈ 205.5.
    const Rgb k{c.r * 255.0, c.g * 255.0, c.b * 255.0};
    const Rgb pivot{135.0, 39.0, 17.0};
    Rgb l{};
    for (int i = 0; i < 3; ++i)
        l[i] = (92.0 * std::abs(k[i] - pivot[i]) + 163.0 * k[i]) / 256.0;
    // The grey weights 76, 150 and 29 sum to 255. Adding 255 before dividing by 256 lifts the
    // result by just under one step.
    const double g = (29.0 * l[2] + 150.0 * l[1] + 76.0 * l[0] + 255.0) / 256.0;
    const double rows[3] = {0.1666, 0.5, 0.8333};
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        // The grey selects a column of map(1), and each channel reads its own band. This gives a
        // level b in 0..256, which becomes a blend level of 64..192.
        const Colour tune = f.map(1).at(g / 256.0, rows[i]);
        const double b = 256.0 * (i == 0 ? tune.r : i == 1 ? tune.g : tune.b);
        const double blend = b / 2.0 + 64.0;
        // Overlay of blend with l around the 128 midpoint. Both branches give exactly blend at l =
        // 127.5.
        const double z = l[i] < 128.0 ? 2.0 * blend * l[i] / 255.0
                                      : 255.0 - 2.0 * (255.0 - blend) * (255.0 - l[i]) / 255.0;
        // Each channel's final value is the red of map(2)'s lower band at z.
        out[i] = f.map(2).at(z / 256.0, 0.1666).r;
    }
    return rgb(out[0], out[1], out[2], c.a);
}

Colour aegean(const Fragment& f)
{
    const Colour c = f.c();
    // The picture area is scaled about the centre, horizontally by 1.2 through fx and vertically
    // by fy = width/height. px and py are 0.5 at the canvas centre, and r is the distance from
    // that point in the scaled space.
    const double fx = 1.0 / 1.2;
    const double fy = f.scene.width / f.scene.height;
    const double px = (f.u() - (1.0 - fx) / 2.0) / fx;
    const double py = (f.v() - (1.0 - fy) / 2.0) / fy;
    const double r = std::hypot(px - 0.5, py - 0.5);
    Colour k = c;
    // Beyond radius 0.45 the colour darkens smoothly, down to 40% of itself at 0.7071 and beyond.
    // Inside that radius a lift is added: 0.1 at the centre, fading to 0 at 0.45, capped at 1.
    if (r >= 0.45) {
        k = k * (1.0 - 0.6 * smoothstep(0.45, 0.7071, r));
    } else {
        const double lift = 0.1 * (1.0 - smoothstep(0.0, 0.45, r));
        k = rgb(std::min(k.r + lift, 1.0), std::min(k.g + lift, 1.0), std::min(k.b + lift, 1.0));
    }
    k = curve(f.map(1), k);
    // Red and green are pulled 10% toward 1, so 0.5 becomes 0.55; blue keeps the curved value.
    return rgb(1.0 - (1.0 - k.r) * 0.9, 1.0 - (1.0 - k.g) * 0.9, k.b, c.a);
}

// Builds a formula that curves the input through map(1) and then optionally overlays and/or
// multiplies in map(2), sampled at the pixel. A negative blend skips the final mix; opaqueResult
// chooses alpha 1 or the input alpha.
FilterFormula tune(bool withOverlay, bool withMultiply, double blend, bool opaqueResult)
{
    // The four settings are captured by value, so the returned function stays valid after tune
    // returns.
    return [=](const FilterScene& scene, double x, double y) {
        const Fragment f{scene, x, y};
        const Colour c = f.c();
        const Colour curved = curve(f.map(1), c);
        const Colour circle = f.mapAtUv(2);
        Colour t = curved;
        if (withOverlay)
            t = overlay(t, circle);
        if (withMultiply)
            t = t * circle;
        // For example, blend 0.6 keeps 40% of the plain curve and 60% of the combined result.
        if (blend >= 0.0)
            t = mix(curved, t, blend);
        return t.withAlpha(opaqueResult ? 1.0 : c.a);
    };
}

// --- Spatial filters

Colour aibao(const Fragment& f)
{
    const Colour c = f.c();
    // Decodes sRGB to linear light and scales it to 0..100 for the XYZ step.
    auto linear = [](double v) { return v > 0.04045 ? std::pow((v + 0.055) / 1.055, 2.4) : v / 12.92; };
    const double r = linear(c.r) * 100.0, g = linear(c.g) * 100.0, b = linear(c.b) * 100.0;
    // Converts linear RGB to CIE XYZ, dividing each component by the D65 white point so that white
    // maps to 1.
    const double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 95.047;
    const double Y = (0.2126 * r + 0.7152 * g + 0.0722 * b) / 100.0;
    const double Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 108.883;
    // CIE Lab transfer function, with its linear segment below 0.008856.
    auto labF = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    double L = 116.0 * labF(Y) - 16.0;
    const double A = 500.0 * (labF(X) - labF(Y));
    const double B = 200.0 * (labF(Y) - labF(Z));
    // Only lightness is reshaped; A and B carry through unchanged. L below 10 becomes 0, L = 15
    // maps to 0 and L = 100 stays 100.
    L = L < 10.0 ? 0.0 : 100.0 * (1.0 - std::pow(std::max(1.0 - (L - 15.0) / 85.0, 0.0), 1.36));
    auto inverse = [](double fv) {
        const double cube = fv * fv * fv;
        return cube > 0.008856 ? cube : (fv - 16.0 / 116.0) / 7.787;
    };
    // Converts Lab back to XYZ with the same white point, then to linear RGB and sRGB encoding,
    // clamping each channel to 0..1.
    const double fy = (L + 16.0) / 116.0;
    const double x = inverse(A / 500.0 + fy) * 0.95047;
    const double y = inverse(fy) * 1.0;
    const double z = inverse(fy - B / 200.0) * 1.08883;
    auto encode = [](double v) { return v > 0.0031308 ? 1.055 * std::pow(v, 1.0 / 2.4) - 0.055 : 12.92 * v; };
    return rgb(clamp01(encode(3.2406 * x - 1.5372 * y - 0.4986 * z)),
               clamp01(encode(-0.9689 * x + 1.8758 * y + 0.0415 * z)),
               clamp01(encode(0.0557 * x - 0.2040 * y + 1.0570 * z)), c.a);
}

// HSV to RGB with hue in degrees. A saturation near 0 returns a grey at the value level.
Colour hsv(double hue, double s, double v)
{
    if (s <= 0.00001)
        return rgb(v, v, v);
    const double h = hue / 60.0;
    // The sector (0..5) decides which channel sits at v and which at p, q or t. Any hue at or
    // above 300 falls through to the last branch.
    const double sector = std::floor(h);
    const double fr = h - sector;
    const double p = v * (1.0 - s), q = v * (1.0 - s * fr), t = v * (1.0 - s * (1.0 - fr));
    if (sector < 1.0)
        return rgb(v, t, p);
    if (sector < 2.0)
        return rgb(q, v, p);
    if (sector < 3.0)
        return rgb(p, v, t);
    if (sector < 4.0)
        return rgb(p, q, v);
    if (sector < 5.0)
        return rgb(t, p, v);
    return rgb(v, p, q);
}

Colour rainbow1(const Fragment& f)
{
    const Colour c = f.c();
    const double mx = std::max({c.r, c.g, c.b});
    const double mn = std::min({c.r, c.g, c.b});
    // Hue comes from brightness, so a max channel of 0.5 gives hue 180. Saturation is the usual
    // (max - min)/max, and 0 for black.
    return hsv(360.0 * mx, mx > 0.0 ? (mx - mn) / mx : 0.0, mx).withAlpha(c.a);
}

Colour rainbow2(const Fragment& f)
{
    const Colour c = f.c();
    const double mx = std::max({c.r, c.g, c.b});
    // Hue runs from 120 for black down to 30 at full brightness, with full saturation and value
    // mx.
    return hsv(30.0 + (1.0 - mx) * 90.0, 1.0, mx).withAlpha(c.a);
}

// Sample i of the 3x3 neighbourhood: row i div 3, column i mod 3, one pixel apart.
Colour neighbour(const Fragment& f, int i)
{
    // i = 4 is the fragment itself, i = 0 lies at (-1, -1) and i = 8 at (+1, +1). Offsets are
    // converted to u and v through the scene's width and height.
    return f.scene.input.at(f.u() + (i % 3 - 1) / f.scene.width, f.v() + (i / 3 - 1) / f.scene.height);
}

double sketchGrey(const Colour& k)
{
    // Red is weighted 0.114 and blue 0.299, the reverse of rec601 below.
    return 0.114 * k.r + 0.587 * k.g + 0.299 * k.b;
}

Colour sharp(const Fragment& f)
{
    Colour s;
    // The kernel is 9 at the centre and -1 at the eight neighbours and sums to 1, so flat regions
    // keep their colour before the tone curve. Alpha goes through the same kernel.
    for (int i = 0; i < 9; ++i)
        s = i == 4 ? s + neighbour(f, i) * 9.0 : s - neighbour(f, i);
    // tone(0) ≈ 0.080 and tone(1) ≈ 0.902.
    auto tone = [](double v) { return 0.627 * std::exp(0.3634 * v) - 0.5467 * std::exp(-10.891 * v); };
    return rgb(tone(s.r), tone(s.g), tone(s.b), s.a);
}

Colour wash(const Fragment& f)
{
    Colour s[9];
    for (int i = 0; i < 9; ++i)
        s[i] = neighbour(f, i);
    // Sobel gradients: gx is the right column minus the left, and gy the lower row minus the
    // upper, with the middle samples weighted 2.
    const Colour gx = s[2] + s[5] * 2.0 + s[8] - s[0] - s[3] * 2.0 - s[6];
    const Colour gy = s[6] + s[7] * 2.0 + s[8] - s[0] - s[1] * 2.0 - s[2];
    const Colour e = rgb(std::hypot(gx.r, gy.r), std::hypot(gx.g, gy.g), std::hypot(gx.b, gy.b));
    // Flat areas give e = 0 and grey = 1, so the output is twice the input colour and is not
    // clamped here.
    const double grey = 1.0 - sketchGrey(e);
    const Colour c = f.c();
    return rgb(2.0 * grey * c.r, 2.0 * grey * c.g, 2.0 * grey * c.b, c.a);
}

Colour classic(const Fragment& f)
{
    double mx = 0.0;
    // mx is the brightest grey in the 3x3 neighbourhood, centre included.
    for (int i = 0; i < 9; ++i)
        mx = std::max(mx, sketchGrey(neighbour(f, i)));
    const double a = sketchGrey(neighbour(f, 4));
    const Colour paper = f.mapAtUv(1);
    // Soft-light style blend of paper channel b with the centre grey a: a = 1 returns 1 and a = 0
    // returns 0. The result is then divided by mx, with alpha 1.
    auto soft = [a](double b) { return 2.0 * a * b + a * a - 2.0 * a * a * b; };
    return rgb(soft(paper.r) / mx, soft(paper.g) / mx, soft(paper.b) / mx);
}

Colour canvas(const Fragment& f)
{
    // m is half the longer canvas side. The inner and outer radii are 15% and 70.5% of it,
    // measured in pixels.
    const double m = std::max(f.scene.width, f.scene.height) / 2.0;
    const double inner = 0.15 * m;
    const double outer = 0.705 * m;
    const double d = std::hypot((f.u() - 0.5) * f.scene.width, (f.v() - 0.5) * f.scene.height);
    // k is 1 at the inner radius and 0 at the outer radius and beyond; inside the inner radius it
    // rises above 1.
    const double k = d > outer ? 0.0 : (outer - d) / (outer - inner);
    const double grey = sketchGrey(f.c());
    const Colour paper = f.mapAtUv(1);
    // Opaque screen of the grey over the paper colour.
    const Colour base = rgb(1.0 - (1.0 - grey) * (1.0 - paper.r), 1.0 - (1.0 - grey) * (1.0 - paper.g),
                            1.0 - (1.0 - grey) * (1.0 - paper.b), 1.0);
    // At and beyond the outer radius the result is the paper alone.
    return mix(base, paper, 1.0 - k);
}

Colour textile(const Fragment& f)
{
    const Colour c = f.c();
    // The colour is brightened by 1/0.7137, so 0.5 becomes about 0.70, and is not clamped before
    // the screen.
    const Colour base = rgb(c.r / 0.7137, c.g / 0.7137, c.b / 0.7137, c.a / 0.000001);
    const Colour strokes = f.mapAtUv(1) * 0.5;
    // Screen blend with map(1) at half strength.
    auto screen = [](double a, double b) { return 1.0 - (1.0 - a) * (1.0 - b); };
    return rgb(screen(base.r, strokes.r), screen(base.g, strokes.g), screen(base.b, strokes.b),
               screen(base.a, strokes.a));
}

// The video editor's presets.
double rec601(const Colour& k)
{
    // Rec. 601 luma weights.
    return 0.299 * k.r + 0.587 * k.g + 0.114 * k.b;
}

Colour blackWhite(const Fragment& f)
{
    const Colour c = f.c();
    const double g = rec601(c);
    return rgb(g, g, g, c.a);
}

Colour glow(const Fragment& f)
{
    Colour blur;
    // Nine samples on a 3x3 grid four pixels apart, averaged.
    for (int i = 0; i < 9; ++i)
        blur = blur + f.scene.input.at(f.u() + 4.0 * (i % 3 - 1) / f.scene.width,
                                       f.v() + 4.0 * (i / 3 - 1) / f.scene.height);
    blur = blur * (1.0 / 9.0);
    const Colour c = f.c();
    // Screen with the blur squared and scaled by 0.8. For example, c = 0.5 and blur 1 give 1 -
    // 0.5*0.2 = 0.9.
    auto screen = [](double a, double b) { return 1.0 - (1.0 - a) * (1.0 - 0.8 * b * b); };
    return rgb(screen(c.r, blur.r), screen(c.g, blur.g), screen(c.b, blur.b), c.a);
}

Colour motionBlur(const Fragment& f)
{
    Colour sum;
    // Nine horizontal samples two pixels apart, from -8 to +8, averaged equally; alpha is averaged
    // too.
    for (int k = -4; k <= 4; ++k)
        sum = sum + f.scene.input.at(f.u() + 2.0 * k / f.scene.width, f.v());
    return sum * (1.0 / 9.0);
}

Colour haze(const Fragment& f)
{
    const Colour c = f.c();
    // Keeps 60% of the input and adds 40% of a fixed pale colour, so black becomes (0.328, 0.344,
    // 0.36).
    return rgb(c.r * 0.6 + 0.82 * 0.4, c.g * 0.6 + 0.86 * 0.4, c.b * 0.6 + 0.90 * 0.4, c.a);
}

Colour embossment(const Fragment& f)
{
    // The Rec. 601 luma difference between the (+1, +1) and (-1, -1) neighbours is amplified 1.5
    // times around mid-grey and clamped.
    const double g = clamp01(0.5 + 1.5 * (rec601(neighbour(f, 8)) - rec601(neighbour(f, 0))));
    return rgb(g, g, g, f.c().a);
}

Colour pencil(const Fragment& f)
{
    double mx = 0.0;
    for (int i = 0; i < 9; ++i)
        mx = std::max(mx, sketchGrey(neighbour(f, i)));
    // Since mx includes the centre, g stays within 0..1; the output is opaque.
    const double g = sketchGrey(neighbour(f, 4)) / mx;
    return rgb(g, g, g, 1.0);
}

Colour colorSketch(const Fragment& f)
{
    const double px = 1.0 / f.scene.width;
    const double py = 1.0 / f.scene.height;
    // The reference sample m lies one pixel to the right. The loops cover columns 0..2 pixels and
    // rows -1..1 around it, skipping m itself.
    const Colour m = f.scene.input.at(f.u() + px, f.v());
    Rgb e{};
    for (int column = 0; column < 3; ++column)
        for (int row = -1; row <= 1; ++row) {
            if (column == 1 && row == 0)
                continue;
            const Colour n = f.scene.input.at(f.u() + column * px, f.v() + row * py);
            // For each channel, e keeps the largest amount by which a neighbour is brighter than
            // m.
            e = {std::max(e[0], clamp01(n.r - m.r)), std::max(e[1], clamp01(n.g - m.g)),
                 std::max(e[2], clamp01(n.b - m.b))};
        }
    auto pencil = [](double mv, double ev) {
        const double x = std::sqrt(255.0 * mv) + 1.0;
        // With no brighter neighbour (ev = 0) the value moves 70% of the way to 1, so mv = 0.5
        // gives 0.85. A larger ev keeps the value closer to mv.
        return mv + (1.0 - mv) * 1.4 * x / (2.0 * x + 255.0 * ev);
    };
    return rgb(pencil(m.r, e[0]), pencil(m.g, e[1]), pencil(m.b, e[2]), f.c().a);
}

Colour shadow(const Fragment& f)
{
    auto grey = [&](double dx, double dy) {
        // Offsets are in pixels on x and y, and coordinates are clamped to the canvas. The grey is
        // (r + 2g + b)/4 on a 0..255 scale.
        const Colour k = f.scene.input.at(clamp01((f.x + dx) / f.scene.width), clamp01((f.y + dy) / f.scene.height));
        return (k.b * 255.0 + 2.0 * k.g * 255.0 + k.r * 255.0) / 4.0;
    };
    const double g0 = grey(0.0, 0.0);
    double mx = 0.0;
    for (int column = 0; column < 3; ++column)
        for (int row = -1; row <= 1; ++row)
            mx = std::max(mx, grey(column, row));
    // Example with g0 = mx = 100: t = 25600/108 ≈ 237.0, and the second branch then gives 255 -
    // 18*155/128 ≈ 233.2.
    const double t = std::min(g0 * 256.0 / (mx + 8.0), 255.0);
    const double g = t < 128.0 ? t * g0 / 128.0 : 255.0 - (255.0 - t) * (255.0 - g0) / 128.0;
    return rgb(g / 255.0, g / 255.0, g / 255.0);
}

Colour oldPhoto(const Fragment& f)
{
    // Grid offsets are -3, -1 and +1 pixels, so s[4] is the sample at (-1, -1) rather than at the
    // fragment.
    const double pixels[3] = {-3.0, -1.0, 1.0};
    Colour s[9];
    for (int i = 0; i < 9; ++i)
        s[i] = f.scene.input.at(f.u() + pixels[i % 3] / f.scene.width, f.v() + pixels[i / 3] / f.scene.height);
    // The weights (16 for corners, 26 for edges, 41 for s[4]) add up to 209, so the blur keeps the
    // level of a flat area.
    const Colour blur = ((s[0] + s[2] + s[6] + s[8]) * 16.0 + (s[1] + s[3] + s[5] + s[7]) * 26.0 + s[4] * 41.0) * (1.0 / 209.0);
    // The grey of s[4] is clamped to 50..200 on the 0..255 scale, then mapped to 0..1 as level.
    const double g = std::clamp(0.299 * s[4].r + 0.587 * s[4].g + 0.114 * s[4].b, 50.0 / 255.0, 200.0 / 255.0);
    const double level = (g - 50.0 / 255.0) / (150.0 / 255.0);
    const Colour result = rgb((blur.r + level) / 2.0, (blur.g + level) / 2.0, (blur.b + level) / 2.0, s[4].a);
    const Colour frame = f.mapAtUv(1);
    // map(1) at the pixel is laid over the result by its own alpha.
    return mix(result, frame, frame.a);
}

Colour chromatic(const Fragment& f)
{
    const double T = f.scene.time;
    // The first factor lies in 0..1 and the other three in 0.5..1.5, so the product is at most
    // 3.375. After cubing and scaling by 0.05, amount stays below about 1.92.
    double amount = (1.0 + std::sin(6.0 * T)) / 2.0 * (1.0 + 0.5 * std::sin(16.0 * T)) * (1.0 + 0.5 * std::sin(19.0 * T))
                    * (1.0 + 0.5 * std::sin(27.0 * T));
    amount = amount * amount * amount * 0.05;
    const Colour c = f.c();
    const double red = f.scene.input.at(f.u() + amount, f.v()).r;
    const double blue = f.scene.input.at(f.u() - amount, f.v()).b;
    // Red is sampled amount to the right in u and blue amount to the left, and all three channels
    // are dimmed by half of amount.
    const double k = 1.0 - amount / 2.0;
    return rgb(red * k, c.g * k, blue * k, c.a);
}

Colour ribbon(const Fragment& f)
{
    // A wave along y with an amplitude of 30 pixels, covering about 1.025 periods across the
    // width.
    const double frequency = (0.41 / 0.2) * 3.1415926 / f.scene.width;
    const double y = f.y + 0.3 * 100.0 * std::sin(frequency * f.x);
    // Rows that land outside the canvas become opaque black.
    if (y < 0.0 || y >= f.scene.height)
        return rgb(0.0, 0.0, 0.0);
    return f.scene.input.at(clamp01(f.x / f.scene.width), clamp01(y / f.scene.height));
}

} // namespace

FilterFormula filterFormula(const QString& program)
{
    // A function-local static, built once on the first call and only read afterwards.
    static const QMap<QString, FilterFormula> formulas = [] {
        QMap<QString, FilterFormula> all;
        // Wraps a Fragment-based function into a FilterFormula. The captureless lambdas below
        // convert to this function pointer type.
        auto add = [&all](const char* name, Colour (*formula)(const Fragment&)) {
            all.insert(QString::fromLatin1(name),
                       [formula](const FilterScene& scene, double x, double y) { return formula(Fragment{scene, x, y}); });
        };
        add("1977", [](const Fragment& f) { return curve(f.map(1), f.c()); });
        add("Nashville", [](const Fragment& f) { return opaque(curve(f.map(1), f.c())); });
        add("LordKelvin", [](const Fragment& f) { return opaque(curveHalf(f.map(1), f.c())); });
        add("InkWell", [](const Fragment& f) {
            const Colour c = f.c();
            const double level = f.map(1).at(0.3 * c.r + 0.6 * c.g + 0.1 * c.b, 0.16666).r;
            return rgb(level, level, level, c.a);
        });
        add("Lomo", [](const Fragment& f) { return look(f.map(2), f.d(), curve(f.map(1), f.c())); });
        add("Walden", [](const Fragment& f) { return opaque(look(f.map(2), f.d(), curve(f.map(1), f.c()))); });
        add("XproII", [](const Fragment& f) {
            return opaque(curve(f.map(1), look(f.map(2), f.d(), curve(f.map(1), f.c()))));
        });
        add("Hudson", [](const Fragment& f) { return hudsonChain(f).withAlpha(f.c().a); });
        add("Sierra", [](const Fragment& f) { return opaque(hudsonChain(f)); });
        add("Sunrise", [](const Fragment& f) { return opaque(hudsonChain(f)); });
        add("Amaro", [](const Fragment& f) { return opaque(hudsonChain(f)); });
        add("Valencia", valencia);
        add("Brannan", brannan);
        add("Earlybird", earlybird);
        add("Hefe", hefe);
        add("Sutro", sutro);
        add("Toaster", toaster);
        add("Vintage", vintage);
        add("FuzzyImg", fuzzy);
        add("BrightLights", brightLights);
        add("Aegean", aegean);
        // tune already returns FilterFormulas, so these entries are inserted directly.
        all.insert(QStringLiteral("Flushed"), tune(true, false, 0.5, false));
        all.insert(QStringLiteral("Vivid"), tune(true, false, 0.5, false));
        all.insert(QStringLiteral("Metropolis"), tune(true, false, -1.0, false));
        all.insert(QStringLiteral("September"), tune(true, false, -1.0, false));
        all.insert(QStringLiteral("SunSet"), tune(false, true, 0.6, true));
        add("Aibao", aibao);
        add("Rainbow1", rainbow1);
        add("Rainbow2", rainbow2);
        add("Sharp", sharp);
        add("Wash", wash);
        add("Classic", classic);
        add("Canvas", canvas);
        add("Textile", textile);
        add("ColorSketch", colorSketch);
        add("Shadow", shadow);
        add("WS_OLD_PHOTO", oldPhoto);
        add("ChromaticAberration", chromatic);
        add("Ribbon", ribbon);
        add("BlackWhite", blackWhite);
        add("Glow", glow);
        add("MotionBlur", motionBlur);
        add("Haze", haze);
        add("Embossment", embossment);
        add("Sketch", pencil);
        return all;
    }();
    // An unknown program name yields a default-constructed, empty FilterFormula.
    return formulas.value(program);
}
