// A butterfly-wave displacement that settles as the pictures cross-fade; the outgoing
// picture splits its colours along the displacement.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

const float kPi = 3.141592653589793;

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    vec2 o = uv * sin(progress) - vec2(0.5);
    float theta = 30.0 * acos(o.x);
    float f = sin((2.0 * theta - kPi) / 24.0);
    if (f <= 0.0)
        f = 0.1;
    float displacement = (exp(cos(theta)) - 2.0 * cos(4.0 * theta) + pow(f, 5.0)) / 10.0;
    vec2 d = vec2(displacement);
    vec4 to = texture2D(mSample1, uv + (1.0 - progress) * d);
    vec4 from = vec4(texture2D(mSample0, uv + 0.7 * progress * d).r, texture2D(mSample0, uv + progress * d).g,
                     texture2D(mSample0, uv + 1.3 * progress * d).b, 1.0);
    gl_FragColor = to * progress + from * (1.0 - progress);
}
