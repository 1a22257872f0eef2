// A warm amber tone curve.
uniform sampler2D mSample0;
varying vec2 textureCoord;
uniform sampler2D mSample1;
uniform float u_strength;

// Tone curve read from the middle row only.
vec3 curveHalf(sampler2D map, vec3 k)
{
    return vec3(texture2D(map, vec2(k.r, 0.5)).r, texture2D(map, vec2(k.g, 0.5)).g, texture2D(map, vec2(k.b, 0.5)).b);
}

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 t = curveHalf(mSample1, c.rgb);
    gl_FragColor = vec4(mix(t, c.rgb, 1.0 - u_strength), 1.0);
}
