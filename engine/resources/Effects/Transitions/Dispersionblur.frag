// A cross-fade through a spiral-sampled blur: the outgoing picture blurs out while the
// incoming one sharpens.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

vec4 blur(sampler2D picture, vec2 uv, float radius)
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 2.399963229728653;
        float r = sqrt(float(i) / 8.0) * radius;
        sum += texture2D(picture, uv + r * vec2(cos(a), sin(a)));
    }
    return sum / 8.0;
}

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    gl_FragColor = (1.0 - progress) * blur(mSample0, uv, 0.6 * progress)
                   + progress * blur(mSample1, uv, 0.6 * (1.0 - progress));
}
