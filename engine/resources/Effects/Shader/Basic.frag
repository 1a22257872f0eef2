// Copies the input; a fully transparent texel becomes transparent black.
uniform sampler2D mSample0;
varying vec2 textureCoord;

void main()
{
    vec4 c0 = texture2D(mSample0, textureCoord);
    if (c0.a == 0.0)
        gl_FragColor = vec4(0.0);
    else
        gl_FragColor = c0;
}
