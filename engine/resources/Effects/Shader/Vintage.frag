// A colour balance towards old print colours, then a dusky curve.
uniform sampler2D mSample0;
varying vec2 textureCoord;
uniform sampler2D mSample1;

// Per-channel tone curve: rows of the map hold the red, green and blue curves.
vec3 curve(sampler2D map, vec3 k)
{
    return vec3(texture2D(map, vec2(k.r, 0.16666)).r, texture2D(map, vec2(k.g, 0.5)).g,
                texture2D(map, vec2(k.b, 0.83333)).b);
}

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 k = c.rgb;
    vec3 cmy = 1.0 - k;
    float mx = max(max(k.r, k.g), k.b);
    float mn = min(min(k.r, k.g), k.b);
    float md = max(min(k.r, k.g), min(max(k.r, k.g), k.b));
    vec3 reds = vec3(0.0);
    vec3 blues = vec3(0.0);
    vec3 tones = vec3(0.0);
    if (mx == k.r) {
        float l = mx - md;
        reds = vec3(min(cmy.r, 0.38) * l, -min(cmy.g, 0.1) * l, min(cmy.b, 0.2) * l);
    }
    if (mn == k.b) {
        float l = md - mn;
        blues = vec3(min(cmy.r, 0.28) * l, -min(cmy.g, 0.05) * l, -min(cmy.r, 0.25) * l);
    }
    if (mx < 0.5) {
        float l = 1.0 - mx - mn;
        tones = vec3(min(cmy.r, 0.06) * l, -min(cmy.g, 0.07) * l, min(cmy.r, 0.09) * l);
    }
    if (mn > 0.5) {
        float l = mx + mn - 1.0;
        tones = vec3(-min(cmy.r, 0.02) * l, min(cmy.g, 0.03) * l, min(cmy.r, 0.03) * l);
    }
    k = clamp(k + reds + blues + tones, 0.0, 1.0);
    gl_FragColor = vec4(curve(mSample1, k), c.a);
}
