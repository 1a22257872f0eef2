// Exposure in 0..255 units: a push away from per-channel pivots, a soft light with fresh
// colours chosen by grey level, then an exposure curve.
uniform sampler2D mSample0;
varying vec2 textureCoord;
uniform sampler2D mSample1;
uniform sampler2D mSample2;

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 k = c.rgb * 255.0;
    vec3 pivot = vec3(135.0, 39.0, 17.0);
    vec3 l = (92.0 * abs(k - pivot) + 163.0 * k) / 256.0;
    float g = (29.0 * l.b + 150.0 * l.g + 76.0 * l.r + 255.0) / 256.0;
    vec3 b = 256.0 * vec3(texture2D(mSample1, vec2(g / 256.0, 0.1666)).r, texture2D(mSample1, vec2(g / 256.0, 0.5)).g,
                          texture2D(mSample1, vec2(g / 256.0, 0.8333)).b);
    vec3 blend = b / 2.0 + 64.0;
    vec3 low = 2.0 * blend * l / 255.0;
    vec3 high = 255.0 - 2.0 * (255.0 - blend) * (255.0 - l) / 255.0;
    vec3 z = vec3(l.r < 128.0 ? low.r : high.r, l.g < 128.0 ? low.g : high.g, l.b < 128.0 ? low.b : high.b);
    vec3 t = vec3(texture2D(mSample2, vec2(z.r / 256.0, 0.1666)).r, texture2D(mSample2, vec2(z.g / 256.0, 0.1666)).r,
                  texture2D(mSample2, vec2(z.b / 256.0, 0.1666)).r);
    gl_FragColor = vec4(t, c.a);
}
