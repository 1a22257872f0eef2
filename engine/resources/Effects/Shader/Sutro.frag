// Darkened corners, a dark red tint, soft light of brushed metal, burnt edges and muted curves.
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
    vec3 t = look(mSample1, vec3(centreDistance()), c.rgb);
    float m = luma(t) - 0.03058;
    t = mix(t, vec3(0.1019, 0.0, 0.0) + m, 0.32);
    t = look(mSample3, texture2D(mSample2, textureCoord).rgb, t);
    t = t * texture2D(mSample4, textureCoord).rgb;
    t = curve(mSample5, t);
    gl_FragColor = vec4(mix(t, c.rgb, 1.0 - u_strength), 1.0);
}
