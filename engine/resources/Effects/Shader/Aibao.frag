// Lifts the lightness in CIE L*a*b* along a soft curve; the deepest shadows go to black.
uniform sampler2D mSample0;
varying vec2 textureCoord;

const vec3 kWhite = vec3(95.047, 100.0, 108.883);

vec3 toXyz(vec3 c)
{
    vec3 linear;
    linear.r = c.r > 0.04045 ? pow((c.r + 0.055) / 1.055, 2.4) : c.r / 12.92;
    linear.g = c.g > 0.04045 ? pow((c.g + 0.055) / 1.055, 2.4) : c.g / 12.92;
    linear.b = c.b > 0.04045 ? pow((c.b + 0.055) / 1.055, 2.4) : c.b / 12.92;
    linear *= 100.0;
    return vec3(dot(linear, vec3(0.4124, 0.3576, 0.1805)), dot(linear, vec3(0.2126, 0.7152, 0.0722)),
                dot(linear, vec3(0.0193, 0.1192, 0.9505)));
}

float labF(float t)
{
    return t > 0.008856 ? pow(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0;
}

float labInverse(float f)
{
    float cube = f * f * f;
    return cube > 0.008856 ? cube : (f - 16.0 / 116.0) / 7.787;
}

float encode(float linear)
{
    return linear > 0.0031308 ? 1.055 * pow(linear, 1.0 / 2.4) - 0.055 : 12.92 * linear;
}

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 xyz = toXyz(c.rgb) / kWhite;
    vec3 f = vec3(labF(xyz.x), labF(xyz.y), labF(xyz.z));
    float l = 116.0 * f.y - 16.0;
    float a = 500.0 * (f.x - f.y);
    float b = 200.0 * (f.y - f.z);

    if (l < 10.0)
        l = 0.0;
    else
        l = 100.0 * (1.0 - pow(max(1.0 - (l - 15.0) / 85.0, 0.0), 1.36));

    float fy = (l + 16.0) / 116.0;
    vec3 back = vec3(labInverse(a / 500.0 + fy), labInverse(fy), labInverse(fy - b / 200.0)) * kWhite / 100.0;
    vec3 linear = vec3(dot(back, vec3(3.2406, -1.5372, -0.4986)), dot(back, vec3(-0.9689, 1.8758, 0.0415)),
                       dot(back, vec3(0.0557, -0.2040, 1.0570)));
    vec3 rgb = vec3(encode(linear.r), encode(linear.g), encode(linear.b));
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
