// Cream highlights over lifted shadows.
uniform sampler2D mSample0;
varying vec2 textureCoord;
uniform sampler2D mSample1;
uniform float u_strength;

// Per-channel tone curve: rows of the map hold the red, green and blue curves.
vec3 curve(sampler2D map, vec3 k)
{
    return vec3(texture2D(map, vec2(k.r, 0.16666)).r, texture2D(map, vec2(k.g, 0.5)).g,
                texture2D(map, vec2(k.b, 0.83333)).b);
}

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 t = curve(mSample1, c.rgb);
    gl_FragColor = vec4(mix(t, c.rgb, 1.0 - u_strength), 1.0);
}
