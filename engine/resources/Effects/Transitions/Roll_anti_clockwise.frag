// The incoming picture sweeps in around the lower-left corner, counter-clockwise.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

const float kPi = 3.141592653589;

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    float a = atan(uv.y, uv.x);
    float pa = progress * kPi - kPi / 2.0;
    vec4 from = texture2D(mSample0, uv);
    vec4 to = texture2D(mSample1, uv);
    gl_FragColor = a > pa ? mix(to, from, smoothstep(0.0, 1.0, a - pa)) : to;
}
