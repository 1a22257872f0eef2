// The outgoing picture spins away into the centre, the incoming one spins out of it.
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
    vec2 size = u_resolution;
    vec2 r = (gl_FragCoord.xy - size / 2.0) / size.y;
    float aspect = size.x / size.y;
    bool outgoing = progress < 0.5;
    float angle = (outgoing ? progress : 1.0 - progress) * 10.0 * 3.1415926;
    float scale = outgoing ? 1.0 + 50.0 * progress : 50.0 - 49.0 * progress;
    float s = sin(angle);
    float c = cos(angle);
    vec2 q = vec2(c * r.x + s * r.y, -s * r.x + c * r.y) * scale;
    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);
    if (q.x > -aspect / 2.0 && q.x < aspect / 2.0 && q.y > -0.5 && q.y < 0.5) {
        vec2 point = correctCoord(vec2((q.x + aspect / 2.0) / aspect, q.y + 0.5));
        colour = outgoing ? texture2D(mSample0, point) : texture2D(mSample1, point);
    }
    gl_FragColor = colour;
}
