// A grey shadow sketch in 0..255 units: the grey level relative to its brightest neighbour,
// then a soft-light style curve.
uniform sampler2D mSample0;
uniform vec2 u_resolution;
varying vec2 textureCoord;

vec2 correctCoord(vec2 q)
{
    return clamp(q, 0.0, 1.0);
}

float grey(vec2 q)
{
    vec3 c = texture2D(mSample0, q).rgb * 255.0;
    return (c.b + 2.0 * c.g + c.r) / 4.0;
}

void main()
{
    vec2 size = u_resolution;
    vec2 p = gl_FragCoord.xy;
    float g0 = grey(correctCoord(p / size));
    float mx = 0.0;
    for (int column = 0; column < 3; ++column) {
        for (int row = -1; row <= 1; ++row) {
            vec2 q = (p + vec2(float(column), float(row))) / size;
            mx = max(mx, grey(row >= 0 ? correctCoord(q) : q));
        }
    }
    float t = min(g0 * 256.0 / (mx + 8.0), 255.0);
    float g = t < 128.0 ? t * g0 / 128.0 : 255.0 - (255.0 - t) * (255.0 - g0) / 128.0;
    gl_FragColor = vec4(vec3(g / 255.0), 1.0);
}
