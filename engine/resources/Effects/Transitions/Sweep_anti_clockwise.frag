// A clock-hand sweep around the canvas centre, counter-clockwise.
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
    // Quarter turn back, then shifted so the canvas maps onto the unit square again.
    vec2 q = vec2(1.0 - uv.y, uv.x);
    vec2 r = 2.0 * q - 1.0;
    float a = atan(r.y, r.x);
    float pa = progress * 2.5 * kPi - 1.25 * kPi;
    vec4 from = texture2D(mSample0, uv);
    vec4 to = texture2D(mSample1, uv);
    gl_FragColor = a > pa ? mix(to, from, smoothstep(0.0, 1.0, a - pa)) : to;
}
