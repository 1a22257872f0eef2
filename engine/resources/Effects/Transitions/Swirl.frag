// A cross-fade through a swirl about the centre that tightens until half time and unwinds.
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
    vec2 q = gl_FragCoord.xy / u_resolution - 0.5;
    float d = length(q);
    if (d < 1.0) {
        float k = progress < 0.5 ? 2.0 * progress : 2.0 * (1.0 - progress);
        float theta = ((1.0 - d) / 1.0) * ((1.0 - d) / 1.0) * k * 8.0 * 3.14159;
        float s = sin(theta);
        float c = cos(theta);
        q = vec2(c * q.x - s * q.y, s * q.x + c * q.y);
    }
    q = correctCoord(q + 0.5);
    gl_FragColor = mix(texture2D(mSample0, q), texture2D(mSample1, q), progress);
}
