// A worn video tape: wobbling and jumping lines, rolling noise stripes, grain and a
// flickering vignette, all driven by the frame clock.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform float u_global_time;
uniform float u_bright;
varying vec2 textureCoord;

float noise(vec2 q)
{
    float T = u_global_time;
    float n = texture2D(mSample1, fract(q + 8.0 * T * vec2(1.0, 2.0 * cos(T)))).r;
    return n * n;
}

float onOff(float a, float b, float l)
{
    return sin(u_global_time + a * cos(b * u_global_time)) >= l ? 1.0 : 0.0;
}

float ramp(float y, float s, float e)
{
    return y >= s && y < e ? 1.0 - (y - s) / (e - s) : 0.0;
}

void main()
{
    float T = u_global_time;
    vec2 uv = textureCoord;

    float window = 1.0 / (1.0 + 20.0 * (uv.y - fract(T / 4.0)) * (uv.y - fract(T / 4.0)));
    vec2 look = uv;
    look.x += sin(10.0 * uv.y + T) / 50.0 * onOff(4.0, 4.0, 0.3) * (1.0 + cos(80.0 * T)) * window;
    float shift = 0.4 * onOff(2.0, 3.0, 0.9) * (sin(T) * sin(20.0 * T) + 0.5 + 0.1 * sin(200.0 * T) * cos(T));
    look.y = fract(uv.y + shift);
    vec3 video = texture2D(mSample0, look).rgb;

    video += ramp(fract(4.0 * uv.y + T / 2.0 + sin(T + sin(0.63 * T))), 0.5, 0.6)
             * noise(uv * vec2(0.5, 1.0) + vec2(1.0, 3.0));
    video += noise(2.0 * uv) / 2.0;

    float a = 3.0 + 0.3 * sin(T + 5.0 * cos(5.0 * T));
    float vignette = (1.0 - a * (uv.y - 0.5) * (uv.y - 0.5)) * (1.0 - a * (uv.x - 0.5) * (uv.x - 0.5));
    video *= vignette * (12.0 + fract(30.0 * uv.y + T)) / (13.0 - 10.0 * u_bright);
    gl_FragColor = vec4(video, 1.0);
}
