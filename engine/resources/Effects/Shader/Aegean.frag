// A bright centre with darkened edges, a cool sea curve and a light screen.
uniform sampler2D mSample0;
uniform vec2 u_resolution;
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
    vec2 f = vec2(1.0 / 1.2, u_resolution.x / u_resolution.y);
    vec2 p = (textureCoord - (1.0 - f) / 2.0) / f;
    float r = length(p - vec2(0.5));
    vec3 k = c.rgb;
    if (r >= 0.45)
        k *= 1.0 - 0.6 * smoothstep(0.45, 0.7071, r);
    else
        k = min(k + 0.1 * (1.0 - smoothstep(0.0, 0.45, r)), 1.0);
    k = curve(mSample1, k);
    k = 1.0 - (1.0 - k) * (1.0 - vec3(0.1, 0.1, 0.0));
    gl_FragColor = vec4(k, c.a);
}
