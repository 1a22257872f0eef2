/*
 * Turns a QImage into a grid of RGBA doubles in 0..1 and samples it the way a GPU texture is
 * sampled. In Pool mode the rows are flipped so that row 0 is the picture's bottom, and sampling
 * takes the nearest texel. Otherwise sampling is bilinear between texel centres, and indices clamp
 * at the edges.
 */
#include "ShaderTexture.h"

#include <cmath>

ShaderTexture::ShaderTexture(const QImage& image, Rows rows)
    : m_nearest(rows == Rows::Pool)
    , m_width(image.width())
    , m_height(image.height())
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    m_texels.reserve(m_width * m_height);
    for (int j = 0; j < m_height; ++j) {
        // In Pool mode the bottom scan line is stored first.
        const uchar* line = rgba.constScanLine(rows == Rows::Pool ? m_height - 1 - j : j);
        for (int i = 0; i < m_width; ++i)
            m_texels.append({line[4 * i] / 255.0, line[4 * i + 1] / 255.0, line[4 * i + 2] / 255.0,
                             line[4 * i + 3] / 255.0});
    }
}

Colour ShaderTexture::texel(int i, int j) const
{
    i = std::clamp(i, 0, m_width - 1);
    j = std::clamp(j, 0, m_height - 1);
    return m_texels[j * m_width + i];
}

Colour ShaderTexture::at(double s, double t) const
{
    if (m_nearest)
        return texel(static_cast<int>(std::floor(s * m_width)), static_cast<int>(std::floor(t * m_height)));
    // Shifting by half a texel puts integer positions at texel centres. For example, s = 0 on a
    // width of 4 gives i = -1 and fx = 0.5, and both texels clamp to texel 0.
    const double x = s * m_width - 0.5;
    const double y = t * m_height - 0.5;
    const int i = static_cast<int>(std::floor(x));
    const int j = static_cast<int>(std::floor(y));
    const double fx = x - i;
    const double fy = y - j;
    const Colour bottom = mix(texel(i, j), texel(i + 1, j), fx);
    const Colour top = mix(texel(i, j + 1), texel(i + 1, j + 1), fx);
    return mix(bottom, top, fy);
}
