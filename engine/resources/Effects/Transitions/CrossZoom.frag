// A radial zoom blur towards a centre moving across the middle, dissolving between the
// pictures with an exponential ease.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;

const float kPi = 3.141592653589793;

float easeInOutExpo(float p)
{
    float t = 2.0 * p;
    if (t < 1.0)
        return 0.5 * pow(2.0, 10.0 * (t - 1.0));
    return 0.5 * (2.0 - pow(2.0, -10.0 * (t - 1.0)));
}

void main()
{
    float progress = u_global_time / u_total_time;
    vec2 uv = textureCoord;
    vec2 centre = vec2(0.25 + 0.5 * progress, 0.5);
    float dissolve = easeInOutExpo(progress);
    float strength = 0.25 * (1.0 - cos(2.0 * kPi * progress));
    float offset = fract(sin(dot(gl_FragCoord.xyz, vec3(12.9898, 78.233, 151.7182))) * 43758.5453);
    vec3 colour = vec3(0.0);
    float total = 0.0;
    for (int t = 0; t <= 10; ++t) {
        float f = (float(t) + offset) / 10.0;
        float weight = 4.0 * (f - f * f);
        vec2 q = uv + (centre - uv) * f * strength;
        colour += mix(texture2D(mSample0, q).rgb, texture2D(mSample1, q).rgb, dissolve) * weight;
        total += weight;
    }
    gl_FragColor = vec4(colour / total, 1.0);
}
