// Lays the second picture over the first by the second picture's alpha.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
varying vec2 textureCoord;

void main()
{
    vec4 c0 = texture2D(mSample0, textureCoord);
    vec4 c1 = texture2D(mSample1, textureCoord);
    if (c1.a > 0.0)
        gl_FragColor = mix(c0, c1, c1.a);
    else
        gl_FragColor = c0;
}
