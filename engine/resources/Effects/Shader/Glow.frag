// A soft glow: light from the bright parts around each pixel (nine samples four pixels apart)
// screened over the picture, so bright areas bleed into their surroundings.
uniform sampler2D mSample0;
uniform vec2 u_offset[9];
varying vec2 textureCoord;

void main()
{
    vec4 blur = vec4(0.0);
    for (int i = 0; i < 9; ++i)
        blur += texture2D(mSample0, textureCoord + 4.0 * u_offset[i]);
    blur /= 9.0;
    vec4 c = texture2D(mSample0, textureCoord);
    vec3 light = 0.8 * blur.rgb * blur.rgb;
    gl_FragColor = vec4(1.0 - (1.0 - c.rgb) * (1.0 - light), c.a);
}
