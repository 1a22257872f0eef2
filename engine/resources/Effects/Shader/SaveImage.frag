// Copies the input mirrored vertically.
uniform sampler2D mSample0;
varying vec2 textureCoord;

void main()
{
    gl_FragColor = texture2D(mSample0, vec2(textureCoord.x, 1.0 - textureCoord.y));
}
