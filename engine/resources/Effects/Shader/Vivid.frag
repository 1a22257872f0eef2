// A vivid curve lit by a bright light circle (overlay, half strength).
uniform sampler2D mSample0;
varying vec2 textureCoord;
uniform sampler2D mSample1;
uniform sampler2D mSample2;

// Per-channel tone curve: rows of the map hold the red, green and blue curves.
vec3 curve(sampler2D map, vec3 k)
{
    return vec3(texture2D(map, vec2(k.r, 0.16666)).r, texture2D(map, vec2(k.g, 0.5)).g,
                texture2D(map, vec2(k.b, 0.83333)).b);
}

vec3 overlay(vec3 a, vec3 b)
{
    vec3 low = 2.0 * a * b;
    vec3 high = 1.0 - 2.0 * (1.0 - a) * (1.0 - b);
    return vec3(a.r < 0.5 ? low.r : high.r, a.g < 0.5 ? low.g : high.g, a.b < 0.5 ? low.b : high.b);
}

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 curved = curve(mSample1, c.rgb);
    vec3 t = curved;
    vec3 circle = texture2D(mSample2, textureCoord).rgb;
    t = overlay(t, circle);
    t = mix(curved, t, 0.5);
    gl_FragColor = vec4(t, c.a);
}
