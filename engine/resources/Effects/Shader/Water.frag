// An embossed, moving water surface: the picture is displaced along the slopes of a wave
// pattern and glints where both slopes are steep.
uniform sampler2D mSample0;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_emboss;
uniform int u_steps;
varying vec2 textureCoord;

float wave(vec2 q, float ts, float tx, float ty)
{
    float sum = 0.0;
    for (int i = 0; i < 64; ++i) {
        if (i >= u_steps)
            break;
        float theta = 0.8975979010256551 * float(i);
        float a = q.x + cos(theta) * ts + tx;
        float b = q.y - (sin(theta) * ts - ty);
        sum += 2.4 * cos(6.0 * (a * cos(theta) - b * sin(theta)));
    }
    return cos(sum);
}

void main()
{
    float time = 1.3 * u_global_time;
    float ts = 0.2 * time;
    float tx = 0.3 * time;
    float ty = 0.3 * time;
    vec2 uv = textureCoord;
    float here = wave(uv, ts, tx, ty);
    float dx = u_emboss * (here - wave(uv + vec2(u_resolution.x / 60.0, 0.0), ts, tx, ty)) / 60.0;
    float dy = u_emboss * (here - wave(uv + vec2(0.0, u_resolution.y / 60.0), ts, tx, ty)) / 60.0;
    float gleam = 1.0 + 700.0 * dx * dy;
    if (dx - 0.012 > 0.0 && dy - 0.012 > 0.0)
        gleam = pow(gleam, (dx - 0.012) * (dy - 0.012) * 200000.0);
    gl_FragColor = texture2D(mSample0, uv + 2.0 * vec2(dx, dy)) * gleam;
}
