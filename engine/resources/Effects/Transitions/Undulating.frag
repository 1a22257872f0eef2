// A wavy circle grows from the centre; a bright seam and a dark rim run along its front.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

const float kPi = 3.141592653589793;

float quadraticInOut(float t)
{
    return t < 0.5 ? 2.0 * t * t : -2.0 * t * t + 4.0 * t - 1.0;
}

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    vec4 a = texture2D(mSample0, uv);
    vec4 b = texture2D(mSample1, uv);
    if (progress == 0.0) {
        gl_FragColor = a;
        return;
    }
    if (progress == 1.0) {
        gl_FragColor = b;
        return;
    }
    vec2 centre = vec2(0.5);
    vec2 d = uv - centre;
    float g = (degrees(atan(d.y, d.x)) + 180.0) * 30.0 * kPi / 360.0;
    float e = quadraticInOut(sin(g));
    float magnitude = mix(0.02, 0.09, smoothstep(0.0, 1.0, progress));
    float frequency = mix(40.0, 30.0, smoothstep(0.0, 1.0, progress));
    float radius = progress + e * magnitude * sin(progress * frequency);
    float delta = radius - length(d);
    float m;
    if (delta > -0.005 && delta < 0.005)
        m = -1.0;
    else if (delta >= 0.005 && delta < 0.01)
        m = -2.0;
    else
        m = smoothstep(-0.02, 0.0, radius - 1.02 * length(d));
    if (m == -2.0)
        gl_FragColor = mix(a, vec4(0.0, 0.0, 0.0, 1.0), 0.75);
    else
        gl_FragColor = mix(a, b, m);
}
