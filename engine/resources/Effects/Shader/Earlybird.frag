// Warm fade: curves, half a sepia ramp, saturation, corner darkening and a bright centre.
uniform sampler2D mSample0;
varying vec2 textureCoord;
uniform sampler2D mSample1;
uniform sampler2D mSample2;
uniform sampler2D mSample3;
uniform sampler2D mSample4;
uniform sampler2D mSample5;
uniform float u_strength;

// Per-channel tone curve: rows of the map hold the red, green and blue curves.
vec3 curve(sampler2D map, vec3 k)
{
    return vec3(texture2D(map, vec2(k.r, 0.16666)).r, texture2D(map, vec2(k.g, 0.5)).g,
                texture2D(map, vec2(k.b, 0.83333)).b);
}

// Tone curve read from the middle row only.
vec3 curveHalf(sampler2D map, vec3 k)
{
    return vec3(texture2D(map, vec2(k.r, 0.5)).r, texture2D(map, vec2(k.g, 0.5)).g, texture2D(map, vec2(k.b, 0.5)).b);
}

// Two-dimensional look-up: the column comes from a, the row from the colour being mapped.
vec3 look(sampler2D map, vec3 a, vec3 k)
{
    return vec3(texture2D(map, vec2(a.r, k.r)).r, texture2D(map, vec2(a.g, k.g)).g, texture2D(map, vec2(a.b, k.b)).b);
}

float luma(vec3 k)
{
    return dot(k, vec3(0.3, 0.59, 0.11));
}

// Squared distance from the picture's centre: 0 in the middle, 2 in the corners.
float centreDistance()
{
    vec2 q = 2.0 * textureCoord - 1.0;
    return dot(q, q);
}

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 t = curveHalf(mSample1, c.rgb);
    float g = luma(t);
    vec3 r = texture2D(mSample2, vec2(g, 0.5)).rgb;
    mat3 saturate = mat3(1.2103, -0.0897, -0.091, -0.1761, 1.1239, -0.1774, -0.0342, -0.0342, 1.2658);
    t = saturate * mix(t, r, 0.5);
    float d = centreDistance();
    t = look(mSample3, vec3(d), t);
    float e = smoothstep(0.0, 1.25, pow(d, 1.35) / 1.65);
    t = mix(curve(mSample4, t), t, e);
    t = curve(mSample5, t);
    gl_FragColor = vec4(mix(t, c.rgb, 1.0 - u_strength), 1.0);
}
