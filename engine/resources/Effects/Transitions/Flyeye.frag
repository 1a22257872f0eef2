// A fly's-eye grid of small lenses that fades from the outgoing to the incoming picture, the
// outgoing one splitting its colours.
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
    vec2 d = 0.04 * vec2(cos(30.0 * uv.x), sin(30.0 * uv.y));
    vec4 to = texture2D(mSample1, uv + (1.0 - progress) * d);
    vec4 from = vec4(texture2D(mSample0, uv + 0.7 * progress * d).r, texture2D(mSample0, uv + progress * d).g,
                     texture2D(mSample0, uv + 1.3 * progress * d).b, 1.0);
    gl_FragColor = to * progress + from * (1.0 - progress);
}
