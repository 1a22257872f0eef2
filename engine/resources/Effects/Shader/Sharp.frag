// A 3x3 sharpen followed by a tone curve.
uniform sampler2D mSample0;
uniform vec2 u_offset[9];
varying vec2 textureCoord;

void main()
{
    vec4 s = vec4(0.0);
    for (int i = 0; i < 9; ++i) {
        vec4 tap = texture2D(mSample0, textureCoord + u_offset[i]);
        s += i == 4 ? 9.0 * tap : -tap;
    }
    vec3 colour = 0.627 * exp(0.3634 * s.rgb) - 0.5467 * exp(-10.891 * s.rgb);
    gl_FragColor = vec4(colour, s.a);
}
