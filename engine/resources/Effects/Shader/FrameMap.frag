// Interlaces two pictures: even target rows (counted from the bottom) from the first, odd rows
// from the second.
uniform sampler2D mSample0;
uniform sampler2D mSample1;
varying vec2 textureCoord;

void main()
{
    float row = floor(gl_FragCoord.y);
    if (mod(row, 2.0) < 0.5)
        gl_FragColor = texture2D(mSample0, textureCoord);
    else
        gl_FragColor = texture2D(mSample1, textureCoord);
}
