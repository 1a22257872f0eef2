// Mask wipe: the mask picture orders the switch from the outgoing to the incoming picture,
// dark points first, each through a soft band.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_resolution;
uniform float u_global_time;
uniform float u_total_time;
varying vec2 textureCoord;
uniform sampler2D mSample2;

void main()
{
    float progress = u_global_time / u_total_time;
    float d = 0.125;
    float threshold = (0.98 + 2.0 * d) * progress;
    float lo = threshold - d;
    float hi = threshold + d;
    float m = texture2D(mSample2, textureCoord).r;
    vec4 a = texture2D(mSample0, textureCoord);
    vec4 b = texture2D(mSample1, textureCoord);
    if (m < lo)
        gl_FragColor = b;
    else if (m >= hi)
        gl_FragColor = a;
    else
        gl_FragColor = mix(b, a, (m - lo) / (hi - lo));
}
