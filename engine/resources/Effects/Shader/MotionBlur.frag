// A horizontal motion blur: the mean of nine samples two pixels apart along the row.
uniform sampler2D mSample0;
uniform vec2 u_offset[9];
varying vec2 textureCoord;

void main()
{
    // u_offset[5] is one pixel to the right.
    vec2 stride = 2.0 * u_offset[5];
    vec4 sum = vec4(0.0);
    for (int k = -4; k <= 4; ++k)
        sum += texture2D(mSample0, textureCoord + float(k) * stride);
    gl_FragColor = sum / 9.0;
}
