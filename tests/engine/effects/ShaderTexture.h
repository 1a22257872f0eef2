#pragma once

#include <QImage>
#include <QVector>

#include <algorithm>

// A colour in 0..1 as the effect programs compute with it.
struct Colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;

    Colour operator+(const Colour& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Colour operator-(const Colour& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Colour operator*(const Colour& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Colour operator*(double k) const { return {r * k, g * k, b * k, a * k}; }
    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

inline Colour mix(const Colour& x, const Colour& y, double t)
{
    return x * (1.0 - t) + y * t;
}

inline double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

inline double smoothstep(double edge0, double edge1, double x)
{
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

// A picture sampled the way GL samples the engine's textures, clamped to the edge. A pool picture
// (a composed frame) lives in a framebuffer texture: row 0 at the bottom of the picture, nearest
// texel. A fixed picture of a description is uploaded top row first and filtered linearly.
class ShaderTexture
{
public:
    enum class Rows { Pool, TopFirst };

    ShaderTexture() = default;
    ShaderTexture(const QImage& image, Rows rows);

    Colour at(double s, double t) const;
    // Texel (i, j) of the texture's own rows, without filtering.
    Colour texel(int i, int j) const;
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    bool m_nearest = false;
    QVector<Colour> m_texels; // texture row order
    int m_width = 0;
    int m_height = 0;
};
