// Both pictures are pushed along an offset taken from their colours while they cross-fade.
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
    vec4 a = texture2D(mSample0, uv);
    vec4 b = texture2D(mSample1, uv);
    vec2 oa = vec2(a.r + a.b - 1.0, a.g + a.b - 1.0);
    vec2 ob = vec2(b.r + b.b - 1.0, b.g + b.b - 1.0);
    vec2 oc = 0.1 * (oa + ob) / 2.0;
    gl_FragColor = mix(texture2D(mSample0, uv + oc * progress), texture2D(mSample1, uv - oc * (1.0 - progress)),
                       progress);
}
