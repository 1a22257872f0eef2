// Warm contrast: curves, saturation, a bright centre, half desaturation and a screen lift.
uniform sampler2D mSample0;
varying vec2 textureCoord;
uniform sampler2D mSample1;
uniform sampler2D mSample2;
uniform sampler2D mSample3;
uniform sampler2D mSample4;
uniform sampler2D mSample5;

// Tone curve read from the middle row only.
vec3 curveHalf(sampler2D map, vec3 k)
{
    return vec3(texture2D(map, vec2(k.r, 0.5)).r, texture2D(map, vec2(k.g, 0.5)).g, texture2D(map, vec2(k.b, 0.5)).b);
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
    mat3 saturate = mat3(1.10515, -0.04485, -0.046, -0.08805, 1.06195, -0.0892, -0.0171, -0.0171, 1.1329);
    t = saturate * t;
    t = mix(curveHalf(mSample2, t), t, smoothstep(0.0, 1.0, centreDistance()));
    t = curveHalf(mSample3, t);
    t = mix(texture2D(mSample4, vec2(luma(t), 0.5)).rgb, t, 0.5);
    t = curveHalf(mSample5, t);
    gl_FragColor = vec4(t, c.a);
}
