// A cross-fade through grey: the outgoing picture loses its colour first, the incoming one
// gains it last.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

// smoothstep that also runs downwards when edge0 > edge1.
float ease(float edge0, float edge1, float x)
{
    float s = clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

vec4 grey(vec4 c)
{
    return vec4(vec3(dot(c.rgb, vec3(0.2126, 0.7152, 0.0722))), 1.0);
}

void main()
{
    float progress = u_global_time / u_total_time;
    vec4 a = texture2D(mSample0, textureCoord);
    vec4 b = texture2D(mSample1, textureCoord);
    vec4 from = mix(grey(a), a, ease(0.7, 0.0, progress));
    vec4 to = mix(grey(b), b, ease(0.3, 1.0, progress));
    gl_FragColor = mix(from, to, progress);
}
