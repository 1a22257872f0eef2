// Old film: a jittering frame, a faded centre-weighted exposure, scratch lines, dust blotches
// and grain, all chosen afresh 5 * frequency times per frame from the frame clock.
uniform sampler2D mSample0;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform int u_colorful;
uniform int u_frequency;
varying vec2 textureCoord;

float rand(vec2 q)
{
    return fract(sin(dot(q, vec2(12.9898, 78.233))) * 43758.5453);
}

float rand(float s)
{
    return rand(vec2(s, 1.0));
}

float scratchLine(float seed, vec2 uv)
{
    float b = 0.01 * rand(seed);
    float a = rand(seed + 1.0);
    float c = rand(seed + 2.0) - 0.5;
    float e = pow(abs(a * uv.x + b * uv.y + c), 1.0 / 8.0);
    float value = rand(seed + 3.0) > 0.2 ? e : 2.0 - e;
    return mix(0.5, 1.0, value);
}

float blotch(float seed, vec2 uv)
{
    vec2 centre = vec2(rand(seed), rand(seed + 1.0));
    float size = 0.01 * rand(seed + 2.0);
    vec2 p = centre - uv;
    p.x *= u_resolution.x / u_resolution.y;
    float angle = atan(p.y, p.x);
    float r2 = size * size * (0.1 * sin(6.2831 * angle * centre.x) + 1.0);
    float d2 = dot(p, p);
    float v = d2 < r2 ? 0.2 : pow(d2 - r2, 1.0 / 16.0);
    return mix(0.3 + 0.2 * (1.0 - size / 0.02), 1.0, v);
}

void main()
{
    vec4 c = texture2D(mSample0, textureCoord);
    float t = floor(u_global_time * 5.0 * float(u_frequency));
    vec2 uv = textureCoord;
    vec3 image = texture2D(mSample0, uv + 0.002 * vec2(rand(t), rand(t + 23.0))).rgb;
    vec3 film = u_colorful == 0 ? vec3(0.7 * dot(image, vec3(0.2126, 0.7152, 0.0722))) : image;

    float q = 16.0 * uv.x * (1.0 - uv.x) * uv.y * (1.0 - uv.y);
    float intensity = q * mix(0.7, 1.0, rand(t + 0.5));
    intensity += 1.0 + 0.4 * rand(t + 8.0);
    intensity *= pow(q, 0.4);

    int lines = int(8.0 * rand(t + 7.0));
    for (int k = 0; k < 7; ++k) {
        if (k >= lines)
            break;
        intensity *= scratchLine(t + 6.0 + 17.0 * float(k), uv);
    }
    int blotches = int(max(8.0 * rand(t + 18.0) - 2.0, 0.0));
    for (int k = 0; k < 5; ++k) {
        if (k >= blotches)
            break;
        intensity *= blotch(t + 6.0 + 19.0 * float(k), uv);
    }

    vec3 colour = film * intensity;
    colour *= 1.0 + 0.15 * (rand(uv + 0.01 * t) - 0.2);
    gl_FragColor = vec4(colour, c.a);
}
