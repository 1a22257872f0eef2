// The outgoing picture ripples outwards along a parametric curve while the incoming one fades
// in.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    vec2 d = uv - vec2(0.5);
    float r = length(d);
    float x = 3.0 * cos(progress) + cos(3.0 * progress);
    float y = 3.0 * sin(progress) - sin(3.0 * progress);
    vec2 offset = d * vec2(sin(120.0 * progress * r * x), sin(120.0 * progress * r * y)) / 0.1;
    gl_FragColor = mix(texture2D(mSample0, uv + offset), texture2D(mSample1, uv), smoothstep(0.2, 1.0, progress));
}
