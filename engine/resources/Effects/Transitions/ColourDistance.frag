// Points where the pictures differ little switch first, then everything fades to the
// incoming picture.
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
    vec2 q = correctCoord(gl_FragCoord.xy / u_resolution);
    vec4 from = texture2D(mSample0, q);
    vec4 to = texture2D(mSample1, q);
    vec4 base = distance(from, to) > progress ? from : to;
    gl_FragColor = mix(base, to, pow(progress + 0.1, 5.0));
}
