// A reader's picture attributes: rotation and mirroring, transparency, colour temperature,
// tint, exposure, brightness, contrast, vibrance and saturation, applied in that order. Every
// step is skipped at its neutral value, so the defaults return the input unchanged.
uniform sampler2D mSample0;
uniform float u_angle;
uniform int u_hflip;
uniform int u_vflip;
uniform float u_transparence;
uniform int u_temperature;
uniform float u_tint;
uniform float u_exposure;
uniform float u_brightness;
uniform float u_contrast;
uniform float u_vib;
uniform float u_sat;
uniform float u_stabilization;
varying vec2 textureCoord;

float saturate(float v)
{
    return clamp(v, 0.0, 1.0);
}

// Colour of a black body at `kelvin`, as RGB in 0..1.
vec3 kelvinColour(float kelvin)
{
    float t = clamp(kelvin, 1000.0, 40000.0) / 100.0;
    vec3 c;
    if (t <= 66.0) {
        c.r = 1.0;
        c.g = saturate(0.39008157876901960784 * log(t) - 0.63184144378862745098);
    } else {
        c.r = saturate(1.29293618606274509804 * pow(t - 60.0, -0.1332047592));
        c.g = saturate(1.12989086089529411765 * pow(t - 60.0, -0.0755148492));
    }
    if (t >= 66.0)
        c.b = 1.0;
    else if (t <= 19.0)
        c.b = 0.0;
    else
        c.b = saturate(0.54320678911019607843 * log(t - 10.0) - 1.19625408914);
    return c;
}

vec3 rgbToHsl(vec3 c)
{
    vec4 p = (c.g < c.b) ? vec4(c.b, c.g, -1.0, 2.0 / 3.0) : vec4(c.g, c.b, 0.0, -1.0 / 3.0);
    vec4 q = (c.r < p.x) ? vec4(p.x, p.y, p.w, c.r) : vec4(c.r, p.y, p.z, p.x);
    float chroma = q.x - min(q.w, q.y);
    float h = abs((q.w - q.y) / (6.0 * chroma + 1e-10) + q.z);
    float l = q.x - chroma * 0.5;
    float s = chroma / (1.0 - abs(2.0 * l - 1.0) + 1e-10);
    return vec3(h, s, l);
}

vec3 hslToRgb(vec3 hsl)
{
    vec3 rgb = clamp(vec3(abs(hsl.x * 6.0 - 3.0) - 1.0, 2.0 - abs(hsl.x * 6.0 - 2.0), 2.0 - abs(hsl.x * 6.0 - 4.0)),
                     0.0, 1.0);
    return (rgb - 0.5) * (1.0 - abs(2.0 * hsl.z - 1.0)) * hsl.y + hsl.z;
}

vec4 temperature(vec4 r)
{
    float kelvin;
    if (u_temperature < 11500)
        kelvin = float(26000 - u_temperature);
    else
        kelvin = max(float(23000 - u_temperature - 4900), 1700.0);
    float ratio = abs(1.0 - kelvin / 11500.0) * 1.7;
    vec3 tint = kelvinColour(kelvin);
    float lightness = (min(min(r.r, r.g), r.b) + max(max(r.r, r.g), r.b)) * 0.5;
    vec3 blended = clamp(r.rgb * (1.0 - ratio) + (r.rgb * tint) * ratio, 0.0, 1.0);
    vec3 hsl = rgbToHsl(blended);
    hsl.z = lightness;
    return vec4(clamp(hslToRgb(hsl), 0.0, 1.0), r.a);
}

float stretchChannel(float c, float x, float h, float s)
{
    if (c <= x)
        return 0.0;
    if (c > h)
        return 1.0;
    return (c - x) / s;
}

vec4 contrast(vec4 r)
{
    float v = u_contrast > 0.0 ? 1.0 / (1.0 - u_contrast / 255.0) - 1.0 : u_contrast / 255.0;
    int n = int(v * 100.0 / 2.0);
    int high = 255 - n;
    if (high < n) {
        high = 127;
        n = 120;
    }
    if (n < -127)
        n = -120;
    int stretch = n >= 0 ? 255 - 2 * n : 255 + 2 * n;
    float x = float(n) / 255.0;
    float h = float(high) / 255.0;
    float s = float(stretch) / 255.0;
    vec3 c;
    if (x > 0.0)
        c = vec3(stretchChannel(r.r, x, h, s), stretchChannel(r.g, x, h, s), stretchChannel(r.b, x, h, s));
    else
        c = r.rgb * s - x;
    return clamp(vec4(c, r.a), 0.0, 1.0);
}

void main()
{
    vec2 uv = textureCoord;
    vec4 r = texture2D(mSample0, uv);

    if (u_angle != 0.0) {
        float a = radians(-u_angle);
        vec2 p = uv - 0.5;
        uv = vec2(p.x * cos(a) - p.y * sin(a), p.x * sin(a) + p.y * cos(a)) + 0.5;
        r = texture2D(mSample0, uv);
    }
    if (u_hflip != 0) {
        uv.x = 1.0 - uv.x;
        r = texture2D(mSample0, uv);
    }
    if (u_vflip != 0) {
        uv.y = 1.0 - uv.y;
        r = texture2D(mSample0, uv);
    }

    if (u_transparence != 1.0)
        r.a = u_transparence;

    if (u_temperature != 11500)
        r = temperature(r);

    if (u_tint != 0.0) {
        float v = u_tint * 100.0 / 225.0 / 255.0;
        float y = 0.3 * r.r + 0.59 * r.g + 0.11 * r.b;
        r.rgb = vec3(r.r + v * y, r.g - v * y, r.b + v * y);
    }

    if (u_exposure != 0.0) {
        float alpha = r.a;
        r *= pow(2.0, u_exposure / 50.0 * 0.6);
        r.a = alpha;
        r = clamp(r, 0.0, 1.0);
    }

    if (u_brightness != 0.0) {
        float alpha = r.a;
        if (u_brightness > 0.0)
            r *= 1.0 + u_brightness / 100.0;
        else
            r += (1.0 - 1.0 / (0.99 + u_brightness / 253.0)) * 0.6;
        r.a = alpha;
        r = clamp(r, 0.0, 1.0);
    }

    if (u_contrast != 0.0)
        r = contrast(r);

    if (u_vib != 0.0) {
        float v = u_vib / 100.0 * 0.8;
        float l = (min(min(r.r, r.g), r.b) + max(max(r.r, r.g), r.b)) * 0.5;
        vec3 m = clamp(r.rgb - l, 0.0, 1.0);
        float k = 1.0 - (min(min(m.r, m.g), m.b) + max(max(m.r, m.g), m.b)) * 0.5;
        float q = 1.0 + v * k;
        r = vec4(clamp(r.rgb * q + l * (1.0 - q), 0.0, 1.0), r.a);
    }

    if (u_sat != 0.0) {
        float s = u_sat / 100.0;
        float average = (r.r + r.g + r.b) / 3.0;
        vec3 c = r.rgb;
        if (s > 0.0)
            c = c + (average - c) * (1.0 - 1.0 / (1.5 - s));
        else
            c = c + (average - c) * (-s);
        r = vec4(clamp(c, 0.0, 1.0), r.a);
    }

    // u_stabilization is set with the other attributes but changes nothing here.
    gl_FragColor = r;
}
