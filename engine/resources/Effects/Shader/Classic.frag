// A pencil drawing: the grey picture soft-lit onto paper and dodged by the brightest neighbour.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
uniform vec2 u_offset[9];
varying vec2 textureCoord;

float grey(vec4 c)
{
    return dot(c.rgb, vec3(0.114, 0.587, 0.299));
}

void main()
{
    float mx = 0.0;
    for (int i = 0; i < 9; ++i)
        mx = max(mx, grey(texture2D(mSample0, textureCoord + u_offset[i])));
    float a = grey(texture2D(mSample0, textureCoord + u_offset[4]));
    vec3 paper = texture2D(mSample1, textureCoord).rgb;
    vec3 s = 2.0 * a * paper + a * a - 2.0 * a * a * paper;
    // A black neighbourhood has nothing to dodge by; keep it black instead of dividing 0 by 0.
    gl_FragColor = vec4(s / max(1.0 - (1.0 - mx), 1.0 / 65536.0), 1.0);
}
