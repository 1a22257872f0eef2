// A grainy black-and-white blur: a 5x5 Gaussian over the blue channel plus per-frame noise.
uniform sampler2D mSample0;
uniform vec2 u_resolution;
uniform float u_global_time;
varying vec2 textureCoord;

vec2 correctCoord(vec2 q)
{
    return clamp(q, 0.0, 1.0);
}

float gauss(float j)
{
    return 0.39894 * exp(-0.5 * j * j / 49.0) / 7.0;
}

void main()
{
    vec3 sum = vec3(0.0);
    float z = 0.0;
    for (int j = -2; j <= 2; ++j)
        z += gauss(float(j));
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            vec2 q = correctCoord((gl_FragCoord.xy + vec2(float(i), float(j))) / u_resolution);
            vec2 s = q * (u_global_time + 100.0);
            float n = fract(sin(s.x + 57.1235 * s.y) * 54671.57391);
            vec4 tap = 0.78 * texture2D(mSample0, q) + n * 0.28;
            sum += gauss(float(i)) * gauss(float(j)) * tap.b;
        }
    }
    gl_FragColor = vec4(sum / (z * z), 1.0);
}
