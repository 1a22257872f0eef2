// A cross-fade through square cells that grow to 26 pixels at half time and shrink back.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

vec2 correctCoord(vec2 q)
{
    return clamp(q, 0.0, 1.0);
}

void main()
{
    float progress = u_global_time / u_total_time;
    float n = 50.0 * min(progress, 1.0 - progress) + 1.0;
    vec2 q = correctCoord(floor((gl_FragCoord.xy + n / 2.0) / n) * n / u_resolution);
    gl_FragColor = mix(texture2D(mSample0, q), texture2D(mSample1, q), clamp(progress, 0.0, 1.0));
}
