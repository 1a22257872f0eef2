// Paints the hue by brightness through the whole colour circle, keeping saturation and value.
uniform sampler2D mSample0;
varying vec2 textureCoord;

// Largest channel, and its spread as saturation; a black pixel counts as grey (saturation 0).
vec2 saturationValue(vec3 c)
{
    float largest = max(max(c.r, c.g), c.b);
    float smallest = min(min(c.r, c.g), c.b);
    return vec2(largest > 0.0 ? (largest - smallest) / largest : 0.0, largest);
}

vec3 hsvToRgb(float hue, float s, float v)
{
    if (s <= 0.00001)
        return vec3(v);
    float h = hue / 60.0;
    float sector = floor(h);
    float f = h - sector;
    float p = v * (1.0 - s);
    float q = v * (1.0 - s * f);
    float t = v * (1.0 - s * (1.0 - f));
    if (sector < 1.0)
        return vec3(v, t, p);
    if (sector < 2.0)
        return vec3(q, v, p);
    if (sector < 3.0)
        return vec3(p, v, t);
    if (sector < 4.0)
        return vec3(p, q, v);
    if (sector < 5.0)
        return vec3(t, p, v);
    return vec3(v, p, q);
}

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec2 sv = saturationValue(c.rgb);
    gl_FragColor = vec4(hsvToRgb(360.0 * sv.y, sv.x, sv.y), c.a);
}
