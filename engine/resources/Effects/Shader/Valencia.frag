// Faded warm curves, a saturation boost and a gradient map by luma.
uniform sampler2D mSample0;
varying vec2 textureCoord;
uniform sampler2D mSample1;
uniform sampler2D mSample2;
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

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 t = curve(mSample1, c.rgb);
    // Columns of the matrix: how much of each input channel goes into red, green and blue.
    mat3 saturate = mat3(1.1402, -0.0598, -0.061, -0.1174, 1.0826, -0.1186, -0.0228, -0.0228, 1.1772);
    t = saturate * t;
    t = look(mSample2, vec3(luma(t)), t);
    gl_FragColor = vec4(mix(t, c.rgb, 1.0 - u_strength), 1.0);
}
