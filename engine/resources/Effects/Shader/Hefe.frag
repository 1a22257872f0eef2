// Burnt edges, warm contrast curves and a soft light of brushed metal. The gradient map is
// bound but not read.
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

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 t = c.rgb * texture2D(mSample1, textureCoord).rgb;
    t = curve(mSample2, t);
    vec3 m = texture2D(mSample5, textureCoord).rgb;
    t = look(mSample4, m, t);
    gl_FragColor = vec4(mix(t, c.rgb, 1.0 - u_strength), 1.0);
}
