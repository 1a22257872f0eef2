// A ripple spreads from the centre, driven by the frame number itself; it calms down over
// the first hundred frames.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

const float kPi = 3.141592653589793;

void main()
{
    float t = u_global_time;
    vec2 size = u_resolution;
    float diagonal = length(size);
    float spacing = diagonal / (1.5 * 8.0);
    float phase = 8.0 * kPi * t;
    float damping = 1.0 - t / 100.0;
    float front = phase * spacing / (2.0 * kPi);
    vec2 fromCentre = gl_FragCoord.xy - size / 2.0;
    float d2 = dot(fromCentre, fromCentre);
    if (d2 >= front * front + 0.5) {
        gl_FragColor = texture2D(mSample0, textureCoord);
        return;
    }
    float r = sqrt(d2);
    float wave = phase - 2.0 * kPi * r / spacing;
    float offset = 20.0 * r * damping / front * cos(wave);
    float a = clamp((255.0 * damping / front) * (1.0 - sin(wave)) * r + 0.5, 0.0, 255.0);
    vec2 q = (gl_FragCoord.xy + offset) / size;
    gl_FragColor = mix(texture2D(mSample0, q), texture2D(mSample1, q), (255.0 - a) / 255.0);
}
