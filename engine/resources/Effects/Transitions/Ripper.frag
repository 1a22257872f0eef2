// Circular ripples tear the outgoing picture while the incoming one fades in.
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
    vec2 offset = d * (sin(100.0 * progress * r - 50.0 * progress) + 0.5) / 30.0;
    gl_FragColor = mix(texture2D(mSample0, uv + offset), texture2D(mSample1, uv), smoothstep(0.2, 1.0, progress));
}
